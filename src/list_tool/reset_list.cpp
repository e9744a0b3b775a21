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
    std::string_view bytes;         // empty where no status changes
    std::size_t offset = 0;         // where in the list they go
    int set = 0;                    // the statuses among them set to "NO"
    std::vector<std::size_t> left;  // the lines with no two-letter status to set
};

// The statuses to set, gathered from the lines as the examination gives
// them, and then set in the list's bytes.
struct Resetting {
    std::vector<std::size_t> statuses;  // where each lies
    std::vector<std::size_t> left;      // the lines with no two-letter status to set
    std::size_t lines = 0;

    void line(const ListLine& line)
    {
        ++lines;
        if (std::string_view(line.entry.status, line.entry.status_size) == NOT_REMEMBERED)
            return;
        if (line.read.status_offset == NO_STATUS_FIELD)
            left.push_back(lines);
        else
            statuses.push_back(static_cast<std::size_t>(line.read.status_offset));
    }
};

// The list whose bytes are `bytes` as reset makes it, in them.
ResetBytes reset_bytes(Resetting& resetting, std::string& bytes)
{
    ResetBytes reset;
    reset.left = std::move(resetting.left);
    reset.set = static_cast<int>(resetting.statuses.size());
    for (std::size_t at : resetting.statuses)
        bytes.replace(at, STATUS_WIDTH, NOT_REMEMBERED);
    if (!resetting.statuses.empty()) {
        reset.offset = resetting.statuses.front();
        reset.bytes =
            std::string_view(bytes).substr(reset.offset, resetting.statuses.back() + STATUS_WIDTH - reset.offset);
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
    Resetting resetting;
    std::optional<Examination> examination =
        read_whole_list(file, path, bytes, {[&](const ListLine& line) { resetting.line(line); }, nullptr});
    if (!examination)
        return EXIT_REFUSED;
    ResetBytes reset = reset_bytes(resetting, bytes);
    for (std::size_t line : reset.left)
        report_line(path, line, "no two-letter status to set, so the line is left as it is");
    if (!reset.bytes.empty() && !write_reset(file, path, reset))
        return EXIT_REFUSED;
    if (reset.left.empty()) {
        std::size_t total = examination->lines;
        complain(path + ": " + std::to_string(reset.set) + " of " + std::to_string(total) +
                 (total == 1 ? " status" : " statuses") + " set back to " + std::string(NOT_REMEMBERED));
        return EXIT_DONE;
    }
    tell_what_was_left(path, list, reset.set, reset.left.size());
    return EXIT_REFUSED;
}
