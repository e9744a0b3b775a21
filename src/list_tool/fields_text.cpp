// The reader of the texts that new takes: a text of words, a word a line as
// export writes them, and the texts of fields that spreadsheets and
// flashcard programs export, a card a line, from which the word is one
// field. The reader only splits: the words themselves are judged by new.
//
// Every delimiter here (tab, comma, double quote, CR, LF, "#") is a byte
// below 0x40, which no second byte of a code page 932 character is, so the
// bytes split alike in UTF-8 and in code page 932.
#include <algorithm>

#include "words.h"

namespace {

constexpr char TAB = '\t';
constexpr char COMMA = ',';
constexpr char QUOTE = '"';
// A flashcard program's export begins with lines such as "#separator:tab".
constexpr char COMMENT = '#';

// Where one line of a text ends, and where the next begins.
struct LineEnd {
    std::size_t end = 0;   // its CR LF or LF, or the end of the text
    std::size_t next = 0;  // after its line break
};

LineEnd end_of_line(std::string_view text, std::size_t at)
{
    std::size_t lf = text.find('\n', at);
    std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    return {end > at && text[end - 1] == '\r' ? end - 1 : end, next};
}

// "2 fields", "1 field".
std::string fields(int count)
{
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

std::string no_such_field(int column, int count)
{
    return "no field " + std::to_string(column) + ": the line has " + fields(count) +
           ", and --column names the one that holds the word";
}

// A line of the words format: a word, or a word, a tab and a status.
TextLine words_line(std::size_t number, std::string_view line)
{
    TextLine read;
    read.number = number;
    if (line.front() == LIST_BREAK) {
        read.list_break = true;
        return read;
    }
    std::size_t tab = line.find(TAB);
    read.field = line.substr(0, tab);
    if (tab != std::string_view::npos)
        read.status = std::string(line.substr(tab + 1));
    return read;
}

// A line of tab-separated fields, which are not quoted.
TextLine tsv_line(std::size_t number, std::string_view line, int column)
{
    TextLine read;
    read.number = number;
    int field = 1;
    for (;;) {
        std::size_t tab = line.find(TAB);
        if (field == column) {
            read.field = line.substr(0, tab);
            return read;
        }
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
        ++field;
    }
    read.fault = no_such_field(column, field);
    return read;
}

// Reads a text a line at a time, and CSV a record at a time as RFC 4180
// has them: fields between commas, and a field in double quotes may hold
// commas, line breaks and quotes, each written twice. Blanks around a
// quoted field are passed over too.
struct Reader {
    std::string_view text;
    std::size_t at = 0;    // the next byte to read
    std::size_t line = 1;  // the line that `at` lies on

    bool at_end() const { return at >= text.size(); }
    bool at_line_end() const { return at_end() || end_of_line(text, at).end == at; }

    void skip_blanks()
    {
        while (!at_end() && (text[at] == ' ' || text[at] == TAB))
            ++at;
    }

    // A quoted field, from its opening quote: false when the text ends first.
    bool quoted_field(std::string& field)
    {
        for (++at; !at_end(); ++at) {
            char c = text[at];
            if (c == QUOTE) {
                if (text.substr(at, 2) != "\"\"") {
                    ++at;
                    return true;
                }
                ++at;  // a quote written twice is one
            } else if (c == '\n') {
                ++line;
            }
            field += c;
        }
        return false;
    }

    void unquoted_field(std::string& field)
    {
        std::size_t end = std::min(text.find(COMMA, at), end_of_line(text, at).end);
        field.assign(text.substr(at, end - at));
        at = end;
    }

    // Passes over the rest of the line, and its line break.
    void next_line()
    {
        if (text.find('\n', at) != std::string_view::npos)
            ++line;
        at = end_of_line(text, at).next;
    }

    // The record that begins at `at`, its field `column` as the word.
    TextLine record(int column)
    {
        TextLine read;
        read.number = line;
        int field = 1;
        bool found = false;
        for (;; ++field) {
            std::size_t start = at;
            skip_blanks();
            std::string content;
            if (!at_end() && text[at] == QUOTE) {
                std::size_t opened = line;
                if (!quoted_field(content)) {
                    read.number = opened;
                    read.fault = "a double quote opens field " + std::to_string(field) + " here and nothing closes it";
                    return read;
                }
                skip_blanks();
                if (!at_end() && text[at] != COMMA && !at_line_end()) {
                    read.fault = "more after the closing quote of field " + std::to_string(field) +
                                 ": a quote within a quoted field is written twice";
                    next_line();
                    return read;
                }
            } else {
                at = start;
                unquoted_field(content);
            }
            if (field == column) {
                read.field = std::move(content);
                found = true;
            }
            if (at_end() || text[at] != COMMA)
                break;
            ++at;
        }
        next_line();
        if (!found)
            read.fault = no_such_field(column, field);
        return read;
    }
};

// Blanks and tabs alone, or nothing.
bool is_blank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Whether the reader passes over `line`: a blank one, or, before the first
// word of a text of fields, one that begins with "#".
bool passed_over(std::string_view line, const TextRules& rules, bool word_seen)
{
    if (is_blank(line))
        return true;
    return rules.format != TextFormat::Words && !word_seen && line.front() == COMMENT;
}

}  // namespace

std::vector<TextLine> read_text_lines(std::string_view text, const TextRules& rules)
{
    std::vector<TextLine> lines;
    bool header_due = rules.header && rules.format != TextFormat::Words;
    bool word_seen = false;
    Reader reader{text};
    while (!reader.at_end()) {
        std::string_view line = text.substr(reader.at, end_of_line(text, reader.at).end - reader.at);
        if (passed_over(line, rules, word_seen)) {
            reader.next_line();
            continue;
        }
        if (header_due) {
            header_due = false;
            // A header of CSV is a record too, which may hold a quoted line
            // break, and whose quotes may be at fault. (Its first field is
            // there in every line, so no fault but theirs is found.)
            if (rules.format != TextFormat::Csv) {
                reader.next_line();
            } else if (TextLine header = reader.record(1); !header.fault.empty()) {
                lines.push_back(std::move(header));
            }
            continue;
        }
        word_seen = true;
        switch (rules.format) {
        case TextFormat::Words:
            lines.push_back(words_line(reader.line, line));
            reader.next_line();
            break;
        case TextFormat::Tsv:
            lines.push_back(tsv_line(reader.line, line, rules.column));
            reader.next_line();
            break;
        case TextFormat::Csv:
            lines.push_back(reader.record(rules.column));
            break;
        }
    }
    return lines;
}

std::string html_markup(std::string_view field)
{
    auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    auto is_hex = [&](char c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    // As much of a tag as is shown: up to its ">", if that comes soon.
    constexpr std::size_t TAG_SHOWN = 24;
    for (std::size_t at = 0; at < field.size(); ++at) {
        std::string_view rest = field.substr(at);
        if (rest.size() >= 2 && rest[0] == '<' && (is_letter(rest[1]) || rest[1] == '/')) {
            std::size_t close = rest.find('>');
            return std::string(close < TAG_SHOWN ? rest.substr(0, close + 1) : rest.substr(0, 2));
        }
        if (rest[0] != '&')
            continue;
        // "&amp;", "&#39;", "&#x27;".
        std::size_t end = 1;
        if (rest.substr(1, 2) == "#x" || rest.substr(1, 2) == "#X") {
            for (end = 3; end < rest.size() && is_hex(rest[end]); ++end) {
            }
            if (end == 3)
                continue;
        } else if (rest.substr(1, 1) == "#") {
            for (end = 2; end < rest.size() && is_digit(rest[end]); ++end) {
            }
            if (end == 2)
                continue;
        } else {
            if (rest.size() < 2 || !is_letter(rest[1]))
                continue;
            for (end = 2; end < rest.size() && (is_letter(rest[end]) || is_digit(rest[end])); ++end) {
            }
        }
        if (end < rest.size() && rest[end] == ';')
            return std::string(rest.substr(0, end + 1));
    }
    return "";
}
