// What the commands that show entries write alike.
#pragma once

#include <cstring>

#include "console/console.h"
#include "messages/messages.h"
#include "vectors/vectors.h"
#include "wordlist/each_entry.h"
#include "wordlist/wordlist.h"

// The number column is two wide; a longer number pushes the word right.
inline constexpr std::size_t NUMBER_COLUMN_WIDTH = 2;

// Room for the longest line of an entry, with its fields copied at their
// full size: the line is formatted straight into the output buffer.
inline constexpr std::size_t ENTRY_ROOM =
    1 + NUMBER_COLUMN_WIDTH + sizeof(WordEntry::number) + 2 + sizeof(WordEntry::word) + 1;

// The moves below read each field's place whole.
static_assert(sizeof(WordEntry::number) == 4 && sizeof(WordEntry::word) == vectors::WIDTH + 16);

// "%2s  %s\n" at `out`, after a blank when `indented`: the number
// right-aligned, two blanks, the word, moved with the vectors given. Gives
// the line's length.
template <typename Vectors = vectors::Narrow>
inline std::size_t format_entry(char* out, const EntryView& entry, bool indented, Vectors = {})
{
    // The entry is taken into locals first, as the compiler must otherwise
    // suppose that each byte written may change it. Fields are moved in
    // fixed sizes, past their ends (the room allows it), because a move
    // chosen by each word's length would be a branch taken at random.
    constexpr std::size_t MOST_WORDS = vectors::WIDTH;
    std::size_t number_size = entry.number_size;
    std::size_t word_size = entry.word_size;
    const char* word = entry.word;
    char number[sizeof(WordEntry::number)];
    std::memcpy(number, entry.number, sizeof number);

    char* p = out;
    std::memcpy(p, "    ", 4);  // the indent and the number column's padding
    p += indented ? 1 : 0;
    p += number_size < NUMBER_COLUMN_WIDTH ? NUMBER_COLUMN_WIDTH - number_size : 0;
    std::memcpy(p, number, sizeof number);
    p += number_size;
    std::memcpy(p, "    ", 4);  // the gap, and two blanks that the word covers: one store
    p += 2;
    Vectors::copy(p, word);
    if (word_size >= MOST_WORDS)
        std::memcpy(p + MOST_WORDS, word + MOST_WORDS, sizeof(WordEntry::word) - MOST_WORDS);
    p += word_size;
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}

void write_entry(Console& con, const WordEntry& entry, bool indented);

// A rule, an empty line, " %2s  %s\n" for each entry that `shown` accepts,
// an empty line and a rule. A template, so that `shown` is compiled into
// the loop: the loop is what a display of a long list costs.
template <FieldSet fields, typename Shown>
void write_framed_entries(Console& con, ListFile& file, WordEntry& entry, Shown shown)
{
    write_rule(con, LIST_RULE_WIDTH);
    write_text(con, "\n");
    vectors::with_widest([&](auto vectors) {
        write_lines(con, ENTRY_ROOM, [&](auto put) {
            for_each_entry(vectors, file, entry, fields, [&](const EntryView& read) {
                // Every entry is formatted, and its length masked to none
                // where it is not shown: which those are follows no pattern
                // a branch could predict.
                std::size_t shown_mask = -static_cast<std::size_t>(shown(read));
                // Nothing more is read once output has failed.
                return put([&](char* out) { return format_entry(out, read, true, vectors) & shown_mask; });
            });
        });
    });
    write_text(con, "\n");
    write_rule(con, LIST_RULE_WIDTH);
}
