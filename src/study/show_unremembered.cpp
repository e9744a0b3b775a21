#include "listing.h"
#include "messages/messages.h"
#include "study.h"

// Only "N" counts here; a status that is neither OK nor NO is passed over.
constexpr auto not_yet_remembered = [](const EntryView& entry) { return marked_not_remembered(entry.status); };

void show_unremembered(Console& con, const std::string& path, WordEntry& entry)
{
    ListFile file;
    if (!open_list(file, path, FileAccess::Read))
        write_text(con, LIST_NOT_OPENED);  // and on, as for a list without lines
    write_text(con, "\n");
    write_text(con, UNREMEMBERED_HEADING);
    write_text(con, "\n");
    write_framed_entries<ALL_FIELDS>(con, file, entry, not_yet_remembered);
}
