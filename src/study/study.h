// The study operations behind the menu's commands. Each works on one list,
// which it opens when it starts and closes before it returns, and fills the
// menu's one WordEntry line by line.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "wordlist/wordlist.h"

// L: every entry of the list, framed by rules.
void show_list(Console& con, const std::string& path, WordEntry& entry);

// T: asks Y, N or E for every entry from the first line on, and writes
// each Y or N into the list at once.
void run_word_test(Console& con, const std::string& path, WordEntry& entry);

// U: the entries whose status begins with "N", framed by rules.
void show_unremembered(Console& con, const std::string& path, WordEntry& entry);

// P: how many entries are remembered (status beginning with "O") and how
// many are not (any other), and the remembered share of FIXED_TOTAL.
void show_ratio(Console& con, const std::string& path, WordEntry& entry);
