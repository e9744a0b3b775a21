#include "list_tool.h"
#include <string_view>

#include "platform/platform.h"

// Said where a standard stream is closed and the null device cannot take its place.
constexpr std::string_view STREAM_LEFT_CLOSED =
    "zelta-list: a standard stream is closed, and this system has no null device to put in its place, so nothing "
    "is done: start zelta-list with its standard input, output and error open\n";

int main(int argc, char** argv)
{
    // Before anything is opened: a standard stream left closed would give
    // its number to the next file opened, a list, and the messages meant
    // for it would go into the list.
    for (int fd : {STDIN_FD, STDOUT_FD, STDERR_FD})
        reopen_if_closed(fd);
    // Where one stays closed, nothing is opened at all.
    constexpr int EXIT_STREAM_CLOSED = 2;
    for (int fd : {STDIN_FD, STDOUT_FD, STDERR_FD}) {
        if (is_open(fd))
            continue;
        if (fd != STDERR_FD && is_open(STDERR_FD))
            write_all(STDERR_FD, STREAM_LEFT_CLOSED.data(), STREAM_LEFT_CLOSED.size());
        return EXIT_STREAM_CLOSED;
    }
    // The console's code page is left as it is: zelta-list gives a Windows
    // console its characters themselves, and the drill sets code page 932
    // for its own text when the drill command starts it.
    return run_list_tool(argc, argv);
}
