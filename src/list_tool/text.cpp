// What the commands write, and how text from a list is shown.
#include "text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "messages/cp932.h"
#include "platform/platform.h"

Character first_character(std::string_view text)
{
    Utf8Character c = first_utf8_character(text);
    return {c.code, c.size};
}

bool is_control(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

std::string hex_byte(char byte)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(byte));
    return hex;
}

// Each byte of `bytes` as \xNN.
static std::string escaped(std::string_view bytes)
{
    std::string shown;
    for (char byte : bytes)
        shown += "\\x" + hex_byte(byte).substr(2);
    return shown;
}

std::string printable(std::string_view utf8)
{
    std::string shown;
    while (!utf8.empty()) {
        Character c = first_character(utf8);
        if (c.size == 0 || is_control(c.code)) {
            // Each byte of it, so that no terminal takes it for a command.
            std::size_t size = c.size == 0 ? 1 : c.size;
            shown += escaped(utf8.substr(0, size));
            utf8.remove_prefix(size);
        } else {
            shown += utf8.substr(0, c.size);
            utf8.remove_prefix(c.size);
        }
    }
    return shown;
}

std::string shown_text(std::string_view cp932)
{
    std::string shown;
    while (!cp932.empty()) {
        std::size_t failed_at = 0;
        if (std::optional<std::string> whole = convert_text(cp932, Encoding::Cp932, Encoding::Utf8, failed_at)) {
            shown += printable(*whole);
            break;
        }
        std::size_t ignored = 0;
        shown +=
            printable(convert_text(cp932.substr(0, failed_at), Encoding::Cp932, Encoding::Utf8, ignored).value_or(""));
        std::size_t size = cp932_character_size(cp932.substr(failed_at));
        shown += escaped(cp932.substr(failed_at, size));
        cp932.remove_prefix(failed_at + size);
    }
    return shown;
}

namespace {

// What the converter makes of a character of code page 932, as far as
// plain_cp932 has asked it.
enum class Made : std::uint8_t { Other, Plain };

// Of each character, by its first byte and, for a pair, its second; the
// characters of one byte at row 0, which no lead byte is. A row is asked
// of the converter when a character of it is first met.
struct MadeOf {
    std::array<std::array<Made, 256>, 256> rows = {};
    std::array<bool, 256> asked = {};
};

// Whether `utf8` is `count` characters, none of them a control.
bool plain_characters(std::string_view utf8, std::size_t count)
{
    for (; count > 0 && !utf8.empty(); --count) {
        Character c = first_character(utf8);
        if (c.size == 0 || is_control(c.code))
            return false;
        utf8.remove_prefix(c.size);
    }
    return count == 0 && utf8.empty();
}

// Asks the converter about the characters of `row`, each `size` bytes
// (1 or 2) from its second byte on, as `characters` has them in turn: a
// run converted at a time, a character that fails ending a run.
void ask_converter(std::array<Made, 256>& row, const std::string& characters, std::size_t size)
{
    std::size_t count = characters.size() / size;
    auto second = [&](std::size_t i) { return static_cast<unsigned char>(characters[i * size + size - 1]); };
    for (std::size_t first = 0; first < count;) {
        std::string_view run = std::string_view(characters).substr(first * size);
        std::size_t failed_at = 0;
        std::optional<std::string> made = convert_text(run, Encoding::Cp932, Encoding::Utf8, failed_at);
        std::size_t converted = made ? count - first : failed_at / size;
        if (!made && converted > 0)
            made = convert_text(run.substr(0, converted * size), Encoding::Cp932, Encoding::Utf8, failed_at);
        Made verdict = made && plain_characters(*made, converted) ? Made::Plain : Made::Other;
        for (std::size_t i = first; i < first + converted; ++i)
            row[second(i)] = verdict;
        if (first + converted < count)
            row[second(first + converted)] = Made::Other;
        first += converted + 1;
    }
}

// The row of characters whose first byte is `lead`, or of those of one
// byte for 0, asked of the converter once.
const std::array<Made, 256>& row_of(MadeOf& made, unsigned char lead)
{
    std::array<Made, 256>& row = made.rows[lead];
    if (made.asked[lead])
        return row;
    made.asked[lead] = true;
    row.fill(Made::Other);
    std::string characters;
    for (unsigned byte = 0x20; byte <= 0xFC; ++byte) {
        auto c = static_cast<char>(byte);
        // Of one byte, those that lead no pair; of two, those whose second byte is one.
        std::string character = lead == 0 ? std::string{c, '@'} : std::string{static_cast<char>(lead), c};
        std::size_t size = cp932_character_size(character);
        if (byte != 0x7F && size == (lead == 0 ? 1 : 2))
            characters += character.substr(0, size);
    }
    ask_converter(row, characters, lead == 0 ? 1 : 2);
    return row;
}

// Whether the eight bytes from `bytes` are all from 0x20 to 0x7E, the
// plain characters that code page 932 shares with ASCII: looked at at
// once, as most of a list's words are English.
bool plain_ascii_8(const char* bytes)
{
    constexpr std::uint64_t ONES = 0x0101010101010101;
    constexpr std::uint64_t HIGH = 0x8080808080808080;
    std::uint64_t x = 0;
    std::memcpy(&x, bytes, sizeof x);
    auto any_below = [](std::uint64_t v, std::uint64_t n) { return (v - ONES * n) & ~v & HIGH; };
    return ((x & HIGH) | any_below(x, 0x20) | any_below(x ^ (ONES * 0x7F), 1)) == 0;
}

}  // namespace

bool plain_cp932(std::string_view cp932)
{
    static MadeOf made = {};
    for (std::size_t at = 0; at < cp932.size();) {
        if (cp932.size() - at >= 8 && plain_ascii_8(cp932.data() + at)) {
            at += 8;
            continue;
        }
        auto first = static_cast<unsigned char>(cp932[at]);
        if (first < 0x80) {
            if (first < 0x20 || first == 0x7F)
                return false;
            ++at;
            continue;
        }
        std::size_t size = cp932_character_size(cp932.substr(at));
        unsigned char lead = size == 2 ? first : 0;
        auto last = static_cast<unsigned char>(cp932[at + size - 1]);
        if (row_of(made, lead)[last] != Made::Plain)
            return false;
        at += size;
    }
    return true;
}

std::string quoted(std::string_view text)
{
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

// How many bytes of `shown` its first character takes: \xNN as printable
// writes a byte that is no character, or a character of UTF-8.
static std::size_t shown_character_size(std::string_view shown)
{
    constexpr std::size_t ESCAPE_SIZE = 4;
    auto is_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    if (shown.size() >= ESCAPE_SIZE && shown[0] == '\\' && shown[1] == 'x' && is_hex(shown[2]) && is_hex(shown[3]))
        return ESCAPE_SIZE;
    return std::max<std::size_t>(first_character(shown).size, 1);
}

std::string quoted_piece(std::string_view shown)
{
    std::size_t end = 0;
    for (std::size_t characters = 0; end < shown.size() && characters < QUOTED_MAX; ++characters)
        end += shown_character_size(shown.substr(end));
    if (end >= shown.size())
        return quoted(shown);
    return quoted(shown.substr(0, end)) + " (cut short at " + std::to_string(QUOTED_MAX) + " characters)";
}

std::string not_a_status(std::string_view shown)
{
    return "the status " + quoted_piece(shown) + " is neither " + std::string(REMEMBERED) + " nor " +
           std::string(NOT_REMEMBERED);
}

std::string listed(const std::vector<std::string>& items, std::string_view last)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? std::string(last) : ", ") + items[i];
    return text;
}

std::string numbered(int first, int last)
{
    std::string text = "numbered " + std::to_string(first);
    if (last == first)
        return text;
    return text + (last == first + 1 ? " and " : " to ") + std::to_string(last);
}

void write_errors(std::string_view text)
{
    flush_text(TextStream::Output);  // what came before stays before
    write_text(TextStream::Errors, text);
    flush_text(TextStream::Errors);
}

void complain(std::string_view message)
{
    write_errors("zelta-list: " + std::string(message) + "\n");
}

void report_line(std::string_view path, std::size_t line, std::string_view message)
{
    write_errors(std::string(path) + ":" + std::to_string(line) + ": " + std::string(message) + "\n");
}

// Standard output flushed after `written`, or said to have failed.
static bool flushed(bool written)
{
    if (written && flush_text(TextStream::Output))
        return true;
    complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return false;
}

bool write_output(std::string_view bytes)
{
    return flushed(write_text(TextStream::Output, bytes));
}

bool write_output(const std::vector<std::string>& pieces)
{
    return flushed(std::all_of(pieces.begin(), pieces.end(),
                               [](const std::string& piece) { return write_text(TextStream::Output, piece); }));
}
