// The study operations behind the menu's commands. Each works on one list,
// which it opens when it starts and closes before it returns, and fills the
// menu's one WordEntry line by line.
#pragma once

#include <string>

#include "console/console.h"
#include "wordlist/wordlist.h"

// L: every entry of the list, framed by rules.
void show_list(Console& con, const std::string& path, WordEntry& entry);
