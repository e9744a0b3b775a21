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

// The report, written in pieces as the findings come, so that it does
// not grow with a list: a list's findings wait until it has been read to
// its end, as a read that fails makes nothing of them, unless they come
// to more than a piece.
struct Report {
    std::string text;            // not yet written
    std::size_t list_start = 0;  // where the findings of the list being read begin in it
    bool failed = false;         // standard output could not be written

    void write()
    {
        if (!failed)
            failed = !write_output(text);
        text.clear();
        list_start = 0;
    }
};

constexpr std::size_t REPORT_PIECE = 1 << 20;

// The findings about a list as a whole, then those of its lines, added to
// `report`; true if any is more than a note.
bool report_list(const std::string& path, bool named, Report& report)
{
    bool failed = false;
    auto add = [&](const Finding& finding) {
        add_finding(path, finding, report.text);
        failed |= !finding.note;
        if (report.text.size() >= REPORT_PIECE)
            report.write();
    };
    ListFile file;
    if (!open_list(file, path, FileAccess::Read)) {
        if (!named && file_kind(path.c_str()) == FileKind::Missing)
            add({0, "no such list", true});
        else
            add({0, why_not_opened(path, FileAccess::Read) + ": the drill cannot open it"});
    } else {
        // Not open_list, which would hold the list as a test does.
        int writable = open_existing_file(path.c_str(), FileAccess::ReadWrite);
        if (writable < 0)
            add({0, "cannot be written: a test of it cannot save an answer"});
        else
            close_file(writable);
        report.list_start = report.text.size();
        bool failed_before = failed;
        Examination examination = examine_file(file, {[](const ListLine&) {}, add});
        if (!examination.read_to_end) {
            report.text.resize(report.list_start);
            failed = failed_before;
            add({0, NOT_READ_TO_ITS_END});
        }
    }
    if (std::vector<std::string> left = leftovers_of(path.c_str()); !left.empty())
        add({0, left_by_killed_runs(left), true});
    return failed;
}

}  // namespace

int check_lists(const std::vector<int>& lists)
{
    bool found = false;
    Report report;
    if (lists.empty()) {
        for (int list = 1; list <= LIST_COUNT; ++list)
            found |= report_list(list_path(list), false, report);
    } else {
        for (int list : lists)
            found |= report_list(list_path(list), true, report);
    }
    report.write();
    if (report.failed)
        return EXIT_REFUSED;
    return found ? EXIT_REFUSED : EXIT_DONE;
}
