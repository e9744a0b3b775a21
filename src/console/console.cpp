/*
 * Buffers both directions of the console in fixed arrays inside Console. Input functions look at
 * bytes through peek_byte, which refills the input buffer once it is used up, and each refill
 * first flushes pending output. A failed write sets output_failed, which later writes check before
 * doing anything and which makes await_reply end the session.
 */
#include "console.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/platform.h"

void open_console(Console& con)
{
    // In this order: a file opened takes the lowest free number, so each
    // closed stream gets its own number back.
    con.input_fd = STDIN_FD;
    con.output_fd = STDOUT_FD;
    // A stream that had to be reopened counts as already ended for input, and as already failed
    // for output.
    con.input_at_end = reopen_if_closed(STDIN_FD);
    con.output_failed = reopen_if_closed(STDOUT_FD);
    reopen_if_closed(STDERR_FD);
}

static bool is_space(int byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

static void refill_input(Console& con)
{
    flush_output(con);
    con.input_pos = 0;
    con.input_len = 0;
    std::int64_t n = read_some(con.input_fd, con.input_buffer.data(), con.input_buffer.size());
    if (n <= 0)
        con.input_at_end = true;  // a terminal's end of input is not read twice
    else
        con.input_len = static_cast<std::size_t>(n);
}

int peek_byte(Console& con)
{
    if (con.input_pos == con.input_len) {
        if (con.input_at_end)
            return END_OF_INPUT;
        refill_input(con);
        if (con.input_len == 0)
            return END_OF_INPUT;
    }
    // The cast keeps byte 0xFF at 255; as a signed char it would be -1, the same as END_OF_INPUT.
    return static_cast<unsigned char>(con.input_buffer[con.input_pos]);
}

void take_byte(Console& con)
{
    // Does not refill, so a byte has to be peeked first; with nothing buffered this does nothing.
    if (con.input_pos < con.input_len)
        ++con.input_pos;
}

// Takes bytes while they are (or are not) white space, a buffer at a time.
static void skip_while_space(Console& con, bool space)
{
    while (peek_byte(con) != END_OF_INPUT) {
        // Scans the buffer directly; peek_byte in the outer loop is needed only to refill it
        // between runs.
        while (con.input_pos < con.input_len) {
            if (is_space(static_cast<unsigned char>(con.input_buffer[con.input_pos])) != space)
                return;
            ++con.input_pos;
        }
    }
}

void skip_token_rest(Console& con)
{
    skip_while_space(con, false);
}

bool await_reply(Console& con)
{
    skip_while_space(con, true);
    // Checked after the skip: its read flushed the prompt, which may have failed.
    if (!con.output_failed && peek_byte(con) != END_OF_INPUT)
        return true;
    con.replies_ended = true;
    return false;
}

bool reply_buffered(const Console& con)
{
    if (con.input_at_end)
        return true;
    std::size_t i = con.input_pos;
    while (i < con.input_len && is_space(static_cast<unsigned char>(con.input_buffer[i])))
        ++i;
    // Only white space is buffered, so the next token would need a read.
    if (i == con.input_len)
        return false;
    while (i < con.input_len && !is_space(static_cast<unsigned char>(con.input_buffer[i])))
        ++i;
    // A token that touches the end of the buffer may go on in the next read: "ab" gives false, "ab
    // " true.
    return i < con.input_len;
}

std::optional<unsigned char> read_token(Console& con)
{
    if (!await_reply(con))
        return std::nullopt;
    auto first = static_cast<unsigned char>(peek_byte(con));
    take_byte(con);
    skip_token_rest(con);
    return first;
}

void write_text(Console& con, std::string_view text)
{
    if (text.empty() || con.output_failed)
        return;
    std::size_t room = con.output_buffer.size() - con.output_len;
    // With 65,000 bytes waiting, room is 536, so a 600-byte text flushes first and is then copied
    // to the start. Flushing before a direct write also keeps the output in order.
    if (text.size() > room && !flush_output(con))
        return;
    if (text.size() > con.output_buffer.size()) {
        if (!write_all(con.output_fd, text.data(), text.size()))
            con.output_failed = true;
    } else {
        std::memcpy(con.output_buffer.data() + con.output_len, text.data(), text.size());
        con.output_len += text.size();
    }
    con.at_line_start = text.back() == '\n';
}

void write_integer(Console& con, long long value)
{
    // The longest 64-bit value, with its sign, takes 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    write_text(con, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void write_rule(Console& con, std::size_t width)
{
    write_text(con, std::string(width, '-'));
    write_text(con, "\n");
}

void end_line(Console& con)
{
    if (!con.at_line_start)
        write_text(con, "\n");
}

bool flush_output(Console& con)
{
    if (con.output_len > 0 && !con.output_failed && !write_all(con.output_fd, con.output_buffer.data(), con.output_len))
        con.output_failed = true;
    // Cleared even after a failure: the lost bytes are not retried, and the buffer has room again.
    con.output_len = 0;
    return !con.output_failed;
}
