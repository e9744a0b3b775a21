// add N [WORD...]: words at the end of a list, as entries not yet
// remembered, numbered on from the highest number the list holds; the
// rest of the list stays byte for byte as it was. Over a range the words
// fill its lists in turn, all of them or none.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "change.h"
#include "commands.h"
#include "examination.h"
#include "platform/platform.h"
#include "text.h"
#include "wordlist/wordlist.h"
#include "words.h"

namespace {

// The highest number the drill shows whole: it keeps NUMBER_CAPACITY bytes.
constexpr int NUMBER_MAX = 999;
static_assert(NUMBER_CAPACITY == 3);

// A word to add, and where it was given.
struct NewWord {
    std::string cp932;
    std::size_t line = 0;  // its line on standard input; 0 for an argument
};

// A list of the range, as it is and as it grows.
struct Target {
    int list = 0;
    std::string path;
    bool exists = false;
    std::string bytes;    // the list as it is
    std::size_t end = 0;  // where added lines go: before what the drill does not read
    int entries = 0;      // the lines the drill reads
    int highest = 0;      // the highest number among them
    // Each word given, and the first line the drill reads it in; 0 for
    // none. Only the words given are kept, as a list may be long.
    std::unordered_map<std::string_view, std::size_t> lines_of_words;
    std::string added;  // the lines it gets
    int added_count = 0;
};

// Where a note or a refusal about a word goes: its line of standard
// input, or a line of its own for an argument.
void tell_of_word(const NewWord& word, const std::string& message)
{
    if (word.line != 0)
        report_line(input_name(std::nullopt), word.line, message);
    else
        complain(message);
}

// A word as given: added to `words`, passed over where it is blank and
// from standard input, or refused; false where refused.
bool take_word(std::string_view given, std::size_t line, std::vector<NewWord>& words)
{
    ListWord word = list_word(given, Encoding::Utf8);
    NewWord taken{word.cp932, line};
    if (word.blank && line != 0)
        return true;  // a blank line
    if (word.blank)
        word.why = "is blank: no word to add";
    if (!word.why.empty()) {
        tell_of_word(taken, "the word " + quoted_piece(printable(given)) + " " + word.why);
        return false;
    }
    words.push_back(std::move(taken));
    return true;
}

// The words of standard input, one a line.
bool words_of_input(std::vector<NewWord>& words)
{
    std::string name = input_name(std::nullopt);
    Input input = read_input(std::nullopt);
    if (!input.error.empty()) {
        complain("cannot read " + name + ": " + input.error);
        return false;
    }
    if (input.too_long) {
        refuse_too_long(name);
        return false;
    }
    bool taken = true;
    std::size_t line = 0;
    for (std::string_view rest = input.text; !rest.empty();) {
        std::size_t end = rest.find('\n');
        std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (text.ends_with('\r'))
            text.remove_suffix(1);
        taken &= take_word(text, ++line, words);
    }
    if (taken && words.empty()) {
        complain(name + " holds no words");
        return false;
    }
    return taken;
}

// The words given as arguments, or else those of standard input.
bool words_given(const std::vector<std::string>& arguments, std::vector<NewWord>& words)
{
    if (arguments.empty())
        return words_of_input(words);
    bool taken = true;
    for (const std::string& argument : arguments)
        taken &= take_word(argument, 0, words);
    return taken;
}

// The number of an entry, if its field is one.
std::optional<int> entry_number(const EntryView& entry)
{
    std::string_view text(entry.number, entry.number_size);
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// List `list` as it is, or nothing, having said why, where words cannot
// be put after its lines.
std::optional<Target> read_target(int list, const std::vector<NewWord>& words)
{
    Target target;
    target.list = list;
    target.path = list_path(list);
    for (const NewWord& word : words)
        target.lines_of_words.emplace(word.cp932, 0);
    // The claim has passed the links to it, and refused what is no list.
    if (!list_exists(target.path))
        return target;  // made with the words
    ListFile file;
    if (!open_list(file, target.path, FileAccess::Read)) {
        complain(target.path + ": " + why_not_opened(target.path, FileAccess::Read));
        return std::nullopt;
    }
    target.exists = true;
    std::optional<Finding> fault;
    std::size_t line_number = 0;
    auto take = [&target, &line_number](const ListLine& line) {
        ++line_number;
        auto found = target.lines_of_words.find({line.entry.word, line.entry.word_size});
        if (found != target.lines_of_words.end() && found->second == 0)
            found->second = line_number;
        target.highest = std::max(target.highest, entry_number(line.entry).value_or(0));
    };
    std::optional<Examination> examination =
        read_whole_list(file, target.path, target.bytes, {take, faults_into(fault)});
    if (!examination)
        return std::nullopt;
    if (std::optional<Finding> in_the_way = line_in_the_way(*examination, fault)) {
        refuse_for_line(list, *in_the_way);
        return std::nullopt;
    }
    target.end = static_cast<std::size_t>(examination->rest);
    target.entries = static_cast<int>(examination->lines);
    return target;
}

// The words that no list of the range holds yet, each once; the others
// are noted and passed over.
std::vector<NewWord> words_not_there(const std::vector<NewWord>& words, const std::vector<Target>& targets)
{
    std::vector<NewWord> kept;
    for (const NewWord& word : words) {
        std::string shown = quoted(shown_text(word.cp932));
        bool there = false;
        for (const Target& target : targets) {
            std::size_t line = target.lines_of_words.at(word.cp932);
            if (line == 0)
                continue;
            report_line(target.path, line, "note: " + shown + " is here already, and is not added again");
            there = true;
            break;
        }
        bool twice = std::any_of(kept.begin(), kept.end(), [&](const NewWord& k) { return k.cp932 == word.cp932; });
        if (twice)
            tell_of_word(word, "note: " + shown + " is given twice, and is added once");
        if (!there && !twice)
            kept.push_back(word);
    }
    return kept;
}

// The words' lines put into the lists in turn, as many as each has room
// for; false, having said how many fit, where they do not all fit.
bool place(const std::vector<NewWord>& words, std::vector<Target>& targets, ListRange lists)
{
    std::size_t next = 0;
    int room = 0;
    for (Target& target : targets) {
        int fits = std::max(0, LIST_ENTRIES_MAX - target.entries);
        room += fits;
        for (; fits > 0 && next < words.size(); --fits, ++next) {
            int number = target.highest + ++target.added_count;
            target.added += std::to_string(number) + FIELD_DELIMITER + words[next].cp932 + FIELD_DELIMITER +
                            std::string(NOT_REMEMBERED) + "\r\n";
        }
        if (target.highest + target.added_count > NUMBER_MAX) {
            complain(target.path + " is numbered up to " + std::to_string(target.highest) +
                     ", and the words would be numbered past " + std::to_string(NUMBER_MAX) +
                     ", of which the drill shows only 3 digits; 'zelta-list edit " + std::to_string(target.list) +
                     "' numbers its entries from 1 again");
            return false;
        }
    }
    if (next == words.size())
        return true;
    std::size_t count = words.size();
    complain("no room for " + std::to_string(count) + (count == 1 ? " word" : " words") + ": " + list_names(lists) +
             (list_count(lists) == 1 ? " has" : " have") + " room for " + std::to_string(room) + " more, at " +
             std::to_string(LIST_ENTRIES_MAX) + " words a list");
    return false;
}

// What was added to a list, in one line.
void tell_what_was_added(const Target& target, const std::vector<NewWord>& words, std::size_t first)
{
    std::string what = target.added_count == 1 ? quoted(shown_text(words[first].cp932))
                                               : std::to_string(target.added_count) + " words";
    complain(target.path + (target.exists ? ": " + what + " added" : ": made with " + what) + ", " +
             numbered(target.highest + 1, target.highest + target.added_count));
}

// Each list that gets words replaced whole, in turn; a failure leaves
// those before it with their words and the rest as they were.
bool write_targets(const std::vector<Target>& targets, const std::vector<NewWord>& words)
{
    std::size_t first = 0;  // the first word of the list being written
    for (const Target& target : targets) {
        if (target.added_count == 0)
            continue;
        // The list and its added lines in turn, as the list is not to be held twice.
        std::string_view bytes = target.bytes;
        std::string_view pieces[] = {bytes.substr(0, target.end), target.added, bytes.substr(target.end)};
        std::size_t next = 0;
        auto next_piece = [&]() -> std::string_view {
            while (next < std::size(pieces) && pieces[next].empty())
                ++next;
            return next < std::size(pieces) ? pieces[next++] : std::string_view();
        };
        Replaced replaced = replace_list(target.path, next_piece, target.exists);
        if (replaced != Replaced::Failed) {
            tell_what_was_added(target, words, first);
            first += static_cast<std::size_t>(target.added_count);
            if (replaced == Replaced::Done)
                continue;
        }
        // Words of the range are in a list, and others are not.
        if (first > 0 && first < words.size())
            complain("once the cause is mended, the same command adds the rest, passing over the words added");
        return false;
    }
    return true;
}

}  // namespace

int add_words(ListRange lists, const std::vector<std::string>& arguments)
{
    std::vector<NewWord> words;
    if (!words_given(arguments, words)) {
        complain("nothing added to " + list_names(lists));
        return EXIT_REFUSED;
    }
    // Every list of the range is claimed and read before any is written,
    // so that a refusal writes nothing.
    for (int list = lists.first; list <= lists.last; ++list)
        if (!claim_for_change(list_path(list), true))
            return EXIT_REFUSED;
    std::vector<Target> targets;
    for (int list = lists.first; list <= lists.last; ++list) {
        std::optional<Target> target = read_target(list, words);
        if (!target)
            return EXIT_REFUSED;
        targets.push_back(std::move(*target));
    }
    std::vector<NewWord> added = words_not_there(words, targets);
    if (added.empty()) {
        complain("nothing added: the lists hold every word already");
        return EXIT_DONE;
    }
    if (!place(added, targets, lists)) {
        complain("nothing added to " + list_names(lists));
        return EXIT_REFUSED;
    }
    return write_targets(targets, added) ? EXIT_DONE : EXIT_REFUSED;
}
