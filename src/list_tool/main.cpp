#include <cstdio>
#include <string>
#include <vector>

#include "list_tool.h"

int main(int argc, char** argv)
{
    // A Windows console shows the UTF-8 text of the lists only in its UTF-8 code page.
    constexpr unsigned UTF8_CODE_PAGE = 65001;
    unsigned previous = use_console_code_page(UTF8_CODE_PAGE);
    std::vector<std::string> arguments = program_arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int status = run_list_tool(static_cast<int>(arguments.size()), pointers.data());
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == EXIT_DONE) {
        complain("cannot write standard output");
        status = EXIT_REFUSED;
    }
    restore_console_code_page(previous);
    return status;
}
