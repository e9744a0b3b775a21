// Every code of code page 932 through this platform's converter, a line
// each: the code in hex, the Unicode character it reads as, and the code
// that character is written back as; "-" where the code is no character.
// Run on each platform, the tables hold the converters to each other.
#include <cstdio>
#include <string>

#include "list_tool/text.h"
#include "platform/platform.h"

namespace {

bool is_lead(unsigned byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool is_trail(unsigned byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

std::string hex(std::string_view bytes)
{
    std::string text;
    for (unsigned char byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

void write_code(std::string_view code)
{
    std::string line = hex(code) + " ";
    std::size_t failed_at = 0;
    std::optional<std::string> utf8 = convert_text(code, Encoding::Cp932, Encoding::Utf8, failed_at);
    Character c = utf8 && !utf8->empty() ? first_character(*utf8) : Character{};
    if (c.size == 0 || c.size != utf8->size()) {
        line += "-";
    } else {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c.code));
        std::optional<std::string> back = convert_text(*utf8, Encoding::Utf8, Encoding::Cp932, failed_at);
        line += std::string(name) + " " + (back ? hex(*back) : "-");
    }
    std::puts(line.c_str());
}

}  // namespace

int main()
{
    for (unsigned first = 0; first <= 0xFF; ++first) {
        std::string code(1, static_cast<char>(first));
        if (!is_lead(first)) {
            write_code(code);
            continue;
        }
        for (unsigned second = 0x40; second <= 0xFC; ++second) {
            if (is_trail(second))
                write_code(code + static_cast<char>(second));
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
