// What the commands write, and how text from a list is shown.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "list_tool.h"
#include "messages/cp932.h"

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

std::string printable(std::string_view utf8)
{
    std::string shown;
    while (!utf8.empty()) {
        Character c = first_character(utf8);
        if (c.size == 0 || is_control(c.code)) {
            // Each byte of it, so that no terminal takes it for a command.
            std::size_t size = c.size == 0 ? 1 : c.size;
            for (char byte : utf8.substr(0, size))
                shown += "\\x" + hex_byte(byte).substr(2);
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
        shown += "\\x" + hex_byte(cp932[failed_at]).substr(2);
        cp932.remove_prefix(failed_at + 1);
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

bool is_blank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view without_blanks(std::string_view text)
{
    constexpr std::string_view IDEOGRAPHIC_SPACE = "\u3000";
    for (;;) {
        if (text.starts_with(' ') || text.starts_with('\t'))
            text.remove_prefix(1);
        else if (text.starts_with(IDEOGRAPHIC_SPACE))
            text.remove_prefix(IDEOGRAPHIC_SPACE.size());
        else if (text.ends_with(' ') || text.ends_with('\t'))
            text.remove_suffix(1);
        else if (text.ends_with(IDEOGRAPHIC_SPACE))
            text.remove_suffix(IDEOGRAPHIC_SPACE.size());
        else
            return text;
    }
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

void report_finding(const std::string& path, const Finding& finding)
{
    if (finding.line == 0)
        complain(path + ": " + finding.message);
    else
        report_line(path, finding.line, finding.message);
}

bool write_output(std::string_view bytes)
{
    if (write_text(TextStream::Output, bytes) && flush_text(TextStream::Output))
        return true;
    complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return false;
}

std::string why_not_opened(const std::string& path, ListAccess access)
{
    switch (file_kind(path.c_str())) {
    case FileKind::Missing:
        return "no such list";
    case FileKind::Other:
        return "not a regular file";
    case FileKind::Regular:
        break;
    }
    return access == ListAccess::ReadWrite ? "cannot be written" : "cannot be read";
}
