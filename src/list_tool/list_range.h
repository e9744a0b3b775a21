// The lists a command names: one, "3", or a range of them, "1-4"; and how
// messages name them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Lists `first` to `last`, given as "3" or as a range, "1-4".
struct ListRange {
    int first = 0;
    int last = 0;
};

// "3" or "1-4", or nothing when `text` names no list or range of them.
std::optional<ListRange> parse_list_range(std::string_view text);
// Why `text` is no list or range, for the command line; empty where it is one.
std::string why_no_list_range(std::string_view text);
int list_count(ListRange lists);
// "3", "1-4".
std::string range_text(ListRange lists);
// "zelta_list1.txt", "zelta_list1.txt and zelta_list2.txt",
// "zelta_list1.txt to zelta_list4.txt".
std::string list_names(ListRange lists);
