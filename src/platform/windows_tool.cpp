// What zelta-list asks of Windows: MultiByteToWideChar and
// WideCharToMultiByte for the text, MoveFileEx for replacing a list whole,
// WriteConsoleW for its text on a console.
//
// A new file in a list's place keeps the list's attributes (hidden,
// system, archive, not indexed); its security is what the folder gives a
// new file (its inherited access list, the learner as its owner), as for
// any program that saves a file by a new one. ReplaceFile would keep the
// old file's access list too, but it cannot write its rename through to
// the disk (REPLACEFILE_WRITE_THROUGH is not supported), so that a power
// cut could bring back the old list after the change was told done.
#define _CRT_RAND_S  // rand_s, from the system's own source of randomness
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include "platform.h"
#include "windows_calls.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <utility>
#include <windows.h>

#include <shellapi.h>

#include "messages/cp932.h"

static UINT code_page_of(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? CP_UTF8 : 932;
}

// The size of a UTF-8 character that begins with `lead`, as its lead byte says.
static std::size_t utf8_character_size(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The size of the character at the front of `text` in `encoding`.
static std::size_t character_size(std::string_view text, Encoding encoding)
{
    if (encoding == Encoding::Cp932)
        return cp932_character_size(text);
    return std::min(utf8_character_size(static_cast<unsigned char>(text[0])), text.size());
}

static std::optional<std::wstring> to_wide(std::string_view text, Encoding from)
{
    if (text.empty())
        return std::wstring();
    int size = ::MultiByteToWideChar(code_page_of(from), MB_ERR_INVALID_CHARS, text.data(),
                                     static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(code_page_of(from), MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                          wide.data(), size);
    return wide;
}

static std::optional<std::string> from_wide(const std::wstring& wide, Encoding to)
{
    if (wide.empty())
        return std::string();
    // No best fit: a character without a form of its own is no character
    // near it, and no "?".
    BOOL defaulted = FALSE;
    DWORD flags = to == Encoding::Utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL* used_default = to == Encoding::Utf8 ? nullptr : &defaulted;
    int size = ::WideCharToMultiByte(code_page_of(to), flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                     nullptr, used_default);
    if (size <= 0 || defaulted)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(code_page_of(to), flags, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                          nullptr, used_default);
    return out;
}

static std::optional<std::string> convert_whole(std::string_view text, Encoding from, Encoding to)
{
    std::optional<std::wstring> wide = to_wide(text, from);
    if (!wide)
        return std::nullopt;
    return from_wide(*wide, to);
}

std::optional<std::string> convert_text(std::string_view text, Encoding from, Encoding to, std::size_t& failed_at)
{
    failed_at = 0;
    if (std::optional<std::string> whole = convert_whole(text, from, to))
        return whole;
    // Windows tells only that the text failed: the character that did is
    // found by converting one at a time.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t size = character_size(text.substr(at), from);
        if (!convert_whole(text.substr(at, size), from, to)) {
            failed_at = at;
            return std::nullopt;
        }
        at += size;
    }
    return std::nullopt;
}

FileKind file_kind(const char* path)
{
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? FileKind::Missing : FileKind::Other;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
        return FileKind::Other;
    return FileKind::Regular;
}

std::string last_error_text(unsigned long code)
{
    char text[256] = {};
    DWORD size = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == '\r' || text[size - 1] == '.'))
        text[--size] = '\0';
    return size > 0 ? text : "error " + std::to_string(code);
}

// The new file beside a list: its name and, after it, random hex digits.
constexpr const char* NEW_FILE_SUFFIX = ".new-by-zelta-list-";
constexpr std::size_t NEW_FILE_RANDOM = 32;  // four random 32-bit numbers

// `count` random 32-bit numbers from the system, as hex digits after `name`.
static bool add_random_digits(std::string& name, int count)
{
    for (int i = 0; i < count; ++i) {
        unsigned int value;
        if (::rand_s(&value) != 0)
            return false;
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", value);
        name += digits;
    }
    return true;
}

// A name beside `path` that nobody can guess: random bytes from the system.
static bool random_name(const char* path, std::string& name)
{
    name = std::string(path) + NEW_FILE_SUFFIX;
    return add_random_digits(name, NEW_FILE_RANDOM / 8);
}

// Windows' own links (reparse points) are not followed: a list there is a
// file of its own, and a link is no regular file.
FollowedName follow_links(const char* path)
{
    FollowedName followed;
    followed.file = path;
    switch (file_kind(path)) {
    case FileKind::Missing:
        followed.leads_to = LeadsTo::Missing;
        break;
    case FileKind::Regular:
        followed.leads_to = LeadsTo::Regular;
        break;
    case FileKind::Other:
        followed.leads_to = LeadsTo::NotRegular;
        break;
    }
    return followed;
}

std::string make_writable_command(const std::string& path)
{
    return "attrib -r " + path;
}

// Windows keeps a list under test itself: the test's share mode lets no
// other program write it, and a file open without FILE_SHARE_DELETE is
// not renamed over. A look with the same share mode tells a test (or any
// program writing the list) from none before anything is written.
// Why list `path`, open in `fd`, would be refused a change, or Taken.
static Claim refusal(const char* path, int fd, Change change)
{
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Claim::Failed;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return Claim::ReadOnly;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &info))
        return Claim::Failed;
    return change == Change::Replace && info.nNumberOfLinks > 1 ? Claim::HardLinked : Claim::Taken;
}

Claim claim_list(const char* path, Change change)
{
    FileKind kind = file_kind(path);
    if (kind != FileKind::Regular)
        return kind == FileKind::Missing ? Claim::Missing : Claim::Failed;
    int fd = -1;
    if (::_sopen_s(&fd, path, _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0) != 0)
        return errno == EACCES ? Claim::Tested : Claim::Failed;
    Claim refused = refusal(path, fd, change);
    ::_close(fd);
    return refused;
}

Claim look_before_change(const char* path, Change change)
{
    FileKind kind = file_kind(path);
    if (kind != FileKind::Regular)
        return kind == FileKind::Missing ? Claim::Missing : Claim::Failed;
    int fd = open_existing_file(path, FileAccess::Read);
    if (fd < 0)
        return Claim::Failed;
    Claim refused = refusal(path, fd, change);
    ::_close(fd);
    return refused;
}

// Each new file of `path`, by its name: a run's own name and hex digits.
template <typename Each> static void for_each_new_file(const char* path, Each each)
{
    std::string pattern = std::string(path) + NEW_FILE_SUFFIX + "*";
    std::string folder(path);
    std::size_t slash = folder.find_last_of("/\\");
    folder = slash == std::string::npos ? "" : folder.substr(0, slash + 1);
    std::size_t prefix = std::strlen(path) - folder.size() + std::strlen(NEW_FILE_SUFFIX);
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name.size() == prefix + NEW_FILE_RANDOM &&
            name.find_first_not_of("0123456789abcdef", prefix) == std::string::npos)
            each(folder + name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

// The new files of `path` that a run killed before its rename left. A run
// under way has its own open without FILE_SHARE_DELETE until it closes it
// to rename it, so it is not removed meanwhile; removed in the moment
// between, it makes that run's rename fail, which that run tells.
static void remove_leftovers(const char* path)
{
    for_each_new_file(path, [](const std::string& leftover) { ::DeleteFileA(leftover.c_str()); });
}

std::vector<std::string> leftovers_of(const char* path)
{
    std::vector<std::string> found;
    for_each_new_file(path, [&](const std::string& leftover) {
        // One that no program has open.
        int fd = -1;
        if (::_sopen_s(&fd, leftover.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYRW, 0) == 0) {
            ::_close(fd);
            found.push_back(leftover);
        }
    });
    return found;
}

// The attributes that a new file in a list's place keeps.
constexpr DWORD KEPT_ATTRIBUTES =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Replaced replace_file(const char* path, std::string_view bytes, bool replace, std::string& error)
{
    bool given = false;
    return replace_file(
        path, [&] { return std::exchange(given, true) ? std::string_view() : bytes; }, replace, error);
}

// Whether each piece of `bytes` is written to `fd`.
static bool write_pieces(int fd, const NextPiece& bytes)
{
    for (std::string_view piece = bytes(); !piece.empty(); piece = bytes())
        if (!write_all(fd, piece.data(), piece.size()))
            return false;
    return true;
}

Replaced replace_file(const char* path, const NextPiece& bytes, bool replace, std::string& error)
{
    remove_leftovers(path);
    std::string temp;
    int fd = -1;
    if (random_name(path, temp))
        ::_sopen_s(&fd, temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                   _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        error = std::string("cannot make a new file beside it: ") + std::strerror(errno);
        return Replaced::Failed;
    }
    const char* step = nullptr;
    if (!write_pieces(fd, bytes))
        step = "cannot write it";
    else if (!sync_file(fd))
        step = "cannot flush it to the disk";
    std::string reason = step ? std::strerror(errno) : "";
    if (::_close(fd) != 0 && step == nullptr) {
        step = "cannot write it";
        reason = std::strerror(errno);
    }
    DWORD old_attributes = replace ? ::GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    if (step == nullptr && old_attributes != INVALID_FILE_ATTRIBUTES && (old_attributes & KEPT_ATTRIBUTES) != 0 &&
        !::SetFileAttributesA(temp.c_str(), old_attributes & KEPT_ATTRIBUTES)) {
        step = "cannot set its attributes";
        reason = last_error_text(::GetLastError());
    }
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (step == nullptr && !::MoveFileExA(temp.c_str(), path, flags)) {
        step = "cannot put it in place";
        reason = last_error_text(::GetLastError());
    }
    if (step != nullptr) {
        error = std::string(step) + ": " + reason;
        if (!::DeleteFileA(temp.c_str()))
            error += "; its new file, " + temp + ", cannot be removed (" + last_error_text(::GetLastError()) +
                     "), and the next change of the list removes it";
        return Replaced::Failed;
    }
    return Replaced::Done;
}

void read_input_as_bytes()
{
    ::_setmode(0, _O_BINARY);
}

const char* terminal_input_end_keys()
{
    return ::_isatty(0) ? "Ctrl-Z and Enter" : nullptr;
}

namespace {

// Standard output or error as zelta-list writes its text.
struct TextStreamState {
    int fd = -1;
    std::string kept{};   // on a console, the start of a character cut short
    bool failed = false;  // a write failed
};

// The two streams' own state, as the C library keeps its streams'.
TextStreamState& state_of(TextStream stream)
{
    static TextStreamState output{.fd = STDOUT_FD};
    static TextStreamState errors{.fd = STDERR_FD};
    return stream == TextStream::Output ? output : errors;
}

// The console that `fd` writes to, or null: told by GetConsoleMode, as
// the null device passes _isatty but takes no WriteConsoleW.
HANDLE console_of(int fd)
{
    auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// How many bytes at the end of `utf8` are a character cut short.
std::size_t cut_short(std::string_view utf8)
{
    constexpr std::size_t LONGEST_CUT = 3;  // of the four bytes of the longest character
    for (std::size_t back = 1; back <= std::min(LONGEST_CUT, utf8.size()); ++back) {
        auto byte = static_cast<unsigned char>(utf8[utf8.size() - back]);
        if ((byte & 0xC0) != 0x80)  // not a continuation byte: the first of its character
            return utf8_character_size(byte) > back ? back : 0;
    }
    return 0;
}

// The most UTF-16 units given to the console at once: older consoles
// refuse a long write.
constexpr std::size_t CONSOLE_PIECE_SIZE = 8 * 1024;

// `utf8` on the console as its characters, each LF as CR LF; a byte that
// is no character shows as U+FFFD.
bool write_console(HANDLE console, std::string_view utf8)
{
    if (utf8.empty())
        return true;
    int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    std::wstring text;
    for (wchar_t unit : wide) {
        if (unit == L'\n')
            text += L'\r';
        text += unit;
    }
    for (std::size_t at = 0; at < text.size();) {
        std::size_t piece = std::min(CONSOLE_PIECE_SIZE, text.size() - at);
        if (piece < text.size() - at && IS_HIGH_SURROGATE(text[at + piece - 1]))
            --piece;  // a character's two units go together
        DWORD written = 0;
        if (!::WriteConsoleW(console, text.data() + at, static_cast<DWORD>(piece), &written, nullptr) || written == 0) {
            errno = EIO;
            return false;
        }
        at += written;
    }
    return true;
}

}  // namespace

bool write_text(TextStream stream, std::string_view utf8)
{
    TextStreamState& out = state_of(stream);
    HANDLE console = console_of(out.fd);
    bool written;
    if (console == nullptr) {
        written = write_all(out.fd, utf8.data(), utf8.size());
    } else {
        std::string text = out.kept + std::string(utf8);
        std::size_t cut = cut_short(text);
        out.kept = text.substr(text.size() - cut);
        text.resize(text.size() - cut);
        written = write_console(console, text);
    }
    out.failed |= !written;
    return written;
}

bool flush_text(TextStream stream)
{
    TextStreamState& out = state_of(stream);
    if (!out.kept.empty())  // on a console alone
        out.failed |= !write_console(console_of(out.fd), out.kept);
    out.kept.clear();
    return !out.failed;
}

bool output_shows_utf8()
{
    return console_of(STDOUT_FD) != nullptr;
}

bool remove_file(const char* path)
{
    return ::DeleteFileA(path) != 0;
}

std::optional<TextFile> make_text_file(const std::string& stem, std::string_view text, std::string& error)
{
    // Notepad, the usual editor, has wanted CR LF for most of its life.
    TextFile file;
    for (char c : text)
        file.bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Eight digits, which the learner may have to type: made exclusively,
    // a name taken is tried again with others.
    constexpr int TRIES = 16;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < TRIES; ++tries) {
        file.name = stem;
        if (!add_random_digits(file.name, 1)) {
            error = "no random numbers from the system";
            return std::nullopt;
        }
        file.name += ".txt";
        if (::_sopen_s(&fd, file.name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                       _S_IREAD | _S_IWRITE) != 0 &&
            errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    bool written = write_all(fd, file.bytes.data(), file.bytes.size());
    std::string reason = written ? "" : std::strerror(errno);
    if (::_close(fd) != 0 && written) {
        written = false;
        reason = std::strerror(errno);
    }
    if (!written) {
        ::DeleteFileA(file.name.c_str());
        error = "cannot write it: " + reason;
        return std::nullopt;
    }
    return file;
}

std::vector<std::string> program_arguments(int argc, char** argv)
{
    // The arguments that main gets are in the ANSI code page, where a
    // Japanese word typed at the console is lost to "?".
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        // Not from_wide: half a surrogate pair becomes U+FFFD, which a word
        // is then refused for, rather than the argument going missing.
        int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
        argument.pop_back();  // the NUL
        arguments.push_back(std::move(argument));
    }
    ::LocalFree(wide);
    return arguments;
}
