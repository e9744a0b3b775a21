// The file named by the argument written to standard output through
// zelta-list's text writer a byte at a time, so that every character of
// more than one byte is cut short by a write: what shows must be the
// characters all the same, and what goes to a file the bytes.
#include <string>

#include "platform/platform.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int fd = open_existing_file(argv[1], FileAccess::Read);
    if (fd < 0)
        return 2;
    std::string text;
    char buffer[4096];
    for (std::int64_t got; (got = read_some(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close_file(fd);
    for (char byte : text)
        if (!write_text(TextStream::Output, std::string_view(&byte, 1)))
            return 1;
    return flush_text(TextStream::Output) ? 0 : 1;
}
