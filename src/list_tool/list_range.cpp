// A list or a range of lists, as the command line names them: "3", "1-4".
#include "list_range.h"

#include <charconv>

#include "text.h"
#include "wordlist/wordlist.h"

namespace {

// Takes the whole text as one decimal number: from_chars skips no blanks and takes no plus sign,
// and the check of `end` turns down "3x", so each of these gives nothing, as empty text does.
std::optional<int> list_number(std::string_view text)
{
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || !is_list_number(number))
        return std::nullopt;
    return number;
}

}  // namespace

std::optional<ListRange> parse_list_range(std::string_view text)
{
    std::size_t hyphen = text.find('-');
    // Without a hyphen, substr(0, npos) is the whole text.
    std::optional<int> first = list_number(text.substr(0, hyphen));
    // A lone "3" becomes the range 3 to 3. Only the first hyphen splits, so "1-2-3" leaves "2-3",
    // which list_number refuses.
    std::optional<int> last = hyphen == std::string_view::npos ? first : list_number(text.substr(hyphen + 1));
    if (!first || !last || *last < *first)
        return std::nullopt;
    return ListRange{*first, *last};
}

std::string why_no_list_range(std::string_view text)
{
    if (parse_list_range(text))
        return "";
    std::string why = quoted_piece(printable(text)) + " is no list: the lists are 1 to " + std::to_string(LIST_COUNT);
    std::size_t hyphen = text.find('-');
    // With both ends good, parse_list_range can only have failed on their order, as for "4-1".
    if (hyphen != std::string_view::npos && hyphen != 0 && list_number(text.substr(0, hyphen)) &&
        list_number(text.substr(hyphen + 1)))
        return why + ", and a range goes up, as 1-4 does";
    return why + ", and a range of them is written as 1-4";
}

int list_count(ListRange lists)
{
    // Both ends count: 1-4 gives 4 - 1 + 1 = 4.
    return lists.last - lists.first + 1;
}

std::string range_text(ListRange lists)
{
    std::string text = std::to_string(lists.first);
    if (lists.last != lists.first) {
        // Appended apart, not as "-" + std::to_string(...): GCC 12 at -O3
        // takes that operator+ for an overlapping copy, a false positive
        // of its -Wrestrict.
        text += '-';
        text += std::to_string(lists.last);
    }
    return text;
}

std::string list_names(ListRange lists)
{
    std::string names = list_path(lists.first);
    if (lists.last == lists.first)
        return names;
    // "and" joins neighbours, with no list between them to leave unnamed.
    return names + (lists.last == lists.first + 1 ? " and " : " to ") + list_path(lists.last);
}
