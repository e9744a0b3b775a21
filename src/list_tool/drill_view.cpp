// drill: the drill started in the working folder, with what it writes
// shown in the character set of the learner's locale. The drill writes
// code page 932 whatever the terminal shows, and stays as it is: its output
// comes here through a pipe, as it is written, and goes to the terminal
// through the system's converter, while the learner's keys go from the
// terminal to the drill straight.
#include <algorithm>
#include <cstring>

#include "commands.h"
#include "messages/cp932.h"
#include "platform/platform.h"
#include "text.h"

namespace {

constexpr int EXIT_NO_DRILL = 127;     // as a shell has a command it cannot start
constexpr int EXIT_OUTPUT_FAILED = 2;  // as the drill has it when its own output fails
constexpr int EXIT_DRILL_LOST = 125;   // as env has it when it fails itself, never the drill's own
constexpr const char* DRILL_NAME = "zelta";

constexpr std::size_t READ_SIZE = 64 * 1024;
// Room for what one read shows: a byte of code page 932 is at most three of
// UTF-8 (a half-width katakana), and a byte that is no character one
// replacement character; more than that is written in turns.
constexpr std::size_t SHOWN_SIZE = 3 * READ_SIZE + 64;

struct View {
    LocaleConverter* converter = nullptr;
    char shown[SHOWN_SIZE];
    char* out = shown;  // the end of what is waiting to be written
    bool failed = false;
};

// Writes what is waiting; false once the output has failed.
bool write_shown(View& view)
{
    auto size = static_cast<std::size_t>(view.out - view.shown);
    if (!view.failed && size > 0 && !write_all(STDOUT_FD, view.shown, size))
        view.failed = true;
    view.out = view.shown;
    return !view.failed;
}

// Shows `size` bytes of the drill's output but the start of a character
// that their end cuts short, and gives how many bytes that is, kept back
// for the next read; at the end of the output, those too are shown, as no
// character. Each character that is none, or none the locale has, shows
// as one replacement character.
std::size_t show_keeping_cut_character(View& view, const char* bytes, std::size_t size, bool at_end)
{
    std::string_view replacement = replacement_character(view.converter);
    while (size > 0 && !view.failed) {
        std::size_t room = SHOWN_SIZE - static_cast<std::size_t>(view.out - view.shown);
        ConvertStop stop = convert_some(view.converter, bytes, size, view.out, room);
        if (stop == ConvertStop::CutShort && !at_end)
            break;
        if (stop == ConvertStop::OutputFull || room < replacement.size())
            write_shown(view);
        if (stop == ConvertStop::NotShown || stop == ConvertStop::CutShort) {
            view.out = std::copy(replacement.begin(), replacement.end(), view.out);
            std::size_t skipped = cp932_character_size({bytes, size});
            bytes += skipped;
            size -= skipped;
        }
    }
    write_shown(view);
    return size;
}

// Shows everything the drill writes into `output_fd` until it ends.
// False if this program's own output failed, which leaves the rest unread.
bool show_drill_output(LocaleConverter* converter, int output_fd)
{
    View view;
    view.converter = converter;
    // One byte more than a read: the lead byte of a character that the
    // read before cut short.
    char input[READ_SIZE + 1];
    std::size_t kept = 0;
    while (!view.failed) {
        std::int64_t got = read_some(output_fd, input + kept, READ_SIZE);
        if (got <= 0)
            break;
        std::size_t size = kept + static_cast<std::size_t>(got);
        kept = show_keeping_cut_character(view, input, size, false);
        std::memmove(input, input + size - kept, kept);
    }
    if (kept > 0)
        show_keeping_cut_character(view, input, kept, true);
    return !view.failed;
}

// Where the locale's character set has no Japanese (ISO-8859-1, say),
// the drill's text would show as a row of replacements.
bool shows_japanese(LocaleConverter* converter)
{
    const char* hiragana_a = "\x82\xA0";
    std::size_t in_left = 2;
    char shown[16];
    char* out = shown;
    std::size_t out_left = sizeof shown;
    return convert_some(converter, hiragana_a, in_left, out, out_left) == ConvertStop::Done;
}

int run_drill_as_it_is(const std::string& drill)
{
    std::string error;
    int status = run_in_place(drill, error);
    // Not the status's sign: a Windows program's exit code may be any 32 bits.
    if (!error.empty()) {
        complain("cannot start " + drill + ": " + error);
        return EXIT_NO_DRILL;
    }
    return status;
}

// Runs `drill` with its output shown through `converter`, which it closes:
// the drill's exit status.
int run_drill_converted(const std::string& drill, LocaleConverter* converter)
{
    ChildProgram child;
    std::string error;
    if (!start_with_output_pipe(drill, child, error)) {
        close_locale_converter(converter);
        complain("cannot start " + drill + ": " + error);
        return EXIT_NO_DRILL;
    }
    bool shown = show_drill_output(converter, child.output_fd);
    int status = wait_for_program(child, error);
    close_locale_converter(converter);
    if (!shown) {
        complain("cannot write standard output");
        return EXIT_OUTPUT_FAILED;
    }
    if (!error.empty()) {
        complain("cannot tell how the drill ended: " + error + "; its answers are in the lists as it saved them");
        return EXIT_DRILL_LOST;
    }
    return status;
}

}  // namespace

int view_drill()
{
    std::string drill = find_companion_program(DRILL_NAME);
    if (drill.empty()) {
        complain(std::string("cannot find ") + DRILL_NAME +
                 " beside zelta-list or on PATH; install it, or add the folder that holds it to PATH");
        return EXIT_NO_DRILL;
    }
    if (output_shows_cp932())
        return run_drill_as_it_is(drill);
    LocaleConverter* converter = open_locale_converter();
    if (converter == nullptr) {
        complain("this system cannot convert code page 932 into the locale's character set; "
                 "the drill's text is shown as it is");
        return run_drill_as_it_is(drill);
    }
    if (!shows_japanese(converter))
        complain("the locale's character set has no Japanese, so the drill's text shows as replacements; "
                 "a UTF-8 locale shows it (LANG=C.UTF-8, or one that 'locale -a' lists)");
    return run_drill_converted(drill, converter);
}
