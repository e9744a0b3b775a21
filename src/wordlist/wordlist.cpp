// The list files, and the byte-by-byte way of reading a line: for the
// lines that do not lie whole in the buffer (list_reader.h).
#include "wordlist.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "list_reader.h"
#include "platform/platform.h"

namespace {

// A well-formed line as stored: LINE_LIMIT bytes read and the CR dropped.
constexpr std::size_t STORED_LINE_MAX = LINE_LIMIT + 1;

std::size_t buffered(const ListReader& list)
{
    return list.len - list.pos;
}

std::int64_t position(const ListReader& list)
{
    return list.buffer_offset + static_cast<std::int64_t>(list.pos);
}

// Nothing more is read from the list.
void stop_reading(ListReader& list)
{
    list.stopped = true;
    list.pos = list.len;
}

// Reads until `want` bytes are buffered or the file has no more, and puts
// a NUL after them: no line break, so that no line it cuts is taken whole.
void fill(ListReader& list, std::size_t want)
{
    while (buffered(list) < want && !list.stopped) {
        std::size_t rest = buffered(list);
        std::memmove(list.buffer.data(), list.buffer.data() + list.pos, rest);
        list.buffer_offset += static_cast<std::int64_t>(list.pos);
        list.pos = 0;
        list.len = rest;
        std::size_t ask = std::min(list.wrote ? REREAD_CHUNK : LIST_CHUNK, LIST_CHUNK - rest);
        list.wrote = false;
        char* into = list.buffer.data() + rest;
        std::int64_t offset = list.buffer_offset + static_cast<std::int64_t>(rest);
        std::int64_t n = list.source ? list.source(into, ask, offset) : read_at(list.fd, into, ask, offset);
        if (n < 0)
            list.stopped = true;  // what came before the error is still read
        if (n <= 0)
            break;
        list.len += static_cast<std::size_t>(n);
    }
    list.buffer[list.len] = '\0';
}

}  // namespace

// Taken byte by byte, or sixteen plain bytes at once, dropping CRs and
// stopping at 0x1A and at the limit, into a place of its own; then split
// there.
std::optional<LineRead> read_line_bytewise(ListReader& list, WordEntry& entry, FieldSet fields)
{
    char line[whole_line::LINE_REACH] = {};  // as far as splitting a line may reach
    std::uint32_t crs_before[LINE_LIMIT];    // to find each byte kept in the file
    std::int64_t start = position(list);
    std::uint32_t crs = 0;
    unsigned size = 0;
    bool cut = false;
    LineRead read;
    // Where the loop is in the buffer, in locals, as the compiler must
    // otherwise suppose that each byte stored may change them.
    std::size_t pos = list.pos;
    std::size_t len = list.len;
    for (;;) {
        if (pos == len) {
            list.pos = pos;
            fill(list, 1);
            pos = list.pos;
            len = list.len;
            if (pos == len)
                break;
        }
        // Up to sixteen bytes at once, up to the next byte below 0x20: kept
        // as they are, or passed over past the limit.
        std::size_t room = LINE_LIMIT - size;
        std::size_t plain = 0;
        if (len - pos >= 16)
            plain =
                static_cast<std::size_t>(std::countr_zero(vectors::Narrow::controls_16(&list.buffer[pos]) | 1 << 16));
        if (room != 0)
            plain = std::min(plain, room);
        if (plain != 0) {
            if (room == 0) {
                cut = true;
            } else {
                std::memcpy(line + size, &list.buffer[pos], 16);
                std::fill_n(crs_before + size, plain, crs);
                size += static_cast<unsigned>(plain);
                read.length += plain;
            }
            pos += plain;
            continue;
        }
        int c = static_cast<unsigned char>(list.buffer[pos++]);
        if (c == END_MARK) {
            stop_reading(list);
            pos = list.pos;
            break;
        }
        if (c == '\r') {
            ++crs;
        } else if (size == LINE_LIMIT) {
            cut = true;  // the rest of the line is passed over
            if (c == '\n')
                break;
        } else {
            ++read.length;
            if (c == '\n')
                break;
            line[size] = static_cast<char>(c);
            crs_before[size++] = crs;
        }
    }
    list.pos = pos;
    if (read.length == 0)
        return std::nullopt;

    whole_line::Fields found = whole_line::split_fields(size, whole_line::commas_in(line));
    whole_line::copy_fields(line, found, entry, fields);
    whole_line::Field status = whole_line::status_to_rewrite(found.status, cut, size);
    // Rewritable only where the status is two bytes side by side in the file.
    unsigned first = status.begin;
    if (status.size == STATUS_WIDTH && crs_before[first + 1] == crs_before[first])
        read.status_offset = start + first + crs_before[first];
    return read;
}

namespace {

// Where some bytes are in a line of any length, a bit each, as
// split_fields takes them, for the rule of the fields over a whole line.
struct LineMask {
    std::vector<std::uint64_t> bits;  // byte i at bit i % 64 of bits[i / 64]

    unsigned lowest() const
    {
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (bits[i] != 0)
                return static_cast<unsigned>(64 * i) + static_cast<unsigned>(std::countr_zero(bits[i]));
        return static_cast<unsigned>(64 * bits.size());
    }
    LineMask without_lowest() const
    {
        LineMask mask = *this;
        auto lowest = std::find_if(mask.bits.begin(), mask.bits.end(), [](std::uint64_t b) { return b != 0; });
        if (lowest != mask.bits.end())
            *lowest &= *lowest - 1;
        return mask;
    }
    LineMask before(unsigned end) const
    {
        LineMask mask = *this;
        for (std::size_t i = 0; i < mask.bits.size(); ++i) {
            std::size_t first = 64 * i;
            if (first >= end)
                mask.bits[i] = 0;
            else if (end - first < 64)
                mask.bits[i] &= (std::uint64_t{1} << (end - first)) - 1;
        }
        return mask;
    }
    LineMask moved_on() const
    {
        LineMask mask = *this;
        std::uint64_t carry = 0;
        for (std::uint64_t& b : mask.bits) {
            std::uint64_t top = b >> 63;
            b = b << 1 | carry;
            carry = top;
        }
        return mask;
    }
    LineMask operator~() const
    {
        LineMask mask = *this;
        for (std::uint64_t& b : mask.bits)
            b = ~b;
        return mask;
    }
    LineMask operator&(const LineMask& other) const
    {
        LineMask mask = *this;
        for (std::size_t i = 0; i < mask.bits.size(); ++i)
            mask.bits[i] &= other.bits[i];
        return mask;
    }
};

}  // namespace

bool is_list_number(int number)
{
    return number >= 1 && number <= LIST_COUNT;
}

std::string list_path(int number)
{
    return "zelta_list" + std::to_string(number) + ".txt";
}

ListFile::ListFile() : reader(std::make_unique<ListReader>()) {}

ListFile::~ListFile()
{
    close_list(*this);
}

bool open_list(ListFile& file, const std::string& path, FileAccess access)
{
    close_list(file);
    ListReader& list = *file.reader;
    list.fd = open_existing_file(path.c_str(), access);
    // A list open to be written is one under test: zelta-list must not replace it meanwhile.
    if (access == FileAccess::ReadWrite)
        list.fd = hold_for_test(list.fd, path.c_str(), access);
    list.stopped = list.fd < 0;
    return list.fd >= 0;
}

void open_list_over(ListFile& file, ListSource source)
{
    close_list(file);
    file.reader->source = std::move(source);
    file.reader->stopped = false;
}

void close_list(ListFile& file)
{
    ListReader& list = *file.reader;
    close_file(list.fd);
    list.fd = -1;
    list.source = nullptr;
    list.stopped = true;
    list.wrote = false;
    list.unsynced = false;
    list.buffer_offset = 0;
    list.pos = 0;
    list.len = 0;
}

std::optional<LineRead> read_general_line(ListReader& list, WordEntry& entry, FieldSet fields)
{
    if (buffered(list) < STORED_LINE_MAX) {
        // A line that the end of the buffer cut lies whole in it now.
        fill(list, STORED_LINE_MAX);
        if (std::optional<LineRead> line = read_buffered_line(list, entry, fields))
            return line;
    }
    return read_line_bytewise(list, entry, fields);
}

std::optional<LineRead> read_entry(ListFile& file, WordEntry& entry, FieldSet fields)
{
    if (std::optional<LineRead> line = read_buffered_line(*file.reader, entry, fields))
        return line;
    return read_general_line(*file.reader, entry, fields);
}

std::optional<LineRead> read_entry_view(ListFile& file, WordEntry& entry, EntryView& view, FieldSet fields)
{
    std::optional<LineRead> line =
        take_buffered_line(*file.reader, [&](const char* start, const whole_line::WholeLine& whole) {
            view = whole_line::view_fields(start, whole.fields, fields, whole.length);
        });
    if (line)
        return line;
    line = read_general_line(*file.reader, entry, fields);
    view = view_of(entry);
    return line;
}

void for_each_entry(ListFile& file, WordEntry& entry, FieldSet fields,
                    const std::function<bool(const EntryView&)>& each)
{
    vectors::with_widest([&](auto vectors) { for_each_entry(vectors, *file.reader, entry, fields, each); });
}

// After a write: what the buffer holds may be stale, so reading goes on
// afresh from where it is, and the next sync_list flushes the write.
namespace {

void read_on_afresh(ListReader& list)
{
    list.buffer_offset = position(list);
    list.pos = 0;
    list.len = 0;
    list.wrote = true;
    list.unsynced = true;
}

}  // namespace

Rewrite rewrite_status(ListFile& file, const LineRead& line, std::string_view status)
{
    ListReader& list = *file.reader;
    if (line.status_offset == NO_STATUS_FIELD || status.size() != STATUS_WIDTH)
        return Rewrite::NotThisLine;
    if (list.fd < 0 || !write_all_at(list.fd, status.data(), STATUS_WIDTH, line.status_offset)) {
        stop_reading(list);
        return Rewrite::WriteFailed;
    }
    read_on_afresh(list);
    return Rewrite::Saved;
}

bool sync_list(ListFile& file)
{
    ListReader& list = *file.reader;
    if (!list.unsynced)
        return true;
    list.unsynced = false;
    if (sync_file(list.fd))
        return true;
    stop_reading(list);
    return false;
}

std::int64_t read_list_at(const ListFile& file, char* into, std::size_t size, std::int64_t offset)
{
    return read_at(file.reader->fd, into, size, offset);
}

bool write_list_at(ListFile& file, std::string_view bytes, std::int64_t offset)
{
    ListReader& list = *file.reader;
    if (list.fd < 0 || !write_all_at(list.fd, bytes.data(), bytes.size(), offset)) {
        stop_reading(list);
        return false;
    }
    read_on_afresh(list);
    return true;
}

LineFields split_line(std::string_view line)
{
    auto end = static_cast<unsigned>(line.size());
    LineMask commas{std::vector<std::uint64_t>(line.size() / 64 + 1)};
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == FIELD_DELIMITER)
            commas.bits[i / 64] |= std::uint64_t{1} << (i % 64);
    whole_line::Fields found = whole_line::split_fields(end, commas);
    auto text = [&](whole_line::Field field) {
        return field.size == 0 ? std::string_view() : line.substr(field.begin, field.size);
    };
    return {text(found.number), text(found.word), text(found.status)};
}
