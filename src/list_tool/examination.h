// The examination of a list: each of its lines read by the drill's own
// reader, for what the drill makes of it, and looked at as the bytes it is,
// for what check finds in it. Every command that reads a list reads it
// through here, each byte of the file once, and moves or adds lines only
// where the examination finds nothing in the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "wordlist/wordlist.h"

// The most entries a list is made with: the drill counts every list as 60.
inline constexpr int LIST_ENTRIES_MAX = FIXED_TOTAL;

// What is wrong with a list, or a line of it, or only worth a note.
struct Finding {
    std::size_t line = 0;  // 0: the list as a whole
    std::string message;
    bool note = false;     // the drill does as the learner expects all the same
    bool of_list = false;  // of the list as a whole, though found at a line
};

// A line of a list, as it lies in the file, and as the drill reads it,
// as the examination gives it: `bytes` lie in the list's bytes where the
// examination was given them all, and otherwise only while it is given.
struct ListLine {
    std::string_view bytes;   // the line and its line break
    std::int64_t offset = 0;  // where in the file it begins
    EntryView entry;          // its fields, as the drill takes them, while it is given
    LineRead read;            // where it lies, for writing a status into it
    // Its fields where it is of the usual form (usual_fields), as most are.
    std::optional<LineFields> usual;
};

// What is found of a list as a whole, once each line has been given.
struct Examination {
    std::size_t lines = 0;         // those the drill reads
    std::size_t whole_lines = 0;   // of them, those that lie before the rest
    std::size_t unended_line = 0;  // the last line, when it has no LF
    // Where what follows the whole lines that the drill reads no line of
    // begins: the start of the line of an end mark 0x1A, or CRs alone at
    // the end; the size of the list where there is none. It goes back
    // after them, byte for byte, whatever their order.
    std::int64_t rest = 0;
    std::int64_t size = 0;        // the list's bytes
    std::size_t mark_line = 0;    // the line of the first end mark 0x1A, if there is one
    std::int64_t after_mark = 0;  // the bytes after it
    // False when the list could not be read to its end, or the drill's
    // reader stopped short of what the bytes hold: nothing is to be made
    // of what was read.
    bool read_to_end = true;
};

// What a command asks of the examination: each line the drill reads, in
// order, and each finding as it is made, in order; a command that wants no
// findings gives no `found`, and the lines are not judged.
struct ExaminationCalls {
    std::function<void(const ListLine&)> line;
    std::function<void(Finding&&)> found;
    bool usual = false;  // each line given with its fields where it is of the usual form (always, with `found`)
};

// The bytes of the list open in `file`, all of them; nothing on a read error.
std::optional<std::string> read_list_bytes(const ListFile& file);
// The fields of a line of the usual form, `raw` up to its LF: a number of
// at most three bytes, a word of at most 79 and a status OK or NO, between
// single commas, CR LF after them, and every character one that converts
// to no control (plain_cp932). Nothing for any other line, which may be
// of that form all the same.
std::optional<LineFields> usual_fields(std::string_view raw);
// A line as the drill reads it: its CRs dropped.
std::string without_crs(std::string_view raw);
// Judges each line of the list open in `file`, from its first line, reading
// each byte of it once, through a window that does not grow with the list
// (only with its longest line).
Examination examine_file(const ListFile& file, const ExaminationCalls& calls);
// The same of a list whose bytes, all of them, are `bytes`; the lines given
// lie in them.
Examination examine_bytes(std::string_view bytes, const ExaminationCalls& calls);
// What is said of a list that a read failed in: nothing is made of it.
inline constexpr const char* NOT_READ_TO_ITS_END = "cannot be read to its end";
// Says that list `path` could not be read to its end; a command that would
// change the list says so too.
void refuse_unread(const std::string& path, bool to_change);
// The list open in `file` read whole, its bytes into `bytes`, and examined,
// for a command that changes it; or nothing, having said so (refuse_unread),
// when it could not be read to its end.
std::optional<Examination> read_whole_list(ListFile& file, const std::string& path, std::string& bytes,
                                           const ExaminationCalls& calls);

// Why list `path` could not be opened for `access`, in a few words.
std::string why_not_opened(const std::string& path, FileAccess access);
// A finding of list `path` on standard error: by its line, or, of the
// list as a whole, as "zelta-list: path: message".
void report_finding(const std::string& path, const Finding& finding);
