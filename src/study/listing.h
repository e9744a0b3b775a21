// What the commands that show entries write alike.
#pragma once

#include <cstring>

#include "console/console.h"
#include "messages/messages.h"
#include "wordlist/wordlist.h"

// The number column is two wide; a longer number pushes the word right.
inline constexpr std::size_t NUMBER_COLUMN_WIDTH = 2;

// Room for the longest line of an entry, with its fields copied at their
// full size: the line is formatted straight into the output buffer.
inline constexpr std::size_t ENTRY_ROOM =
    1 + NUMBER_COLUMN_WIDTH + sizeof(WordEntry::number) + 2 + sizeof(WordEntry::word) + 1;

// "%2s  %s\n" at `out`, after a blank when `indented`: the number
// right-aligned, two blanks, the word. Gives the line's length.
inline std::size_t format_entry(char* out, const WordEntry& entry, bool indented)
{
    // The entry is taken before the line is written, as the compiler must
    // otherwise suppose that each byte written may change it. Fields are
    // copied past their NUL (the room allows it) in a few moves of fixed
    // size; most words are short and take two.
    constexpr std::size_t SHORT_WORD = 32;
    std::size_t number_size = entry.number_size;
    std::size_t word_size = entry.word_size;
    char number[sizeof entry.number];
    std::memcpy(number, entry.number, sizeof number);

    char* p = out;
    std::memcpy(p, "    ", 4);  // the indent and the number column's padding
    p += indented ? 1 : 0;
    p += number_size < NUMBER_COLUMN_WIDTH ? NUMBER_COLUMN_WIDTH - number_size : 0;
    std::memcpy(p, number, sizeof number);
    p += number_size;
    std::memcpy(p, "  ", 2);
    p += 2;
    if (word_size < SHORT_WORD)
        std::memcpy(p, entry.word, SHORT_WORD);
    else
        std::memcpy(p, entry.word, sizeof entry.word);
    p += word_size;
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}

void write_entry(Console& con, const WordEntry& entry, bool indented);

// A rule, an empty line, " %2s  %s\n" for each entry that `shown` accepts,
// an empty line and a rule. A template, so that `shown` is compiled into
// the loop: the loop is what a display of a long list costs.
template <typename Shown>
void write_framed_entries(Console& con, ListFile& file, WordEntry& entry, int fields, Shown shown)
{
    write_rule(con, LIST_RULE_WIDTH);
    write_text(con, "\n");
    char* out = output_space(con, ENTRY_ROOM);
    const char* last = output_end(con) - ENTRY_ROOM;  // the last place a line surely fits
    if (out) {
        for_each_entry(file, entry, fields, [&](const WordEntry& read) {
            // Every entry is formatted and only those shown are kept:
            // which those are follows no pattern a branch could predict.
            std::size_t kept = -static_cast<std::size_t>(shown(read));
            out += format_entry(out, read, true) & kept;
            if (out > last) {
                output_commit_lines(con, out);
                out = output_space(con, ENTRY_ROOM);
            }
            return out != nullptr;  // nothing more is read once output has failed
        });
    }
    if (out)
        output_commit_lines(con, out);
    write_text(con, "\n");
    write_rule(con, LIST_RULE_WIDTH);
}
