// zelta-list's commands, one function each, as the command line runs them
// (command_line.cpp), and the exit statuses they give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list_range.h"

inline constexpr int EXIT_DONE = 0;     // done; for check, nothing found
inline constexpr int EXIT_REFUSED = 1;  // a refusal, a failure or a finding
inline constexpr int EXIT_USAGE = 2;    // the command line was wrong

// What new is given (words.h).
struct NewOptions;

// new N [FILE]: list N from a text of words, one entry a line; over a
// range, the words fill the lists in turn.
int new_list(const NewOptions& options);
// add N [WORD...]: the words, or those on standard input, one a line, at
// the end of list N as entries not yet remembered; over a range, into its
// lists in turn.
int add_words(ListRange lists, const std::vector<std::string>& arguments);
// edit N: list N as export writes it, in the learner's editor, and the
// list made again of the text as new makes it.
int edit_list(int list);
// export N: list N on standard output as UTF-8, word TAB status a line;
// over a range, each list after a line that starts a list.
int export_list(ListRange lists);
// check [N...]: the findings for each list named, or for all eight.
int check_lists(const std::vector<int>& lists);
// reset N: every status of list N set to "NO", in place.
int reset_list(int list);
// focus N: the entries of list N not yet remembered first.
int focus_list(int list);
// shuffle N [--seed S]: the entries of list N in a random order.
int shuffle_list(int list, std::optional<std::uint64_t> seed);
// A seed as the command line gives it: a decimal number that fits in 64
// bits, with nothing before or after it.
std::optional<std::uint64_t> parse_seed(std::string_view text);
// stats: the lists at a glance, all eight unless a range is given.
int show_stats(ListRange lists);
// drill: the drill, its text shown in the locale's character set; the
// drill's exit status.
int view_drill();
