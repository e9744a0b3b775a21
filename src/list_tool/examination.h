// The examination of a list: each of its lines read by the drill's own
// reader, for what the drill makes of it, and looked at as the bytes it is,
// for what check finds in it. Every command that reads a list reads it
// whole through here, and moves or adds lines only where the examination
// finds nothing in the way.
#pragma once

#include <cstddef>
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

// A line of a list, as it lies in the file, and as the drill reads it.
struct ListLine {
    std::string_view bytes;  // the line and its line break
    WordEntry entry;         // its fields, as the drill takes them
    LineRead read;           // where it lies, for writing a status into it
};

// Each line of a list, and what is found in it.
struct Examination {
    std::vector<Finding> findings;
    std::vector<ListLine> lines;   // those the drill reads, in order
    std::size_t whole_lines = 0;   // of them, those that lie before `rest`
    std::size_t unended_line = 0;  // the last line, when it has no LF
    // What follows the whole lines that the drill reads no line of, from
    // the start of the line of an end mark 0x1A, or CRs alone at the end;
    // it goes back after them, byte for byte, whatever their order.
    std::string_view rest;
    // False when the drill's reader stopped short of what the bytes hold,
    // as after a read error: nothing is to be made of what it read.
    bool read_to_end = true;
};

// The bytes of the list open in `file`, all of them; nothing on a read error.
std::optional<std::string> read_list_bytes(const ListFile& file);
// A line as the drill reads it: its CRs dropped.
std::string without_crs(std::string_view raw);
// Judges each line of the list open in `file`, whose bytes are `bytes`,
// from its first line; `lines` and `rest` point into `bytes`.
Examination examine_list(ListFile& file, std::string_view bytes);
// What is said of a list that a read failed in: nothing is made of it.
inline constexpr const char* NOT_READ_TO_ITS_END = "cannot be read to its end";
// The list open in `file` read whole and examined, or nothing, having said
// so, when it could not be read to its end; `bytes` holds what `lines` and
// `rest` point into. A command that would change the list says so too.
std::optional<Examination> read_whole_list(ListFile& file, const std::string& path, std::string& bytes, bool to_change);

// Why list `path` could not be opened for `access`, in a few words.
std::string why_not_opened(const std::string& path, FileAccess access);
// A finding of list `path` on standard error: by its line, or, of the
// list as a whole, as "zelta-list: path: message".
void report_finding(const std::string& path, const Finding& finding);
