// export N: a list as UTF-8 text, the word, a tab and the status a line,
// which new takes back as the same list. Over a range, each list follows a
// line that starts it, so that new puts each back into a list of its own.
//
// A list with spoiled lines is exported all the same, so that the learner
// can mend it: each line is written as the drill reads it, in a form new
// takes back, and each that this changes is named on standard error.
#include <algorithm>

#include "commands.h"
#include "examination.h"
#include "messages/cp932.h"
#include "platform/platform.h"
#include "text.h"
#include "wordlist/wordlist.h"
#include "words.h"

namespace {

// Put for each character of a word that new could not take back: one
// that is no code page 932 character, a byte or a pair of bytes, or a
// control character. It keeps the word within the bytes the drill holds,
// which a wider mark would not.
constexpr char STAND_IN = '?';

// The ideographic space U+3000 in code page 932: new drops it, as it drops
// spaces, at either end of a word (without_blanks).
constexpr std::string_view IDEOGRAPHIC_SPACE = "\x81\x40";

// Where a character of a word lies: its place, and how many bytes it takes.
struct Place {
    std::size_t at = 0;
    std::size_t size = 0;
};

// Whether `line` holds more than delimiters after its status, `status`,
// which lies in it.
bool more_after_status(std::string_view line, std::string_view status)
{
    auto end = static_cast<std::size_t>(status.data() - line.data()) + status.size();
    return line.find_first_not_of(FIELD_DELIMITER, end) != std::string_view::npos;
}

// Whether `places` are one character of one byte.
bool one_byte(const std::vector<Place>& places)
{
    return places.size() == 1 && places.front().size == 1;
}

// "the byte 0x81 at byte 2", "the bytes 0x85 0x40 at byte 2", "the bytes
// 0x81 at byte 2 and 0xFF at byte 5", of the characters at `places`.
std::string bytes_at(std::string_view word, const std::vector<Place>& places)
{
    std::vector<std::string> bytes;
    for (Place place : places) {
        std::string hex;
        for (char byte : word.substr(place.at, place.size)) {
            if (!hex.empty())
                hex += ' ';
            hex += hex_byte(byte);
        }
        bytes.push_back(hex + " at byte " + std::to_string(place.at + 1));
    }
    return (one_byte(places) ? "the byte " : "the bytes ") + listed(bytes) + " of the word";
}

// What the characters at `places` are, and that each stands as STAND_IN:
// `one` where they are one character, `several` where more.
std::string why_stood_in(std::string_view word, const std::vector<Place>& places, std::string_view one,
                         std::string_view several)
{
    bool is = one_byte(places);
    return bytes_at(word, places) + (is ? " is " : " are ") + std::string(places.size() == 1 ? one : several) +
           (is ? ", and stands as " : ", and stand as ") + quoted(std::string(1, STAND_IN));
}

// The word as UTF-8 that new takes back, a stand-in for each character it
// could not; `why` gets the reasons. Taken a character at a time, as code
// page 932 has them (cp932_character_size).
std::string exportable_word(std::string_view cp932, std::vector<std::string>& why)
{
    std::string utf8;
    std::vector<Place> no_character;
    std::vector<Place> controls;
    for (std::size_t at = 0; at < cp932.size();) {
        std::size_t size = cp932_character_size(cp932.substr(at));
        std::size_t failed_at = 0;
        std::optional<std::string> character =
            convert_text(cp932.substr(at, size), Encoding::Cp932, Encoding::Utf8, failed_at);
        if (!character) {
            no_character.push_back({at, size});
            utf8 += STAND_IN;
        } else if (is_control(first_character(*character).code)) {
            controls.push_back({at, size});
            utf8 += STAND_IN;
        } else {
            utf8 += *character;
        }
        at += size;
    }
    if (!no_character.empty())
        why.push_back(why_stood_in(cp932, no_character, "no code page 932 character", "no code page 932 characters"));
    if (!controls.empty())
        why.push_back(why_stood_in(cp932, controls, "a control character", "control characters"));
    return utf8;
}

// For the first word past what a list holds.
std::string more_than_a_list(int list)
{
    std::string range = list < LIST_COUNT ? range_text({list, list + 1}) : range_text({list - 1, list});
    return "more than " + std::to_string(LIST_ENTRIES_MAX) +
           " words, the most new puts into one list: new takes the text back only into a range of lists, such as " +
           range;
}

// Why the drill reads no word in a line, which the text leaves out.
std::string why_no_word(const std::string& line, const LineFields& fields)
{
    if (line.empty())
        return "an empty line: the text leaves it out";
    if (fields.word.empty())
        return "no word after the number: the text leaves the line out";
    if (fields.word[0] == '\0')
        return "a NUL byte where the word begins, so that the drill reads no word: the text leaves the line out";
    return "no word within the first " + std::to_string(LINE_LIMIT) +
           " bytes, which the drill reads of a line: the text leaves the line out";
}

// Where the drill cuts the word that the line holds, `held`, to `word`.
void why_cut(std::string_view held, std::string_view word, const std::string& line, std::vector<std::string>& why)
{
    if (held.size() <= word.size())
        return;
    if (held[word.size()] == '\0')
        why.push_back("a NUL byte, where the drill ends the word");
    else if (word.size() == WORD_CAPACITY)
        why.push_back("a word of " + std::to_string(held.size()) + " bytes, of which the drill reads " +
                      std::to_string(WORD_CAPACITY));
    else
        why.push_back("a line of " + std::to_string(line.size()) + " bytes, of which the drill reads the first " +
                      std::to_string(LINE_LIMIT));
}

// The status the text gives a line whose status the drill reads as
// `status`: none where it has none, else as P counts it, remembered where
// it begins with "O".
std::string_view exported_status(std::string_view status, const std::string& line, const LineFields& fields,
                                 std::vector<std::string>& why)
{
    if (status.empty()) {
        bool empty_field =
            line.find(",,") != std::string::npos || line.front() == FIELD_DELIMITER || line.back() == FIELD_DELIMITER;
        why.push_back(empty_field ? "an empty field, so that the drill reads no status" : "no status");
        return "";
    }
    std::string_view held = fields.status.empty() ? status : fields.status;
    if (!is_status(held))
        why.push_back(not_a_status(shown_text(held)));
    if (!fields.status.empty() && more_after_status(line, fields.status))
        why.push_back("more after the status, which the drill does not read");
    return marked_remembered(status.data()) ? REMEMBERED : NOT_REMEMBERED;
}

// The text's pieces are of about this many bytes, so that holding the
// text costs its size, not the copy a string that grows makes of it.
constexpr std::size_t TEXT_PIECE = 1 << 20;

// The piece of `exported`'s text that the next line goes into.
std::string& piece_to_fill(ListText& exported)
{
    if (exported.text.empty() || exported.text.back().size() >= TEXT_PIECE)
        exported.text.emplace_back();
    return exported.text.back();
}

// The finding of a line whose text is `text` and `status` for the reasons
// `why`, where there are any.
void tell_why(ListText& exported, std::size_t line_number, const std::vector<std::string>& why, const std::string& text,
              std::string_view status)
{
    if (why.empty())
        return;
    std::string message;
    for (const std::string& reason : why)
        message += (message.empty() ? "" : "; ") + reason;
    message += ": the text has " + quoted_piece(printable(text));
    message += status.empty() ? " alone, which new makes not remembered" : " and " + std::string(status);
    exported.findings.push_back({line_number, message});
}

// The text of one line the drill read as `entry`, `raw` as the file holds
// it up to its LF; a finding at `line_number` where the two differ.
void export_line(ListText& exported, std::size_t line_number, std::string_view raw, const EntryView& entry)
{
    std::string line = without_crs(raw);
    LineFields fields = split_line(line);
    std::string_view word(entry.word, entry.word_size);
    if (word.empty()) {
        exported.findings.push_back({line_number, why_no_word(line, fields)});
        return;
    }
    std::vector<std::string> why;
    why_cut(fields.word.empty() ? word : fields.word, word, line, why);
    std::string exportable = exportable_word(word, why);
    std::string text(without_blanks(exportable));
    if (text.empty()) {
        exported.findings.push_back({line_number, "a word of blanks alone, which new takes for no word: the text "
                                                  "leaves the line out"});
        return;
    }
    if (text != exportable)
        why.push_back("blanks at an end of the word, which new drops");
    std::string_view status = exported_status({entry.status, entry.status_size}, line, fields, why);

    std::string& piece = piece_to_fill(exported);
    piece += text;
    if (!status.empty())
        piece += STATUS_SEPARATOR + std::string(status);
    piece += '\n';
    tell_why(exported, line_number, why, text, status);
}

// The code page 932 text waiting in `exported`, converted and put after
// what is converted already. Each of its characters converted alone when
// it was first met, so the converter takes it whole; should it not, each
// line is made, and named, as a line with a spoiled word would be.
void convert_waiting(ListText& exported)
{
    if (exported.waiting.empty())
        return;
    std::size_t failed_at = 0;
    if (std::optional<std::string> utf8 = convert_text(exported.waiting, Encoding::Cp932, Encoding::Utf8, failed_at)) {
        piece_to_fill(exported) += *utf8;
    } else {
        std::size_t line_number = exported.waiting_from;
        for (std::string_view rest = exported.waiting; !rest.empty(); ++line_number) {
            std::size_t tab = rest.find(STATUS_SEPARATOR);
            std::size_t lf = rest.find('\n');
            std::vector<std::string> why;
            std::string text = exportable_word(rest.substr(0, tab), why);
            std::string_view status = rest.substr(tab + 1, lf - tab - 1);
            piece_to_fill(exported) += text + std::string(rest.substr(tab, lf + 1 - tab));
            tell_why(exported, line_number, why, text, status);
            rest.remove_prefix(lf + 1);
        }
    }
    exported.waiting.clear();
}

// The most of the text that waits to be converted at once.
constexpr std::size_t CONVERTED_AT_ONCE = 1 << 20;

// Line `line` of list `list` put into its text, as the examination gives it.
void add_to_text(ListText& exported, int list, const ListLine& line)
{
    std::size_t line_number = ++exported.lines;
    if (line.entry.word_size != 0 && ++exported.words == LIST_ENTRIES_MAX + 1)
        exported.findings.push_back({line_number, more_than_a_list(list)});
    // Up to its LF, and no further than an end mark, after which the drill reads nothing.
    std::string_view raw = line.bytes.substr(0, std::min(line.bytes.find('\n'), line.bytes.find(END_MARK)));
    // A line of the usual form whose word has no blank at an end is the
    // word, a tab and the status, converted with many others at once.
    const std::optional<LineFields>& fields = line.usual;
    if (fields && !fields->word.starts_with(' ') && !fields->word.ends_with(' ') &&
        !fields->word.starts_with(IDEOGRAPHIC_SPACE) && !fields->word.ends_with(IDEOGRAPHIC_SPACE)) {
        if (exported.waiting.empty())
            exported.waiting_from = line_number;
        exported.waiting += fields->word;
        exported.waiting += STATUS_SEPARATOR;
        exported.waiting += fields->status;
        exported.waiting += '\n';
        if (exported.waiting.size() >= CONVERTED_AT_ONCE)
            convert_waiting(exported);
        return;
    }
    convert_waiting(exported);
    export_line(exported, line_number, raw, line.entry);
}

}  // namespace

void end_text(ListText& exported, const Examination& examination)
{
    convert_waiting(exported);
    if (examination.after_mark > 0)
        exported.findings.push_back(
            {examination.mark_line, "a byte 0x1A, after which the drill reads nothing: the text leaves out the " +
                                        std::to_string(examination.after_mark) + " bytes after it"});
    // new makes no list without words, so this text cannot make it again.
    if (exported.text.empty())  // no piece, as none is made empty
        exported.findings.push_back(
            {0, "no word the drill reads: new makes no empty list, so the text cannot make this one again"});
}

ExaminationCalls making_text(ListText& exported, int list)
{
    return {[&exported, list](const ListLine& line) { add_to_text(exported, list, line); }, nullptr, true};
}

int export_list(ListRange lists)
{
    // Whole or not at all: part of a range, piped into new, would put the
    // lists after a missing one into the wrong lists.
    std::vector<std::string> text;
    std::vector<std::pair<std::string, Finding>> findings;
    for (int list = lists.first; list <= lists.last; ++list) {
        std::string path = list_path(list);
        ListFile file;
        if (!open_list(file, path, FileAccess::Read)) {
            complain(path + ": " + why_not_opened(path, FileAccess::Read) + "; nothing written");
            return EXIT_REFUSED;
        }
        ListText exported;
        Examination examination = examine_file(file, making_text(exported, list));
        if (!examination.read_to_end) {
            refuse_unread(path, false);
            complain("nothing written");
            return EXIT_REFUSED;
        }
        end_text(exported, examination);
        if (lists.last != lists.first)
            text.push_back(LIST_BREAK + path + '\n');
        std::move(exported.text.begin(), exported.text.end(), std::back_inserter(text));
        for (Finding& finding : exported.findings)
            findings.emplace_back(path, std::move(finding));
    }
    if (!write_output(text))
        return EXIT_REFUSED;
    if (findings.empty())
        return EXIT_DONE;
    for (const auto& [path, finding] : findings)
        report_finding(path, finding);
    complain("the text is not an exact copy of " + list_names(lists) + ": the lines named above say how");
    return EXIT_REFUSED;
}
