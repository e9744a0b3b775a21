// new N [FILE]: a list made from a text of words. Every word is checked
// before anything is written, so that each line the list gets is one the
// drill reads back as that word and can save an answer into.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>

#include "list_tool.h"
#include "wordlist/wordlist.h"

namespace {

// A text of 60 short lines is a few kilobytes: one that goes on past this
// is no list of words, and is not read further.
constexpr std::size_t INPUT_MAX = 1 << 20;

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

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

// The words of a text, in the lists they go into, and the lines they are on.
struct Placed {
    std::vector<std::string> lists;  // each list's text
    std::vector<int> words;          // how many words each holds
};

// One word as the list gets it.
struct Given {
    std::size_t line = 0;
    std::string cp932;
    std::string_view status;
};

// What the line holds in place of a word where it cannot be one, or the
// word and its status.
std::variant<std::string, Given> given_word(std::string_view line, std::size_t line_number, Encoding encoding,
                                            bool& not_utf8)
{
    std::size_t tab = line.find(STATUS_SEPARATOR);
    std::string_view given = line.substr(0, tab);
    std::string_view status = tab == std::string_view::npos ? NOT_REMEMBERED : line.substr(tab + 1);
    if (given.empty())
        return "no word before the tab";
    Converted word = list_word(given, encoding);
    if (!word.why.empty()) {
        not_utf8 |= encoding == Encoding::Utf8 && word.why.starts_with("is not valid UTF-8");
        std::string shown = encoding == Encoding::Cp932 ? shown_text(given) : printable(given);
        return "the word " + quoted_piece(shown) + " " + word.why;
    }
    if (status != REMEMBERED && status != NOT_REMEMBERED)
        return not_a_status(printable(status)) + ": after the tab write " + std::string(REMEMBERED) +
               " for a word remembered or " + std::string(NOT_REMEMBERED) + " for one not yet, or leave out the tab";
    return Given{line_number, word.cp932, status};
}

// Whether a text that is not UTF-8 is code page 932: it reads as that,
// with a character of two bytes in it and no control character but the
// line breaks and tabs, which stray bytes seldom make.
bool reads_as_cp932(std::string_view text)
{
    std::size_t failed_at = 0;
    std::optional<std::string> utf8 = convert_text(text, Encoding::Cp932, Encoding::Utf8, failed_at);
    if (!utf8)
        return false;
    // The characters of one byte: ASCII, and the half-width katakana.
    constexpr char32_t HALF_WIDTH_FIRST = 0xFF61;
    constexpr char32_t HALF_WIDTH_LAST = 0xFF9F;
    bool two_byte = false;
    for (std::string_view rest = *utf8; !rest.empty();) {
        Character c = first_character(rest);
        if (is_control(c.code) && c.code != '\t' && c.code != '\r' && c.code != '\n')
            return false;
        two_byte |= c.code > 0x7F && (c.code < HALF_WIDTH_FIRST || c.code > HALF_WIDTH_LAST);
        rest.remove_prefix(std::max<std::size_t>(c.size, 1));
    }
    return two_byte;
}

// "1-4 is 4 lists", "3 is one list".
std::string lists_in(ListRange lists)
{
    int count = list_count(lists);
    return range_text(lists) + " is " + (count == 1 ? "one list" : std::to_string(count) + " lists");
}

// A range of `count` lists from `first`, or ending at the last list.
std::string a_range_of(int count, int first)
{
    if (count > LIST_COUNT)
        return "the " + std::to_string(LIST_COUNT) + " lists hold " + std::to_string(LIST_COUNT * LIST_ENTRIES_MAX) +
               " words at most";
    int start = std::min(first, LIST_COUNT - count + 1);
    return "give a range of " + std::to_string(count) + ", such as " + range_text({start, start + count - 1});
}

// The words of a text in the parts that its list breaks make: each part
// fills as many lists as it needs, 60 words a list, from a list of its own.
struct Parts {
    std::vector<std::vector<Given>> words{1};
    std::vector<std::size_t> breaks{0};  // the line of the break before each part, 0 for none
    bool not_utf8 = false;               // a word was refused as not UTF-8
};

// Each line of `text` a word, a break or blank; `refuse` is told of each
// line that is none of them.
template <typename Refuse> Parts read_parts(std::string_view text, Encoding encoding, Refuse refuse)
{
    Parts parts;
    std::size_t line_number = 0;
    for (std::string_view rest = text; !rest.empty();) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++line_number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (is_blank(line))
            continue;
        if (line.front() == LIST_BREAK) {
            // A break before the first word only begins the first list.
            if (parts.words.size() > 1 || !parts.words[0].empty() || parts.breaks[0] != 0) {
                parts.words.emplace_back();
                parts.breaks.push_back(line_number);
            } else {
                parts.breaks[0] = line_number;
            }
            continue;
        }
        std::variant<std::string, Given> word = given_word(line, line_number, encoding, parts.not_utf8);
        if (const std::string* why = std::get_if<std::string>(&word)) {
            refuse(line_number, *why);
            continue;
        }
        parts.words.back().push_back(std::get<Given>(word));
    }
    return parts;
}

// How many lists the parts fill; `refuse` is told of a part without words
// and of the first word past the range.
template <typename Refuse> int lists_needed(const Parts& parts, ListRange lists, Refuse refuse)
{
    int needed = 0;
    std::size_t no_room = 0;  // the line of the first word past the range
    for (std::size_t part = 0; part < parts.words.size(); ++part) {
        const std::vector<Given>& words = parts.words[part];
        if (words.empty() && parts.breaks[part] != 0)
            refuse(parts.breaks[part], part + 1 < parts.words.size() ? "a list break with no words before the next one"
                                                                     : "a list break with no words after it");
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i % LIST_ENTRIES_MAX == 0)
                ++needed;
            if (needed > list_count(lists) && no_room == 0)
                no_room = words[i].line;
        }
    }
    if (no_room != 0)
        refuse(no_room, "no room for this word: the words need " + std::to_string(needed) + " lists at " +
                            std::to_string(LIST_ENTRIES_MAX) + " a list" +
                            (parts.words.size() > 1 ? ", each line that begins with a comma starting one" : "") +
                            ", and " + lists_in(lists) + "; " + a_range_of(needed, lists.first));
    return needed;
}

// The lists' texts, numbered from 1 each.
Placed placed_lists(const Parts& parts)
{
    Placed placed;
    for (const std::vector<Given>& words : parts.words) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i % LIST_ENTRIES_MAX == 0) {
                placed.lists.emplace_back();
                placed.words.push_back(0);
            }
            int number = ++placed.words.back();
            placed.lists.back() += std::to_string(number) + FIELD_DELIMITER + words[i].cp932 + FIELD_DELIMITER +
                                   std::string(words[i].status) + "\r\n";
        }
    }
    return placed;
}

// The lists' texts from the words, or nothing after saying what was refused.
std::optional<Placed> place_words(std::string_view text, Encoding encoding, const std::string& input_name,
                                  ListRange lists)
{
    if (encoding == Encoding::Utf8 && text.substr(0, UTF8_BOM.size()) == UTF8_BOM)
        text.remove_prefix(UTF8_BOM.size());
    int refused = 0;
    auto refuse = [&](std::size_t line_number, const std::string& why) {
        report_line(input_name, line_number, why);
        ++refused;
    };
    Parts parts = read_parts(text, encoding, refuse);
    int needed = lists_needed(parts, lists, refuse);
    if (parts.not_utf8 && reads_as_cp932(text))
        complain(input_name + " is not UTF-8, but reads as code page 932 text: if it is, add --encoding cp932");
    if (refused > 0)
        return std::nullopt;
    if (needed == 0) {
        complain(input_name + " holds no words");
        return std::nullopt;
    }
    if (needed < list_count(lists)) {
        complain("the words fill " + std::to_string(needed) + (needed == 1 ? " list" : " lists") + ", and " +
                 lists_in(lists) + ": give " + range_text({lists.first, lists.first + needed - 1}) +
                 ", or more words, so that no list is left empty");
        return std::nullopt;
    }
    return placed_lists(parts);
}

// Refuses, having said why, lists that are no regular file, and without
// --force lists that exist.
bool may_write(ListRange lists, bool force)
{
    std::vector<std::string> existing;
    for (int list = lists.first; list <= lists.last; ++list) {
        std::string path = list_path(list);
        bool exists = false;
        if (!may_follow(path, exists))
            return false;
        if (exists)
            existing.push_back(path);
    }
    if (existing.empty() || force)
        return true;
    complain(listed(existing) + (existing.size() == 1 ? " already exists" : " already exist") + "; --force replaces " +
             (existing.size() == 1 ? "it" : "them"));
    return false;
}

// After a failure over a range: which lists hold the new words, up to
// `last_made`, and which are as they were.
void tell_what_is_new(ListRange lists, int last_made)
{
    if (lists.first == lists.last || last_made < lists.first)
        return;
    ListRange made{lists.first, last_made};
    std::string text = list_names(made) + (list_count(made) == 1 ? " holds" : " hold") + " the new words";
    if (last_made < lists.last) {
        ListRange left{last_made + 1, lists.last};
        text += ", and " + list_names(left) + (list_count(left) == 1 ? " is as it was" : " are as they were");
    }
    complain(text + ": once the cause is mended, the same command with --force writes them all");
}

}  // namespace

int new_list(const NewOptions& options)
{
    if (!may_write(options.lists, options.force))
        return EXIT_REFUSED;

    bool from_stdin = options.input_path.empty() || options.input_path == "-";
    std::string input_name = from_stdin ? "<stdin>" : options.input_path;
    Input input = read_input(options.input_path);
    if (!input.error.empty()) {
        complain("cannot read " + input_name + ": " + input.error);
        return EXIT_REFUSED;
    }
    std::optional<Placed> placed;
    if (input.too_long)
        complain(input_name + " goes on past " + std::to_string(INPUT_MAX >> 20) +
                 " MiB, far more than lists of words");
    else
        placed = place_words(input.text, options.encoding, input_name, options.lists);
    if (!placed) {
        complain("nothing written to " + list_names(options.lists));
        return EXIT_REFUSED;
    }

    // Every list of the range is claimed before any is written, so that a
    // refusal writes nothing.
    if (options.force)
        for (int list = options.lists.first; list <= options.lists.last; ++list)
            if (!claim_for_change(list_path(list), true))
                return EXIT_REFUSED;
    // Each list is replaced whole, one after another: a failure leaves
    // those before it new and the rest as they were.
    for (int list = options.lists.first; list <= options.lists.last; ++list) {
        std::string path = list_path(list);
        std::string error;
        Replaced replaced = replace_file(
            path.c_str(), placed->lists[static_cast<std::size_t>(list - options.lists.first)], options.force, error);
        if (replaced == Replaced::Done)
            continue;
        complain(path + (replaced == Replaced::Failed ? " not written: " : " is written, but ") + error);
        tell_what_is_new(options.lists, replaced == Replaced::Failed ? list - 1 : list);
        return EXIT_REFUSED;
    }
    for (int list = options.lists.first; list <= options.lists.last; ++list) {
        int words = placed->words[static_cast<std::size_t>(list - options.lists.first)];
        if (words < LIST_ENTRIES_MAX)
            complain(list_path(list) + " holds " + std::to_string(words) + (words == 1 ? " word" : " words") +
                     "; P counts its share out of " + std::to_string(LIST_ENTRIES_MAX) + " all the same");
    }
    return EXIT_DONE;
}
