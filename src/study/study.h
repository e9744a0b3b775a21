// The study operations behind the menu's commands. Each works on one list,
// which it opens when it starts and closes before it returns, and fills the
// menu's one WordEntry line by line.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "console/console.h"
#include "wordlist/wordlist.h"

// The number of words a list is taken to hold, whatever its file holds:
// the total the ratio report prints and the divisor of its share.
inline constexpr int FIXED_TOTAL = 60;

// "%.1f" of the share of `remembered` words out of `total`, in percent,
// computed in double precision as P reports it; written at `digits`.
inline std::string_view format_share(char (&digits)[32], long long remembered, long long total = FIXED_TOTAL)
{
    double share = static_cast<double>(remembered) * (1.0 / static_cast<double>(total)) * 100;
    auto result = std::to_chars(digits, digits + sizeof digits, share, std::chars_format::fixed, 1);
    return {digits, static_cast<std::size_t>(result.ptr - digits)};
}

// L: every entry of the list, framed by rules.
void show_list(Console& con, const std::string& path, WordEntry& entry);

// T: asks Y, N or E for every entry from the first line on, and writes
// each Y or N into the list at once.
void run_word_test(Console& con, const std::string& path, WordEntry& entry);

// Asks about the entry just read until a usable answer comes, and records
// Y as REMEMBERED and N as NOT_REMEMBERED. False when the test is to end:
// the learner answered E, or no answer can come.
bool ask_status(Console& con, ListFile& file, const LineRead& line);

// U: the entries whose status begins with "N", framed by rules.
void show_unremembered(Console& con, const std::string& path, WordEntry& entry);

// P: how many entries are remembered (status beginning with "O") and how
// many are not (any other), and the remembered share of FIXED_TOTAL.
void show_ratio(Console& con, const std::string& path, WordEntry& entry);
