// Inside the list layer: an open list's buffer, and the two ways a line is
// read from it. Outside the folder only the displays include it, through
// each_entry.h, and the tests, which read every line the byte-by-byte way
// too.
//
// A line that lies whole in the buffer, with no byte below 0x20 but its
// line break in its first 128 bytes, is split where it lies (whole_line.h);
// any other is gathered, CRs dropped, into a place of its own and split
// there, byte by byte (wordlist.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "whole_line.h"
#include "wordlist.h"

inline constexpr std::size_t LIST_CHUNK = 64 * 1024;
// After an answer is written the read-ahead is dropped, and the test moves
// on one line at a time: a page is plenty for the next line.
inline constexpr std::size_t REREAD_CHUNK = 4 * 1024;

struct ListReader {
    int fd = -1;
    ListSource source;               // where the bytes come from, for a list open over one
    bool stopped = false;            // 0x1A, a read error or a failed write: nothing more is read
    bool wrote = false;              // an answer was written since the last read
    bool unsynced = false;           // an answer was written since the last sync_list
    std::int64_t buffer_offset = 0;  // file offset of buffer[0]
    std::size_t pos = 0;             // next unread byte of buffer
    std::size_t len = 0;             // bytes held in buffer
    // Room past the data for the NUL that stops every look at a line, and
    // for the rest of a read that starts just before it.
    std::array<char, LIST_CHUNK + whole_line::LINE_REACH> buffer = {};
};

// A line lying whole in the buffer, read there, its fields given to
// `take(start, line)`; nothing, having taken nothing, for any other.
template <typename Take> inline std::optional<LineRead> take_buffered_line(ListReader& list, Take take)
{
    // Taken before the fields are taken, which the compiler must otherwise
    // suppose may change them.
    std::size_t pos = list.pos;
    std::int64_t offset = list.buffer_offset + static_cast<std::int64_t>(pos);
    if (pos >= list.len)
        return std::nullopt;
    whole_line::WholeLine line = whole_line::read_whole_line(vectors::Narrow{}, list.buffer.data() + pos);
    if (line.size == 0)
        return std::nullopt;
    take(list.buffer.data() + pos, line);
    list.pos = pos + line.size;
    return LineRead{line.length, line.status.size == STATUS_WIDTH ? offset + line.status.begin : NO_STATUS_FIELD};
}

// The same, its fields copied into `entry`.
inline std::optional<LineRead> read_buffered_line(ListReader& list, WordEntry& entry, FieldSet fields)
{
    return take_buffered_line(list, [&](const char* start, const whole_line::WholeLine& line) {
        whole_line::copy_fields(start, line.fields, entry, fields);
    });
}

// Any line: where the end of the buffer cuts it, after reading on; byte by
// byte where it does not lie whole in the buffer even then.
std::optional<LineRead> read_general_line(ListReader& list, WordEntry& entry, FieldSet fields);
// The byte-by-byte way, which reads any line: its bytes gathered, CRs
// dropped, and split where they are gathered.
std::optional<LineRead> read_line_bytewise(ListReader& list, WordEntry& entry, FieldSet fields);

// for_each_entry with the vectors given (vectors.h).
template <typename Vectors, typename Each>
void for_each_entry(Vectors vectors, ListReader& list, WordEntry& entry, FieldSet fields, Each& each)
{
    for (;;) {
        const char* buffer = list.buffer.data();
        const char* end = buffer + list.len;
        whole_line::Taken taken = whole_line::take_lines(vectors, buffer + list.pos, end, fields, each);
        list.pos = static_cast<std::size_t>(taken.next - buffer);
        if (taken.stopped || !read_general_line(list, entry, fields) || !each(view_of(entry)))
            return;
    }
}
