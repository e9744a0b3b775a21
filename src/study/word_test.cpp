#include "listing.h"
#include "messages/messages.h"
#include "study.h"

// The learner must never think an answer was kept when it was not.
static void record(Console& con, ListFile& file, const LineRead& line, std::string_view status)
{
    switch (rewrite_status(file, line, status)) {
    case Rewrite::Saved:
        break;
    case Rewrite::NotThisLine:
        write_text(con, ANSWER_NOT_SAVED);
        break;
    case Rewrite::WriteFailed:
        write_text(con, ANSWER_WRITE_FAILED);  // and the list now reads as ended
        break;
    }
}

// The answers given so far go to the disk before the program waits for
// the next one, while the learner reads the word; answers already typed
// ahead are read without waiting, and one flush serves them all.
static bool sync_before_waiting(Console& con, ListFile& file)
{
    if (reply_buffered(con))
        return true;
    flush_output(con);
    if (sync_list(file))
        return true;
    end_line(con);
    write_text(con, ANSWER_WRITE_FAILED);
    return false;
}

// Asks about the entry just read until a usable answer comes, and records
// Y as REMEMBERED and N as NOT_REMEMBERED. False when the test is to end:
// the learner answered E, or no answer can come.
static bool ask_status(Console& con, ListFile& file, const LineRead& line)
{
    for (;;) {
        write_text(con, TEST_QUESTION);
        if (!sync_before_waiting(con, file))
            return false;  // and the list now reads as ended
        std::optional<unsigned char> answer = read_token(con);
        if (!answer)
            return false;
        switch (*answer) {
        case 'Y':
        case 'y':
            record(con, file, line, REMEMBERED);
            return true;
        case 'N':
        case 'n':
            record(con, file, line, NOT_REMEMBERED);
            return true;
        case 'E':
        case 'e':
            return false;  // this entry keeps its old status
        default:
            write_text(con, TEST_INVALID_ANSWER);
        }
    }
}

void run_word_test(Console& con, const std::string& path, WordEntry& entry)
{
    ListFile file;
    if (!open_list(file, path, FileAccess::ReadWrite))
        write_text(con, TEST_NOT_OPENED);  // and on, as for a list without lines
    write_text(con, TEST_START);
    // Always from the first line, whatever the statuses say.
    while (std::optional<LineRead> line = read_entry(file, entry, NUMBER_AND_WORD)) {
        write_text(con, "\n");
        write_entry(con, entry, false);
        if (!ask_status(con, file, *line))
            break;
    }
    // However the test ends, its answers are on the disk when it has.
    if (!sync_list(file))
        write_text(con, ANSWER_WRITE_FAILED);
}
