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
    // Read and held to the bytes whole before any status is written: a
    // read that fails half way must not leave half a list reset.
    std::string bytes;
    std::optional<Examination> examination = read_whole_list(file, path, bytes, true);
    if (!examination)
        return EXIT_REFUSED;
    int status = EXIT_DONE;
    for (std::size_t i = 0; i < examination->lines.size(); ++i) {
        const ListLine& line = examination->lines[i];
        std::size_t line_number = i + 1;
        if (std::string_view(line.entry.status, line.entry.status_size) == NOT_REMEMBERED)
            continue;
        switch (rewrite_status(file, line.read, NOT_REMEMBERED)) {
        case Rewrite::Saved:
            break;
        case Rewrite::NotThisLine:
            report_line(path, line_number, "no two-letter status to set, so the line is left as it is");
            status = EXIT_REFUSED;
            break;
        case Rewrite::WriteFailed:
            report_line(path, line_number, "cannot be written; the lines before it are reset");
            sync_file(file.fd);  // those lines, at least
            return EXIT_REFUSED;
        }
    }
    if (!sync_file(file.fd)) {
        complain(path + ": cannot be flushed to the disk; some statuses may not be reset");
        return EXIT_REFUSED;
    }
    return status;
}
