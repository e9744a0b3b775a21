// The eight word lists: their names, the format of their lines, reading a
// list entry by entry and writing one answer back into it in place.
//
// A list is a text file in the working directory. Each line is one entry,
// "number,word,status" and CR LF, where status is "OK" (remembered) or "NO"
// (not yet). Fields are bytes, passed through untouched: words may hold
// code page 932 text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int LIST_COUNT = 8;

inline constexpr std::size_t NUMBER_CAPACITY = 3;
inline constexpr std::size_t WORD_CAPACITY = 79;
inline constexpr std::size_t STATUS_CAPACITY = 3;
// Both statuses are two letters wide, so one can replace the other in place.
inline constexpr std::size_t STATUS_WIDTH = 2;
inline constexpr std::string_view REMEMBERED = "OK";
inline constexpr std::string_view NOT_REMEMBERED = "NO";

// Separates the fields of a line.
inline constexpr char FIELD_DELIMITER = ',';
// Ends the readable text of a list, as text files have it where the lists
// come from: the mark and everything after it are never read.
inline constexpr char END_MARK = 0x1A;

// A line is taken up to and including its LF, at most this many bytes once
// its CRs are dropped: so at most 98 bytes before the terminator.
inline constexpr std::size_t LINE_LIMIT = 99;

// How many fields read_entry copies into the entry.
inline constexpr int NUMBER_AND_WORD = 2;
inline constexpr int ALL_FIELDS = 3;

// One line of a list. Fields longer than their capacity are cut to it, and
// a NUL byte in a field ends it. Each is NUL-terminated, and its size is
// kept beside it so that the displays need not count it again.
struct WordEntry {
    char number[NUMBER_CAPACITY + 1] = {};  // the entry's number within the list
    char word[WORD_CAPACITY + 1] = {};      // what the learner is shown
    char status[STATUS_CAPACITY + 1] = {};  // "OK" or "NO"; only its first byte is tested
    std::uint8_t number_size = 0;           // bytes of number before its NUL
    std::uint8_t word_size = 0;             // bytes of word before its NUL
    std::uint8_t status_size = 0;           // bytes of status before its NUL
};

// An entry as for_each_entry gives it: each field where it lies, in the
// list's buffer or in an entry, with its size as read_entry gives it. The
// places are not NUL-terminated but can be read as far as an entry's can;
// the status is "" where the line has none, or it was not asked for.
struct EntryView {
    const char *number, *word, *status;
    std::uint8_t number_size, word_size, status_size;
};

inline EntryView view_of(const WordEntry& e)
{
    return {e.number, e.word, e.status, e.number_size, e.word_size, e.status_size};
}

bool is_list_number(int number);
// "zelta_list1.txt" to "zelta_list8.txt", in the working directory.
std::string list_path(int number);

inline constexpr std::size_t LIST_CHUNK = 64 * 1024;
// How far past its first byte reading a line may touch the buffer.
inline constexpr std::size_t LINE_REACH = 208;
// After an answer is written the read-ahead is dropped, and the test moves
// on one line at a time: a page is plenty for the next line.
inline constexpr std::size_t REREAD_CHUNK = 4 * 1024;

enum class ListAccess { ReadOnly, ReadWrite };

// An open list, read through its own buffer. Closed when it goes out of
// scope; one that failed to open reads as a list without lines.
struct ListFile {
    int fd = -1;
    bool stopped = false;                // 0x1A, a read error or a failed write: nothing more is read
    bool wrote = false;                  // an answer was written since the last read
    bool unsynced = false;               // an answer was written since the last sync_list
    std::int64_t buffer_offset = 0;      // file offset of buffer[0]
    std::size_t pos = 0;                 // next unread byte of buffer
    std::size_t len = 0;                 // bytes held in buffer
    std::size_t read_size = LIST_CHUNK;  // the most one read asks for
    bool byte_by_byte = false;           // every line the slow way: the tests hold the fast one to it
    // Room past the data for the NUL that stops every look at a line, and
    // for the rest of a read that starts just before it.
    std::array<char, LIST_CHUNK + LINE_REACH> buffer = {};

    ListFile() = default;
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
    ~ListFile();
};

// Opens an existing list, never creating or truncating it. False when it is
// missing, not a regular file, or (for ReadWrite) cannot be written.
bool open_list(ListFile& file, const std::string& path, ListAccess access);
void close_list(ListFile& file);

inline constexpr std::int64_t NO_STATUS_FIELD = -1;

// Where the line just read lies, for writing an answer into it.
struct LineRead {
    std::size_t length = 0;  // bytes as read: up to and including the LF, CRs not counted
    // File offset of the line's status field when it is exactly two bytes
    // that can be overwritten without touching anything else.
    std::int64_t status_offset = NO_STATUS_FIELD;
};

// Reads the next line and fills the first `fields` fields of `entry`; the
// others are left empty. Nothing at the end of the list.
//
// CRs are dropped, a byte 0x1A ends the list, and the fields are the runs
// of bytes between the delimiters "," and LF: a run of delimiters counts
// as one. Of a line longer than LINE_LIMIT the first LINE_LIMIT bytes are
// the entry and the rest of it is passed over, so that one line of the
// file stays one entry.
inline std::optional<LineRead> read_entry(ListFile& file, WordEntry& entry, int fields);

// read_entry from the next line to the end of the list, for the displays,
// which want every entry and nothing else: `each(view)` is called for every
// entry until it gives false, with its fields where they lie, and `entry`
// holds those of a line that had to be read elsewhere. A read_entry after
// it goes on from the line after the last entry given.
template <typename Each> void for_each_entry(ListFile& file, WordEntry& entry, int fields, Each each);

// The same with the vectors given (vectors.h): a display's loop runs in
// vectors::with_widest, with this inside it.
template <typename Vectors, typename Each>
void for_each_entry(Vectors vectors, ListFile& file, WordEntry& entry, int fields, Each each);

// Inside read_entry: a line lying whole in the buffer is read where it lies
// (whole_line.h); any other, and any line that the end of the buffer cuts,
// here, byte by byte.
std::optional<LineRead> read_general_line(ListFile& file, WordEntry& entry, int fields);

enum class Rewrite {
    Saved,        // the new status is in the file
    NotThisLine,  // the line has no two-byte status field; nothing was written
    WriteFailed,  // the write failed; the list now reads as ended
};

// Overwrites the status field of the line just read with `status`, one of
// REMEMBERED and NOT_REMEMBERED. Only those two bytes change: the file
// keeps its length and every other line stays as it was. The bytes are in
// the file when this returns, and the next read_entry reads afresh from the
// line after, reusing nothing read before the write.
Rewrite rewrite_status(ListFile& file, const LineRead& line, std::string_view status);

// Puts every answer written since the last call on the disk, not only in
// the system's cache, so that a power cut keeps it. False if that failed:
// the answers may be lost, and the list reads as ended. A failure is told
// once; the flush is not tried again, as a failed one may have dropped
// the data.
bool sync_list(ListFile& file);

#include "whole_line.h"  // the inline parts of reading, which the displays run once a line

// The fast way: a line that lies whole in the buffer, read there; nothing,
// having taken nothing, for any other.
inline std::optional<LineRead> read_buffered_line(ListFile& file, WordEntry& entry, int fields)
{
    // Taken before the entry is written, which the compiler must otherwise
    // suppose may change them.
    std::size_t pos = file.pos;
    std::int64_t offset = file.buffer_offset + static_cast<std::int64_t>(pos);
    if (pos >= file.len || file.byte_by_byte)
        return std::nullopt;
    whole_line::WholeLine line = whole_line::read_whole_line(vectors::Narrow{}, file.buffer.data() + pos);
    if (line.size == 0)
        return std::nullopt;
    whole_line::copy_fields(file.buffer.data() + pos, line.fields, entry, fields);
    file.pos = pos + line.size;
    return LineRead{line.length, line.status.size == STATUS_WIDTH ? offset + line.status.begin : NO_STATUS_FIELD};
}

inline std::optional<LineRead> read_entry(ListFile& file, WordEntry& entry, int fields)
{
    if (std::optional<LineRead> line = read_buffered_line(file, entry, fields))
        return line;
    return read_general_line(file, entry, fields);
}

template <typename Vectors, typename Each>
void for_each_entry(Vectors vectors, ListFile& file, WordEntry& entry, int fields, Each each)
{
    for (;;) {
        const char* buffer = file.buffer.data();
        const char* end = buffer + (file.byte_by_byte ? file.pos : file.len);
        whole_line::Taken taken = whole_line::take_lines(vectors, buffer + file.pos, end, fields, each);
        file.pos = static_cast<std::size_t>(taken.next - buffer);
        if (taken.stopped || !read_general_line(file, entry, fields) || !each(view_of(entry)))
            return;
    }
}

template <typename Each> void for_each_entry(ListFile& file, WordEntry& entry, int fields, Each each)
{
    vectors::with_widest([&](auto vectors) { for_each_entry(vectors, file, entry, fields, each); });
}
