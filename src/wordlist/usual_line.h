// A line lying whole in the buffer, "number,word,status" and its line
// break, read where it lies: the fast way of read_entry and for_each_entry,
// with SSE2 where the processor has it. Included by wordlist.h, after what
// it uses; nothing else includes it.
//
// Nearly all of a display's time is spent here, once a line, so the work is
// counted in instructions: with SSE2 no loop and no call, fields cut with
// masks, and a branch only where the answer is the same for most lines in
// a row. Without it the bytes are looked at one by one, to the same end.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) && !defined(ZELTA_NO_SIMD)
#define ZELTA_SIMD 1
#include <emmintrin.h>
#endif

namespace usual_line {

// A line is looked at in its first SHORT_LOOK bytes, which hold nearly
// every line of a learner's list, so that which look a line needs is a
// branch that seldom goes the other way; and a longer one in its first
// LONG_LOOK, which hold the longest line the drill reads whole and its CR LF.
inline constexpr unsigned SHORT_LOOK = 64;
inline constexpr unsigned LONG_LOOK = 112;
static_assert(LONG_LOOK >= LINE_LIMIT + 1 && LONG_LOOK % 16 == 0 && LONG_LOOK <= 128);

// Reading a line touches what it looks at, and the word's whole place
// copied from as far in as a word begins: all within LINE_REACH.
static_assert(LINE_REACH >= LONG_LOOK + 1 && LINE_REACH >= LINE_LIMIT + sizeof(WordEntry::word));

// The moves that copy the fields are as wide as their places.
static_assert(sizeof(WordEntry::number) == 4 && sizeof(WordEntry::status) == 4);
static_assert(sizeof(WordEntry::word) == 5 * 16);

// Where some bytes are, among the first LONG_LOOK of a line: a bit each.
struct Bits {
    std::uint64_t low = 0;   // bytes 0 to 63
    std::uint64_t high = 0;  // bytes 64 and on
};

inline unsigned lowest(Bits bits)
{
    return bits.low != 0 ? static_cast<unsigned>(std::countr_zero(bits.low))
                         : 64 + static_cast<unsigned>(std::countr_zero(bits.high));
}

inline Bits without_lowest(Bits bits)
{
    if (bits.low != 0)
        bits.low &= bits.low - 1;
    else
        bits.high &= bits.high - 1;
    return bits;
}

// Those before byte `end`, which is below 128.
inline Bits before(Bits bits, unsigned end)
{
    if (end < 64)
        return {bits.low & ((std::uint64_t{1} << end) - 1), 0};
    return {bits.low, bits.high & ((std::uint64_t{1} << (end - 64)) - 1)};
}

inline bool none(Bits bits)
{
    return (bits.low | bits.high) == 0;
}

// The same, where the line ends within the first 64 bytes: one word.
inline unsigned lowest(std::uint64_t bits)
{
    return static_cast<unsigned>(std::countr_zero(bits));
}

inline std::uint64_t without_lowest(std::uint64_t bits)
{
    return bits & (bits - 1);
}

inline std::uint64_t before(std::uint64_t bits, unsigned end)
{
    return bits & ((std::uint64_t{1} << end) - 1);
}

inline bool none(std::uint64_t bits)
{
    return bits == 0;
}

#if ZELTA_SIMD
// Of sixteen bytes: where the commas are, and where the bytes 0x00 to 0x1F
// (CR, LF, 0x1A and NUL among them).
inline std::uint64_t commas_of(__m128i bytes)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(FIELD_DELIMITER))));
}

inline std::uint64_t controls_of(__m128i bytes)
{
    __m128i low = _mm_min_epu8(bytes, _mm_set1_epi8(0x1F));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, bytes)));
}

inline __m128i load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// Where the commas and the bytes 0x00 to 0x1F are (CR, LF, 0x1A and NUL
// among them): in the first SHORT_LOOK bytes, where most lines end, and
// for a line that goes on past them, in the rest of LONG_LOOK.
struct Look {
    std::uint64_t controls = 0;
    std::uint64_t commas = 0;
};

// The `parts` sixteen-byte parts from `p`, a bit a byte.
template <unsigned parts> [[gnu::always_inline]] inline Look look_at(const char* p)
{
    Look look;
#if ZELTA_SIMD
    [&]<unsigned... i>(std::integer_sequence<unsigned, i...>)
    {
        ((look.controls |= controls_of(load(p + 16 * i)) << 16 * i), ...);
        ((look.commas |= commas_of(load(p + 16 * i)) << 16 * i), ...);
    }
    (std::make_integer_sequence<unsigned, parts>{});
#else
    for (unsigned i = 0; i < 16 * parts; ++i) {
        look.controls |= std::uint64_t{static_cast<unsigned char>(p[i]) < 0x20} << i;
        look.commas |= std::uint64_t{p[i] == FIELD_DELIMITER} << i;
    }
#endif
    return look;
}

// A field of up to 127 bytes into a place of capacity three: one four-byte
// move, cut and zeroed from the NUL on. Tables, not comparisons, give the
// size kept and the mask that keeps it.
inline void copy_small_field(char (&target)[4], std::uint8_t& target_size, const char* field, unsigned size)
{
    static_assert(std::endian::native == std::endian::little);
    static constexpr auto TABLES = [] {
        struct {
            std::uint8_t kept[128];
            std::uint32_t mask[128];
        } tables{};
        for (unsigned n = 0; n < 128; ++n) {
            tables.kept[n] = static_cast<std::uint8_t>(std::min(n, 3u));
            tables.mask[n] = (std::uint32_t{1} << 8 * tables.kept[n]) - 1;
        }
        return tables;
    }();
    std::uint32_t bytes;
    std::memcpy(&bytes, field, sizeof bytes);
    bytes &= TABLES.mask[size];
    std::memcpy(target, &bytes, sizeof bytes);
    target_size = TABLES.kept[size];
}

// The word, cut to its capacity: the place's `moves` sixteen-byte parts,
// kept up to the word's end and zeroed after, the mask taken from where
// KEEP_THEN_ZERO turns from keeping to zeroing.
// The place is written in stores as wide as the reads that show it, for a
// narrow store inside a wide read stalls the processor until it is done.
template <unsigned moves> inline void copy_word(char (&target)[WORD_CAPACITY + 1], const char* field, unsigned kept)
{
#if ZELTA_SIMD
    alignas(64) static constexpr auto KEEP_THEN_ZERO = [] {
        std::array<char, 2 * sizeof(WordEntry::word)> bytes{};
        std::fill_n(bytes.begin(), sizeof(WordEntry::word), static_cast<char>(0xFF));
        return bytes;
    }();
    const char* mask = KEEP_THEN_ZERO.data() + sizeof(WordEntry::word) - kept;
    // Unrolled: a loop would cost a branch a move.
    [&]<unsigned... i>(std::integer_sequence<unsigned, i...>)
    {
        (_mm_storeu_si128(reinterpret_cast<__m128i*>(target + 16 * i),
                          _mm_and_si128(load(field + 16 * i), load(mask + 16 * i))),
         ...);
    }
    (std::make_integer_sequence<unsigned, moves>{});
#else
    std::memcpy(target, field, kept);
    target[kept] = '\0';
#endif
}

// What read_usual_line found.
struct UsualLine {
    unsigned size = 0;          // bytes taken, the line break among them; none for a line left to the slow way
    unsigned length = 0;        // the line as read_entry counts it: up to and with its LF, CRs not counted
    unsigned status_begin = 0;  // where among them the status field begins
    unsigned status_size = 0;
};

// The fields of a line whose line break is at `end`, with the commas of
// `commas` before it, copied in `moves` moves of the word: as one word of
// bits for a line within SHORT_LOOK, as two for a longer one.
template <unsigned moves, typename Mask>
[[gnu::always_inline]] inline UsualLine read_fields(const char* start, std::size_t available, unsigned end, Mask commas,
                                                    WordEntry& entry, int fields)
{
    // The tests are joined with & rather than &&, for one branch instead of
    // one each. The line break is LF, or CR before an LF; two commas, no
    // more, no fewer (a count of bits would be a call where the processor
    // has no instruction for it); and no field empty.
    unsigned lf = end + (start[end] == '\r' ? 1 : 0);
    commas = before(commas, end);
    Mask after_first = without_lowest(commas);
    unsigned first = lowest(commas);
    unsigned second = lowest(after_first);
    unsigned two_commas = unsigned{!none(after_first)} & unsigned{none(without_lowest(after_first))};
    unsigned no_empty_field = unsigned{first != 0} & unsigned{second != first + 1} & unsigned{end != second + 1};
    unsigned line_break = unsigned{start[lf] == '\n'} & unsigned{lf < available} & unsigned{end < LINE_LIMIT};
    if ((line_break & two_commas & no_empty_field) == 0)
        return {};

    unsigned status_size = end - second - 1;
    unsigned kept = std::min(second - first - 1, static_cast<unsigned>(WORD_CAPACITY));
    copy_small_field(entry.number, entry.number_size, start, first);
    copy_word<moves>(entry.word, start + first + 1, kept);
    entry.word_size = static_cast<std::uint8_t>(kept);
    if (fields == ALL_FIELDS)
        copy_small_field(entry.status, entry.status_size, start + second + 1, status_size);
    else {
        entry.status[0] = '\0';
        entry.status_size = 0;
    }
    return {lf + 1, end + 1, second + 1, status_size};
}

// A line that read_usual_line takes: three fields, none empty, between two
// commas, then LF or CR LF, with no other byte below 0x20 and at most 98
// bytes before the line break, which lies within the `available` bytes
// from `start`. The buffer must hold LINE_REACH bytes after `start`, of the
// list or not. Any other line is left untaken, with the entry in no
// particular state, for the byte-by-byte way.
[[gnu::always_inline]] inline UsualLine read_usual_line(const char* start, std::size_t available, WordEntry& entry,
                                                        int fields)
{
    Look near = look_at<SHORT_LOOK / 16>(start);
    if (near.controls != 0) [[likely]]
        return read_fields<SHORT_LOOK / 16>(start, available, lowest(near.controls), near.commas, entry, fields);
    // Bit 48 of the far bytes stands for a line that goes on past them all.
    static_assert(SHORT_LOOK == 64 && LONG_LOOK - SHORT_LOOK == 48);
    Look far = look_at<(LONG_LOOK - SHORT_LOOK) / 16>(start + SHORT_LOOK);
    Bits controls{0, far.controls | std::uint64_t{1} << 48};
    return read_fields<sizeof(WordEntry::word) / 16>(start, available, lowest(controls), Bits{near.commas, far.commas},
                                                     entry, fields);
}

}  // namespace usual_line
