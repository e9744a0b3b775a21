// How zelta-list writes: the pieces its messages are made of, text from a
// list made printable, and its one writer, through which all its text goes
// to standard output and standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "wordlist/wordlist.h"

// One character of UTF-8 text: its code point and how many bytes it
// takes, or no bytes where they are not a valid character.
struct Character {
    char32_t code = 0;
    std::size_t size = 0;
};
Character first_character(std::string_view utf8);

// C0 and C1 controls, DEL among them.
bool is_control(char32_t code);
// "0x1A".
std::string hex_byte(char byte);

// UTF-8 text as it can be shown on a terminal: a control character, or a
// byte that is no character, is shown as \xNN.
std::string printable(std::string_view utf8);
// Code page 932 text from a list, as printable UTF-8: each byte of what is
// no character of code page 932 (a byte, or a lead byte and the byte after
// it that the code page maps to nothing) is shown as \xNN.
std::string shown_text(std::string_view cp932);
// Whether every character of code page 932 text `cp932` converts to UTF-8,
// and to no control character: told at once for most text, from what the
// system's converter made of each character when first met. False also
// where that is not known, for the one who asks to convert it himself.
bool plain_cp932(std::string_view cp932);
// "a", "a and b", "a, b and c"; with `last` " or ", "a, b or c".
std::string listed(const std::vector<std::string>& items, std::string_view last = " and ");
// "numbered 3", "numbered 3 and 4", "numbered 3 to 6".
std::string numbered(int first, int last);
// "the status "X" is neither OK nor NO", of a status shown as `shown`.
std::string not_a_status(std::string_view shown);
// `text` between double quotes.
std::string quoted(std::string_view text);
// A piece of a line or a word, shown as printable gives it, between double
// quotes: at most QUOTED_MAX characters of it (a \xNN counting as one),
// and where there is more, a word that the rest is cut. Any word that a
// list holds, and one a byte too long for it, is quoted whole.
inline constexpr std::size_t QUOTED_MAX = WORD_CAPACITY + 1;
std::string quoted_piece(std::string_view shown);

// "zelta-list: " and `message` on standard error.
void complain(std::string_view message);
// "path:line: message" on standard error, in the form editors jump to.
void report_line(std::string_view path, std::size_t line, std::string_view message);
// Writes `bytes` to standard output; false, having said so, if it failed.
// Everything zelta-list writes goes through it or write_errors, as the
// platform has text (write_text): on a Windows console, as characters.
bool write_output(std::string_view bytes);
// The same of `pieces`, one after another.
bool write_output(const std::vector<std::string>& pieces);
// Writes `text` to standard error as it is, after what came before on
// standard output.
void write_errors(std::string_view text);
