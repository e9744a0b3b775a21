#include "list_tool.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    // Before anything is opened: a standard stream left closed would give
    // its number to the next file opened, a list, and the messages meant
    // for it would go into the list.
    for (int fd : {STDIN_FD, STDOUT_FD, STDERR_FD})
        reopen_if_closed(fd);
    // The console's code page is left as it is: zelta-list gives a Windows
    // console its characters themselves, and the drill sets code page 932
    // for its own text when the drill command starts it.
    return run_list_tool(argc, argv);
}
