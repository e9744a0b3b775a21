// zelta-list: the learner's tool for the word lists, beside the drill.
// It makes a list from ordinary text, writes one out as UTF-8, checks the
// lists for lines the drill will not take as the learner expects, and
// sets a list's statuses back to "NO". It reads and writes lists through
// the drill's own list layer, so that it judges every line as the drill
// reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "wordlist/wordlist.h"

inline constexpr int EXIT_DONE = 0;     // done; for check, nothing found
inline constexpr int EXIT_REFUSED = 1;  // a refusal, a failure or a finding
inline constexpr int EXIT_USAGE = 2;    // the command line was wrong

// The most entries a list is made with: the drill counts every list as 60.
inline constexpr int LIST_ENTRIES_MAX = FIXED_TOTAL;

struct NewOptions {
    int list = 0;                        // 1 to 8
    std::string input_path;              // the words; standard input when empty or "-"
    Encoding encoding = Encoding::Utf8;  // of the words
    bool force = false;                  // an existing list may be replaced
};

// new N [FILE]: list N from a text of words, one entry a line.
int new_list(const NewOptions& options);
// export N: list N on standard output as UTF-8, word TAB status a line.
int export_list(int list);
// check [N...]: the findings for each list named, or for all eight.
int check_lists(const std::vector<int>& lists);
// reset N: every status of list N set to "NO", in place.
int reset_list(int list);
// focus N: the entries of list N not yet remembered first.
int focus_list(int list);
// shuffle N [--seed S]: the entries of list N in a random order.
int shuffle_list(int list, std::optional<std::uint64_t> seed);
// stats: all eight lists at a glance.
int show_stats();

// The command line: parses it, runs the command, gives the exit status.
int run_list_tool(int argc, char** argv);

// Shared by the commands.

// One character of UTF-8 text: its code point and how many bytes it
// takes, or no bytes where they are not a valid character.
struct Character {
    char32_t code = 0;
    std::size_t size = 0;
};
Character first_character(std::string_view utf8);

// C0 and C1 controls, DEL among them.
bool is_control(char32_t code);
// "0x1A".
std::string hex_byte(char byte);

// UTF-8 text as it can be shown on a terminal: a control character, or a
// byte that is no character, is shown as \xNN.
std::string printable(std::string_view utf8);
// Code page 932 text from a list, as printable UTF-8.
std::string shown_text(std::string_view cp932);
// `text` between double quotes.
std::string quoted(std::string_view text);
// "zelta-list: " and `message` on standard error.
void complain(std::string_view message);
// What is wrong with a list, or a line of it, or only worth a note.
struct Finding {
    std::size_t line = 0;  // 0: the list as a whole
    std::string message;
    bool note = false;     // the drill does as the learner expects all the same
    bool of_list = false;  // of the list as a whole, though found at a line
};

// A line of a list, as it lies in the file.
struct ListLine {
    std::string_view bytes;     // the line and its line break
    bool unremembered = false;  // its status begins with "N", as U shows it
};

// Each line of a list, and what is found in it.
struct Examination {
    std::vector<Finding> findings;
    std::vector<ListLine> lines;   // those the drill reads, in order
    std::size_t unended_line = 0;  // the last line, when it has no LF
};

// The bytes of the list open in `file`, all of them; nothing on a read error.
std::optional<std::string> read_list_bytes(const ListFile& file);
// Judges each line of the list open in `file`, whose bytes are `bytes`,
// from its first line; `lines` points into `bytes`.
Examination examine_list(ListFile& file, std::string_view bytes);

// Puts the lines of list N in the order `arrange` gives them, whole, and
// replaces the list at once; refuses a list with a line it cannot move.
int reorder_list(int list, const std::function<void(std::vector<ListLine>&)>& arrange);

// Why list `path` could not be opened for `access`, in a few words.
std::string why_not_opened(const std::string& path, ListAccess access);
// "path:line: message" on standard error, in the form editors jump to.
void report_line(std::string_view path, std::size_t line, std::string_view message);
// Writes `bytes` to standard output; false, having said so, if it failed.
bool write_output(std::string_view bytes);
