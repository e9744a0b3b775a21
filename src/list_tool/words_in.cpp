// How words come into a list, for new, add and edit alike: a text read
// whole, from a file or standard input, and each word checked and put in
// the code page 932 that the list holds, so that every line the list gets
// is one the drill reads back as that word and can save an answer into.
#include "words.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text.h"

namespace {

// "U+20AC", and the character itself where it can be shown.
std::string named(Character c, std::string_view text)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.code));
    return is_control(c.code) ? code : std::string(code) + " " + quoted(text.substr(0, c.size));
}

// Why a word of valid UTF-8 can have no place in a list, if it cannot;
// `word` begins `offset` bytes into the word as given.
std::string unwritable_character(std::string_view word, std::size_t offset)
{
    for (std::string_view rest = word; !rest.empty();) {
        Character c = first_character(rest);
        if (c.size == 0)
            return "is not valid UTF-8: the byte " + hex_byte(rest[0]) + " at byte " +
                   std::to_string(offset + word.size() - rest.size() + 1) + " is no character";
        if (is_control(c.code))
            return "holds a control character, " + named(c, rest);
        if (c.code == static_cast<char32_t>(FIELD_DELIMITER))
            return "holds a comma, which ends a field in a list";
        rest.remove_prefix(c.size);
    }
    return "";
}

// Why no code page 932 form stands for the character at the front of
// `text`: the converter has none, or only one that reads back as another.
std::string missing_form(std::string_view text)
{
    Character c = first_character(text);
    std::string_view character = text.substr(0, c.size);
    std::size_t failed_at = 0;
    std::optional<std::string> form = convert_text(character, Encoding::Utf8, Encoding::Cp932, failed_at);
    std::optional<std::string> back =
        form ? convert_text(*form, Encoding::Cp932, Encoding::Utf8, failed_at) : std::nullopt;
    if (back == character)
        return "";
    std::string why = "holds " + named(c, text) + ", which has no code page 932 form";
    if (back && !back->empty())
        why += " (code page 932 has " + named(first_character(*back), *back) + " in its place)";
    return why;
}

}  // namespace

Input read_input(const std::optional<std::string>& path)
{
    Input input;
    bool from_stdin = !path;
    std::FILE* file = from_stdin ? stdin : std::fopen(path->c_str(), "rb");
    if (file == nullptr) {
        input.error = std::strerror(errno);
        return input;
    }
    if (from_stdin) {
        read_input_as_bytes();
        // Else a learner who forgot FILE sees nothing happen.
        if (const char* keys = terminal_input_end_keys())
            complain(std::string("reading the words from the terminal, one a line; ") + keys + " ends them");
    }
    input.text.resize(INPUT_MAX + 1);
    std::size_t size = std::fread(input.text.data(), 1, input.text.size(), file);
    if (std::ferror(file))
        input.error = std::strerror(errno);
    input.text.resize(size);
    if (size > INPUT_MAX) {
        input.too_long = true;
        input.text.resize(input.text.rfind('\n') + 1);  // only whole lines
    }
    if (!from_stdin)
        std::fclose(file);
    return input;
}

std::string input_name(const std::optional<std::string>& path)
{
    return path.value_or("<stdin>");
}

void refuse_too_long(const std::string& name)
{
    complain(name + " goes on past " + std::to_string(INPUT_MAX >> 20) + " MiB, far more than lists of words");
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

ListWord list_word(std::string_view given, Encoding encoding)
{
    std::string utf8(given);
    std::size_t failed_at = 0;
    if (encoding == Encoding::Cp932) {
        // Through Unicode, so that the list holds the form that the same
        // word given as UTF-8 would get.
        std::optional<std::string> decoded = convert_text(given, Encoding::Cp932, Encoding::Utf8, failed_at);
        if (!decoded)
            return {"", "is not valid code page 932: the byte " + hex_byte(given[failed_at]) + " at byte " +
                            std::to_string(failed_at + 1) + " begins no character"};
        utf8 = *decoded;
    }
    std::string_view word = without_blanks(utf8);
    if (word.empty())
        return {"", "", true};
    if (std::string why = unwritable_character(word, static_cast<std::size_t>(word.data() - utf8.data())); !why.empty())
        return {"", why};
    std::optional<std::string> cp932 = convert_text(word, Encoding::Utf8, Encoding::Cp932, failed_at);
    std::optional<std::string> back =
        cp932 ? convert_text(*cp932, Encoding::Cp932, Encoding::Utf8, failed_at) : std::nullopt;
    if (back != word) {
        // The first character that does not come back as itself.
        for (std::string_view rest = word; !rest.empty(); rest.remove_prefix(first_character(rest).size))
            if (std::string why = missing_form(rest); !why.empty())
                return {"", why};
        return {"", "cannot be written in code page 932"};
    }
    if (cp932->size() > WORD_CAPACITY)
        return {"", "is " + std::to_string(cp932->size()) + " bytes in code page 932, and the drill holds at most " +
                        std::to_string(WORD_CAPACITY)};
    return {*cp932, ""};
}

std::string shown_word(std::string_view given, Encoding encoding)
{
    return encoding == Encoding::Cp932 ? shown_text(given) : printable(given);
}
