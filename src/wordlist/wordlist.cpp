#include "wordlist.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr char DELIMITER = ',';
// Ends the readable text of a list, as text files have it where the lists
// come from: the mark and everything after it are never read.
constexpr char END_MARK = 0x1A;
// A well-formed line as stored: LINE_LIMIT bytes read and the CR dropped.
constexpr std::size_t STORED_LINE_MAX = LINE_LIMIT + 1;

// A line as read, without its LF, and where each of its bytes lies in the
// file: CRs dropped from inside a line leave gaps, so those lines are
// copied out with an offset for every byte.
struct Line {
    const char* bytes = nullptr;
    std::size_t size = 0;                   // bytes before the LF
    std::size_t length = 0;                 // as read: size, and 1 for an LF
    std::int64_t start = 0;                 // file offset of bytes[0]
    const std::int64_t* offsets = nullptr;  // null: the bytes lie side by side from start
    bool cut = false;                       // the line went on past LINE_LIMIT
    char copy[LINE_LIMIT];
    std::int64_t copy_offsets[LINE_LIMIT];

    std::int64_t offset_of(std::size_t i) const { return offsets ? offsets[i] : start + static_cast<std::int64_t>(i); }
};

struct Field {
    std::size_t begin = 0;
    std::size_t end = 0;
};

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

// Reads until `want` bytes are buffered or the file has no more.
void fill(ListFile& file, std::size_t want)
{
    while (buffered(file) < want && !file.stopped) {
        std::size_t rest = buffered(file);
        std::memmove(file.buffer.data(), file.buffer.data() + file.pos, rest);
        file.buffer_offset += static_cast<std::int64_t>(file.pos);
        file.pos = 0;
        file.len = rest;
        std::size_t ask = std::min(file.wrote ? REREAD_CHUNK : file.read_size, file.read_size);
        ask = std::min(ask, file.buffer.size() - rest);
        file.wrote = false;
        std::int64_t n =
            read_at(file.fd, file.buffer.data() + rest, ask, file.buffer_offset + static_cast<std::int64_t>(rest));
        if (n < 0)
            file.stopped = true;  // what came before the error is still read
        if (n <= 0)
            return;
        file.len += static_cast<std::size_t>(n);
    }
}

// The next raw byte, or -1 at the end of the list.
int next_byte(ListFile& file)
{
    fill(file, 1);
    if (buffered(file) == 0)
        return -1;
    return static_cast<unsigned char>(file.buffer[file.pos++]);
}

// Passes over what is left of a line longer than LINE_LIMIT.
void skip_line_rest(ListFile& file)
{
    for (int c; (c = next_byte(file)) != -1;) {
        if (c == END_MARK) {
            stop_reading(file);
            return;
        }
        if (c == '\n')
            return;
    }
}

// A well-formed line lies whole in the buffer with no CR but the one before
// its LF and no 0x1A: it is used where it lies.
bool take_plain_line(ListFile& file, Line& line)
{
    const char* start = file.buffer.data() + file.pos;
    std::size_t window = std::min(buffered(file), STORED_LINE_MAX);
    auto lf = static_cast<const char*>(std::memchr(start, '\n', window));
    if (lf == nullptr)
        return false;
    const char* end = (lf > start && lf[-1] == '\r') ? lf - 1 : lf;
    auto size = static_cast<std::size_t>(end - start);
    if (size + 1 > LINE_LIMIT || std::memchr(start, '\r', size) || std::memchr(start, END_MARK, size))
        return false;
    line.bytes = start;
    line.size = size;
    line.length = size + 1;
    line.start = position(file);
    file.pos += static_cast<std::size_t>(lf + 1 - start);
    return true;
}

// Any other line: byte by byte, dropping CRs, stopping at 0x1A and at the limit.
void take_line_bytewise(ListFile& file, Line& line)
{
    line.bytes = line.copy;
    line.offsets = line.copy_offsets;
    for (;;) {
        std::int64_t offset = position(file);
        int c = next_byte(file);
        if (c == -1)
            break;
        if (c == END_MARK) {
            stop_reading(file);
            break;
        }
        if (c == '\r')
            continue;
        if (c == '\n') {
            ++line.length;
            break;
        }
        line.copy[line.size] = static_cast<char>(c);
        line.copy_offsets[line.size] = offset;
        ++line.size;
        ++line.length;
        if (line.size == LINE_LIMIT) {
            line.cut = true;
            skip_line_rest(file);
            break;
        }
    }
}

bool take_line(ListFile& file, Line& line)
{
    fill(file, STORED_LINE_MAX);
    if (take_plain_line(file, line))
        return true;
    take_line_bytewise(file, line);
    return line.length > 0;
}

void copy_field(char* target, std::size_t capacity, const Line& line, Field field)
{
    std::size_t n = std::min(field.end - field.begin, capacity);
    std::memcpy(target, line.bytes + field.begin, n);
    target[n] = '\0';
}

// The status can be rewritten in place only where it is exactly two bytes
// lying side by side, and known to end where it seems to.
bool status_rewritable(const Line& line, Field status)
{
    return status.end - status.begin == STATUS_WIDTH &&
           line.offset_of(status.end - 1) == line.offset_of(status.begin) + 1 && !(line.cut && status.end == line.size);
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
    file.stopped = file.fd < 0;
    return file.fd >= 0;
}

void close_list(ListFile& file)
{
    close_file(file.fd);
    file.fd = -1;
    file.stopped = true;
    file.wrote = false;
    file.buffer_offset = 0;
    file.pos = 0;
    file.len = 0;
}

std::optional<LineRead> read_entry(ListFile& file, WordEntry& entry, int fields)
{
    Line line;
    if (!take_line(file, line))
        return std::nullopt;

    Field found[ALL_FIELDS];
    int count = 0;
    for (std::size_t i = 0; count < ALL_FIELDS; ++count) {
        while (i < line.size && line.bytes[i] == DELIMITER)
            ++i;
        if (i == line.size)
            break;
        auto comma = static_cast<const char*>(std::memchr(line.bytes + i, DELIMITER, line.size - i));
        std::size_t end = comma ? static_cast<std::size_t>(comma - line.bytes) : line.size;
        found[count] = {i, end};
        i = end;
    }

    copy_field(entry.number, NUMBER_CAPACITY, line, found[0]);
    copy_field(entry.word, WORD_CAPACITY, line, found[1]);
    copy_field(entry.status, STATUS_CAPACITY, line, fields == ALL_FIELDS ? found[2] : Field{});

    LineRead read;
    read.length = line.length;
    if (count == ALL_FIELDS && status_rewritable(line, found[2]))
        read.status_offset = line.offset_of(found[2].begin);
    return read;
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
    return Rewrite::Saved;
}
