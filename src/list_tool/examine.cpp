// How the drill will take each line of a list: read by the drill's own
// reader, for what the drill makes of it, and looked at as the bytes it
// is, for why. check reports it; focus and shuffle move only lines that it
// finds nothing wrong with. And how a list that cannot be opened, and a
// finding, are said.
#include "examination.h"

#include <algorithm>

#include "text.h"

namespace {

// A character of code page 932 is at most two bytes: this many of a line
// hold more characters than a message quotes.
constexpr std::size_t QUOTED_LINE_BYTES = 2 * QUOTED_MAX + 1;

// Gathers the findings of a list's lines into its examination, as they
// are made.
struct LineFindings {
    Examination& examination;
    bool noted_lf_alone = false;  // that note is made once a list

    void add(std::size_t line, std::string message) { examination.findings.push_back({line, std::move(message)}); }
    void note(std::size_t line, std::string message)
    {
        examination.findings.push_back({line, std::move(message), true});
    }
};

// What the drill reads a line as, for a line it reads otherwise than it looks.
std::string as_read(const WordEntry& entry)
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
void check_fields(LineFindings& findings, std::size_t n, const std::string& line, const WordEntry& entry,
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
void check_line(LineFindings& findings, std::size_t n, std::string_view raw, bool ended, const WordEntry& entry,
                const LineRead& read)
{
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

// The end of what the drill reads, at line `n`: an end mark in `raw`, or
// CRs alone with no LF after them. Notes it, and gives where in `raw` the
// drill stops, or npos where it reads the line whole.
std::size_t check_end(LineFindings& findings, std::size_t n, std::string_view raw, bool ended, std::string_view after)
{
    std::size_t mark = raw.find(END_MARK);
    if (mark != std::string_view::npos) {
        // Words after it are lost to the drill; nothing but line breaks is only worth a note.
        std::string_view beyond = after.substr(mark + 1);
        bool words_after = beyond.find_first_not_of("\r\n\x1A") != std::string_view::npos;
        std::string message = "an end mark 0x1A: the drill reads nothing after it";
        if (words_after)
            findings.add(n, message);
        else
            findings.note(n, message);
        return mark;
    }
    if (!ended && only_crs(raw)) {
        findings.note(n, "a CR alone at the end, with no LF: the drill reads nothing of it");
        return 0;
    }
    return std::string_view::npos;
}

// A list of more whole lines than the entries P counts it as holding:
// found at the first line past them, before what is found in that line.
void find_entries_past_a_list(Examination& examination)
{
    constexpr std::size_t FIRST_PAST = LIST_ENTRIES_MAX + 1;
    if (examination.whole_lines < FIRST_PAST)
        return;
    std::vector<Finding>& findings = examination.findings;
    auto at = std::find_if(findings.begin(), findings.end(), [](const Finding& f) { return f.line >= FIRST_PAST; });
    findings.insert(at, {FIRST_PAST,
                         "more than " + std::to_string(LIST_ENTRIES_MAX) + " entries: P takes every list as " +
                             std::to_string(LIST_ENTRIES_MAX) + " words, so its share can pass 100%",
                         false, true});
}

}  // namespace

std::string without_crs(std::string_view raw)
{
    std::string line(raw);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
}

std::optional<std::string> read_list_bytes(const ListFile& file)
{
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        std::int64_t n = read_list_at(file, buffer, sizeof buffer, static_cast<std::int64_t>(bytes.size()));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The drill's reader and the bytes take the same lines, LF to LF: each
// line the reader gives is held to the bytes it came from, so that a read
// that failed shows as a list not read to its end.
Examination examine_list(ListFile& file, std::string_view bytes)
{
    Examination examination;
    LineFindings findings{examination};
    WordEntry entry;
    for (std::size_t n = 1; !bytes.empty(); ++n) {
        std::size_t lf = bytes.find('\n');
        bool ended = lf != std::string_view::npos;
        std::size_t size = ended ? lf + 1 : bytes.size();
        std::string_view raw = bytes.substr(0, lf);
        std::size_t stop = check_end(findings, n, raw, ended, bytes);
        if (stop != std::string_view::npos) {
            examination.rest = bytes;
            raw = raw.substr(0, stop);
            if (only_crs(raw))
                break;  // the reader reads nothing more
        }
        std::optional<LineRead> read = read_entry(file, entry, ALL_FIELDS);
        bool line_ended = ended && stop == std::string_view::npos;
        if (!read || read->length != length_as_read(raw, line_ended)) {
            examination.read_to_end = false;
            break;
        }
        examination.lines.push_back({bytes.substr(0, size), entry, *read});
        if (stop != std::string_view::npos)
            break;  // the part before the mark is an entry, and the last
        ++examination.whole_lines;
        bytes.remove_prefix(size);
        if (!ended)
            examination.unended_line = n;
        check_line(findings, n, raw, ended, entry, *read);
    }
    find_entries_past_a_list(examination);
    return examination;
}

std::optional<Examination> read_whole_list(ListFile& file, const std::string& path, std::string& bytes, bool to_change)
{
    std::optional<std::string> read = read_list_bytes(file);
    std::optional<Examination> examination;
    if (read) {
        bytes = std::move(*read);
        examination = examine_list(file, bytes);
    }
    if (!examination || !examination->read_to_end) {
        complain(path + ": " + NOT_READ_TO_ITS_END + (to_change ? ", and is left as it is" : ""));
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
