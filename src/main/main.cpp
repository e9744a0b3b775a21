#include "console/console.h"
#include "menu.h"
#include "platform/platform.h"

int main()
{
    // All the program writes is code page 932: a Windows console set to
    // another is set to it while the program runs.
    constexpr unsigned CP932_CODE_PAGE = 932;
    unsigned previous = use_console_code_page(CP932_CODE_PAGE);
    Console con;
    open_console(con);
    int status = run_menu(con);
    restore_console_code_page(previous);
    return status;
}
