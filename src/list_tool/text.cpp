// What the commands write, and how text from a list is shown.
#include "text.h"

#include <algorithm>
#include <cerrno>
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

bool write_output(std::string_view bytes)
{
    if (write_text(TextStream::Output, bytes) && flush_text(TextStream::Output))
        return true;
    complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return false;
}
