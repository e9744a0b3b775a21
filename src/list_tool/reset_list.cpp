// reset N: every status of a list set to "NO" in place, as a test of the
// whole list answered N would leave it, so that the learner starts afresh.
#include <algorithm>

#include "list_tool.h"
#include "wordlist/wordlist.h"

namespace {

// After lines that had no status to set: how many were set, and what next.
void tell_what_was_left(const std::string& path, int list, int set, int left)
{
    complain(path + ": " + std::to_string(set) + (set == 1 ? " status" : " statuses") + " set to " +
             std::string(NOT_REMEMBERED) + "; the " + (left == 1 ? "line" : std::to_string(left) + " lines") +
             " named above " + (left == 1 ? "is" : "are") + " left as " + (left == 1 ? "it is" : "they are") +
             ", and 'zelta-list check " + std::to_string(list) + "' says what to mend");
}

}  // namespace

int reset_list(int list)
{
    std::string path = list_path(list);
    // Written in place, a list keeps its names, owner and mode as it is.
    if (!claim_for_change(path, false, Change::InPlace))
        return EXIT_REFUSED;
    ListFile file;
    if (!open_list(file, path, ListAccess::ReadWrite)) {
        complain(path + ": " + why_not_opened(path, ListAccess::ReadWrite));
        return EXIT_REFUSED;
    }
    // Read and held to the bytes whole before any status is written: a
    // read that fails half way must not leave half a list reset.
    std::string bytes;
    std::optional<Examination> examination = read_whole_list(file, path, bytes, true);
    if (!examination)
        return EXIT_REFUSED;
    // The list as reset, written in one go from the first status that
    // changes to the last: a write that fails leaves none of them reset.
    std::string reset = bytes;
    std::size_t first = reset.size();
    std::size_t end = 0;
    int set = 0;
    int left = 0;
    for (std::size_t i = 0; i < examination->lines.size(); ++i) {
        const ListLine& line = examination->lines[i];
        if (std::string_view(line.entry.status, line.entry.status_size) == NOT_REMEMBERED)
            continue;
        if (line.read.status_offset == NO_STATUS_FIELD) {
            report_line(path, i + 1, "no two-letter status to set, so the line is left as it is");
            ++left;
            continue;
        }
        auto at = static_cast<std::size_t>(line.read.status_offset);
        reset.replace(at, STATUS_WIDTH, NOT_REMEMBERED);
        first = std::min(first, at);
        end = at + STATUS_WIDTH;
        ++set;
    }
    if (first < end) {
        if (!write_list_at(file, std::string_view(reset).substr(first, end - first),
                           static_cast<std::int64_t>(first))) {
            complain(path + ": cannot be written, so its statuses may be reset in part; run reset again once the "
                            "cause is mended");
            return EXIT_REFUSED;
        }
        if (!sync_list(file)) {
            complain(path + ": cannot be flushed to the disk, so the statuses reset may yet be lost");
            return EXIT_REFUSED;
        }
    }
    if (left == 0) {
        std::size_t total = examination->lines.size();
        complain(path + ": " + std::to_string(set) + " of " + std::to_string(total) +
                 (total == 1 ? " status" : " statuses") + " set back to " + std::string(NOT_REMEMBERED));
        return EXIT_DONE;
    }
    tell_what_was_left(path, list, set, left);
    return EXIT_REFUSED;
}
