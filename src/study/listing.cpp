#include "listing.h"

#include <cstring>

#include "messages/messages.h"

namespace {

// Room for the longest line of an entry, with its fields copied at their
// full size: the line is formatted straight into the output buffer.
constexpr std::size_t ENTRY_ROOM =
    1 + NUMBER_COLUMN_WIDTH + sizeof(WordEntry::number) + 2 + sizeof(WordEntry::word) + 1;

// Formats an entry's line at `out` and gives its length.
inline std::size_t format_entry(char* out, const WordEntry& entry, bool indented)
{
    char* p = out;
    std::memset(p, ' ', 1 + NUMBER_COLUMN_WIDTH);
    p += indented ? 1 : 0;
    p += entry.number_size < NUMBER_COLUMN_WIDTH ? NUMBER_COLUMN_WIDTH - entry.number_size : 0;
    std::memcpy(p, entry.number, sizeof entry.number);
    p += entry.number_size;
    std::memcpy(p, "  ", 2);
    p += 2;
    std::memcpy(p, entry.word, sizeof entry.word);
    p += entry.word_size;
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}

}  // namespace

void write_entry(Console& con, const WordEntry& entry, bool indented)
{
    if (char* out = output_space(con, ENTRY_ROOM))
        output_commit(con, format_entry(out, entry, indented));
}

void write_framed_entries(Console& con, ListFile& file, WordEntry& entry, int fields, bool (*shown)(const WordEntry&))
{
    write_rule(con, LIST_RULE_WIDTH);
    write_text(con, "\n");
    while (read_entry(file, entry, fields)) {
        // Every entry is formatted and only those shown are kept: which
        // those are follows no pattern a branch could predict.
        if (char* out = output_space(con, ENTRY_ROOM)) {
            std::size_t size = format_entry(out, entry, true);
            output_commit_lines(con, size & -static_cast<std::size_t>(shown(entry)));
        }
    }
    write_text(con, "\n");
    write_rule(con, LIST_RULE_WIDTH);
}
