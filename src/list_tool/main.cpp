#include "list_tool.h"

int main(int argc, char** argv)
{
    // The console's code page is left as it is: zelta-list gives a Windows
    // console its characters themselves, and the drill sets code page 932
    // for its own text when the drill command starts it.
    int status = run_list_tool(argc, argv);
    if (!flush_text(TextStream::Output) && status == EXIT_DONE) {
        complain("cannot write standard output");
        status = EXIT_REFUSED;
    }
    return status;
}
