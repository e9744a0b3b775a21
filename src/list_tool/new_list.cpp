// new N [FILE]: a list made from a text of words. Every word is checked
// before anything is written, so that each line the list gets is one the
// drill reads back as that word and can save an answer into.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "list_tool.h"
#include "wordlist/wordlist.h"

namespace {

// A text of 60 short lines is a few kilobytes: one that goes on past this
// is no list of words, and is not read further.
constexpr std::size_t INPUT_MAX = 1 << 20;

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr char STATUS_SEPARATOR = '\t';

// The number, the word, the status and CR LF of the longest line made
// stay within what the drill reads of a line.
static_assert(2 + 1 + WORD_CAPACITY + 1 + STATUS_WIDTH + 1 <= LINE_LIMIT);
static_assert(LIST_ENTRIES_MAX < 100);

struct Input {
    std::string text;
    bool too_long = false;  // more than INPUT_MAX: only that much is in text
    std::string error;      // why it could not be read
};

Input read_input(const std::string& path)
{
    Input input;
    bool from_stdin = path.empty() || path == "-";
    std::FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        input.error = std::strerror(errno);
        return input;
    }
    if (from_stdin) {
        read_input_as_bytes();
        // Else a learner who forgot FILE sees nothing happen.
        if (const char* keys = terminal_input_end_keys())
            complain(std::string("reading the words from the terminal, one a line; ") + keys + " ends them");
    }
    input.text.resize(INPUT_MAX + 1);
    std::size_t size = std::fread(input.text.data(), 1, input.text.size(), file);
    if (std::ferror(file))
        input.error = std::strerror(errno);
    input.text.resize(size);
    if (size > INPUT_MAX) {
        input.too_long = true;
        input.text.resize(input.text.rfind('\n') + 1);  // only whole lines
    }
    if (!from_stdin)
        std::fclose(file);
    return input;
}

// "U+20AC", and the character itself where it can be shown.
std::string named(Character c, std::string_view text)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.code));
    return is_control(c.code) ? code : std::string(code) + " " + quoted(text.substr(0, c.size));
}

// Why a word of valid UTF-8 can have no place in a list, if it cannot.
std::string unwritable_character(std::string_view word)
{
    for (std::string_view rest = word; !rest.empty();) {
        Character c = first_character(rest);
        if (c.size == 0)
            return "is not valid UTF-8: the byte " + hex_byte(rest[0]) + " at byte " +
                   std::to_string(word.size() - rest.size() + 1) + " is no character";
        if (is_control(c.code))
            return "holds a control character, " + named(c, rest);
        if (c.code == static_cast<char32_t>(FIELD_DELIMITER))
            return "holds a comma, which ends a field in a list";
        rest.remove_prefix(c.size);
    }
    return "";
}

// Why no code page 932 form stands for the character at the front of
// `text`: the converter has none, or only one that reads back as another.
std::string missing_form(std::string_view text)
{
    Character c = first_character(text);
    std::string_view character = text.substr(0, c.size);
    std::size_t failed_at = 0;
    std::optional<std::string> form = convert_text(character, Encoding::Utf8, Encoding::Cp932, failed_at);
    std::optional<std::string> back =
        form ? convert_text(*form, Encoding::Cp932, Encoding::Utf8, failed_at) : std::nullopt;
    if (back == character)
        return "";
    std::string why = "holds " + named(c, text) + ", which has no code page 932 form";
    if (back && !back->empty())
        why += " (code page 932 has " + named(first_character(*back), *back) + " in its place)";
    return why;
}

struct Converted {
    std::string cp932;  // the word as it goes into the list
    std::string why;    // or why it cannot
};

// A word as given, in code page 932, or why it cannot be in a list.
Converted list_word(std::string_view given, Encoding encoding)
{
    std::string utf8(given);
    std::size_t failed_at = 0;
    if (encoding == Encoding::Cp932) {
        // Through Unicode, so that the list holds the form that the same
        // word given as UTF-8 would get.
        std::optional<std::string> decoded = convert_text(given, Encoding::Cp932, Encoding::Utf8, failed_at);
        if (!decoded)
            return {"", "is not valid code page 932: the byte " + hex_byte(given[failed_at]) + " at byte " +
                            std::to_string(failed_at + 1) + " begins no character"};
        utf8 = *decoded;
    }
    if (std::string why = unwritable_character(utf8); !why.empty())
        return {"", why};
    std::optional<std::string> cp932 = convert_text(utf8, Encoding::Utf8, Encoding::Cp932, failed_at);
    std::optional<std::string> back =
        cp932 ? convert_text(*cp932, Encoding::Cp932, Encoding::Utf8, failed_at) : std::nullopt;
    if (back != utf8) {
        // The first character that does not come back as itself.
        std::string_view rest = utf8;
        for (; !rest.empty(); rest.remove_prefix(first_character(rest).size))
            if (std::string why = missing_form(rest); !why.empty())
                return {"", why};
        return {"", "cannot be written in code page 932"};
    }
    if (cp932->size() > WORD_CAPACITY)
        return {"", "is " + std::to_string(cp932->size()) + " bytes in code page 932, and the drill holds at most " +
                        std::to_string(WORD_CAPACITY)};
    return {*cp932, ""};
}

bool is_blank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The list's text from the words, or nothing after saying what was refused.
std::optional<std::string> list_text(std::string_view text, Encoding encoding, const std::string& input_name,
                                     int& entries)
{
    if (encoding == Encoding::Utf8 && text.substr(0, UTF8_BOM.size()) == UTF8_BOM)
        text.remove_prefix(UTF8_BOM.size());
    std::string list;
    int refused = 0;
    auto refuse = [&](std::size_t line_number, const std::string& why) {
        report_line(input_name, line_number, why);
        ++refused;
    };
    entries = 0;
    std::size_t line_number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (is_blank(line))
            continue;
        if (++entries == LIST_ENTRIES_MAX + 1)
            refuse(line_number, "more than " + std::to_string(LIST_ENTRIES_MAX) +
                                    " words: the drill counts every list as " + std::to_string(LIST_ENTRIES_MAX) +
                                    ", so put the rest into another list");
        std::size_t tab = line.find(STATUS_SEPARATOR);
        std::string_view given = line.substr(0, tab);
        std::string_view status = tab == std::string_view::npos ? NOT_REMEMBERED : line.substr(tab + 1);
        if (given.empty()) {
            refuse(line_number, "no word before the tab");
            continue;
        }
        Converted word = list_word(given, encoding);
        if (!word.why.empty()) {
            std::string shown = encoding == Encoding::Cp932 ? shown_text(given) : printable(given);
            refuse(line_number, "the word " + quoted(shown) + " " + word.why);
            continue;
        }
        if (status != REMEMBERED && status != NOT_REMEMBERED) {
            refuse(line_number, "the status " + quoted(printable(status)) + " is neither " + std::string(REMEMBERED) +
                                    " nor " + std::string(NOT_REMEMBERED));
            continue;
        }
        list += std::to_string(entries) + FIELD_DELIMITER + word.cp932 + FIELD_DELIMITER + std::string(status) + "\r\n";
    }
    if (refused > 0)
        return std::nullopt;
    return list;
}

}  // namespace

int new_list(const NewOptions& options)
{
    std::string path = list_path(options.list);
    FileKind kind = file_kind(path.c_str());
    if (kind == FileKind::Other) {
        complain(path + " is not a regular file, and is left as it is");
        return EXIT_REFUSED;
    }
    if (kind == FileKind::Regular && !options.force) {
        complain(path + " already exists; --force replaces it");
        return EXIT_REFUSED;
    }

    bool from_stdin = options.input_path.empty() || options.input_path == "-";
    std::string input_name = from_stdin ? "<stdin>" : options.input_path;
    Input input = read_input(options.input_path);
    if (!input.error.empty()) {
        complain("cannot read " + input_name + ": " + input.error);
        return EXIT_REFUSED;
    }
    int entries = 0;
    std::optional<std::string> list = list_text(input.text, options.encoding, input_name, entries);
    if (list && input.too_long) {
        complain(input_name + " goes on past " + std::to_string(INPUT_MAX >> 20) +
                 " MiB, far more than a list of words");
        list.reset();
    }
    if (list && entries == 0) {
        complain(input_name + " holds no words");
        list.reset();
    }
    if (!list) {
        complain("nothing written to " + path);
        return EXIT_REFUSED;
    }

    std::string error;
    if (!replace_file(path.c_str(), *list, options.force, error)) {
        complain(path + " not written: " + error);
        return EXIT_REFUSED;
    }
    if (entries < LIST_ENTRIES_MAX)
        complain(path + " holds " + std::to_string(entries) + (entries == 1 ? " word" : " words") +
                 "; P counts its share out of " + std::to_string(LIST_ENTRIES_MAX) + " all the same");
    return EXIT_DONE;
}
