// The rule of the fields of a line, and the fast way of reading one: where
// it lies whole in the buffer. Included by wordlist.h, after what it uses;
// nothing else includes it.
//
// Nearly all of a display's time is spent here, once a line, so the work is
// counted in instructions: no loop and no call, fields found and cut with
// masks, and a branch only where the answer is the same for most lines in
// a row.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vectors/vectors.h"

namespace whole_line {

// A line is looked at in its first 64 bytes, which hold nearly every line
// of a learner's list, so that a branch on it seldom goes the other way;
// and, if it goes on, in the 64 after them.
inline constexpr unsigned LOOK = vectors::WIDTH;
static_assert(LINE_LIMIT + 1 <= 2 * LOOK);

// Reading a line touches the bytes it looks at and the one after, and
// copies a field as wide as its place in the entry from as far in as where
// a field that the line lacks is found (2 * LOOK): all within LINE_REACH.
static_assert(LINE_REACH >= 2 * LOOK + sizeof(WordEntry::word));

// The moves that copy the fields are as wide as their places.
static_assert(sizeof(WordEntry::number) == 4 && sizeof(WordEntry::status) == 4);
static_assert(sizeof(WordEntry::word) == LOOK + 16);

// Where some bytes are among the first 64 of a line, a bit each; and the
// same among the first 128. lowest() is the place of the lowest bit, or
// one past the last place when there is none.
struct Word {
    std::uint64_t bits = 0;

    unsigned lowest() const { return static_cast<unsigned>(std::countr_zero(bits)); }
    Word without_lowest() const { return {bits & (bits - 1)}; }
    Word before(unsigned end) const { return {bits & ((std::uint64_t{1} << end) - 1)}; }  // end below 64
    Word moved_on() const { return {bits << 1}; }  // each bit to the place of the byte after
    Word operator~() const { return {~bits}; }
    Word operator&(Word other) const { return {bits & other.bits}; }
};

struct Words {
    Word low;   // bytes 0 to 63
    Word high;  // bytes 64 to 127

    unsigned lowest() const { return low.bits != 0 ? low.lowest() : 64 + high.lowest(); }
    Words without_lowest() const
    {
        return low.bits != 0 ? Words{low.without_lowest(), high} : Words{{}, high.without_lowest()};
    }
    Words before(unsigned end) const
    {
        return end < 64 ? Words{low.before(end), {}} : Words{low, high.before(end - 64)};
    }
    Words moved_on() const { return {low.moved_on(), {high.bits << 1 | low.bits >> 63}}; }
    Words operator~() const { return {~low, ~high}; }
    Words operator&(Words other) const { return {low & other.low, high & other.high}; }
};

// Where the commas and the bytes 0x00 to 0x1F (CR, LF, 0x1A and NUL among
// them) are among 64 bytes.
struct Look {
    Word controls;
    Word commas;
};

// The controls and commas among the 64 bytes from `p`.
template <typename Vectors> [[gnu::always_inline]] inline Look look_at(Vectors, const char* p)
{
    vectors::Classes classes = Vectors::look(p, FIELD_DELIMITER);
    return {{classes.controls}, {classes.matches}};
}

// A field into a place of capacity three: one four-byte move, cut and
// zeroed from the NUL on.
inline void copy_small_field(char (&target)[4], std::uint8_t& target_size, const char* field, unsigned size)
{
    static_assert(std::endian::native == std::endian::little);
    unsigned kept = std::min(size, 3u);
    std::uint32_t bytes;
    std::memcpy(&bytes, field, sizeof bytes);
    bytes &= (std::uint32_t{1} << 8 * kept) - 1;
    target_size = static_cast<std::uint8_t>(kept);
    std::memcpy(target, &bytes, sizeof bytes);
}

// The word, cut to its capacity: its place kept up to the word's end and
// zeroed after, the mask taken from where KEEP_THEN_ZERO (aligned, so that
// no read of it crosses a page) turns from keeping to zeroing. The last 16
// bytes of the place only for a line longer than a look, which can need them.
template <typename Vectors, bool long_line>
[[gnu::always_inline]] inline void copy_word(char (&target)[WORD_CAPACITY + 1], const char* field, unsigned kept)
{
    alignas(256) static constexpr auto KEEP_THEN_ZERO = [] {
        std::array<char, 2 * sizeof(WordEntry::word)> bytes{};
        std::fill_n(bytes.begin(), sizeof(WordEntry::word), static_cast<char>(0xFF));
        return bytes;
    }();
    const char* keep = KEEP_THEN_ZERO.data() + sizeof(WordEntry::word) - kept;
    Vectors::keep(target, field, keep);
    if constexpr (long_line)
        Vectors::keep_16(target + LOOK, field + LOOK, keep + LOOK);
}

// Where a field lies among the bytes of its line.
struct Field {
    unsigned begin = 0;
    unsigned size = 0;
};

// The rule of the fields, for both ways of reading a line: they are the
// runs of bytes between commas among the first `end` bytes of `line`, a run
// of commas counting as one, so that no field is empty. The first three are
// copied into `entry`, each cut to its place, a field the line lacks left
// empty, and the status only when `fields` asks for it. `commas` marks the
// commas; the line's place reaches LINE_REACH bytes. Gives where the status
// field lies, of no size where the line was `cut` at the limit and the
// status reaches the cut: it might have gone on.
template <typename Vectors, typename Mask>
[[gnu::always_inline]] inline Field split_fields(Vectors, const char* line, unsigned end, bool cut, Mask commas,
                                                 WordEntry& entry, int fields)
{
    // A bit at the first byte of each field and one at the byte after its
    // last: the first of each bound the next field. Once none is left both
    // are past the line, and the field is empty.
    Mask in_field = (~commas).before(end);
    Mask starts = in_field & ~in_field.moved_on();
    Mask ends = in_field.moved_on() & ~in_field;
    auto next_field = [&] {
        Field field{starts.lowest(), ends.lowest() - starts.lowest()};
        starts = starts.without_lowest();
        ends = ends.without_lowest();
        return field;
    };
    Field number = next_field();
    copy_small_field(entry.number, entry.number_size, line + number.begin, number.size);
    Field word = next_field();
    unsigned kept = std::min(word.size, static_cast<unsigned>(WORD_CAPACITY));
    copy_word<Vectors, std::is_same_v<Mask, Words>>(entry.word, line + word.begin, kept);
    entry.word_size = static_cast<std::uint8_t>(kept);
    Field status = next_field();
    if (fields == ALL_FIELDS)
        copy_small_field(entry.status, entry.status_size, line + status.begin, status.size);
    else {
        entry.status[0] = '\0';
        entry.status_size = 0;
    }
    if (cut && status.begin + status.size == end)
        status.size = 0;
    return status;
}

// The commas among the first 128 bytes of `line`.
inline Words commas_in(const char* line)
{
    return {look_at(vectors::Narrow{}, line).commas, look_at(vectors::Narrow{}, line + LOOK).commas};
}

struct WholeLine {        // what read_whole_line found
    unsigned size = 0;    // bytes taken, the line break among them; none for a line left to the slow way
    unsigned length = 0;  // the line as read_entry counts it: up to and with its LF, CRs not counted
    Field status;
};

// The line whose first byte below 0x20 is at `end`, with the commas of
// `commas` before it: taken when that byte begins its line break, LF or CR
// LF, whose LF is at `lf`, within the look. The tests are joined with &
// rather than &&, for one branch instead of one each.
template <typename Vectors, typename Mask>
[[gnu::always_inline]] inline WholeLine take_line(Vectors vectors, const char* start, unsigned end, unsigned lf,
                                                  Mask commas, WordEntry& entry, int fields)
{
    unsigned line_break = unsigned{start[lf] == '\n'} & (unsigned{lf == end} | unsigned{start[end] == '\r'});
    if ((line_break & unsigned{end < 2 * LOOK}) == 0)
        return {};
    if constexpr (std::is_same_v<Mask, Word>) {  // within the limit
        return {lf + 1, end + 1, split_fields(vectors, start, end, false, commas, entry, fields)};
    } else {  // of a line past the limit, the first LINE_LIMIT bytes are the entry
        unsigned kept = std::min(end, static_cast<unsigned>(LINE_LIMIT));
        return {lf + 1, kept + unsigned{end < LINE_LIMIT},
                split_fields(vectors, start, kept, end >= LINE_LIMIT, commas, entry, fields)};
    }
}

// The fast way: a line that lies whole in the data from `start`, which a
// NUL follows to end the look at a line it cuts, its line break (LF or CR
// LF) within the first 128 bytes and no other byte below 0x20 before it,
// split where it lies; the buffer holds LINE_REACH bytes after `start`. Any
// other line is left to the slow way, with the entry in no state to use.
template <typename Vectors>
[[gnu::always_inline]] inline WholeLine read_whole_line(Vectors vectors, const char* start, WordEntry& entry,
                                                        int fields)
{
    Look near = look_at(vectors, start);
    // A line whose break begins within the first 63 bytes, so that a CR LF
    // lies whole in the look.
    if ((near.controls.bits << 1) != 0) [[likely]] {
        // Where the next line begins waits on where this one's LF is, and
        // so does every line after: the LF is taken to follow at once when
        // the next byte below 0x20 does, which a bit shows sooner than the
        // byte itself could, and take_line makes sure of it.
        unsigned end = near.controls.lowest();
        unsigned lf = end + static_cast<unsigned>(near.controls.bits >> end >> 1 & 1);
        return take_line(vectors, start, end, lf, near.commas, entry, fields);
    }
    Look far = look_at(vectors, start + LOOK);
    unsigned end = Words{near.controls, far.controls}.lowest();
    unsigned lf = end + (start[end] == '\r' ? 1 : 0);
    return take_line(vectors, start, end, lf, Words{near.commas, far.commas}, entry, fields);
}

// Lines from `next` while each lies whole before `end`, given to
// `each(entry)` until it gives false: where the lines taken end, and
// whether `each` asked for no more. Where the next line begins is kept in
// a register, not stored and read back.
struct Taken {
    const char* next;
    bool stopped;
};

template <typename Vectors, typename Each>
[[gnu::always_inline]] inline Taken take_lines(Vectors vectors, const char* next, const char* end, WordEntry& entry,
                                               int fields, Each& each)
{
    while (next < end) {
        unsigned size = read_whole_line(vectors, next, entry, fields).size;
        if (size == 0)
            break;
        next += size;
        if (!each(entry))
            return {next, true};
    }
    return {next, false};
}

}  // namespace whole_line
