// The menu loop: the menu, one command at a time until the learner ends
// the program, and the list-number prompt that every command uses.
#pragma once

#include <optional>

#include "console/console.h"

inline constexpr int EXIT_ENDED = 0;          // the learner chose E
inline constexpr int EXIT_INPUT_ENDED = 1;    // input ran out before E
inline constexpr int EXIT_OUTPUT_FAILED = 2;  // standard output could not be written

void print_menu(Console& con);

// Reads the reply to a number prompt as "%d" does: an optional sign and
// decimal digits, the byte after them left unread. A reply that is no
// number is used up whole and counts as 0; a number beyond int's range
// counts as the nearest end of it, never as a small number. Nothing at the
// end of input. Which numbers are valid is the caller's to judge.
std::optional<int> read_list_number(Console& con);

// Runs the program on the console and gives its exit status.
int run_menu(Console& con);
