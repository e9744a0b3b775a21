// Reading a list is most of what the displays cost, so a line is read in
// one of two ways: one that lies whole in the buffer, with no byte below
// 0x20 but its line break in its first 128 bytes, is split where it lies
// (whole_line.h); any other is gathered, CRs dropped, into a place of its
// own (read_line_bytewise) and split there. Both split by the one rule of
// the fields, split_fields, and the tests read every case both ways
// (ListFile::byte_by_byte) to hold them to the same entry.
#include "wordlist.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/platform.h"

namespace {

// A well-formed line as stored: LINE_LIMIT bytes read and the CR dropped.
constexpr std::size_t STORED_LINE_MAX = LINE_LIMIT + 1;

std::size_t buffered(const ListFile& file)
{
    return file.len - file.pos;
}

std::int64_t position(const ListFile& file)
{
    return file.buffer_offset + static_cast<std::int64_t>(file.pos);
}

// Nothing more is read from the list.
void stop_reading(ListFile& file)
{
    file.stopped = true;
    file.pos = file.len;
}

// Reads until `want` bytes are buffered or the file has no more, and puts
// a NUL after them: no line break, so that no line it cuts is taken whole.
void fill(ListFile& file, std::size_t want)
{
    while (buffered(file) < want && !file.stopped) {
        std::size_t rest = buffered(file);
        std::memmove(file.buffer.data(), file.buffer.data() + file.pos, rest);
        file.buffer_offset += static_cast<std::int64_t>(file.pos);
        file.pos = 0;
        file.len = rest;
        std::size_t ask = std::min(file.wrote ? REREAD_CHUNK : file.read_size, file.read_size);
        ask = std::min(ask, LIST_CHUNK - rest);
        file.wrote = false;
        std::int64_t n =
            read_at(file.fd, file.buffer.data() + rest, ask, file.buffer_offset + static_cast<std::int64_t>(rest));
        if (n < 0)
            file.stopped = true;  // what came before the error is still read
        if (n <= 0)
            break;
        file.len += static_cast<std::size_t>(n);
    }
    file.buffer[file.len] = '\0';
}

// Any other line: taken byte by byte, or sixteen plain bytes at once,
// dropping CRs and stopping at 0x1A and at the limit, into a place of its
// own; then split there.
std::optional<LineRead> read_line_bytewise(ListFile& file, WordEntry& entry, int fields)
{
    char line[LINE_REACH] = {};            // as far as splitting a line may reach
    std::uint32_t crs_before[LINE_LIMIT];  // to find each byte kept in the file
    std::int64_t start = position(file);
    std::uint32_t crs = 0;
    unsigned size = 0;
    bool cut = false;
    LineRead read;
    // Where the loop is in the buffer, in locals: the bytes it stores might
    // otherwise be the file's own fields, which it would read back each time.
    std::size_t pos = file.pos;
    std::size_t len = file.len;
    for (;;) {
        if (pos == len) {
            file.pos = pos;
            fill(file, 1);
            pos = file.pos;
            len = file.len;
            if (pos == len)
                break;
        }
        // Up to sixteen bytes at once, up to the next byte below 0x20: kept
        // as they are, or passed over past the limit.
        std::size_t room = LINE_LIMIT - size;
        std::size_t plain = 0;
        if (len - pos >= 16)
            plain =
                static_cast<std::size_t>(std::countr_zero(vectors::Narrow::controls_16(&file.buffer[pos]) | 1 << 16));
        if (room != 0)
            plain = std::min(plain, room);
        if (plain != 0) {
            if (room == 0) {
                cut = true;
            } else {
                std::memcpy(line + size, &file.buffer[pos], 16);
                std::fill_n(crs_before + size, plain, crs);
                size += static_cast<unsigned>(plain);
                read.length += plain;
            }
            pos += plain;
            continue;
        }
        int c = static_cast<unsigned char>(file.buffer[pos++]);
        if (c == END_MARK) {
            stop_reading(file);
            pos = file.pos;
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
    file.pos = pos;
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

}  // namespace

bool is_list_number(int number)
{
    return number >= 1 && number <= LIST_COUNT;
}

std::string list_path(int number)
{
    return "zelta_list" + std::to_string(number) + ".txt";
}

ListFile::~ListFile()
{
    close_list(*this);
}

bool open_list(ListFile& file, const std::string& path, ListAccess access)
{
    close_list(file);
    file.fd =
        open_existing_file(path.c_str(), access == ListAccess::ReadWrite ? FileAccess::ReadWrite : FileAccess::Read);
    // A list open to be written is one under test: zelta-list must not replace it meanwhile.
    if (access == ListAccess::ReadWrite)
        file.fd = hold_for_test(file.fd, path.c_str(), FileAccess::ReadWrite);
    file.stopped = file.fd < 0;
    return file.fd >= 0;
}

void close_list(ListFile& file)
{
    close_file(file.fd);
    file.fd = -1;
    file.stopped = true;
    file.wrote = false;
    file.unsynced = false;
    file.buffer_offset = 0;
    file.pos = 0;
    file.len = 0;
}

std::optional<LineRead> read_general_line(ListFile& file, WordEntry& entry, int fields)
{
    if (buffered(file) < STORED_LINE_MAX) {
        // A line that the end of the buffer cut lies whole in it now.
        fill(file, STORED_LINE_MAX);
        if (std::optional<LineRead> line = read_buffered_line(file, entry, fields))
            return line;
    }
    return read_line_bytewise(file, entry, fields);
}

Rewrite rewrite_status(ListFile& file, const LineRead& line, std::string_view status)
{
    if (line.status_offset == NO_STATUS_FIELD || status.size() != STATUS_WIDTH)
        return Rewrite::NotThisLine;
    if (file.fd < 0 || !write_all_at(file.fd, status.data(), STATUS_WIDTH, line.status_offset)) {
        stop_reading(file);
        return Rewrite::WriteFailed;
    }
    // Read on from just after the line, afresh.
    file.buffer_offset = position(file);
    file.pos = 0;
    file.len = 0;
    file.wrote = true;
    file.unsynced = true;
    return Rewrite::Saved;
}

bool sync_list(ListFile& file)
{
    if (!file.unsynced)
        return true;
    file.unsynced = false;
    if (sync_file(file.fd))
        return true;
    stop_reading(file);
    return false;
}
