// Changing a list: the claim that every change takes on it first, the
// replacement of a list whole and the one message for each way that ends,
// the lines that keep a list's lines from moving or from having lines put
// after them, and the reordering that focus and shuffle share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "examination.h"
#include "platform/platform.h"

// Whether a change may go where `path` leads (follow_links), or says why
// not; `exists` tells whether a list is there.
bool may_follow(const std::string& path, bool& exists);
// Claims list `path` for this run to change (may_follow, claim_list), or
// says why not; a list not there yet is no refusal where `may_be_missing`.
// Every change but reset replaces the list.
bool claim_for_change(const std::string& path, bool may_be_missing, Change change = Change::Replace);
// Whether list `path` could be claimed for a change, as far as can be told
// without holding it (read-only, other names, another owner), or says why
// not: for a change that is some time in the making.
bool may_change(const std::string& path, Change change = Change::Replace);
// Whether a list is at `path`, through its links.
bool list_exists(const std::string& path);

// Replaces list `path` with `bytes` (replace_file), an existing list only
// where `replace`, and says how it failed where it did: that it was not
// written, or that it was but a step after failed.
Replaced replace_list(const std::string& path, std::string_view bytes, bool replace);
// The same, of `bytes` given in pieces as they are made.
Replaced replace_list(const std::string& path, const NextPiece& bytes, bool replace);

// The first line that keeps the lines of a list from moving, or from
// having lines put after them: one that check finds fault with (the first
// such finding of the examination, `fault`, given by faults_into), a last
// line without CR LF, an entry that an end mark cuts short.
std::optional<Finding> line_in_the_way(const Examination& examination, const std::optional<Finding>& fault);
// Where the examination puts the first finding that would keep the lines
// from moving: one of a line, more than a note.
std::function<void(Finding&&)> faults_into(std::optional<Finding>& fault);
// Says that list `list` is left as it is, after the line in the way.
void refuse_for_line(int list, const Finding& line);

// A line of a list as focus and shuffle move it: where it begins in the
// list's bytes, and what focus looks at, in eight bytes, as a list may
// have a million of them. It ends at its LF, as every line that moves does.
struct PlacedLine {
    std::uint64_t offset : 63;
    std::uint64_t not_remembered : 1;  // its status begins as NOT_REMEMBERED does
};
static_assert(sizeof(PlacedLine) == 8);
// The bytes of `line`, which lies in `bytes`.
std::string_view placed_bytes(const PlacedLine& line, std::string_view bytes);

// Puts the lines of list N in the order that `arrange` gives them, whole,
// and replaces the list at once; refuses a list with a line it cannot move.
using Arrange = std::function<void(std::vector<PlacedLine>& lines, std::string_view bytes)>;
int reorder_list(int list, const Arrange& arrange);
// shuffle's order (shuffle_list.cpp): the lines in the order that `seed`
// gives them, whatever their order now.
void shuffle_lines(std::vector<PlacedLine>& lines, std::string_view bytes, std::uint64_t seed);
