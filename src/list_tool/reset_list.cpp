// reset N: every status of a list set to "NO" in place, as a test of the
// whole list answered N would leave it, so that the learner starts afresh.
#include "list_tool.h"
#include "wordlist/wordlist.h"

int reset_list(int list)
{
    std::string path = list_path(list);
    ListFile file;
    if (!open_list(file, path, ListAccess::ReadWrite)) {
        complain(path + ": " + why_not_opened(path, ListAccess::ReadWrite));
        return EXIT_REFUSED;
    }
    int status = EXIT_DONE;
    WordEntry entry;
    std::size_t line_number = 0;
    while (std::optional<LineRead> line = read_entry(file, entry, ALL_FIELDS)) {
        ++line_number;
        if (std::string_view(entry.status, entry.status_size) == NOT_REMEMBERED)
            continue;
        switch (rewrite_status(file, *line, NOT_REMEMBERED)) {
        case Rewrite::Saved:
            break;
        case Rewrite::NotThisLine:
            report_line(path, line_number, "no two-letter status to set, so the line is left as it is");
            status = EXIT_REFUSED;
            break;
        case Rewrite::WriteFailed:
            report_line(path, line_number, "cannot be written; the lines before it are reset");
            return EXIT_REFUSED;
        }
    }
    if (!sync_list(file)) {
        complain(path + ": cannot be flushed to the disk");
        return EXIT_REFUSED;
    }
    return status;
}
