// The console: standard input read as whitespace-separated tokens, standard
// output written through one buffer. The menu and every command share it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr std::size_t CONSOLE_BUFFER_SIZE = 64 * 1024;
inline constexpr int END_OF_INPUT = -1;

struct Console {
    int input_fd = 0;
    int output_fd = 1;
    bool input_at_end = false;   // the stream is exhausted or failed: it is never read again
    bool replies_ended = false;  // a prompt found nothing to read; the session is over
    bool output_failed = false;  // a write failed; everything after it is dropped
    bool at_line_start = true;   // the last byte written was a line break
    std::size_t input_pos = 0;   // next unread byte of input_buffer
    std::size_t input_len = 0;   // bytes held in input_buffer
    std::size_t output_len = 0;  // bytes waiting in output_buffer
    std::array<char, CONSOLE_BUFFER_SIZE> input_buffer;
    std::array<char, CONSOLE_BUFFER_SIZE> output_buffer;
};

// Sets up a console on the process's standard input and output.
void open_console(Console& con);

// Input. White space, which separates tokens, is tab, line feed, vertical
// tab, form feed, carriage return and blank; bytes 0x80 and above never
// are, so a token may hold code page 932 text.

// The next input byte without taking it, or END_OF_INPUT. Pending output is
// flushed before any read that might wait, so a prompt is on the screen
// while the learner types.
int peek_byte(Console& con);
void take_byte(Console& con);
// Drops the rest of the current token, up to the next white space.
void skip_token_rest(Console& con);

// Skips white space up to the start of the learner's reply. False when no
// reply can come: input has ended, or output has failed so nobody can see
// the prompt. Either ends the session, and replies_ended records it.
bool await_reply(Console& con);

// Whether the next reply can be read without waiting: a whole token, and
// the white space after it, is already in the buffer, or input has ended.
bool reply_buffered(const Console& con);

// Reads one token and gives its first byte; the rest of the token is read
// and dropped whatever its length. Nothing when await_reply fails.
std::optional<unsigned char> read_token(Console& con);

// Output, through one buffer that is flushed before input is read.

// False if any output was lost, now or earlier.
bool flush_output(Console& con);
void write_text(Console& con, std::string_view text);
// Writes lines formatted straight into the output buffer, where nothing
// is copied twice. `lines(put)` gives each line to `put(format)`, and
// `format(out)` writes it at `out`, at most `room` bytes (at most
// CONSOLE_BUFFER_SIZE), and gives how many it wrote. put gives false once
// output has failed, and nothing more is written. Whole lines join the
// output, and the buffer is handed on when the next might not fit.
template <typename Lines> void write_lines(Console& con, std::size_t room, Lines lines)
{
    auto space = [&]() -> char* {
        if (con.output_buffer.size() - con.output_len < room)
            flush_output(con);
        return con.output_failed ? nullptr : con.output_buffer.data() + con.output_len;
    };
    // Where lines go and where they end: a cursor in a register, where the
    // buffer's length in memory would have to be read back after every
    // byte stored.
    char* out = space();
    const char* last = con.output_buffer.data() + con.output_buffer.size() - room;
    auto commit = [&] {
        auto used = static_cast<std::size_t>(out - (con.output_buffer.data() + con.output_len));
        con.output_len += used;
        con.at_line_start |= used != 0;
    };
    if (out == nullptr)
        return;
    lines([&](auto format) {
        out += format(out);
        if (out > last) {
            commit();
            out = space();
        }
        return out != nullptr;
    });
    if (out != nullptr)
        commit();
}

void write_integer(Console& con, long long value);
// A horizontal rule: `width` hyphens and a line break.
void write_rule(Console& con, std::size_t width);
// Ends the current output line unless it is already ended.
void end_line(Console& con);
