// stats: all eight lists, or those of a range, at a glance, each counted
// as P counts it, with its share of 60 as P shows it and a bar of that
// share.
#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "examination.h"
#include "messages/share.h"
#include "platform/platform.h"
#include "text.h"
#include "wordlist/wordlist.h"

namespace {

inline constexpr int BAR_WIDTH = 20;

struct Count {
    long long entries = 0;
    long long remembered = 0;  // status beginning with "O"
};

// The bar: one mark a twentieth of the share, full only when all are
// remembered, and never longer than full.
std::string bar(long long remembered, long long total, bool utf8)
{
    long long marks = std::min<long long>(remembered * BAR_WIDTH / total, BAR_WIDTH);
    std::string_view full = utf8 ? "\u2588" : "#";
    std::string_view empty = utf8 ? "\u2591" : ".";
    std::string drawn;
    for (long long i = 0; i < BAR_WIDTH; ++i)
        drawn += i < marks ? full : empty;
    return drawn;
}

// A row of the table: the list's name, or "all", and then what is said of it.
std::string row(std::string_view name, std::string_view said)
{
    char line[16];
    std::snprintf(line, sizeof line, "%4.*s  ", static_cast<int>(name.size()), name.data());
    return line + std::string(said) + "\n";
}

// The counts of a row, its share of `total` and its bar.
std::string counted(const Count& count, long long total, bool utf8)
{
    char digits[32];
    std::string_view share = format_share(digits, count.remembered, total);
    char line[128];
    std::snprintf(line, sizeof line, "%7lld  %10lld  %5.*s%%  ", count.entries, count.remembered,
                  static_cast<int>(share.size()), share.data());
    return line + bar(count.remembered, total, utf8);
}

// List `path` counted as P counts it; nothing where it cannot be, with
// `why` saying why, and `missing` telling a list that is not there.
std::optional<Count> count_of(const std::string& path, std::string& why, bool& missing)
{
    ListFile file;
    if (!open_list(file, path, FileAccess::Read)) {
        why = why_not_opened(path, FileAccess::Read);
        missing = file_kind(path.c_str()) == FileKind::Missing;
        return std::nullopt;
    }
    Count count;
    Examination examination = examine_file(file, {[&count](const ListLine& line) {
                                                      ++count.entries;
                                                      count.remembered += marked_remembered(line.entry.status);
                                                  },
                                                  nullptr});
    if (!examination.read_to_end) {
        refuse_unread(path, false);
        why = NOT_READ_TO_ITS_END;
        return std::nullopt;
    }
    return count;
}

}  // namespace

int show_stats(ListRange lists)
{
    bool utf8 = output_shows_utf8();
    std::string text = "list  entries  remembered   share\n";
    Count all;
    int counted_lists = 0;
    int status = EXIT_DONE;
    for (int list = lists.first; list <= lists.last; ++list) {
        std::string path = list_path(list);
        std::string why;
        bool missing = false;
        std::optional<Count> count = count_of(path, why, missing);
        if (!count) {
            text += row(std::to_string(list), path + ": " + why);
            if (!missing)
                status = EXIT_REFUSED;
            continue;
        }
        text += row(std::to_string(list), counted(*count, FIXED_TOTAL, utf8));
        all.entries += count->entries;
        all.remembered += count->remembered;
        ++counted_lists;
    }
    // The share of all is of 60 words for every list there is.
    text += row("all", counted(all, FIXED_TOTAL * std::max(counted_lists, 1), utf8));
    if (!write_output(text))
        return EXIT_REFUSED;
    return status;
}
