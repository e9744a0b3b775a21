// What focus and shuffle share: a list's lines put in another order, whole
// and byte for byte, and the list replaced at once; and the rule, which add
// keeps too, of the lines that stand in the way of that.
#include "change.h"
#include "commands.h"
#include "text.h"
#include "wordlist/wordlist.h"

std::optional<Finding> line_in_the_way(const Examination& examination)
{
    // What the drill does not read stays after the lines, as it is.
    for (const Finding& finding : examination.findings)
        if (!finding.note && !finding.of_list && finding.line <= examination.whole_lines)
            return finding;
    if (examination.unended_line != 0)
        return Finding{examination.unended_line, "the last line has no CR LF, and would join a line put after it"};
    // The drill reads an entry before the mark, which cannot move without it.
    if (examination.lines.size() > examination.whole_lines)
        return Finding{examination.whole_lines + 1,
                       "an entry that an end mark 0x1A cuts short, which cannot move without the bytes after it"};
    return std::nullopt;
}

void refuse_for_line(int list, const Finding& line)
{
    std::string path = list_path(list);
    report_line(path, line.line, line.message);
    complain(path + " is left as it is; 'zelta-list check " + std::to_string(list) + "' says what to mend");
}

int reorder_list(int list, const std::function<void(std::vector<ListLine>&)>& arrange)
{
    std::string path = list_path(list);
    if (!claim_for_change(path, false))
        return EXIT_REFUSED;
    ListFile file;
    if (!open_list(file, path, FileAccess::Read)) {
        complain(path + ": " + why_not_opened(path, FileAccess::Read));
        return EXIT_REFUSED;
    }
    std::string bytes;
    std::optional<Examination> examination = read_whole_list(file, path, bytes, true);
    close_list(file);
    if (!examination)
        return EXIT_REFUSED;
    if (std::optional<Finding> fault = line_in_the_way(*examination)) {
        refuse_for_line(list, *fault);
        return EXIT_REFUSED;
    }

    // The lines before what the drill does not read move; that stays after them.
    std::vector<ListLine> lines(examination->lines.begin(),
                                examination->lines.begin() + static_cast<std::ptrdiff_t>(examination->whole_lines));
    arrange(lines);
    std::string reordered;
    reordered.reserve(bytes.size());
    for (const ListLine& line : lines)
        reordered += line.bytes;
    reordered += examination->rest;
    if (reordered == bytes)
        return EXIT_DONE;  // already in that order: nothing to write
    return replace_list(path, reordered, true) == Replaced::Done ? EXIT_DONE : EXIT_REFUSED;
}
