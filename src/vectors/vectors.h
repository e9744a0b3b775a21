// The processor's vector instructions, as the list reader and the displays
// use them: where the bytes below 0x20 and the bytes equal to one byte are,
// among 64, and 64 bytes copied. Sixteen at a time with SSE2 where the
// processor has it (Narrow); thirty-two with AVX2 (Avx2), built only into
// code for AVX2, which with_widest chooses as the program runs; eight at a
// time in a 64-bit integer elsewhere (Narrow too).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) && !defined(ZELTA_NO_SIMD)
#define ZELTA_SIMD 1
#include <immintrin.h>
#if defined(__GNUC__) && defined(__x86_64__)
#define ZELTA_AVX2 1
#define ZELTA_AVX2_CODE gnu::target("avx2,bmi,bmi2")
#endif
#endif

namespace vectors {

inline constexpr unsigned WIDTH = 64;

// Where, among WIDTH bytes, a bit each.
struct Classes {
    std::uint64_t controls = 0;  // bytes 0x00 to 0x1F
    std::uint64_t matches = 0;   // bytes equal to the one asked for
};

// look(p, byte) classes the WIDTH bytes from p, and copy(to, p) writes
// them at `to`.
struct Narrow {
#if ZELTA_SIMD
    static __m128i load(const char* p)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static std::uint64_t bits(__m128i is)
    {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(is));
    }
    static std::uint64_t controls_16(const char* p)
    {
        return bits(_mm_cmpeq_epi8(_mm_min_epu8(load(p), _mm_set1_epi8(0x1F)), load(p)));
    }
    static std::uint64_t matches_16(const char* p, char byte)
    {
        return bits(_mm_cmpeq_epi8(load(p), _mm_set1_epi8(byte)));
    }
#else
    // Eight bytes in a 64-bit integer, the first lowest whatever the
    // processor's byte order.
    static std::uint64_t eight_at(const char* p)
    {
        std::uint64_t eight;
        std::memcpy(&eight, p, sizeof eight);
        if constexpr (std::endian::native == std::endian::big) {
            std::uint64_t swapped = 0;
            for (unsigned i = 0; i < 8; ++i)
                swapped = swapped << 8 | (eight >> 8 * i & 0xFF);
            eight = swapped;
        }
        return eight;
    }
    // The high bit of each byte of `eight` that is 0. Exact, as no sum
    // carries from one byte into the next.
    static std::uint64_t zero_bytes(std::uint64_t eight)
    {
        constexpr std::uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7F;
        return ~(((eight & LOW_SEVEN) + LOW_SEVEN) | eight | LOW_SEVEN);
    }
    // Those high bits as the low eight bits, the first byte's lowest: the
    // product moves each into the top byte, and no two of its terms meet.
    static std::uint64_t gathered(std::uint64_t high_bits)
    {
        return (high_bits >> 7) * 0x0102040810204080 >> 56;
    }
    // Where, among the 16 bytes from p, are those that `zeroed` makes 0.
    template <typename Zeroed> static std::uint64_t bits_16(const char* p, Zeroed zeroed)
    {
        return gathered(zero_bytes(zeroed(eight_at(p)))) | gathered(zero_bytes(zeroed(eight_at(p + 8)))) << 8;
    }
    static std::uint64_t controls_16(const char* p)
    {
        return bits_16(p, [](std::uint64_t eight) { return eight & 0xE0E0E0E0E0E0E0E0; });  // 0 below 0x20
    }
    static std::uint64_t matches_16(const char* p, char byte)
    {
        std::uint64_t bytes = 0x0101010101010101 * static_cast<unsigned char>(byte);
        return bits_16(p, [bytes](std::uint64_t eight) { return eight ^ bytes; });
    }
#endif

    // Unrolled, as a loop would cost a branch a part.
    template <unsigned... part> static Classes look(const char* p, char byte, std::integer_sequence<unsigned, part...>)
    {
        return {((controls_16(p + 16 * part) << 16 * part) | ...),
                ((matches_16(p + 16 * part, byte) << 16 * part) | ...)};
    }
    static Classes look(const char* p, char byte)
    {
        return look(p, byte, std::make_integer_sequence<unsigned, WIDTH / 16>{});
    }
    static void copy(char* to, const char* p)
    {
        std::memcpy(to, p, WIDTH);
    }
};

#if ZELTA_AVX2
// Plain inline, not forced: a function for AVX2 cannot be forced into one
// that is not, and with_widest builds each whole into its caller.
struct Avx2 : Narrow {
    [[ZELTA_AVX2_CODE]] static __m256i load(const char* p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    [[ZELTA_AVX2_CODE]] static std::uint64_t bits(__m256i is)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(is));
    }
    [[ZELTA_AVX2_CODE]] static Classes look_32(const char* p, char byte)
    {
        __m256i bytes = load(p);
        return {bits(_mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(0x1F)), bytes)),
                bits(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(byte)))};
    }
    [[ZELTA_AVX2_CODE]] static Classes look(const char* p, char byte)
    {
        Classes low = look_32(p, byte);
        Classes high = look_32(p + 32, byte);
        return {low.controls | high.controls << 32, low.matches | high.matches << 32};
    }
    [[ZELTA_AVX2_CODE]] static void copy(char* to, const char* p)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), load(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), load(p + 32));
    }
};

// `body(Avx2{})`, built for AVX2 with everything it calls built into it.
template <typename Body> [[ZELTA_AVX2_CODE, gnu::flatten]] auto run_avx2(Body& body)
{
    return body(Avx2{});
}
#endif

// Calls `body(vectors)` once, with the widest vectors the processor has
// (AVX2 with the bit instructions that come with it, or Narrow), and all it
// calls built into it for them: a loop where each instruction counts.
template <typename Body> auto with_widest(Body body)
{
#if ZELTA_AVX2
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2"))
        return run_avx2(body);
#endif
    return body(Narrow{});
}

}  // namespace vectors
