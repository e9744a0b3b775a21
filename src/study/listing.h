// What the commands that show entries write alike.
#pragma once

#include "console/console.h"
#include "wordlist/wordlist.h"

// The number column is two wide; a longer number pushes the word right.
inline constexpr std::size_t NUMBER_COLUMN_WIDTH = 2;

// "%2s  %s\n": the number right-aligned, two blanks, the word; after a
// blank when `indented`, as the lists have it.
void write_entry(Console& con, const WordEntry& entry, bool indented);

// A rule, an empty line, " %2s  %s\n" for each entry that `shown` accepts,
// an empty line and a rule.
void write_framed_entries(Console& con, ListFile& file, WordEntry& entry, int fields, bool (*shown)(const WordEntry&));
