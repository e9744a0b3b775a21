// Reading a list is most of what the displays cost, so a line is read in
// one of two ways:
//  - a line lying whole in the buffer with three fields and no control
//    byte but its line break is read inline where it lies (usual_line.h);
//  - any other is taken byte by byte (read_line_bytewise), by the rule of
//    the format written out in full.
// Both give the same entry for the same bytes: the tests read every case
// both ways (ListFile::byte_by_byte) to hold them to that.
#include "wordlist.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace {

// A well-formed line as stored: LINE_LIMIT bytes read and the CR dropped.
constexpr std::size_t STORED_LINE_MAX = LINE_LIMIT + 1;

// Copies a field into its place in the entry, cut to its capacity, and
// ends it with a NUL.
template <std::size_t capacity>
void copy_field(char (&target)[capacity + 1], std::uint8_t& target_size, const char* field, std::size_t size)
{
    size = std::min(size, capacity);
    std::memcpy(target, field, size);
    target[size] = '\0';
    target_size = static_cast<std::uint8_t>(size);
}

void clear_field(char* target, std::uint8_t& target_size)
{
    target[0] = '\0';
    target_size = 0;
}

// Splits a line into the entry field by field, as the fields are found.
struct Splitter {
    WordEntry& entry;
    int fields;                    // how many to copy into the entry
    int count = 0;                 // fields found so far, up to ALL_FIELDS
    std::size_t status_begin = 0;  // the third field, as an index into the line
    std::size_t status_size = 0;

    void add(const char* line, std::size_t begin, std::size_t end)
    {
        // The entry holds a field up to its first NUL, as a C string does;
        // the file's field goes on past it.
        const char* field = line + begin;
        auto nul = static_cast<const char*>(std::memchr(field, '\0', end - begin));
        std::size_t size = nul ? static_cast<std::size_t>(nul - field) : end - begin;
        switch (count) {
        case 0:
            copy_field<NUMBER_CAPACITY>(entry.number, entry.number_size, field, size);
            break;
        case 1:
            copy_field<WORD_CAPACITY>(entry.word, entry.word_size, field, size);
            break;
        case 2:
            if (fields == ALL_FIELDS)
                copy_field<STATUS_CAPACITY>(entry.status, entry.status_size, field, size);
            status_begin = begin;
            status_size = end - begin;
            break;
        default:
            return;
        }
        ++count;
    }

    // The fields the line lacked are empty, as is the status when not asked for.
    void finish()
    {
        if (count < 1)
            clear_field(entry.number, entry.number_size);
        if (count < 2)
            clear_field(entry.word, entry.word_size);
        if (count < 3 || fields != ALL_FIELDS)
            clear_field(entry.status, entry.status_size);
    }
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

// Reads until `want` bytes are buffered or the file has no more, and puts
// the sentinel LF after them.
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
    file.buffer[file.len] = '\n';
}

// The next raw byte, or -1 at the end of the list.
int next_byte(ListFile& file)
{
    if (buffered(file) == 0) {
        fill(file, 1);
        if (buffered(file) == 0)
            return -1;
    }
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

// Any other line: taken byte by byte, dropping CRs and stopping at 0x1A and
// at the limit, with the file offset of every byte kept; then split.
LineRead read_line_bytewise(ListFile& file, Splitter& split)
{
    char line[LINE_LIMIT];
    std::int64_t offsets[LINE_LIMIT];
    std::size_t size = 0;
    bool cut = false;
    LineRead read;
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
        ++read.length;
        if (c == '\n')
            break;
        line[size] = static_cast<char>(c);
        offsets[size] = offset;
        if (++size == LINE_LIMIT) {
            cut = true;
            skip_line_rest(file);
            break;
        }
    }

    split.count = 0;
    for_each_field(std::string_view(line, size),
                   [&](std::size_t begin, std::size_t end) { split.add(line, begin, end); });
    split.finish();
    // Rewritable only where the status is two bytes side by side in the
    // file, and known to end where it seems to.
    std::size_t first = split.status_begin;
    std::size_t last = first + 1;
    if (split.count == ALL_FIELDS && split.status_size == STATUS_WIDTH && offsets[last] == offsets[first] + 1 &&
        !(cut && last + 1 == size))
        read.status_offset = offsets[first];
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
    Splitter split{entry, fields};
    LineRead read = read_line_bytewise(file, split);
    if (read.length == 0)
        return std::nullopt;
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
