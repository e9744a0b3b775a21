// export N: a list as UTF-8 text, the word, a tab and the status a line,
// which new takes back as the same list.
#include "list_tool.h"
#include "wordlist/wordlist.h"

int export_list(int list)
{
    std::string path = list_path(list);
    ListFile file;
    if (!open_list(file, path, ListAccess::ReadOnly)) {
        complain(path + ": " + why_not_opened(path, ListAccess::ReadOnly));
        return EXIT_REFUSED;
    }
    // Whole or not at all: part of a list, piped into new, would make a
    // shorter list of it.
    std::string bytes;
    std::optional<Examination> examination = read_whole_list(file, path, bytes, false);
    if (!examination)
        return EXIT_REFUSED;
    std::string text;
    bool faulty = false;
    std::size_t line_number = 0;
    for (const ListLine& line : examination->lines) {
        const WordEntry& entry = line.entry;
        ++line_number;
        std::string fields =
            std::string(entry.word, entry.word_size) + '\t' + std::string(entry.status, entry.status_size);
        std::size_t failed_at = 0;
        std::optional<std::string> utf8 = convert_text(fields, Encoding::Cp932, Encoding::Utf8, failed_at);
        if (!utf8) {
            report_line(path, line_number, "bytes that are not valid code page 932: " + quoted(shown_text(fields)));
            faulty = true;
            continue;
        }
        text += *utf8 + '\n';
    }
    if (faulty) {
        complain("nothing written");
        return EXIT_REFUSED;
    }
    return write_output(text) ? EXIT_DONE : EXIT_REFUSED;
}
