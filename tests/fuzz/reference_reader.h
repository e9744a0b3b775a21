// A reader of list files written straight from the rule of the format, one
// byte at a time, for the tests to hold the program's reader to. It shares
// nothing with the program's, not even its constants: a fault in what the
// program's ways of reading share would pass unseen by a test that held
// one of them to the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// The format, restated: a line is kept up to and with its LF, at most 99
// bytes once its CRs are dropped; fields are cut to 3, 79 and 3 bytes.
inline constexpr std::size_t LINE_KEPT = 99;
inline constexpr std::size_t NUMBER_ROOM = 3;
inline constexpr std::size_t WORD_ROOM = 79;
inline constexpr std::size_t STATUS_ROOM = 3;
inline constexpr std::int64_t NO_OFFSET = -1;

struct Entry {
    std::string number, word, status;        // as the entry holds them
    std::size_t length = 0;                  // bytes read, up to and with the LF, CRs not counted
    std::int64_t status_offset = NO_OFFSET;  // of a two-byte status lying whole in the file

    bool operator==(const Entry&) const = default;
};

inline void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{\"" << e.number << "\", \"" << e.word << "\", \"" << e.status << "\", " << e.length << ", "
        << e.status_offset << "}";
}

// A field as an entry holds it: cut to its room, and shown only up to a NUL.
inline std::string held(std::string_view field, std::size_t room)
{
    std::string kept(field.substr(0, room));
    return kept.substr(0, kept.find('\0'));
}

// Every entry of the list `file`, with its status when `with_status`.
inline std::vector<Entry> read_list(std::string_view file, bool with_status)
{
    std::vector<Entry> entries;
    std::size_t at = 0;
    bool ended = false;  // a byte 0x1A: nothing after it is read
    while (!ended && at < file.size()) {
        std::string line;                  // the bytes kept, without the LF
        std::vector<std::size_t> offsets;  // where each of them lies in the file
        std::size_t length = 0;
        bool cut = false;  // the line went on past what is kept
        for (; at < file.size(); ++at) {
            char byte = file[at];
            if (byte == '\x1a') {
                ended = true;
                break;
            }
            if (byte == '\r')
                continue;
            if (length == LINE_KEPT) {
                cut = true;  // the rest of the line, up to its LF, is passed over
                if (byte == '\n') {
                    ++at;
                    break;
                }
                continue;
            }
            ++length;
            if (byte == '\n') {
                ++at;
                break;
            }
            line += byte;
            offsets.push_back(at);
        }
        if (length == 0)
            break;

        // The fields: the runs of bytes between commas, none of them empty.
        struct Field {
            std::size_t begin, size;
        };
        std::vector<Field> fields;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == ',') {
                ++i;
                continue;
            }
            std::size_t begin = i;
            while (i < line.size() && line[i] != ',')
                ++i;
            fields.push_back({begin, i - begin});
        }
        auto text = [&](std::size_t n) {
            return n < fields.size() ? std::string_view(line).substr(fields[n].begin, fields[n].size)
                                     : std::string_view();
        };

        Entry entry{held(text(0), NUMBER_ROOM), held(text(1), WORD_ROOM), with_status ? held(text(2), STATUS_ROOM) : "",
                    length, NO_OFFSET};
        // A status can be rewritten in place where it is two bytes side by
        // side in the file, and is known to end there.
        if (fields.size() >= 3 && fields[2].size == 2) {
            std::size_t first = fields[2].begin;
            bool reaches_the_cut = cut && first + 2 == line.size();
            if (!reaches_the_cut && offsets[first + 1] == offsets[first] + 1)
                entry.status_offset = static_cast<std::int64_t>(offsets[first]);
        }
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace reference
