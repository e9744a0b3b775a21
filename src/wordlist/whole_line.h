// The rule of the fields of a line, and the way of reading a line that
// lies whole in the buffer: split where it lies, with masks of its bytes.
// Nearly all of a display's time is spent here, so it has no loop and no
// call, and a branch only where most lines in a row go the same way (what
// a line costs, and why: bench/README.md).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vectors/vectors.h"
#include "wordlist.h"

namespace whole_line {

// A line is looked at in its first 64 bytes, which hold nearly every line
// of a learner's list, and only if need be in the 64 after them.
inline constexpr unsigned LOOK = vectors::WIDTH;
static_assert(LINE_LIMIT + 1 <= 2 * LOOK);

// How far past its first byte reading a line may touch the buffer: the
// bytes it looks at, and a field that the line lacks, found past them and
// read as wide as its place in the entry.
inline constexpr std::size_t LINE_REACH = 208;
static_assert(LINE_REACH >= 2 * LOOK + sizeof(WordEntry::word));

// Where some bytes are among the first 64 of a line, a bit each. lowest()
// is the place of the lowest bit, or 64 when there is none;
// past_lowest_run() the place past the run of bits it begins, as the bit
// added carries through the run.
struct Mask64 {
    std::uint64_t bits = 0;

    unsigned lowest() const { return static_cast<unsigned>(std::countr_zero(bits)); }
    unsigned past_lowest_run() const { return static_cast<unsigned>(std::countr_zero(bits + (bits & (0 - bits)))); }
    Mask64 without_lowest() const { return {bits & (bits - 1)}; }
    Mask64 before(unsigned end) const { return {bits & ((std::uint64_t{1} << end) - 1)}; }  // end below 64
    Mask64 moved_on() const { return {bits << 1}; }  // each bit to the place of the byte after
    Mask64 operator~() const { return {~bits}; }
    Mask64 operator&(Mask64 other) const { return {bits & other.bits}; }
};

// The same among the first 128 bytes.
struct Mask128 {
    Mask64 low;   // bytes 0 to 63
    Mask64 high;  // bytes 64 to 127

    unsigned lowest() const { return low.bits != 0 ? low.lowest() : 64 + high.lowest(); }
    Mask128 without_lowest() const
    {
        return low.bits != 0 ? Mask128{low.without_lowest(), high} : Mask128{{}, high.without_lowest()};
    }
    Mask128 before(unsigned end) const
    {
        return end < 64 ? Mask128{low.before(end), {}} : Mask128{low, high.before(end - 64)};
    }
    Mask128 moved_on() const { return {low.moved_on(), {high.bits << 1 | low.bits >> 63}}; }
    Mask128 operator~() const { return {~low, ~high}; }
    Mask128 operator&(Mask128 other) const { return {low & other.low, high & other.high}; }
};

// Where the commas and the bytes 0x00 to 0x1F (CR, LF, 0x1A and NUL among
// them) are among 64 bytes.
struct Look {
    Mask64 controls;
    Mask64 commas;
};

// The controls and commas among the 64 bytes from `p`.
template <typename Vectors> [[gnu::always_inline]] inline Look look_at(Vectors, const char* p)
{
    vectors::Classes classes = Vectors::look(p, FIELD_DELIMITER);
    return {{classes.controls}, {classes.matches}};
}

// Where a field lies among the bytes of its line.
struct Field {
    unsigned begin = 0;
    unsigned size = 0;
};

// The first three fields of a line, as found.
struct Fields {
    Field number, word, status;
};

// The rule of the fields, for every reading of a line: they are the runs
// of bytes between commas among the first `end` bytes of the line, a run
// of commas counting as one, so that no field is empty. `commas` marks the
// commas. A field that the line lacks lies past its end, of no size.
template <typename Mask> [[gnu::always_inline]] inline Fields split_fields(unsigned end, Mask commas)
{
    // A bit where each field begins and one where it has ended; once none
    // is left both are past the line, and the field is empty.
    Mask in_field = (~commas).before(end);
    Mask starts = in_field & ~in_field.moved_on();
    Mask ends = in_field.moved_on() & ~in_field;
    auto next_field = [&] {
        Field field{starts.lowest(), ends.lowest() - starts.lowest()};
        starts = starts.without_lowest();
        ends = ends.without_lowest();
        return field;
    };
    return {next_field(), next_field(), next_field()};  // in that order, as braces have it
}

// A field's size as the entry holds it: cut to the capacity of its place.
inline std::uint8_t kept_size(Field field, std::size_t place)
{
    return static_cast<std::uint8_t>(std::min(field.size, static_cast<unsigned>(place - 1)));
}

// The fields `found` in `line`, into `entry`: each cut to its place and
// ended by a NUL in it (though the field in the line goes on), the rest of
// the place zeroed, and the status only when `fields` asks for it.
inline void copy_fields(const char* line, const Fields& found, WordEntry& entry, FieldSet fields)
{
    auto copy = [line](auto& place, std::uint8_t& size, Field field) {
        size = static_cast<std::uint8_t>(strnlen(line + field.begin, kept_size(field, sizeof place)));
        std::memcpy(place, line + field.begin, size);
        std::memset(place + size, 0, sizeof place - size);
    };
    copy(entry.number, entry.number_size, found.number);
    copy(entry.word, entry.word_size, found.word);
    copy(entry.status, entry.status_size, fields == ALL_FIELDS ? found.status : Field{});
}

// The same fields where they lie in `line`, as for_each_entry gives them:
// the status is there when it begins within the line's `length` bytes.
[[gnu::always_inline]] inline EntryView view_fields(const char* line, const Fields& found, FieldSet fields,
                                                    unsigned length)
{
    static constexpr char NO_FIELD[sizeof(WordEntry::status)] = {};
    bool status = fields == ALL_FIELDS && found.status.begin < length;
    return {line + found.number.begin,
            line + found.word.begin,
            status ? line + found.status.begin : NO_FIELD,
            kept_size(found.number, sizeof(WordEntry::number)),
            kept_size(found.word, sizeof(WordEntry::word)),
            status ? kept_size(found.status, sizeof(WordEntry::status)) : std::uint8_t{0}};
}

// The commas among the first 128 bytes of `line`.
inline Mask128 commas_in(const char* line)
{
    return {look_at(vectors::Narrow{}, line).commas, look_at(vectors::Narrow{}, line + LOOK).commas};
}

// Where the status lies for rewriting: nowhere where the line was `cut` at
// the limit, at `end`, and the status reaches the cut: it might have gone on.
inline Field status_to_rewrite(Field status, bool cut, unsigned end)
{
    return {status.begin, cut && status.begin + status.size == end ? 0 : status.size};
}

struct WholeLine {        // what read_whole_line found
    unsigned size = 0;    // bytes taken, the line break among them; none for a line left to the byte-by-byte way
    unsigned length = 0;  // the line as read_entry counts it: up to and with its LF, CRs not counted
    Fields fields;
    Field status;  // as status_to_rewrite gives it
};

// The line whose first byte below 0x20 is at `end`, with the commas of
// `commas` before it: taken when that byte begins its line break, LF or CR
// LF, whose LF is at `lf`, within the look. The tests are joined with &
// rather than &&, as a branch for each would be taken at random.
template <typename Mask>
[[gnu::always_inline]] inline WholeLine take_line(const char* start, unsigned end, unsigned lf, Mask commas)
{
    unsigned line_break = unsigned{start[lf] == '\n'} & (unsigned{lf == end} | unsigned{start[end] == '\r'});
    if ((line_break & unsigned{end < 2 * LOOK}) == 0)
        return {};
    if constexpr (std::is_same_v<Mask, Mask64>) {  // within the limit
        Fields found = split_fields(end, commas);
        return {lf + 1, end + 1, found, found.status};
    } else {  // of a line past the limit, the first LINE_LIMIT bytes are the entry
        unsigned kept = std::min(end, static_cast<unsigned>(LINE_LIMIT));
        Fields found = split_fields(kept, commas);
        return {lf + 1, kept + unsigned{end < LINE_LIMIT}, found,
                status_to_rewrite(found.status, end >= LINE_LIMIT, kept)};
    }
}

// The line at `start`, split where it lies, if its line break (LF or CR
// LF) is within its first 128 bytes and no other byte below 0x20 comes
// before it; any other is left to the byte-by-byte way. The buffer holds
// LINE_REACH bytes from `start`, and a NUL after the data stops the look
// at a line that the data cuts.
template <typename Vectors> [[gnu::always_inline]] inline WholeLine read_whole_line(Vectors vectors, const char* start)
{
    Look near = look_at(vectors, start);
    // A line whose break begins within the first 63 bytes, so that a CR LF
    // lies whole in the look.
    if ((near.controls.bits << 1) != 0) [[likely]] {
        // The LF is taken to end the run of bytes below 0x20 that begins
        // the break, as every later line waits on where it is: a run of
        // more than two is no break of one line, and take_line makes sure
        // of the rest.
        unsigned end = near.controls.lowest();
        unsigned lf = near.controls.past_lowest_run() - 1;
        return lf - end < 2 ? take_line(start, end, lf, near.commas) : WholeLine{};
    }
    Look far = look_at(vectors, start + LOOK);
    unsigned end = Mask128{near.controls, far.controls}.lowest();
    unsigned lf = end + (start[end] == '\r' ? 1 : 0);
    return take_line(start, end, lf, Mask128{near.commas, far.commas});
}

// Lines from `next` while each lies whole before `end`, given to
// `each(view)` until it gives false: where the lines taken end, and
// whether `each` asked for no more. Where the next line begins is a local,
// so that a store through `each` cannot make it be read back.
struct Taken {
    const char* next;
    bool stopped;
};

template <typename Vectors, typename Each>
[[gnu::always_inline]] inline Taken take_lines(Vectors vectors, const char* next, const char* end, FieldSet fields,
                                               Each& each)
{
    while (next < end) {
        WholeLine line = read_whole_line(vectors, next);
        if (line.size == 0)
            break;
        const char* start = next;
        next += line.size;
        if (!each(view_fields(start, line.fields, fields, line.length)))
            return {next, true};
    }
    return {next, false};
}

}  // namespace whole_line
