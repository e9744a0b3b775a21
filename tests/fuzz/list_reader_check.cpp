/*
 * Holds the list reader to a reference reading of the same bytes, then checks that answers change
 * only statuses. check_list_reader first compares read_all with the reference at many read sizes,
 * and from then on uses one full reading, `whole`, as the yardstick. Against it go the reading
 * without statuses, for_each_entry through read_each, and the status offsets. Last, every entry of
 * a separate copy is answered and the file compared byte for byte.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "checks.h"
#include "memory_file.h"
#include "platform/fault_switch.h"
#include "reference_reader.h"
#include "wordlist/each_entry.h"
#include "wordlist/list_reader.h"
#include "wordlist/wordlist.h"

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "list reader: %s\n", what);
        std::abort();
    }
}

using Seen = reference::Entry;

// N is deduced from the array, so each field is checked against its own capacity. The size test
// comes first, as text[size] may be read only when size is below N. Together the checks make size
// the place of the first NUL.
template <std::size_t N> std::string field(const char (&text)[N], std::uint8_t size)
{
    require(size < N && text[size] == '\0', "a field overruns its capacity or lacks its NUL");
    require(std::memchr(text, '\0', size) == nullptr, "a field's size counts past a NUL");
    return std::string(text, size);
}

std::vector<Seen> read_all(const std::string& path, std::size_t read_size, FieldSet fields, bool byte_by_byte = false)
{
    ListFile file;
    require(open_list(file, path, FileAccess::Read), "the list does not open");
    ReadLimit limit(read_size);
    std::vector<Seen> seen;
    WordEntry entry;
    // Both ways return the same optional LineRead, so one loop can record and check either.
    auto next = [&] {
        return byte_by_byte ? read_line_bytewise(*file.reader, entry, fields) : read_entry(file, entry, fields);
    };
    while (std::optional<LineRead> line = next()) {
        seen.push_back({field(entry.number, entry.number_size), field(entry.word, entry.word_size),
                        field(entry.status, entry.status_size), line->length, line->status_offset});
        require(line->length >= 1 && line->length <= LINE_LIMIT, "a line's length is out of bounds");
    }
    return seen;
}

// The fields of every entry as the displays read them, with for_each_entry
// stopped after `stop` entries and read_entry going on from there; with
// the vectors given, or the widest the processor has.
template <typename... Vectors>
std::vector<Seen> read_each(const std::string& path, FieldSet fields, std::size_t stop, Vectors... vectors)
{
    ListFile file;
    require(open_list(file, path, FileAccess::Read), "the list does not open");
    std::vector<Seen> seen;
    WordEntry entry;
    auto add = [&](const EntryView& read) {
        require(std::memchr(read.number, '\0', read.number_size) == nullptr &&
                    std::memchr(read.word, '\0', read.word_size) == nullptr &&
                    std::memchr(read.status, '\0', read.status_size) == nullptr,
                "a field's size counts past a NUL");
        // An empty status must still have a readable first byte, and that byte must be NUL;
        // status[0] alone then tells whether there is a status.
        require((read.status_size == 0) == (read.status[0] == '\0'), "a status's first byte belies its size");
        // The view is not asked for length and offset, so they are set to 0; fields_of does the
        // same to the entries compared with these.
        seen.push_back({std::string(read.number, read.number_size), std::string(read.word, read.word_size),
                        std::string(read.status, read.status_size), 0, 0});
    };
    // The callback returns false once `stop` entries are stored, and read_entry must go on with
    // the very next one, neither repeating nor losing any. An empty `vectors` pack calls the form
    // without a vector argument.
    for_each_entry(vectors..., file, entry, fields, [&](const EntryView& read) {
        add(read);
        return seen.size() < stop;
    });
    while (read_entry(file, entry, fields))
        add(view_of(entry));
    return seen;
}

// Works on its own copy, so the caller's entries keep their lengths and offsets.
std::vector<Seen> fields_of(std::vector<Seen> entries)
{
    for (Seen& e : entries)
        e.length = 0, e.status_offset = 0;
    return entries;
}

bool ends_field(char c)
{
    return c == ',' || c == '\r' || c == '\n' || c == '\x1a';
}

}  // namespace

void check_list_reader(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFile file(bytes);
    // Both ways of reading, at every size of read, give what the reference
    // gives: each field, the line's length, where its status lies, and
    // where the list ends.
    for (FieldSet fields : {NUMBER_AND_WORD, ALL_FIELDS}) {
        const std::vector<Seen> expected = reference::read_list(bytes, fields == ALL_FIELDS);
        // Small sizes make reads end inside a word, a status or a CR LF pair, where a reader that
        // relies on having the whole line at hand would go wrong.
        for (bool byte_by_byte : {false, true})
            for (std::size_t read_size : {LIST_CHUNK, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                          std::size_t{16}, std::size_t{101}, std::size_t{4099}})
                require(read_all(file.path(), read_size, fields, byte_by_byte) == expected,
                        byte_by_byte ? "read byte by byte, the list differs from the reference's reading"
                                     : "read as the program reads it, the list differs from the reference's reading");
    }
    const std::vector<Seen> whole = read_all(file.path(), LIST_CHUNK, ALL_FIELDS);

    // Only the status text may be missing; length and status_offset must be the same. The
    // answering loop below depends on this, as it reads without statuses and still needs the
    // offsets.
    std::vector<Seen> without_status = read_all(file.path(), LIST_CHUNK, NUMBER_AND_WORD);
    require(without_status.size() == whole.size(), "the fields asked for change the number of entries");
    for (std::size_t i = 0; i < whole.size(); ++i) {
        Seen expected = whole[i];
        expected.status.clear();
        require(without_status[i] == expected, "the fields asked for change the entry");
    }

    // The first stop is never reached, so for_each_entry reads to the end. The second hands over
    // midway: of 5 entries it takes 3 and leaves 2 to read_entry. The 1 added keeps the stop above
    // 0 for an empty list.
    for (std::size_t stop : {whole.size() + 1, whole.size() / 2 + 1}) {
        require(read_each(file.path(), ALL_FIELDS, stop) == fields_of(whole),
                "for_each_entry gives other entries than read_entry");
        require(read_each(file.path(), NUMBER_AND_WORD, stop) == fields_of(without_status),
                "for_each_entry gives other entries than read_entry");
        require(read_each(file.path(), ALL_FIELDS, stop, vectors::Narrow{}) == fields_of(whole),
                "for_each_entry with narrow vectors gives other entries than read_entry");
    }

    for (const Seen& entry : whole) {
        if (entry.status_offset == NO_STATUS_FIELD)
            continue;
        auto at = static_cast<std::size_t>(entry.status_offset);
        // Must come before substr, which throws when the offset is past the end, and before
        // bytes[at + 2] is looked at.
        require(at + STATUS_WIDTH <= size, "a status offset lies past the end");
        std::string stored = bytes.substr(at, STATUS_WIDTH);
        // A field's text stops at a NUL, so the stored bytes are cut there too: 'O' followed by
        // NUL must match the status "O".
        require(stored.substr(0, stored.find('\0')) == entry.status, "a status offset points elsewhere");
        // The start and the end of the file count as field borders; testing for them first also
        // keeps both indexes in range.
        require((at == 0 || ends_field(bytes[at - 1])) && (at + 2 == size || ends_field(bytes[at + 2])),
                "a status offset is not a whole field");
    }

    // Answer every entry, alternately Y and N.
    MemoryFile copy(bytes);
    ListFile list;
    require(open_list(list, copy.path(), FileAccess::ReadWrite), "the list does not open for writing");
    WordEntry entry;
    std::size_t i = 0;
    while (std::optional<LineRead> line = read_entry(list, entry, NUMBER_AND_WORD)) {
        // Guards whole[i] below, in case the list yields more entries once it has been written to.
        require(i < whole.size(), "answering reads more entries");
        // Reading and rewriting share one open list, so this shows that saving an answer does not
        // disturb the place or the bytes of the next read.
        require(field(entry.number, entry.number_size) == whole[i].number &&
                    field(entry.word, entry.word_size) == whole[i].word,
                "answering changes the entries read after it");
        // The first entry, i = 0, gets NOT_REMEMBERED and the second REMEMBERED. A line without a
        // status field must be refused with NotThisLine, not reported as saved.
        Rewrite result = rewrite_status(list, *line, i % 2 ? REMEMBERED : NOT_REMEMBERED);
        require(result == (line->status_offset == NO_STATUS_FIELD ? Rewrite::NotThisLine : Rewrite::Saved),
                "an answer is not saved where it could be");
        ++i;
    }
    require(i == whole.size(), "answering reads fewer entries");

    // The expected file is built from the original bytes and the offsets in `whole`. For
    // "1,a,NO\r\n2,b,NO\r\n" these are 4 and 12, and only the two bytes at 12 change. Comparing
    // whole files also catches a changed length or a stray write between statuses.
    std::string expected = bytes;
    for (std::size_t j = 0; j < whole.size(); ++j)
        if (whole[j].status_offset != NO_STATUS_FIELD)
            expected.replace(static_cast<std::size_t>(whole[j].status_offset), STATUS_WIDTH,
                             j % 2 ? REMEMBERED : NOT_REMEMBERED);
    require(copy.bytes() == expected, "answering changed more than the statuses");
}
