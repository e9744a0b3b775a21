#include "console/console.h"
#include "menu.h"

int main()
{
    Console con;
    open_console(con);
    return run_menu(con);
}
