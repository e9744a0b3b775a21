// edit N: the list as export writes it, in the learner's own editor, and
// the list made again of what comes back, as new --force makes it. The
// list is not held while the editor runs, so that a test can go on
// meanwhile; a list that changed by then is left as it is. The edited
// text is never lost: whatever keeps it from the list, it stays in its
// file, and the message names it.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "change.h"
#include "commands.h"
#include "examination.h"
#include "platform/platform.h"
#include "text.h"
#include "wordlist/wordlist.h"
#include "words.h"

namespace {

// The list as the text was made from it.
struct Original {
    std::string bytes;
    std::string text;
};

// List `list` and its text, or nothing, having said why, where its text
// would not give it back.
std::optional<Original> read_original(int list)
{
    std::string path = list_path(list);
    // Refused now, what the claim would refuse after the editing.
    if (!may_change(path))
        return std::nullopt;
    ListFile file;
    if (!open_list(file, path, FileAccess::Read)) {
        complain(path + ": " + why_not_opened(path, FileAccess::Read));
        return std::nullopt;
    }
    Original original;
    ListText text;
    std::optional<Examination> examination = read_whole_list(file, path, original.bytes, making_text(text, list));
    if (!examination)
        return std::nullopt;
    end_text(text, *examination);
    if (text.findings.empty()) {
        for (const std::string& piece : text.text)
            original.text += piece;
        return original;
    }
    for (const Finding& finding : text.findings)
        report_finding(path, finding);
    // A list without words has nothing for check to mend, but room for add.
    if (text.text.empty())
        complain(path + " is left as it is: it holds no word to edit; 'zelta-list add " + std::to_string(list) +
                 " WORD...' puts words into it");
    else
        complain(path + " is left as it is: its text would not give back the lines named above; 'zelta-list check " +
                 std::to_string(list) + "' says what to mend");
    return std::nullopt;
}

// VISUAL, then EDITOR, then the platform's usual editor.
std::string chosen_editor()
{
    for (const char* variable : {"VISUAL", "EDITOR"})
        if (std::string editor = environment_value(variable); !editor.empty())
            return editor;
    return usual_editor();
}

// How the editor ended.
enum class Edited {
    Well,     // with exit status 0
    Failed,   // otherwise, or it did not start
    Unknown,  // it started, and may not have ended
};

// Runs the editor on the text, and says why where it did not end well.
Edited edited(const std::string& editor, const TextFile& file)
{
    std::string error;
    int status = run_editor(editor, file.name, error);
    if (status == 0)
        return Edited::Well;
    // The shell's status for a command it could not find or run.
    constexpr int NOT_FOUND = 127;
    constexpr int NOT_RUN = 126;
    std::string what = "the editor " + quoted_piece(printable(editor));
    if (status == EDITOR_END_UNKNOWN) {
        complain(what + " was started, but how it ended cannot be told: " + error);
        return Edited::Unknown;
    }
    if (status == EDITOR_NOT_STARTED)
        complain(what + " could not be started: " + error + "; VISUAL or EDITOR names the editor to use");
    else if (status == NOT_FOUND || status == NOT_RUN)
        complain(what + " could not be started; VISUAL or EDITOR names the editor to use");
    else
        complain(what + " failed, with exit status " + std::to_string(status));
    return Edited::Failed;
}

// What the editor left in the text's file.
struct Left {
    enum { Read, Gone, Unread } outcome = Read;
    std::string text;  // what was read
};

// The text as the editor left it; where it cannot be read whole, having
// said why.
Left read_back(const TextFile& file)
{
    Left left;
    int fd = open_existing_file(file.name.c_str(), FileAccess::Read);
    if (fd < 0) {
        left.outcome = file_kind(file.name.c_str()) == FileKind::Missing ? Left::Gone : Left::Unread;
        if (left.outcome == Left::Unread)
            complain(file.name + ", the edited text, cannot be read");
        return left;
    }
    char buffer[64 * 1024];
    std::int64_t got = 0;
    while (left.text.size() <= INPUT_MAX && (got = read_some(fd, buffer, sizeof buffer)) > 0)
        left.text.append(buffer, static_cast<std::size_t>(got));
    int error = errno;
    close_file(fd);
    if (got < 0) {
        complain(file.name + ", the edited text, cannot be read to its end: " + std::strerror(error));
        left.outcome = Left::Unread;
    } else if (left.text.size() > INPUT_MAX) {
        refuse_too_long(file.name);
        left.outcome = Left::Unread;
    }
    return left;
}

// How a kept text reaches list `list`.
std::string how_to_put(const TextFile& file, int list)
{
    return "'zelta-list new " + std::to_string(list) + " --force " + file.name + "' puts it in place";
}

// Whether the learner, asked on the terminal, will edit the text again.
bool edit_again()
{
    if (!can_ask_learner())
        return false;
    constexpr std::string_view QUESTION = "zelta-list: edit the text again? [Y/n] ";
    write_errors(QUESTION);
    char answer[64];
    if (std::fgets(answer, sizeof answer, stdin) == nullptr)
        return false;
    // The rest of a long answer is no answer to the next question.
    if (std::strchr(answer, '\n') == nullptr)
        for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
        }
    std::string_view given = without_blanks(answer);
    while (given.ends_with('\n') || given.ends_with('\r'))
        given.remove_suffix(1);
    return given.empty() || given.front() == 'y' || given.front() == 'Y';
}

// Says that nothing is written and where the edited text is: `advice`
// says how it reaches the list.
int keep_text(const TextFile& file, int list, const std::string& advice)
{
    complain("nothing written to " + list_path(list) + "; the edited text is kept in " + file.name + ": " + advice);
    return EXIT_REFUSED;
}

// The text removed, once it is of no more use; false, having said so,
// where it stays.
bool remove_text(const TextFile& file)
{
    if (remove_file(file.name.c_str()))
        return true;
    complain(file.name + ", the edited text, cannot be removed; remove it once the cause is mended");
    return false;
}

// List `list` claimed for the change and read again: nothing where it is
// as the text was made from; else, having said why, how the kept text
// reaches the list.
std::optional<std::string> why_not_now(int list, const TextFile& file, const Original& original)
{
    std::string path = list_path(list);
    std::string put = how_to_put(file, list);
    // A test that holds the list may yet save answers into it.
    std::string after_a_look =
        "'zelta-list export " + std::to_string(list) + "' shows the list as it is now, and " + put + " over it";
    if (!claim_for_change(path, false))
        return "once that is done, " + after_a_look;
    ListFile now;
    if (!open_list(now, path, FileAccess::Read)) {
        complain(path + ": " + why_not_opened(path, FileAccess::Read));
        return put + " once the cause is mended";
    }
    std::string bytes;
    if (!read_whole_list(now, path, bytes, {[](const ListLine&) {}, nullptr}))
        return put + " once the cause is mended";
    if (bytes == original.bytes)
        return std::nullopt;
    complain(path + " changed while it was being edited, as when a test saves answers into it");
    return after_a_look;
}

// The list made of the edited text, where it is as the text was made from.
int write_edited(int list, const TextFile& file, const Original& original, const NewLists& made)
{
    if (std::optional<std::string> advice = why_not_now(list, file, original))
        return keep_text(file, list, *advice);
    std::string path = list_path(list);
    Replaced replaced = replace_list(path, made.bytes.front(), true);
    if (replaced == Replaced::Failed)
        return keep_text(file, list, how_to_put(file, list) + " once the cause is mended");
    bool removed = remove_text(file);
    int words = made.words.front();
    if (replaced == Replaced::Done)
        complain(path + " written from the edited text: " + std::to_string(words) + (words == 1 ? " word" : " words") +
                 ", " + numbered(1, words));
    return replaced == Replaced::Done && removed ? EXIT_DONE : EXIT_REFUSED;
}

// What a round of editing came to, the editor having ended as `ended`:
// the exit status, or nothing where the learner edits the text again.
std::optional<int> after_editing(int list, const TextFile& file, const Original& original, Edited ended)
{
    std::string path = list_path(list);
    // An editor that may still be writing the text has it yet.
    if (ended == Edited::Unknown)
        return keep_text(file, list, "once the editor has ended, " + how_to_put(file, list));
    bool ended_well = ended == Edited::Well;
    Left left = read_back(file);
    if (left.outcome == Left::Gone) {
        complain("nothing written to " + path + ", as the editor left no text");
        return EXIT_REFUSED;
    }
    if (left.outcome == Left::Unread)
        return keep_text(file, list, "mend the cause, and " + how_to_put(file, list));
    // An editor that fails leaves what was saved before, an edit
    // of this run or the one the learner was asked to mend.
    if (!ended_well && left.text != file.bytes)
        return keep_text(file, list, "mend it, and " + how_to_put(file, list));
    if (left.text == file.bytes) {
        remove_text(file);
        complain(ended_well ? "the text is unchanged: nothing written to " + path : "nothing written to " + path);
        return ended_well ? EXIT_DONE : EXIT_REFUSED;
    }
    TextRules rules;
    rules.edited = true;
    if (std::optional<NewLists> made = place_words(left.text, rules, file.name, {list, list}))
        return write_edited(list, file, original, *made);
    if (!edit_again())
        return keep_text(file, list, "mend what is named above, and " + how_to_put(file, list));
    return std::nullopt;
}

}  // namespace

int edit_list(int list)
{
    std::optional<Original> original = read_original(list);
    if (!original)
        return EXIT_REFUSED;
    std::string path = list_path(list);
    std::string error;
    std::optional<TextFile> file = make_text_file(path.substr(0, path.rfind('.')) + "-edit-", original->text, error);
    if (!file) {
        complain(path + ": cannot make a new file beside it for its text: " + error);
        return EXIT_REFUSED;
    }
    std::string editor = chosen_editor();
    for (;;)
        if (std::optional<int> status = after_editing(list, *file, *original, edited(editor, *file)))
            return *status;
}
