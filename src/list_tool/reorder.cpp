// What focus and shuffle share: a list's lines put in another order, whole
// and byte for byte, and the list replaced at once; and the rule, which add
// keeps too, of the lines that stand in the way of that.
#include "change.h"

#include <algorithm>
#include <utility>

#include "commands.h"
#include "text.h"
#include "wordlist/wordlist.h"

std::optional<Finding> line_in_the_way(const Examination& examination, const std::optional<Finding>& fault)
{
    // What the drill does not read stays after the lines, as it is.
    if (fault && fault->line <= examination.whole_lines)
        return fault;
    if (examination.unended_line != 0)
        return Finding{examination.unended_line, "the last line has no CR LF, and would join a line put after it"};
    // The drill reads an entry before the mark, which cannot move without it.
    if (examination.lines > examination.whole_lines)
        return Finding{examination.whole_lines + 1,
                       "an entry that an end mark 0x1A cuts short, which cannot move without the bytes after it"};
    return std::nullopt;
}

std::function<void(Finding&&)> faults_into(std::optional<Finding>& fault)
{
    return [&fault](Finding&& finding) {
        if (!fault && !finding.note && !finding.of_list)
            fault = std::move(finding);
    };
}

void refuse_for_line(int list, const Finding& line)
{
    std::string path = list_path(list);
    report_line(path, line.line, line.message);
    complain(path + " is left as it is; 'zelta-list check " + std::to_string(list) + "' says what to mend");
}

std::string_view placed_bytes(const PlacedLine& line, std::string_view bytes)
{
    std::string_view from = bytes.substr(line.offset);
    return from.substr(0, from.find('\n') + 1);
}

namespace {

// The most bytes of the new list made at once, as it is written.
constexpr std::size_t PIECE = 1 << 20;

// Whether `lines`, which lie in `bytes`, are in the order they have there.
bool in_their_order(const std::vector<PlacedLine>& lines, std::string_view bytes)
{
    std::size_t at = 0;
    for (const PlacedLine& line : lines) {
        std::string_view text = placed_bytes(line, bytes);
        if (bytes.substr(at, text.size()) != text)
            return false;
        at += text.size();
    }
    return true;
}

}  // namespace

int reorder_list(int list, const Arrange& arrange)
{
    std::string path = list_path(list);
    if (!claim_for_change(path, false))
        return EXIT_REFUSED;
    ListFile file;
    if (!open_list(file, path, FileAccess::Read)) {
        complain(path + ": " + why_not_opened(path, FileAccess::Read));
        return EXIT_REFUSED;
    }
    std::optional<std::string> read = read_list_bytes(file);
    close_list(file);
    std::string bytes = read ? std::move(*read) : std::string();
    // A place for each line, made once: a list grows by a line at a time.
    std::vector<PlacedLine> lines;
    lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::optional<Finding> fault;
    auto place = [&](const ListLine& line) {
        lines.push_back({static_cast<std::uint64_t>(line.offset), marked_not_remembered(line.entry.status)});
    };
    Examination examination = examine_bytes(bytes, {place, faults_into(fault)});
    if (!read || !examination.read_to_end) {
        refuse_unread(path, true);
        return EXIT_REFUSED;
    }
    if (std::optional<Finding> in_the_way = line_in_the_way(examination, fault)) {
        refuse_for_line(list, *in_the_way);
        return EXIT_REFUSED;
    }

    // The lines before what the drill does not read move; that stays after them.
    lines.resize(examination.whole_lines);
    arrange(lines, bytes);
    if (in_their_order(lines, bytes))
        return EXIT_DONE;  // already in that order: nothing to write
    // Made a piece at a time as it is written, so that the list is not held twice.
    std::string_view rest = std::string_view(bytes).substr(static_cast<std::size_t>(examination.rest));
    std::string piece;
    std::size_t next = 0;
    auto next_piece = [&]() -> std::string_view {
        piece.clear();
        while (next < lines.size() && piece.size() < PIECE)
            piece += placed_bytes(lines[next++], bytes);
        if (piece.empty())
            return std::exchange(rest, {});  // what the drill does not read, after the lines
        return piece;
    };
    return replace_list(path, next_piece, true) == Replaced::Done ? EXIT_DONE : EXIT_REFUSED;
}
