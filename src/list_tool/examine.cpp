// How the drill will take each line of a list: read by the drill's own
// reader, for what the drill makes of it, and looked at as the bytes it
// is, for why. check reports it; focus and shuffle move only lines that it
// finds nothing wrong with. And how a list that cannot be opened, and a
// finding, are said.
#include "examination.h"

#include <algorithm>
#include <cstring>

#include "text.h"

namespace {

// A character of code page 932 is at most two bytes: this many of a line
// hold more characters than a message quotes.
constexpr std::size_t QUOTED_LINE_BYTES = 2 * QUOTED_MAX + 1;

// Hands the findings of a list's lines on, as they are made.
struct LineFindings {
    const std::function<void(Finding&&)>& found;
    bool noted_lf_alone = false;  // that note is made once a list

    void add(std::size_t line, std::string message) { found({line, std::move(message)}); }
    void note(std::size_t line, std::string message) { found({line, std::move(message), true}); }
};

// What the drill reads a line as, for a line it reads otherwise than it looks.
std::string as_read(const EntryView& entry)
{
    std::string read = "number " + quoted(shown_text({entry.number, entry.number_size}));
    if (entry.word_size == 0)
        return read + ", no word and no status";
    return read + ", word " + quoted_piece(shown_text({entry.word, entry.word_size})) + " and no status";
}

// What a status other than OK and NO is, said once, with whether an
// answer to its word can be saved.
std::string what_status_is(std::string_view status, bool saved)
{
    std::string shown = shown_text(status);
    if (saved)
        return not_a_status(shown);
    if (status.size() != STATUS_WIDTH)
        return "the status " + quoted_piece(shown) + " is not two letters, " + std::string(REMEMBERED) + " or " +
               std::string(NOT_REMEMBERED) + ", so an answer to this word cannot be saved";
    return not_a_status(shown) + ", and an answer to this word cannot be saved";
}

// The findings about the fields of a line that is not empty.
void check_fields(LineFindings& findings, std::size_t n, const std::string& line, const EntryView& entry,
                  const LineRead& read)
{
    if (line.size() >= LINE_LIMIT)
        findings.add(n, "a line of " + std::to_string(line.size()) + " bytes, more than the " +
                            std::to_string(LINE_LIMIT - 1) + " that the drill reads whole");
    LineFields fields = split_line(line);
    if (fields.number.size() > NUMBER_CAPACITY)
        findings.add(n, "a number of " + std::to_string(fields.number.size()) +
                            " bytes: the drill shows only its first " + std::to_string(NUMBER_CAPACITY));
    if (fields.word.size() > WORD_CAPACITY)
        findings.add(n, "a word of " + std::to_string(fields.word.size()) + " bytes: the drill shows only its first " +
                            std::to_string(WORD_CAPACITY));
    if (line.find('\0') != std::string::npos)
        findings.add(n, "a NUL byte: the drill shows its field only up to it");
    if (fields.status.empty()) {
        findings.add(n, "a missing field: the drill reads " + as_read(entry) +
                            ", so an answer to this word cannot be saved");
        return;
    }
    std::string_view status = fields.status;
    bool saved = read.status_offset != NO_STATUS_FIELD;
    if (is_status(status)) {
        // It lies past what the drill reads of the line, or has a CR inside.
        if (!saved)
            findings.add(n, "no status: an answer to this word cannot be saved");
        return;
    }
    std::string why = what_status_is(status, saved);
    // P and U look at its first letter alone, as they do at any status.
    why += std::string(": P counts it as ") + (marked_remembered(entry.status) ? "remembered" : "not remembered");
    if (!marked_not_remembered(entry.status))
        why += ", and U does not show it";
    findings.add(n, why);
}

// The findings about one line, `raw` as in the file up to its LF, if it
// has one (`ended`).
void check_line(LineFindings& findings, std::size_t n, std::string_view raw, bool ended, const ListLine& given)
{
    const EntryView& entry = given.entry;
    const LineRead& read = given.read;
    // Most lines: nothing to find, seen without the work of finding it.
    if (ended && given.usual && read.status_offset != NO_STATUS_FIELD)
        return;
    std::string line = without_crs(raw);
    if (line.empty())
        findings.add(n, "an empty line: the drill shows it as an entry with no word, and an answer to it cannot "
                        "be saved");
    else
        check_fields(findings, n, line, entry, read);
    std::size_t failed_at = 0;
    if (!convert_text(line, Encoding::Cp932, Encoding::Utf8, failed_at)) {
        // Enough of the line for the piece quoted, however long the line.
        std::string shown = shown_text(std::string_view(line).substr(0, QUOTED_LINE_BYTES));
        findings.add(n, "bytes that are not valid code page 932, from " + hex_byte(line[failed_at]) + " at byte " +
                            std::to_string(failed_at + 1) + ": " + quoted_piece(shown));
    }
    if (!ended)
        findings.note(n, "the last line has no CR LF: a line added after it would join it");
    else if ((raw.empty() || raw.back() != '\r') && !findings.noted_lf_alone) {
        findings.note(n, "lines end in LF alone, not CR LF: the drill reads them and saves answers all the same");
        findings.noted_lf_alone = true;
    }
}

// The length read_entry gives a line of the file, `raw` up to its LF:
// its bytes and its LF but not its CRs, at most LINE_LIMIT.
std::size_t length_as_read(std::string_view raw, bool ended)
{
    std::size_t kept =
        static_cast<std::size_t>(std::count_if(raw.begin(), raw.end(), [](char c) { return c != '\r'; }));
    return std::min(kept + (ended ? 1 : 0), LINE_LIMIT);
}

bool only_crs(std::string_view bytes)
{
    return bytes.find_first_not_of('\r') == std::string_view::npos;
}

// Where in `raw`, a line up to its LF, if it has one (`ended`), the drill
// stops reading the list: at an end mark, or at CRs alone with no LF after
// them; npos where it reads the line whole.
std::size_t where_reading_stops(std::string_view raw, bool ended)
{
    std::size_t mark = raw.find(END_MARK);
    if (mark != std::string_view::npos)
        return mark;
    return !ended && only_crs(raw) ? 0 : std::string_view::npos;
}

// The most bytes of the file read at once; the window of the file that the
// lines are judged in holds about twice as many, and the longest line.
constexpr std::size_t READ_CHUNK = 256 * 1024;

// The bytes of a list as the examination walks them: all of them, or a
// window of its file that moves on as the lines are judged. The drill's
// reader reads through it too, so that each byte of the file is read once.
struct ListBytes {
    const ListFile* file = nullptr;  // where more comes from; none where `window` is all of the list
    std::string window;              // where there is a file: its bytes from `start`
    std::string_view all;            // where there is none: the list
    std::int64_t start = 0;
    bool at_end = false;  // nothing more to read
    bool failed = false;  // a read failed

    std::string_view held() const { return file ? std::string_view(window) : all; }
    std::int64_t held_end() const { return start + static_cast<std::int64_t>(held().size()); }
    // What is held from file offset `at`, which is not before `start`.
    std::string_view from(std::int64_t at) const
    {
        return held().substr(static_cast<std::size_t>(std::min(at, held_end()) - start));
    }
};

// Reads on into the window; false where there is nothing more.
bool read_more(ListBytes& list)
{
    if (list.at_end || !list.file)
        return false;
    std::size_t held = list.window.size();
    std::int64_t offset = list.held_end();
    list.window.resize(held + READ_CHUNK);
    std::int64_t n = read_list_at(*list.file, list.window.data() + held, READ_CHUNK, offset);
    list.window.resize(held + static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    list.failed = n < 0;
    list.at_end = n <= 0;
    return n > 0;
}

// Lets the window go of the bytes before `at`, once they are many.
void drop_before(ListBytes& list, std::int64_t at)
{
    auto before = static_cast<std::size_t>(at - list.start);
    if (!list.file || before < READ_CHUNK)
        return;
    list.window.erase(0, before);
    list.start = at;
}

// The drill's reader asks for bytes of the list here (ListSource).
std::int64_t serve(ListBytes& list, char* into, std::size_t size, std::int64_t offset)
{
    while (list.held_end() < offset + static_cast<std::int64_t>(size) && read_more(list)) {
    }
    std::string_view there = list.from(offset);
    if (there.empty() && list.failed)
        return -1;
    std::size_t n = std::min(size, there.size());
    std::memcpy(into, there.data(), n);
    return static_cast<std::int64_t>(n);
}

// The line of the list from `at`, up to and with its LF where it has one
// (`ended`); empty at the end of the list.
std::string_view line_at(ListBytes& list, std::int64_t at, bool& ended)
{
    std::size_t searched = 0;
    for (;;) {
        std::string_view rest = list.from(at);
        std::size_t lf = rest.find('\n', searched);
        ended = lf != std::string_view::npos;
        if (ended)
            return rest.substr(0, lf + 1);
        searched = rest.size();
        if (!read_more(list))
            return list.from(at);  // as the window holds it now
    }
}

// Whether anything but line breaks and end marks follows file offset
// `at`, reading on to the end of the list.
bool words_from(ListBytes& list, std::int64_t at)
{
    bool words = false;
    for (;;) {
        words |= list.from(at).find_first_not_of("\r\n\x1A") != std::string_view::npos;
        at = list.held_end();
        drop_before(list, at);
        if (!read_more(list))
            return words;
    }
}

// Notes where the drill stops reading, at line `n`, file offset `at`: an
// end mark, or CRs alone at the end of the list. Reads on to the end of
// the list.
void note_end(Examination& examination, ListBytes& list, LineFindings* findings, std::size_t n, std::int64_t at)
{
    bool mark = list.from(at).starts_with(END_MARK);
    // Words after a mark are lost to the drill; nothing but line breaks is only worth a note.
    bool words_after = mark && words_from(list, at + 1);
    examination.size = list.held_end();
    if (mark) {
        examination.mark_line = n;
        examination.after_mark = examination.size - at - 1;
    }
    if (!findings)
        return;
    if (!mark) {
        findings->note(n, "a CR alone at the end, with no LF: the drill reads nothing of it");
        return;
    }
    std::string message = "an end mark 0x1A: the drill reads nothing after it";
    if (words_after)
        findings->add(n, message);
    else
        findings->note(n, message);
}

// Found at the first line past the entries P counts a list as holding,
// before what is found in that line.
Finding entries_past_a_list()
{
    return {LIST_ENTRIES_MAX + 1,
            "more than " + std::to_string(LIST_ENTRIES_MAX) + " entries: P takes every list as " +
                std::to_string(LIST_ENTRIES_MAX) + " words, so its share can pass 100%",
            false, true};
}

// The drill's reader and the bytes take the same lines, LF to LF: each
// line the reader gives is held to the bytes it came from, so that a read
// that failed shows as a list not read to its end.
Examination examine(ListBytes& list, const ExaminationCalls& calls)
{
    Examination examination;
    examination.rest = -1;  // until where reading stops is found
    std::optional<LineFindings> findings;
    if (calls.found)
        findings.emplace(LineFindings{calls.found});
    bool want_usual = calls.usual || findings;
    ListFile reader;
    open_list_over(
        reader, [&list](char* into, std::size_t size, std::int64_t offset) { return serve(list, into, size, offset); });
    ListLine line;
    WordEntry entry;  // where the reader puts a line it cannot give where it lies
    std::int64_t at = 0;
    for (std::size_t n = 1;; ++n) {
        drop_before(list, at);
        bool ended = false;
        line.bytes = line_at(list, at, ended);
        line.offset = at;
        if (line.bytes.empty())
            break;
        std::optional<LineRead> read = read_entry_view(reader, entry, line.entry, ALL_FIELDS);
        // The window may have moved as the reader read on.
        line.bytes = list.from(at).substr(0, line.bytes.size());
        std::string_view raw = line.bytes.substr(0, line.bytes.size() - (ended ? 1 : 0));
        // Most lines end in one CR and the LF, and the reader read all but
        // the LF: none of them has an end mark, which would have stopped it.
        bool usual_end = read && ended && raw.ends_with('\r') && read->length == raw.size();
        std::size_t stop = usual_end ? std::string_view::npos : where_reading_stops(raw, ended);
        bool whole = stop == std::string_view::npos;
        if (!whole)
            raw = raw.substr(0, stop);
        // CRs alone before where reading stops: the reader reads nothing.
        bool read_nothing = !whole && only_crs(raw);
        if (read_nothing ? read.has_value()
                         : !read || (!usual_end && read->length != length_as_read(raw, ended && whole))) {
            examination.read_to_end = false;
            return examination;
        }
        if (!read_nothing) {
            line.read = *read;
            line.usual = usual_end && want_usual ? usual_fields(raw) : std::nullopt;
            ++examination.lines;
            calls.line(line);
        }
        if (!whole) {
            // The part before the mark is an entry, and the last.
            examination.rest = at;
            note_end(examination, list, findings ? &*findings : nullptr, n, at + static_cast<std::int64_t>(stop));
            break;
        }
        if (++examination.whole_lines == LIST_ENTRIES_MAX + 1 && findings)
            calls.found(entries_past_a_list());
        if (!ended)
            examination.unended_line = n;
        if (findings)
            check_line(*findings, n, raw, ended, line);
        at += static_cast<std::int64_t>(line.bytes.size());
    }
    examination.size = list.held_end();
    if (examination.rest < 0)
        examination.rest = examination.size;
    examination.read_to_end = !list.failed;
    return examination;
}

}  // namespace

std::optional<LineFields> usual_fields(std::string_view raw)
{
    if (!raw.ends_with('\r'))
        return std::nullopt;
    std::string_view line = raw.substr(0, raw.size() - 1);
    std::size_t first = line.find(FIELD_DELIMITER);
    std::size_t second = line.find(FIELD_DELIMITER, first + 1);
    if (line.size() >= LINE_LIMIT || first == 0 || first > NUMBER_CAPACITY || second == std::string_view::npos ||
        second == first + 1 || second - first - 1 > WORD_CAPACITY)
        return std::nullopt;
    std::string_view status = line.substr(second + 1);
    if (!is_status(status) || !plain_cp932(line))
        return std::nullopt;
    return LineFields{line.substr(0, first), line.substr(first + 1, second - first - 1), status};
}

std::string without_crs(std::string_view raw)
{
    std::string line(raw);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
}

std::optional<std::string> read_list_bytes(const ListFile& file)
{
    // Read in pieces and then joined, each let go as it is copied: a string
    // that grows as it is read holds the list twice when it last grows.
    std::vector<std::string> pieces;
    std::size_t size = 0;
    for (;;) {
        std::string piece(READ_CHUNK, '\0');
        std::int64_t n = read_list_at(file, piece.data(), piece.size(), static_cast<std::int64_t>(size));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        piece.resize(static_cast<std::size_t>(n));
        size += piece.size();
        pieces.push_back(std::move(piece));
    }
    std::string bytes;
    bytes.reserve(size);
    for (std::string& piece : pieces) {
        bytes += piece;
        std::string().swap(piece);
    }
    return bytes;
}

Examination examine_file(const ListFile& file, const ExaminationCalls& calls)
{
    ListBytes list;
    list.file = &file;
    return examine(list, calls);
}

Examination examine_bytes(std::string_view bytes, const ExaminationCalls& calls)
{
    ListBytes list;
    list.all = bytes;
    list.at_end = true;
    return examine(list, calls);
}

void refuse_unread(const std::string& path, bool to_change)
{
    complain(path + ": " + NOT_READ_TO_ITS_END + (to_change ? ", and is left as it is" : ""));
}

std::optional<Examination> read_whole_list(ListFile& file, const std::string& path, std::string& bytes,
                                           const ExaminationCalls& calls)
{
    std::optional<std::string> read = read_list_bytes(file);
    std::optional<Examination> examination;
    if (read) {
        bytes = std::move(*read);
        examination = examine_bytes(bytes, calls);
    }
    if (!examination || !examination->read_to_end) {
        refuse_unread(path, true);
        return std::nullopt;
    }
    return examination;
}

std::string why_not_opened(const std::string& path, FileAccess access)
{
    switch (file_kind(path.c_str())) {
    case FileKind::Missing:
        return "no such list";
    case FileKind::Other:
        return "not a regular file";
    case FileKind::Regular:
        break;
    }
    return access == FileAccess::ReadWrite ? "cannot be written" : "cannot be read";
}

void report_finding(const std::string& path, const Finding& finding)
{
    if (finding.line == 0)
        complain(path + ": " + finding.message);
    else
        report_line(path, finding.line, finding.message);
}
