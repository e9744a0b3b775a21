// The handful of calls to the system that the two programs make, behind
// one door: what each does and what it promises, whatever the platform.
// How each platform keeps those promises is in its own files (posix*.cpp,
// windows*.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int STDIN_FD = 0;
inline constexpr int STDOUT_FD = 1;
inline constexpr int STDERR_FD = 2;

// How a file is opened: to be read, or to be read and written.
enum class FileAccess { Read, ReadWrite };

// Opens an existing regular file, to read and write its bytes as they are,
// never creating or truncating it, and never waiting (as for a named
// pipe). Returns -1 when the file is missing, not a regular file (a
// directory, a device, a pipe) or not allowed for the access asked.
int open_existing_file(const char* path, FileAccess access);
void close_file(int fd);

// Reads up to `size` bytes, perhaps fewer: how many, 0 at the end, -1 on
// an error, never for a signal that came meanwhile.
std::int64_t read_some(int fd, char* buffer, std::size_t size);

// The same from `offset` in the file, whatever its position; where the
// position is left is not told, as a file read so is read only so.
std::int64_t read_at(int fd, char* buffer, std::size_t size, std::int64_t offset);

// Writes every byte, however many writes that takes; false on an error,
// after which some of them may have been written. On Windows a descriptor
// in text mode, as standard output and error are, gets each LF as CR LF
// and its other bytes as they are, shown by a console in its code page.
bool write_all(int fd, const char* bytes, std::size_t size);
// The same from `offset` in the file, whatever its position.
bool write_all_at(int fd, const char* bytes, std::size_t size, std::int64_t offset);

// Whatever has been written to `fd` is on the disk when this gives true.
bool sync_file(int fd);

// Holds the list that `fd` has open for a test: while it stays open, no
// change of zelta-list replaces or resets it (and on Windows no other
// program writes it). A change under way is waited for a moment, and if it
// put a new file in the list's place, that file is opened instead. Gives
// the descriptor to use from then on: `fd` itself, another, or -1 (having
// closed `fd`) where the list is no longer there, or a change still holds
// it after that moment. Where it cannot be held (a file system that takes
// no locks; on Windows, a list another program has open to write), the
// list open as it was, unheld.
int hold_for_test(int fd, const char* path, FileAccess access);

// If `fd` (standard input, output or error) was left closed by whoever
// started the program, opens the null device on it and gives true: left
// closed, the next file opened would take its number, and the console
// would read or write a word list.
bool reopen_if_closed(int fd);
// Whether `fd` is open: after reopen_if_closed, false only where the null
// device could not be opened (a system without one, as some containers are).
bool is_open(int fd);

// While the program runs, a console on standard output shows text in
// `code_page` (Windows: a code page such as 932; no effect elsewhere, nor
// where standard output is not a console). Gives the code page to put
// back with restore_console_code_page when the program ends, or 0 where
// nothing was changed.
unsigned use_console_code_page(unsigned code_page);
void restore_console_code_page(unsigned previous);

// What zelta-list alone asks of the system (posix_tool.cpp,
// posix_replace.cpp and windows_tool.cpp): converting text between UTF-8
// and code page 932, writing its text, and claiming and replacing a list
// whole. The drill never converts and never replaces.

enum class Encoding { Utf8, Cp932 };

// `text` converted by the platform's own converter, with nothing guessed:
// bytes that are not valid `from`, or a character with no form in `to`,
// give nothing, and `failed_at` is where in `text` that character begins.
std::optional<std::string> convert_text(std::string_view text, Encoding from, Encoding to, std::size_t& failed_at);

// Standard input is read as the bytes it holds: a Windows stream in text
// mode would make each CR LF an LF and end at a byte 0x1A.
void read_input_as_bytes();

// The keys that end standard input when it is a terminal ("Ctrl-D"), or
// null when it is not one.
const char* terminal_input_end_keys();

// zelta-list's text, UTF-8 inside, on its standard output or error.
enum class TextStream { Output, Errors };
// Writes `utf8` to `stream`, some of it perhaps kept back until
// flush_text: to a Windows console the characters themselves, whatever its
// code page, a character that `utf8` ends inside of kept for the rest of
// it; elsewhere its bytes as write_all writes them. False on an error.
bool write_text(TextStream stream, std::string_view utf8);
// What was written to `stream` is out, a character cut short too; false
// if this or any write to it before failed.
bool flush_text(TextStream stream);

// Whether standard output shows UTF-8 text: on POSIX, the locale's
// character set is UTF-8; on Windows, it is a console, which write_text
// gives the characters themselves.
bool output_shows_utf8();

enum class FileKind { Missing, Regular, Other };
// What `path` itself names: a link is Other, whatever it points to.
FileKind file_kind(const char* path);

// What a list's name leads to for a change, which replaces the file at the
// end of its symbolic links and leaves the links as they are. They are
// followed one by one, as the system follows them, and each must belong to
// the owner of that file (as the system has it for links in a folder that
// everyone may write): else another user's link could lead a change run by
// root to a file that is not a list. Windows follows none.
enum class LeadsTo {
    Missing,       // nothing is there: a new list may be made
    Regular,       // a regular file, `file`
    NotRegular,    // a folder, a device or a pipe
    Dangling,      // `link` names no file
    OtherOwner,    // `link` belongs to another user than `file` does
    TooManyLinks,  // more links than the system follows in a row
    Unknown,       // a look failed: `error` is its errno
};
struct FollowedName {
    LeadsTo leads_to = LeadsTo::Missing;
    std::string file;  // at the end of the links: the name itself where it is no link
    std::string link;  // the link at fault
    int error = 0;
};
FollowedName follow_links(const char* path);

// The command that makes the read-only file `path` writable again.
std::string make_writable_command(const std::string& path);

enum class Claim {
    Taken,       // this process may change the list
    Tested,      // a test of the drill has it open
    Busy,        // another run of zelta-list is changing it
    Missing,     // there is no such file
    Failed,      // it cannot be opened, or is not a regular file
    Unlocked,    // the system could not lock it, though it takes locks
    ReadOnly,    // its owner may not write it: its mode (POSIX), its attribute (Windows)
    HardLinked,  // it has other names, which a new file in its place would leave with the old bytes
    OtherOwner,  // its owner or group is one this process cannot give a new file in its place
};
// How a change writes a list: into the file, or by a new file in its place.
enum class Change { InPlace, Replace };
// Claims list `path` for a change by this process, without waiting. On
// POSIX, once Taken and until the process ends, no other run of zelta-list
// changes it and no test of the drill opens it; on Windows, no program (a
// test among them) had it open to write when it was looked at, and a test
// that opens it after keeps it from being replaced. A file system that
// takes no locks leaves it Taken, as nothing can be told there. A
// read-only list is refused to every change, whoever runs it; one with
// other names to one that replaces it.
Claim claim_list(const char* path, Change change);
// What claim_list would refuse list `path` for whoever held it: Taken
// where it is read-only, has other names or another owner in none of
// those ways; nothing is held.
Claim look_before_change(const char* path, Change change);

// Makes `path` hold exactly `bytes`, at once or not at all: whatever fails,
// a write, a kill or the power, the file its links lead to (follow_links)
// holds its old bytes or the new ones, never a mix, and once Done the new
// ones are on the disk. The links stay as they are, and the file keeps
// what the platform lets it keep (POSIX: its owner, group, permissions and
// extended attributes; Windows: its attributes); a new list gets a new
// file's usual permissions. Without `replace` an existing file is left as
// it is, and that is a failure. On any failure seen, `error` says why, and
// nothing is left beside the list that `error` does not name. The new
// files that runs killed half way left beside it are removed; another
// run's, which that run holds until its list is in place, never.
enum class Replaced {
    Done,                    // `path` holds `bytes`, on the disk
    Failed,                  // `path` is as it was
    InPlaceLaterStepFailed,  // `path` holds `bytes`, but a step after failed, as `error` says
};
// The bytes of a new file as they are made, for a file too large to be
// made twice over: each call gives the next piece, and an empty one once
// every piece has been given.
using NextPiece = std::function<std::string_view()>;
Replaced replace_file(const char* path, const NextPiece& bytes, bool replace, std::string& error);
// The same, of `bytes` in one piece.
Replaced replace_file(const char* path, std::string_view bytes, bool replace, std::string& error);

// The new files beside list `path` that runs of zelta-list killed before
// their rename left, and that the next replacement removes: no run under
// way holds them.
std::vector<std::string> leftovers_of(const char* path);

// The arguments the program was started with, as UTF-8: on Windows those
// of the wide command line, as the console typed them, whatever its code
// page; on POSIX `argv` as it is.
std::vector<std::string> program_arguments(int argc, char** argv);

// Removes file `path`; false where it could not.
bool remove_file(const char* path);

// What zelta-list's edit command asks of the system (posix_edit.cpp;
// windows_tool.cpp and windows_view.cpp): a file of text beside a list,
// and the learner's editor run on it.

// A file of text for the learner to edit.
struct TextFile {
    std::string name;   // beside the list, as made
    std::string bytes;  // as written, the platform's line breaks in it
};
// Makes a file under a name that no file had, which no other program can
// take first: `stem`, random characters and ".txt", so that editors know
// it for text. It holds `text`
// with the line breaks of the platform's text files (CR LF on Windows).
// Nothing, with `error` saying why and no file left, on a failure.
std::optional<TextFile> make_text_file(const std::string& stem, std::string_view text, std::string& error);

// The value of environment variable `name`, as UTF-8; empty where unset.
std::string environment_value(const char* name);
// The editor where the learner names none: vi on POSIX, notepad on Windows.
const char* usual_editor();
// Runs `editor`, a command that may hold arguments of its own ("code
// --wait"), with the full name of `file` as one more argument, which
// nothing in the name can make into more; with the standard streams as
// they are, and Ctrl+C left to end the editor. Gives its exit status, or
// one of the two below with `error` saying why.
inline constexpr int EDITOR_NOT_STARTED = -1;
// The editor started, but how it ended cannot be told: it may yet be
// writing the file.
inline constexpr int EDITOR_END_UNKNOWN = -2;
int run_editor(const std::string& editor, const std::string& file, std::string& error);
// Whether the learner can be asked a question: standard input and standard
// error are a terminal.
bool can_ask_learner();

// What zelta-list's drill command asks of the system (posix_view.cpp and
// windows_view.cpp): finding the drill, starting it, and showing its code
// page 932 in the locale's character set.

// The program `name` (with ".exe" on Windows) in the folder of the running
// program, else the first on PATH; empty where there is none.
std::string find_companion_program(const char* name);

// Whether code page 932 shows as it is: the locale's character set is code
// page 932 (POSIX); always on Windows, where the drill sets its console to
// code page 932 itself.
bool output_shows_cp932();

// Runs `program` with the standard streams as they are, as the program
// itself would run. POSIX: in this process's place, so it returns only on a
// failure. Windows: as a child, waited for, Ctrl+C left to end it, and the
// console's code page then put back as it was. Gives its exit status, or
// `error` saying why it did not start (and -1).
int run_in_place(const std::string& program, std::string& error);

// `program` started with this process's standard input and error and its
// standard output into a pipe read through `output_fd`. Until it is waited
// for, Ctrl+C and a closed output do not end this process, so that it can
// show what the program writes until the program ends. POSIX alone.
struct ChildProgram {
    long long id = -1;
    int output_fd = -1;
};
bool start_with_output_pipe(const std::string& program, ChildProgram& child, std::string& error);
// Closes `output_fd`, waits for the program to end and gives its exit
// status, or 128 + the number of the signal that ended it; -1, with
// `error` saying why, where how it ended cannot be told.
int wait_for_program(ChildProgram& child, std::string& error);

// Code page 932 converted into the locale's character set, a piece at a
// time; null where the system has no such converter (Windows needs none).
struct LocaleConverter;
LocaleConverter* open_locale_converter();
void close_locale_converter(LocaleConverter* converter);
// What stands for bytes that are no character: U+FFFD in the locale's
// character set, or "?" where it has none.
std::string_view replacement_character(const LocaleConverter* converter);

enum class ConvertStop {
    Done,        // all of the input was converted
    CutShort,    // the input ends inside a character
    NotShown,    // the next bytes are no character, or none the locale has
    OutputFull,  // the output has no room for the next character
};
// Converts from `in` into `out`, moving both on past what it converted,
// until it stops, and says why it stopped.
ConvertStop convert_some(LocaleConverter* converter, const char*& in, std::size_t& in_left, char*& out,
                         std::size_t& out_left);
