// The messages are UTF-8 in the source and code page 932 in the program,
// turned from one into the other as the program compiles, by the language
// itself and by no compiler's option: cp932<u8"..."> is the code page 932
// bytes of a UTF-8 literal, worked out by a consteval function over the
// table below, which holds every character outside ASCII that a message
// uses. Nothing converts at run time.
//
// A message with a character missing from the table does not compile: the
// error names missing_from_CP932_TABLE. Add the character, in code point
// order, with the bytes that the system's converter gives it,
//     printf 'の' | iconv -f UTF-8 -t CP932 | xxd -p
// and the unit tests check every entry against that converter again.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// One character of UTF-8 text: its code point and how many bytes it takes,
// or no bytes where they are not a valid character (cut short, a byte out
// of place, a longer form than needed, a surrogate, or past Unicode's end).
struct Utf8Character {
    char32_t code = 0;
    std::size_t size = 0;
};

// The first character of `text`, for the messages as they compile and for
// zelta-list's text as it runs.
template <typename Char> constexpr Utf8Character first_utf8_character(std::basic_string_view<Char> text)
{
    if (text.empty())
        return {};
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t size = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
    if (size == 0 || size > text.size())
        return {};
    constexpr char32_t LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t code = lead & LEAD_BITS[size];
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        code = code << 6 | (byte(i) & 0x3F);
    }
    if (code < SMALLEST[size] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return {};
    return {code, size};
}

// How many bytes the character at the front of `bytes` takes in code page
// 932: two for a lead byte with a byte after it that may follow one,
// whether or not the code page maps the two to a character, else one (none
// for no bytes). So the Windows console and the system's converters take
// them: a pair with no character is one character that is none, never a
// stray byte and then a character of its own.
constexpr std::size_t cp932_character_size(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    auto lead = static_cast<unsigned char>(bytes[0]);
    bool is_lead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!is_lead || bytes.size() < 2)
        return 1;
    auto trail = static_cast<unsigned char>(bytes[1]);
    return trail >= 0x40 && trail <= 0xFC && trail != 0x7F ? 2 : 1;
}

namespace cp932_detail {

struct Character {
    char32_t code;       // Unicode
    std::uint16_t form;  // code page 932: one byte below 0x100, else two
};

// Sorted by code point.
inline constexpr Character CP932_TABLE[] = {
    {U'…', 0x8163},  {U'≪', 0x81E1},  {U'≫', 0x81E2},  {U'　', 0x8140}, {U'、', 0x8141}, {U'。', 0x8142},
    {U'《', 0x8173}, {U'》', 0x8174}, {U'『', 0x8177}, {U'』', 0x8178}, {U'【', 0x8179}, {U'】', 0x817A},
    {U'あ', 0x82A0}, {U'い', 0x82A2}, {U'う', 0x82A4}, {U'え', 0x82A6}, {U'か', 0x82A9}, {U'が', 0x82AA},
    {U'き', 0x82AB}, {U'く', 0x82AD}, {U'け', 0x82AF}, {U'こ', 0x82B1}, {U'さ', 0x82B3}, {U'し', 0x82B5},
    {U'す', 0x82B7}, {U'せ', 0x82B9}, {U'た', 0x82BD}, {U'だ', 0x82BE}, {U'ち', 0x82BF}, {U'っ', 0x82C1},
    {U'つ', 0x82C2}, {U'て', 0x82C4}, {U'で', 0x82C5}, {U'ど', 0x82C7}, {U'な', 0x82C8}, {U'に', 0x82C9},
    {U'の', 0x82CC}, {U'は', 0x82CD}, {U'ま', 0x82DC}, {U'め', 0x82DF}, {U'ら', 0x82E7}, {U'り', 0x82E8},
    {U'る', 0x82E9}, {U'れ', 0x82EA}, {U'わ', 0x82ED}, {U'を', 0x82F0}, {U'ん', 0x82F1}, {U'ァ', 0x8340},
    {U'イ', 0x8343}, {U'キ', 0x834C}, {U'グ', 0x834F}, {U'ス', 0x8358}, {U'テ', 0x8365}, {U'ト', 0x8367},
    {U'ニ', 0x836A}, {U'フ', 0x8374}, {U'プ', 0x8376}, {U'ミ', 0x837E}, {U'ム', 0x8380}, {U'メ', 0x8381},
    {U'ュ', 0x8385}, {U'ラ', 0x8389}, {U'リ', 0x838A}, {U'ル', 0x838B}, {U'ロ', 0x838D}, {U'ー', 0x815B},
    {U'下', 0x89BA}, {U'了', 0x97B9}, {U'今', 0x8DA1}, {U'何', 0x89BD}, {U'保', 0x95DB}, {U'個', 0x8CC2},
    {U'入', 0x93FC}, {U'全', 0x9153}, {U'八', 0x94AA}, {U'出', 0x8F6F}, {U'割', 0x8A84}, {U'力', 0x97CD},
    {U'単', 0x9250}, {U'収', 0x8EFB}, {U'号', 0x8D86}, {U'合', 0x8D87}, {U'始', 0x8E6E}, {U'存', 0x91B6},
    {U'式', 0x8EAE}, {U'形', 0x8C60}, {U'憶', 0x89AF}, {U'書', 0x8F91}, {U'未', 0x96A2}, {U'標', 0x9557},
    {U'正', 0x90B3}, {U'準', 0x8F80}, {U'番', 0x94D4}, {U'示', 0x8EA6}, {U'答', 0x939A}, {U'終', 0x8F49},
    {U'行', 0x8D73}, {U'表', 0x955C}, {U'覚', 0x8A6F}, {U'記', 0x8B4C}, {U'語', 0x8CEA}, {U'込', 0x8D9E},
    {U'録', 0x985E}, {U'開', 0x8A4A}, {U'％', 0x8193}, {U'１', 0x8250}, {U'２', 0x8251}, {U'３', 0x8252},
    {U'４', 0x8253}, {U'５', 0x8254}, {U'６', 0x8255}, {U'７', 0x8256}, {U'８', 0x8257}, {U'：', 0x8146},
    {U'？', 0x8148}, {U'Ｅ', 0x8264}, {U'Ｌ', 0x826B}, {U'Ｐ', 0x826F}, {U'Ｔ', 0x8273}, {U'Ｕ', 0x8274},
    {U'～', 0x8160},
};

// Called only where a character is not in the table, and never defined
// as constexpr: the compiler stops here, naming it.
void missing_from_CP932_TABLE();
// The same where a message is not valid UTF-8.
void not_UTF8_in_a_message();

constexpr std::uint16_t form_of(char32_t code)
{
    const Character* found = std::lower_bound(std::begin(CP932_TABLE), std::end(CP932_TABLE), code,
                                              [](const Character& c, char32_t wanted) { return c.code < wanted; });
    if (found == std::end(CP932_TABLE) || found->code != code)
        missing_from_CP932_TABLE();
    return found->form;
}

// A UTF-8 literal as a template argument.
template <std::size_t N> struct Utf8Literal {
    char8_t text[N] = {};
    consteval Utf8Literal(const char8_t (&literal)[N]) { std::copy_n(literal, N, text); }
};

// Never longer than the UTF-8: each character takes at most as many bytes.
template <std::size_t N> struct Bytes {
    char bytes[N] = {};
    std::size_t size = 0;
};

template <std::size_t N> consteval Bytes<N> encode(const char8_t (&utf8)[N])
{
    Bytes<N> out;
    for (std::size_t i = 0; i + 1 < N;) {
        Utf8Character c = first_utf8_character(std::u8string_view(utf8 + i, N - 1 - i));
        if (c.size == 0)
            not_UTF8_in_a_message();
        i += c.size;
        std::uint16_t form = c.code < 0x80 ? static_cast<std::uint16_t>(c.code) : form_of(c.code);
        if (form > 0xFF)
            out.bytes[out.size++] = static_cast<char>(form >> 8);
        out.bytes[out.size++] = static_cast<char>(form & 0xFF);
    }
    return out;
}

template <Utf8Literal S> inline constexpr auto ENCODED = encode(S.text);

}  // namespace cp932_detail

// The code page 932 bytes of a UTF-8 literal.
template <cp932_detail::Utf8Literal S>
inline constexpr std::string_view cp932{cp932_detail::ENCODED<S>.bytes, cp932_detail::ENCODED<S>.size};

// The table, for the tests that check it.
inline constexpr std::span<const cp932_detail::Character> CP932_TABLE_ENTRIES = cp932_detail::CP932_TABLE;
