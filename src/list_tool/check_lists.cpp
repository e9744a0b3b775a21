// check [N...]: every line where the drill will not do what the learner
// expects, one finding a line, as "zelta_list3.txt:12: no status: ...".
#include "commands.h"
#include "examination.h"
#include "platform/platform.h"
#include "text.h"
#include "wordlist/wordlist.h"

namespace {

// "path: message", or "path:line: message" for a line, added to `report`.
void add_finding(const std::string& path, const Finding& finding, std::string& report)
{
    report += path;
    if (finding.line != 0) {
        report += ':';
        report += std::to_string(finding.line);
    }
    report += ": ";
    if (finding.note)
        report += "note: ";
    report += finding.message;
    report += '\n';
}

// The new files that runs stopped half way left beside a list.
std::string left_by_killed_runs(const std::vector<std::string>& left)
{
    bool one = left.size() == 1;
    return listed(left) + (one ? " is a new file that a run" : " are new files that runs") +
           " of zelta-list left when " + (one ? "it was" : "they were") +
           " stopped; the next change of the list removes " + (one ? "it" : "them");
}

// The findings about a list as a whole, then those of its lines, added to
// `report`; true if any is more than a note.
bool report_list(const std::string& path, bool named, std::string& report)
{
    std::vector<Finding> findings;
    ListFile file;
    std::optional<std::string> bytes;
    if (!open_list(file, path, FileAccess::Read)) {
        if (!named && file_kind(path.c_str()) == FileKind::Missing)
            findings.push_back({0, "no such list", true});
        else
            findings.push_back({0, why_not_opened(path, FileAccess::Read) + ": the drill cannot open it"});
    } else {
        // Not open_list, which would hold the list as a test does.
        int writable = open_existing_file(path.c_str(), FileAccess::ReadWrite);
        if (writable < 0)
            findings.push_back({0, "cannot be written: a test of it cannot save an answer"});
        else
            close_file(writable);
        std::optional<Examination> examination;
        if ((bytes = read_list_bytes(file)))
            examination = examine_list(file, *bytes);
        if (!examination || !examination->read_to_end)
            findings.push_back({0, NOT_READ_TO_ITS_END});
        else
            findings.insert(findings.end(), examination->findings.begin(), examination->findings.end());
    }
    if (std::vector<std::string> left = leftovers_of(path.c_str()); !left.empty())
        findings.push_back({0, left_by_killed_runs(left), true});
    bool failed = false;
    for (const Finding& finding : findings) {
        add_finding(path, finding, report);
        failed |= !finding.note;
    }
    return failed;
}

}  // namespace

int check_lists(const std::vector<int>& lists)
{
    bool found = false;
    std::string report;
    if (lists.empty()) {
        for (int list = 1; list <= LIST_COUNT; ++list)
            found |= report_list(list_path(list), false, report);
    } else {
        for (int list : lists)
            found |= report_list(list_path(list), true, report);
    }
    if (!write_output(report))
        return EXIT_REFUSED;
    return found ? EXIT_REFUSED : EXIT_DONE;
}
