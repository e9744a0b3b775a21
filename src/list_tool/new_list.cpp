// new N [FILE]: a list made from a text of words. Every word is checked
// before anything is written, so that each line the list gets is one the
// drill reads back as that word and can save an answer into.
#include <algorithm>
#include <variant>

#include "change.h"
#include "commands.h"
#include "platform/platform.h"
#include "text.h"
#include "wordlist/wordlist.h"
#include "words.h"

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// The number, the word, the status and CR LF of the longest line made
// stay within what the drill reads of a line.
static_assert(2 + 1 + WORD_CAPACITY + 1 + STATUS_WIDTH + 1 <= LINE_LIMIT);
static_assert(LIST_ENTRIES_MAX < 100);

// A word of the text, as its list gets it.
struct TextWord {
    std::size_t line = 0;
    std::string cp932;
    std::string_view status;
};

// What a text is found to be, beyond its words, for the hints after them.
struct Signs {
    bool not_utf8 = false;         // a word was refused as not UTF-8
    bool fields_by_tab = false;    // a line had a tab and then no status
    bool fields_by_comma = false;  // a word was refused for a comma
};

// Why a status after a tab is none, for a line of the words format.
std::string why_no_status(std::string_view status)
{
    return not_a_status(printable(status)) + ": after the tab write " + std::string(REMEMBERED) +
           " for a word remembered or " + std::string(NOT_REMEMBERED) + " for one not yet, or leave out the tab";
}

// Whether what follows a tab, which is no status, looks like another
// field rather than a status mistyped ("ok") or left out.
bool looks_like_a_field(std::string_view after_tab)
{
    std::string upper;
    for (char c : without_blanks(after_tab))
        upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return !upper.empty() && !is_status(upper);
}

// What the line holds in place of a word where it cannot be one, the word
// and its status, or nothing for a line of blanks alone.
std::variant<std::monostate, std::string, TextWord> given_word(const TextLine& line, const TextRules& rules,
                                                               Signs& signs)
{
    if (!line.fault.empty())
        return line.fault;
    bool fields = rules.format != TextFormat::Words;
    bool a_status = !line.status || is_status(*line.status);
    signs.fields_by_tab |= !a_status && looks_like_a_field(*line.status);
    std::string markup = fields ? html_markup(line.field) : "";
    if (!markup.empty())
        return "the word " + quoted_piece(shown_word(line.field, rules.encoding)) + " holds HTML markup, " +
               quoted_piece(printable(markup)) +
               ", which the drill would show as it is: export the words as plain text, or write them without it";
    ListWord word = list_word(line.field, rules.encoding);
    if (word.blank) {
        if (fields)
            return "field " + std::to_string(rules.column) + " holds no word";
        if (line.status)
            return "no word before the tab";
        return std::monostate{};  // ideographic spaces alone: a blank line
    }
    if (!word.why.empty()) {
        signs.not_utf8 |= rules.encoding == Encoding::Utf8 && word.why.starts_with("is not valid UTF-8");
        signs.fields_by_comma |= !fields && line.field.find(FIELD_DELIMITER) != std::string::npos;
        return "the word " + quoted_piece(shown_word(line.field, rules.encoding)) + " " + word.why;
    }
    if (!a_status)
        return why_no_status(*line.status);
    return TextWord{line.number, word.cp932, line.status == REMEMBERED ? REMEMBERED : NOT_REMEMBERED};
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

// The words of a text, in the parts that its list breaks make: each part
// fills as many lists as it needs, 60 words a list, from a list of its own.
struct TextWords {
    std::vector<std::vector<TextWord>> words{1};
    std::vector<std::size_t> breaks{0};  // the line of the break before each part, 0 for none
    Signs signs;
};

// Each line of `text` a word or a break; `refuse` is told of each line
// that is neither.
template <typename Refuse> TextWords read_parts(std::string_view text, const TextRules& rules, Refuse refuse)
{
    TextWords parts;
    for (const TextLine& line : read_text_lines(text, rules)) {
        if (line.list_break && rules.edited) {
            refuse(line.number, "a line that begins with a comma, which would start another list");
            continue;
        }
        if (line.list_break) {
            // A break before the first word only begins the first list.
            if (parts.words.size() > 1 || !parts.words[0].empty() || parts.breaks[0] != 0) {
                parts.words.emplace_back();
                parts.breaks.push_back(line.number);
            } else {
                parts.breaks[0] = line.number;
            }
            continue;
        }
        std::variant<std::monostate, std::string, TextWord> word = given_word(line, rules, parts.signs);
        if (const std::string* why = std::get_if<std::string>(&word))
            refuse(line.number, *why);
        else if (const TextWord* given = std::get_if<TextWord>(&word))
            parts.words.back().push_back(*given);
    }
    return parts;
}

// What is said of the first word past the range.
std::string no_room(const TextWords& parts, int needed, ListRange lists, bool one_list)
{
    if (one_list)
        return "no room for this word: a list holds " + std::to_string(LIST_ENTRIES_MAX) + " words";
    return "no room for this word: the words need " + std::to_string(needed) + " lists at " +
           std::to_string(LIST_ENTRIES_MAX) + " a list" +
           (parts.words.size() > 1 ? ", each line that begins with a comma starting one" : "") + ", and " +
           lists_in(lists) + "; " + a_range_of(needed, lists.first);
}

// How many lists the parts fill; `refuse` is told of a part without words
// and of the first word past the range.
template <typename Refuse> int lists_needed(const TextWords& parts, ListRange lists, bool one_list, Refuse refuse)
{
    int needed = 0;
    std::size_t no_room_at = 0;  // the line of the first word past the range
    for (std::size_t part = 0; part < parts.words.size(); ++part) {
        const std::vector<TextWord>& words = parts.words[part];
        if (words.empty() && parts.breaks[part] != 0)
            refuse(parts.breaks[part], part + 1 < parts.words.size() ? "a list break with no words before the next one"
                                                                     : "a list break with no words after it");
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i % LIST_ENTRIES_MAX == 0)
                ++needed;
            if (needed > list_count(lists) && no_room_at == 0)
                no_room_at = words[i].line;
        }
    }
    if (no_room_at != 0)
        refuse(no_room_at, no_room(parts, needed, lists, one_list));
    return needed;
}

// The lists' bytes, each numbered from 1.
NewLists lists_of_words(const TextWords& parts)
{
    NewLists made;
    for (const std::vector<TextWord>& words : parts.words) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i % LIST_ENTRIES_MAX == 0) {
                made.bytes.emplace_back();
                made.words.push_back(0);
            }
            int number = ++made.words.back();
            made.bytes.back() += std::to_string(number) + FIELD_DELIMITER + words[i].cp932 + FIELD_DELIMITER +
                                 std::string(words[i].status) + "\r\n";
        }
    }
    return made;
}

// After the refusals: what the text seems to be, where an option would
// take its words.
void hint(const Signs& signs, std::string_view text, const std::string& name)
{
    if (signs.not_utf8 && reads_as_cp932(text))
        complain(name + " is not UTF-8, but reads as code page 932 text: if it is, add --encoding cp932");
    if (signs.fields_by_tab)
        complain(name + " has lines of fields between tabs: --format tsv takes the first field of each line as its "
                        "word, and --column N another");
    if (signs.fields_by_comma)
        complain("if " + name +
                 " has lines of fields between commas, --format csv takes the first field of each "
                 "line as its word, and --column N another");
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

// The lists made of the words that `options` name, or nothing, having
// said why.
std::optional<NewLists> lists_from_input(const NewOptions& options)
{
    std::string name = input_name(options.words_file);
    Input input = read_input(options.words_file);
    if (!input.error.empty()) {
        complain("cannot read " + name + ": " + input.error);
        return std::nullopt;
    }
    std::optional<NewLists> made;
    if (input.too_long)
        refuse_too_long(name);
    else
        made = place_words(input.text, options.rules, name, options.lists);
    if (!made)
        complain("nothing written to " + list_names(options.lists));
    return made;
}

// Each list replaced whole, one after another: a failure leaves those
// before it new and the rest as they were, and says which they are.
bool write_lists(const NewLists& made, ListRange lists, bool force)
{
    for (int list = lists.first; list <= lists.last; ++list) {
        std::string path = list_path(list);
        Replaced replaced = replace_list(path, made.bytes[static_cast<std::size_t>(list - lists.first)], force);
        if (replaced == Replaced::Done)
            continue;
        tell_what_is_new(lists, replaced == Replaced::Failed ? list - 1 : list);
        return false;
    }
    return true;
}

}  // namespace

std::optional<NewLists> place_words(std::string_view text, const TextRules& rules, const std::string& name,
                                    ListRange lists)
{
    if (rules.encoding == Encoding::Utf8 && text.starts_with(UTF8_BOM))
        text.remove_prefix(UTF8_BOM.size());
    int refused = 0;
    auto refuse = [&](std::size_t line_number, const std::string& why) {
        report_line(name, line_number, why);
        ++refused;
    };
    TextWords parts = read_parts(text, rules, refuse);
    int needed = lists_needed(parts, lists, rules.edited, refuse);
    if (!rules.edited)
        hint(parts.signs, text, name);
    if (refused > 0)
        return std::nullopt;
    if (needed == 0) {
        complain(name + " holds no words");
        return std::nullopt;
    }
    if (needed < list_count(lists)) {
        complain("the words fill " + std::to_string(needed) + (needed == 1 ? " list" : " lists") + ", and " +
                 lists_in(lists) + ": give " + range_text({lists.first, lists.first + needed - 1}) +
                 ", or more words, so that no list is left empty");
        return std::nullopt;
    }
    return lists_of_words(parts);
}

int new_list(const NewOptions& options)
{
    if (!may_write(options.lists, options.force))
        return EXIT_REFUSED;
    std::optional<NewLists> made = lists_from_input(options);
    if (!made)
        return EXIT_REFUSED;
    // Every list of the range is claimed before any is written, so that a
    // refusal writes nothing.
    if (options.force)
        for (int list = options.lists.first; list <= options.lists.last; ++list)
            if (!claim_for_change(list_path(list), true))
                return EXIT_REFUSED;
    if (!write_lists(*made, options.lists, options.force))
        return EXIT_REFUSED;
    for (int list = options.lists.first; list <= options.lists.last; ++list) {
        int words = made->words[static_cast<std::size_t>(list - options.lists.first)];
        if (words < LIST_ENTRIES_MAX)
            complain(list_path(list) + " holds " + std::to_string(words) + (words == 1 ? " word" : " words") +
                     "; P counts its share out of " + std::to_string(LIST_ENTRIES_MAX) + " all the same");
    }
    return EXIT_DONE;
}
