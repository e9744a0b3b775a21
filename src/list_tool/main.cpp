#include <cstdio>

#include "list_tool.h"

int main(int argc, char** argv)
{
    // Before anything is opened: a standard stream left closed would give
    // its number to the next file opened, a list, and the messages meant
    // for it would go into the list.
    for (int fd : {STDIN_FD, STDOUT_FD, STDERR_FD})
        reopen_if_closed(fd);
    // A Windows console shows the UTF-8 text of the lists only in its UTF-8 code page.
    constexpr unsigned UTF8_CODE_PAGE = 65001;
    unsigned previous = use_console_code_page(UTF8_CODE_PAGE);
    int status = run_list_tool(argc, argv);
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == EXIT_DONE) {
        complain("cannot write standard output");
        status = EXIT_REFUSED;
    }
    restore_console_code_page(previous);
    return status;
}
