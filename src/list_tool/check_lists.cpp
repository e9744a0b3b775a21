// check [N...]: every line where the drill will not do what the learner
// expects, one finding a line, as "zelta_list3.txt:12: no status: ...".
#include <algorithm>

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

// The report, written a piece at a time, so that it does not grow with
// the lists.
struct Report {
    std::string text;     // not yet written
    bool failed = false;  // standard output could not be written

    void write()
    {
        if (!failed)
            failed = !write_output(text);
        text.clear();
    }
    // Written where it has come to a piece.
    void write_if_full()
    {
        if (text.size() >= REPORT_PIECE)
            write();
    }

    static constexpr std::size_t REPORT_PIECE = 1 << 20;
};

// The findings of the lines of list `path`, open in `file`, added to
// `report`, or that it cannot be read to its end, as a read that fails
// makes nothing of them; true if any is more than a note. They wait until
// the list has been read to its end, but where they come to more than a
// piece the list is read again and they are written as they come.
bool report_lines(const std::string& path, const ListFile& file, Report& report)
{
    std::size_t start = report.text.size();
    bool failed = false;
    bool too_many = false;
    auto held = [&](Finding&& finding) {
        failed |= !finding.note;
        if (too_many)
            return;
        add_finding(path, finding, report.text);
        too_many = report.text.size() - start >= Report::REPORT_PIECE;
    };
    Examination examination = examine_file(file, {[](const ListLine&) {}, held});
    if (examination.read_to_end && too_many) {
        report.text.resize(start);
        report.write();
        // A line's findings are written only once the next line has some:
        // where a read fails, the last line read may be cut short.
        std::size_t last_line = 0;
        auto written = [&](Finding&& finding) {
            if (finding.line != last_line)
                report.write_if_full();
            last_line = finding.line;
            add_finding(path, finding, report.text);
        };
        examination = examine_file(file, {[](const ListLine&) {}, written});
        start = 0;  // what is written stays, should the second reading fail, and nothing more
    }
    if (examination.read_to_end)
        return failed;
    report.text.resize(std::min(start, report.text.size()));
    add_finding(path, {0, NOT_READ_TO_ITS_END}, report.text);
    return true;
}

// The findings about a list as a whole, then those of its lines, added to
// `report`; true if any is more than a note.
bool report_list(const std::string& path, bool named, Report& report)
{
    bool failed = false;
    auto add = [&](const Finding& finding) {
        add_finding(path, finding, report.text);
        failed |= !finding.note;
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
        failed |= report_lines(path, file, report);
    }
    if (std::vector<std::string> left = leftovers_of(path.c_str()); !left.empty())
        add({0, left_by_killed_runs(left), true});
    report.write_if_full();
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
