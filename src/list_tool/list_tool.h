// zelta-list: the learner's tool for the word lists, beside the drill.
// It makes a list from ordinary text, adds words to one, opens one in the
// learner's editor, writes one out as UTF-8, checks the lists for lines
// the drill will not take as the learner expects, and sets a list's
// statuses back to "NO". It reads and writes lists through the drill's
// own list layer, so that it judges every line as the drill reads it.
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

// Lists `first` to `last`, given as "3" or as a range, "1-4".
struct ListRange {
    int first = 0;
    int last = 0;
};

// How a text gives its words: a word a line, as export writes them, or a
// field of each line of a text of fields, as spreadsheets and flashcard
// programs write them.
enum class TextFormat {
    Words,  // a word, or a word, a tab and OK or NO
    Tsv,    // fields between tabs
    Csv,    // fields between commas; one in double quotes may hold commas, quotes and line breaks
};

// How new reads a text, and edit the text the learner edited.
struct TextRules {
    TextFormat format = TextFormat::Words;
    Encoding encoding = Encoding::Utf8;
    int column = 1;       // tsv and csv: the field that holds the word, from 1
    bool header = false;  // tsv and csv: the first line names the columns
    bool edited = false;  // edit's text: one list, and no option to hint at
};

struct NewOptions {
    ListRange lists;         // the words fill them in turn, 60 a list
    std::string input_path;  // the words; standard input when empty or "-"
    TextRules rules;         // how the text gives them
    bool force = false;      // an existing list may be replaced
};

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
// "a", "a and b", "a, b and c"; with `last` " or ", "a, b or c".
std::string listed(const std::vector<std::string>& items, std::string_view last = " and ");
// "numbered 3", "numbered 3 and 4", "numbered 3 to 6".
std::string numbered(int first, int last);
// Blanks and tabs alone, or nothing: a line of a text that new passes over.
bool is_blank(std::string_view text);
// UTF-8 `text` without the spaces, tabs and ideographic spaces (U+3000)
// at either end: a word comes in without them, by every way in.
std::string_view without_blanks(std::string_view text);
// "the status "X" is neither OK nor NO", of a status shown as `shown`.
std::string not_a_status(std::string_view shown);
// `text` between double quotes.
std::string quoted(std::string_view text);
// A piece of a line or a word, shown as printable gives it, between double
// quotes: at most QUOTED_MAX characters of it (a \xNN counting as one),
// and where there is more, a word that the rest is cut. Any word that a
// list holds, and one a byte too long for it, is quoted whole.
inline constexpr std::size_t QUOTED_MAX = WORD_CAPACITY + 1;
std::string quoted_piece(std::string_view shown);
// "zelta-list: " and `message` on standard error.
void complain(std::string_view message);
// What is wrong with a list, or a line of it, or only worth a note.
struct Finding {
    std::size_t line = 0;  // 0: the list as a whole
    std::string message;
    bool note = false;     // the drill does as the learner expects all the same
    bool of_list = false;  // of the list as a whole, though found at a line
};

// A line of a list, as it lies in the file, and as the drill reads it.
struct ListLine {
    std::string_view bytes;  // the line and its line break
    WordEntry entry;         // its fields, as the drill takes them
    LineRead read;           // where it lies, for writing a status into it
};

// Each line of a list, and what is found in it.
struct Examination {
    std::vector<Finding> findings;
    std::vector<ListLine> lines;   // those the drill reads, in order
    std::size_t whole_lines = 0;   // of them, those that lie before `rest`
    std::size_t unended_line = 0;  // the last line, when it has no LF
    // What follows the whole lines that the drill reads no line of, from
    // the start of the line of an end mark 0x1A, or CRs alone at the end;
    // it goes back after them, byte for byte, whatever their order.
    std::string_view rest;
    // False when the drill's reader stopped short of what the bytes hold,
    // as after a read error: nothing is to be made of what it read.
    bool read_to_end = true;
};

// The bytes of the list open in `file`, all of them; nothing on a read error.
std::optional<std::string> read_list_bytes(const ListFile& file);
// A line as the drill reads it: its CRs dropped.
std::string without_crs(std::string_view raw);
// Judges each line of the list open in `file`, whose bytes are `bytes`,
// from its first line; `lines` and `rest` point into `bytes`.
Examination examine_list(ListFile& file, std::string_view bytes);
// What is said of a list that a read failed in: nothing is made of it.
inline constexpr const char* NOT_READ_TO_ITS_END = "cannot be read to its end";
// The list open in `file` read whole and examined, or nothing, having said
// so, when it could not be read to its end; `bytes` holds what `lines` and
// `rest` point into. A command that would change the list says so too.
std::optional<Examination> read_whole_list(ListFile& file, const std::string& path, std::string& bytes, bool to_change);

// Puts the lines of list N in the order `arrange` gives them, whole, and
// replaces the list at once; refuses a list with a line it cannot move.
int reorder_list(int list, const std::function<void(std::vector<ListLine>&)>& arrange);
// The first line that keeps the lines of a list from moving, or from
// having lines put after them: one that check finds fault with, a last
// line without CR LF, an entry that an end mark cuts short.
std::optional<Finding> line_in_the_way(const Examination& examination);
// Says that list `list` is left as it is, after the line in the way.
void refuse_for_line(int list, const Finding& line);
// shuffle's order: the lines in the order that `seed` gives them,
// whatever their order now.
void shuffle_lines(std::vector<ListLine>& lines, std::uint64_t seed);

// Whether a change may go where `path` leads (follow_links), or says why
// not; `exists` tells whether a list is there.
bool may_follow(const std::string& path, bool& exists);
// Claims list `path` for this run to change (may_follow, claim_list), or
// says why not; a list not there yet is no refusal where `may_be_missing`.
// Every change but reset replaces the list.
bool claim_for_change(const std::string& path, bool may_be_missing, Change change = Change::Replace);

// The way words come in: a text read whole, and each word made into the
// code page 932 that a list holds (words_in.cpp).

// A text of words as read.
struct Input {
    std::string text;
    bool too_long = false;  // more than INPUT_MAX: only that much is in text
    std::string error;      // why it could not be read
};
// The most of a text that is read: 60 short lines are a few kilobytes,
// and a text that goes on past this is no list of words.
inline constexpr std::size_t INPUT_MAX = 1 << 20;
// The words in file `path`, or on standard input where `path` is empty
// or "-"; only whole lines of a text that goes on past INPUT_MAX.
Input read_input(const std::string& path);
// How messages name where the words came from: the path, or "<stdin>".
std::string input_name(const std::string& path);
// Says that a text goes on past INPUT_MAX.
void refuse_too_long(const std::string& name);

// A word as a list gets it.
struct ListWord {
    std::string cp932;   // in code page 932, without blanks at its ends
    std::string why;     // or why no list can hold it: "holds a comma, ..."
    bool blank = false;  // nothing but blanks: no word at all
};
ListWord list_word(std::string_view given, Encoding encoding);
// A word as given in `encoding`, as messages show it.
std::string shown_word(std::string_view given, Encoding encoding);

// The reader of a text of words or of fields (fields_text.cpp).

// A line of a text that gives a word, a list break, or a fault; in CSV, a
// record, which may go on over several lines.
struct TextLine {
    std::size_t number = 0;             // the line it begins on, from 1
    std::string field;                  // the word, as the text has it
    std::optional<std::string> status;  // the words format: what follows the tab
    bool list_break = false;            // the words format: a line that begins with a comma
    std::string fault;                  // why the line gives no word, if it does not
};
// The lines of `text` as `rules` read them, blank lines passed over; in
// tsv and csv also the lines that begin with "#" before the first word
// and, with a header, the line that names the columns.
std::vector<TextLine> read_text_lines(std::string_view text, const TextRules& rules);
// The first HTML markup in `field`, a tag ("<b>") or an entity ("&amp;"),
// or nothing where it holds none.
std::string html_markup(std::string_view field);

// What new makes of a text, and edit of the text the learner edited
// (new_list.cpp).

// The texts of the lists, from the words, and how many words each holds.
struct Placed {
    std::vector<std::string> lists;
    std::vector<int> words;
};
// The texts of lists `lists` from `text`, or nothing after saying what was
// refused, each line as "`name`:line: why".
std::optional<Placed> place_words(std::string_view text, const TextRules& rules, const std::string& name,
                                  ListRange lists);

// A list as export writes it (export_list.cpp).
struct ListText {
    std::string text;               // UTF-8, the word, a tab and the status a line
    std::vector<Finding> findings;  // the lines whose text is not what the file holds
};
// The text of list `list`, from `examination` of its bytes, `bytes`.
ListText list_text(int list, const Examination& examination, std::string_view bytes);

// In a text of words, a line that begins with a comma, which no word can
// hold, starts the next list of a range; the rest of it is for the reader.
inline constexpr char LIST_BREAK = FIELD_DELIMITER;
// In a text of words, between a word and its status.
inline constexpr char STATUS_SEPARATOR = '\t';

// "3" or "1-4", or nothing when `text` names no list or range of them.
std::optional<ListRange> parse_list_range(std::string_view text);
// Why `text` is no list or range, for the command line.
std::string why_no_list_range(std::string_view text);
int list_count(ListRange lists);
// "3", "1-4".
std::string range_text(ListRange lists);
// "zelta_list1.txt", "zelta_list1.txt and zelta_list2.txt",
// "zelta_list1.txt to zelta_list4.txt".
std::string list_names(ListRange lists);

// Why list `path` could not be opened for `access`, in a few words.
std::string why_not_opened(const std::string& path, ListAccess access);
// "path:line: message" on standard error, in the form editors jump to.
void report_line(std::string_view path, std::size_t line, std::string_view message);
// A finding of list `path` on standard error: by its line, or, of the
// list as a whole, as "zelta-list: path: message".
void report_finding(const std::string& path, const Finding& finding);
// Writes `bytes` to standard output; false, having said so, if it failed.
// Everything zelta-list writes goes through it or write_errors, as the
// platform has text (write_text): on a Windows console, as characters.
bool write_output(std::string_view bytes);
// Writes `text` to standard error as it is, after what came before on
// standard output.
void write_errors(std::string_view text);
