// The usual line of a list, "number,word,status" and CR LF, read where it
// lies in the buffer with SSE2: the inline part of read_entry and
// for_each_entry. Included by wordlist.h, after what it uses; nothing else
// includes it.
//
// Nearly all of a display's time is spent here, once a line, so the work is
// counted in instructions: no loop, no call, fields cut with masks, and a
// branch only where the answer is the same for nearly every line.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(ZELTA_NO_SIMD)
#define ZELTA_SIMD 1
#include <emmintrin.h>
#endif

#if ZELTA_SIMD
namespace usual_line {

// How many bytes from its start a read of the usual line may touch: the 32
// it looks at, and a field of up to 31 of them copied 32 at a time.
inline constexpr std::size_t REACH = 64;

inline std::uint32_t mask_of(__m128i bytes, char c)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// Where the bytes 0x00 to 0x1F are: CR, LF, 0x1A and NUL among them.
inline std::uint32_t control_mask(__m128i bytes)
{
    __m128i low = _mm_min_epu8(bytes, _mm_set1_epi8(0x1F));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, bytes)));
}

// A field of 1 to 31 bytes into a place of capacity three: one four-byte
// move, cut and zeroed from the NUL on. Tables, not comparisons, give the
// size kept and the mask that keeps it.
inline void copy_small_field(char (&target)[4], std::uint8_t& target_size, const char* field, unsigned size)
{
    static_assert(std::endian::native == std::endian::little);
    static constexpr auto TABLES = [] {
        struct {
            std::uint8_t kept[32];
            std::uint32_t mask[32];
        } tables{};
        for (unsigned n = 0; n < 32; ++n) {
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

// A field of fewer than 32 bytes: 32 bytes kept up to `size` and zeroed
// after, stored in two moves. The mask is the 32 bytes of KEEP_THEN_ZERO
// that begin `size` bytes before its middle.
inline void copy_short_field(char (&target)[WORD_CAPACITY + 1], std::uint8_t& target_size, const char* field,
                             unsigned size)
{
    alignas(64) static constexpr auto KEEP_THEN_ZERO = [] {
        std::array<char, 64> bytes{};
        std::fill_n(bytes.begin(), 32, static_cast<char>(0xFF));
        return bytes;
    }();
    const char* mask = KEEP_THEN_ZERO.data() + 32 - size;
    __m128i low = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)));
    __m128i high = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field + 16)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 16), high);
    target_size = static_cast<std::uint8_t>(size);
}

// What read_usual_line found.
struct UsualLine {
    unsigned size = 0;          // bytes taken, CR LF among them; none for a line that is not the usual one
    unsigned status_begin = 0;  // where among them the status field begins
    unsigned status_size = 0;
};

// The usual line: within 32 bytes, no field empty, and no control byte but
// its CR LF. It is told at one look from where the commas and the control
// bytes of its first 32 bytes are. `start` must have REACH bytes of the
// list after it. Any other line is left for read_general_line, untaken,
// with the entry in no particular state.
[[gnu::always_inline]] inline UsualLine read_usual_line(const char* start, WordEntry& entry, int fields)
{
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16));
    // Bit 31 stands in for a line whose CR is not among the 32 bytes: such
    // a line fails the test below unless its CR is the next byte after all.
    std::uint32_t controls = control_mask(low) | (control_mask(high) | 0x8000) << 16;
    std::uint32_t commas = mask_of(low, FIELD_DELIMITER) | mask_of(high, FIELD_DELIMITER) << 16;
    // The first control byte must be a CR, with an LF after it.
    auto cr = static_cast<unsigned>(__builtin_ctz(controls));
    std::uint16_t crlf;
    std::memcpy(&crlf, start + cr, sizeof crlf);
    if (crlf != ('\r' | '\n' << 8))
        return {};
    commas &= controls ^ (controls - 1);  // those before the CR
    std::uint32_t later = commas & (commas - 1);
    if (later == 0 || (later & (later - 1)) != 0)
        return {};  // not two commas
    auto first = static_cast<unsigned>(__builtin_ctz(commas));
    auto second = static_cast<unsigned>(__builtin_ctz(later));
    if (first == 0 || second == first + 1 || cr == second + 1)
        return {};  // an empty field

    unsigned status_size = cr - second - 1;
    copy_small_field(entry.number, entry.number_size, start, first);
    copy_short_field(entry.word, entry.word_size, start + first + 1, second - first - 1);
    if (fields == ALL_FIELDS)
        copy_small_field(entry.status, entry.status_size, start + second + 1, status_size);
    else {
        entry.status[0] = '\0';
        entry.status_size = 0;
    }
    return {cr + 2, second + 1, status_size};
}

}  // namespace usual_line
#endif
