// The eight word lists: their names, the format of their lines, reading a
// list entry by entry and writing one answer back into it in place.
//
// A list is a text file in the working directory. Each line is one entry,
// "number,word,status" and CR LF, where status is "OK" (remembered) or "NO"
// (not yet). Fields are bytes, passed through untouched: words may hold
// code page 932 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

inline constexpr int LIST_COUNT = 8;

// The number of words a list is taken to hold, whatever its file holds:
// the total the ratio report prints and the divisor of its share.
inline constexpr int FIXED_TOTAL = 60;

inline constexpr std::size_t NUMBER_CAPACITY = 3;
inline constexpr std::size_t WORD_CAPACITY = 79;
inline constexpr std::size_t STATUS_CAPACITY = 3;
// Both statuses are two letters wide, so one can replace the other in place.
inline constexpr std::size_t STATUS_WIDTH = 2;
inline constexpr std::string_view REMEMBERED = "OK";
inline constexpr std::string_view NOT_REMEMBERED = "NO";
// Whether `text` is one of the two statuses, as a list's lines are made
// with them, whatever the drill makes of the others.
inline bool is_status(std::string_view text)
{
    return text == REMEMBERED || text == NOT_REMEMBERED;
}

// Separates the fields of a line.
inline constexpr char FIELD_DELIMITER = ',';
// Ends the readable text of a list, as text files have it where the lists
// come from: the mark and everything after it are never read.
inline constexpr char END_MARK = 0x1A;

// A line is taken up to and including its LF, at most this many bytes once
// its CRs are dropped: so at most 98 bytes before the terminator.
inline constexpr std::size_t LINE_LIMIT = 99;

// Which fields read_entry splits into the entry; the status is left empty
// where it is not asked for.
enum class FieldSet { NUMBER_AND_WORD, ALL_FIELDS };
using enum FieldSet;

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

// Only the first byte of a status is looked at. P counts an entry as
// remembered where it is that of REMEMBERED, and every other as not; U
// shows an entry as not yet remembered only where it is that of
// NOT_REMEMBERED. `status` is an entry's or a view's.
inline bool marked_remembered(const char* status)
{
    return status[0] == REMEMBERED[0];
}
inline bool marked_not_remembered(const char* status)
{
    return status[0] == NOT_REMEMBERED[0];
}

bool is_list_number(int number);
// "zelta_list1.txt" to "zelta_list8.txt", in the working directory.
std::string list_path(int number);

// How an open list is read: its buffer and where reading is in it.
struct ListReader;

// An open list, read through a buffer of its own. Closed when it goes out
// of scope; one that failed to open reads as a list without lines.
struct ListFile {
    std::unique_ptr<ListReader> reader;

    ListFile();
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
    ~ListFile();
};

// Opens an existing list, never creating or truncating it. False when it is
// missing, not a regular file, or (for ReadWrite) cannot be written. A list
// open to be written is held for a test (hold_for_test).
bool open_list(ListFile& file, const std::string& path, FileAccess access);
// Where the bytes of a list read otherwise than from its file come from:
// up to `size` of them from `offset` into `into`, as read_list_at gives
// them (how many, 0 at the end, -1 on a read error).
using ListSource = std::function<std::int64_t(char* into, std::size_t size, std::int64_t offset)>;
// Opens for reading a list whose bytes `source` gives, for a command that
// reads the file itself and has the drill's reader read the same bytes.
void open_list_over(ListFile& file, ListSource source);
void close_list(ListFile& file);

inline constexpr std::int64_t NO_STATUS_FIELD = -1;

// Where the line just read lies, for writing an answer into it.
struct LineRead {
    std::size_t length = 0;  // bytes as read: up to and including the LF, CRs not counted
    // File offset of the line's status field when it is exactly two bytes
    // that can be overwritten without touching anything else.
    std::int64_t status_offset = NO_STATUS_FIELD;
};

// Reads the next line and fills the `fields` of `entry`; the others are
// left empty. Nothing at the end of the list.
//
// CRs are dropped, a byte 0x1A ends the list, and the fields are the runs
// of bytes between the delimiters "," and LF: a run of delimiters counts
// as one. Of a line longer than LINE_LIMIT the first LINE_LIMIT bytes are
// the entry and the rest of it is passed over, so that one line of the
// file stays one entry.
std::optional<LineRead> read_entry(ListFile& file, WordEntry& entry, FieldSet fields);

// read_entry with the fields where they lie, as for_each_entry gives them:
// `view` holds them in the list's buffer, or in `entry` for a line that had
// to be read elsewhere, until the next read.
std::optional<LineRead> read_entry_view(ListFile& file, WordEntry& entry, EntryView& view, FieldSet fields);

// read_entry from the next line to the end of the list, for a command that
// wants every entry and nothing else: `each(view)` is called for every
// entry until it gives false, with its fields where they lie, and `entry`
// holds those of a line that had to be read elsewhere. A read_entry after
// it goes on from the line after the last entry given. (The displays have
// it inline, in each_entry.h.)
void for_each_entry(ListFile& file, WordEntry& entry, FieldSet fields,
                    const std::function<bool(const EntryView&)>& each);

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

// Up to `size` of the list's bytes as they lie in the file from `offset`,
// for a command that looks at the file itself: how many, 0 at its end, or
// -1 on a read error.
std::int64_t read_list_at(const ListFile& file, char* into, std::size_t size, std::int64_t offset);

// Overwrites the list's bytes from `offset` with `bytes`, for a command
// that sets many statuses in one write: the file keeps its length where
// `bytes` are the same size as what they cover. Flushed by sync_list, as
// an answer is. False if the write failed; the list then reads as ended.
bool write_list_at(ListFile& file, std::string_view bytes, std::int64_t offset);

// The first three fields of a line of any length, its CRs dropped and
// without its LF, by the rule read_entry splits by; a field that the line
// lacks is empty. Fields are not cut to their capacity here.
struct LineFields {
    std::string_view number, word, status;
};
LineFields split_line(std::string_view line);
