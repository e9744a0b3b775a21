// reset N: every status of a list set to "NO" in place, as a test of the
// whole list answered N would leave it, so that the learner starts afresh.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "change.h"
#include "commands.h"
#include "examination.h"
#include "text.h"
#include "wordlist/wordlist.h"

namespace {

// What reset writes into a list: its bytes from the first status that
// changes to the last, as reset, to be written in one go.
struct ResetBytes {
    std::string bytes;              // empty where no status changes
    std::size_t offset = 0;         // where in the list they go
    int set = 0;                    // the statuses among them set to "NO"
    std::vector<std::size_t> left;  // the lines with no two-letter status to set
};

// The list whose bytes are `bytes`, examined, as reset makes it.
ResetBytes reset_bytes(const Examination& examination, const std::string& bytes)
{
    ResetBytes reset;
    std::string all = bytes;
    std::size_t first = all.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < examination.lines.size(); ++i) {
        const ListLine& line = examination.lines[i];
        if (std::string_view(line.entry.status, line.entry.status_size) == NOT_REMEMBERED)
            continue;
        if (line.read.status_offset == NO_STATUS_FIELD) {
            reset.left.push_back(i + 1);
            continue;
        }
        auto at = static_cast<std::size_t>(line.read.status_offset);
        all.replace(at, STATUS_WIDTH, NOT_REMEMBERED);
        first = std::min(first, at);
        end = at + STATUS_WIDTH;
        ++reset.set;
    }
    if (first < end) {
        reset.bytes = all.substr(first, end - first);
        reset.offset = first;
    }
    return reset;
}

// Writes the statuses set into list `path`, open in `file`, and flushes
// them to the disk; false, having said so, where either fails. A write
// that fails may have set some of them.
bool write_reset(ListFile& file, const std::string& path, const ResetBytes& reset)
{
    if (!write_list_at(file, reset.bytes, static_cast<std::int64_t>(reset.offset))) {
        complain(path + ": cannot be written, so its statuses may be reset in part; run reset again once the cause "
                        "is mended");
        return false;
    }
    if (!sync_list(file)) {
        complain(path + ": cannot be flushed to the disk, so the statuses reset may yet be lost");
        return false;
    }
    return true;
}

// After lines that had no status to set: how many were set, and what next.
void tell_what_was_left(const std::string& path, int list, int set, std::size_t left)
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
    if (!open_list(file, path, FileAccess::ReadWrite)) {
        complain(path + ": " + why_not_opened(path, FileAccess::ReadWrite));
        return EXIT_REFUSED;
    }
    // Read and held to the bytes whole before any status is written: a
    // read that fails half way must not leave half a list reset.
    std::string bytes;
    std::optional<Examination> examination = read_whole_list(file, path, bytes, true);
    if (!examination)
        return EXIT_REFUSED;
    ResetBytes reset = reset_bytes(*examination, bytes);
    for (std::size_t line : reset.left)
        report_line(path, line, "no two-letter status to set, so the line is left as it is");
    if (!reset.bytes.empty() && !write_reset(file, path, reset))
        return EXIT_REFUSED;
    if (reset.left.empty()) {
        std::size_t total = examination->lines.size();
        complain(path + ": " + std::to_string(reset.set) + " of " + std::to_string(total) +
                 (total == 1 ? " status" : " statuses") + " set back to " + std::string(NOT_REMEMBERED));
        return EXIT_DONE;
    }
    tell_what_was_left(path, list, reset.set, reset.left.size());
    return EXIT_REFUSED;
}
