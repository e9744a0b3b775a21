#include <utility>

#include "messages/messages.h"
#include "messages/share.h"
#include "study.h"
#include "vectors/vectors.h"
#include "wordlist/each_entry.h"

static void write_count(Console& con, std::string_view label, long long count)
{
    write_text(con, label);
    write_integer(con, count);
    write_text(con, COUNT_END);
}

// "%.1f": the share of remembered words out of FIXED_TOTAL, in percent.
static void write_share(Console& con, long long remembered)
{
    char digits[32];
    write_text(con, SHARE_BEFORE);
    write_text(con, format_share(digits, remembered, FIXED_TOTAL));
    write_text(con, SHARE_AFTER);
}

void show_ratio(Console& con, const std::string& path, WordEntry& entry)
{
    ListFile file;
    if (!open_list(file, path, FileAccess::Read)) {
        // Not "0 of 60": that would pass a missing list off as a result.
        write_text(con, LIST_NOT_OPENED);
        return;
    }
    auto [entries, remembered] = vectors::with_widest([&](auto vectors) {
        long long lines = 0;
        long long ok = 0;
        for_each_entry(vectors, file, entry, ALL_FIELDS, [&](const EntryView& read) {
            // Counted without a branch: statuses follow no pattern to predict.
            ok += marked_remembered(read.status);
            ++lines;
            return true;
        });
        return std::pair{lines, ok};
    });
    long long not_remembered = entries - remembered;  // every status but one beginning with "O"
    write_rule(con, RATIO_RULE_WIDTH);
    write_text(con, "\n");
    write_count(con, TOTAL_LABEL, FIXED_TOTAL);
    write_count(con, REMEMBERED_LABEL, remembered);
    write_count(con, NOT_REMEMBERED_LABEL, not_remembered);
    write_text(con, "\n");
    write_share(con, remembered);
    write_text(con, "\n");
    write_rule(con, RATIO_RULE_WIDTH);
}
