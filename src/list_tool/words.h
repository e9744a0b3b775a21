// The text of words, in and out: how a text gives its words (a word a
// line, or a field of a text of fields), the reader of such a text, each
// word made into the code page 932 that a list holds, the lists that new
// makes of a text, and a list as export writes it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "examination.h"
#include "list_range.h"
#include "platform/platform.h"
#include "wordlist/wordlist.h"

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
    ListRange lists;                        // the words fill them in turn, 60 a list
    std::optional<std::string> words_file;  // the words; standard input where there is none
    TextRules rules;                        // how the text gives them
    bool force = false;                     // an existing list may be replaced
};

// In a text of words, a line that begins with a comma, which no word can
// hold, starts the next list of a range; the rest of it is for the reader.
inline constexpr char LIST_BREAK = FIELD_DELIMITER;
// In a text of words, between a word and its status.
inline constexpr char STATUS_SEPARATOR = '\t';

// The way words come in (words_in.cpp): a text read whole, and each word
// made into the code page 932 that a list holds.

// A text of words as read.
struct Input {
    std::string text;
    bool too_long = false;  // more than INPUT_MAX: only that much is in text
    std::string error;      // why it could not be read
};
// The most of a text that is read: 60 short lines are a few kilobytes,
// and a text that goes on past this is no list of words.
inline constexpr std::size_t INPUT_MAX = 1 << 20;
// The words in file `file`, or on standard input where there is none;
// only whole lines of a text that goes on past INPUT_MAX.
Input read_input(const std::optional<std::string>& file);
// How messages name where the words came from: the file, or "<stdin>".
std::string input_name(const std::optional<std::string>& file);
// Says that a text goes on past INPUT_MAX.
void refuse_too_long(const std::string& name);

// UTF-8 `text` without the spaces, tabs and ideographic spaces (U+3000)
// at either end: a word comes in without them, by every way in.
std::string_view without_blanks(std::string_view text);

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

// The lists made of a text: the bytes of each, and how many words it holds.
struct NewLists {
    std::vector<std::string> bytes;
    std::vector<int> words;
};
// The lists `lists` made of `text`, or nothing after saying what was
// refused, each line as "`name`:line: why".
std::optional<NewLists> place_words(std::string_view text, const TextRules& rules, const std::string& name,
                                    ListRange lists);

// A list as export writes it (export_list.cpp), made a line at a time.
struct ListText {
    std::vector<std::string> text;  // UTF-8, the word, a tab and the status a line, in pieces
    std::vector<Finding> findings;  // the lines whose text is not what the file holds
    std::string waiting;            // lines in code page 932, to be converted at once
    std::size_t waiting_from = 0;   // the line number of the first of them
    std::size_t lines = 0;          // those added
    std::size_t words = 0;          // of them, those with a word
};
// The text ended, every line of the list having been added.
void end_text(ListText& exported, const Examination& examination);
// What the examination is to do to make the text of list `list`: each
// line it gives put into the text.
ExaminationCalls making_text(ListText& exported, int list);
