// What zelta-list asks of Windows: MultiByteToWideChar and
// WideCharToMultiByte for the text, MoveFileEx for replacing a list whole.
#define _CRT_RAND_S  // rand_s, from the system's own source of randomness
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <shellapi.h>

static UINT code_page_of(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? CP_UTF8 : 932;
}

// The size of the character at the front of `text` in `encoding`, as
// Windows tells a code page's lead bytes.
static std::size_t character_size(std::string_view text, Encoding encoding)
{
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t size = 1;
    if (encoding == Encoding::Cp932)
        size = ::IsDBCSLeadByteEx(932, lead) ? 2 : 1;
    else if (lead >= 0xF0)
        size = 4;
    else if (lead >= 0xE0)
        size = 3;
    else if (lead >= 0xC0)
        size = 2;
    return std::min(size, text.size());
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

static std::string last_error_text(DWORD code)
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

// Windows keeps a list under test itself: the test's share mode lets no
// other program write it, and a file open without FILE_SHARE_DELETE is
// not renamed over. A look with the same share mode tells a test (or any
// program writing the list) from none before anything is written.
Claim claim_list(const char* path)
{
    FileKind kind = file_kind(path);
    if (kind != FileKind::Regular)
        return kind == FileKind::Missing ? Claim::Missing : Claim::Failed;
    int fd = -1;
    if (::_sopen_s(&fd, path, _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYWR, 0) == 0) {
        ::_close(fd);
        return Claim::Taken;
    }
    return errno == EACCES ? Claim::Tested : Claim::Failed;
}

// The new files of `path` that a run killed before its rename left.
static void remove_leftovers(const char* path)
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
            ::DeleteFileA((folder + name).c_str());
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

Replaced replace_file(const char* path, std::string_view bytes, bool replace, std::string& error)
{
    if (replace)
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
    if (!write_all(fd, bytes.data(), bytes.size()))
        step = "cannot write it";
    else if (!sync_file(fd))
        step = "cannot flush it to the disk";
    std::string reason = step ? std::strerror(errno) : "";
    if (::_close(fd) != 0 && step == nullptr) {
        step = "cannot write it";
        reason = std::strerror(errno);
    }
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (step == nullptr && !::MoveFileExA(temp.c_str(), path, flags)) {
        step = "cannot put it in place";
        reason = last_error_text(::GetLastError());
    }
    if (step != nullptr) {
        ::DeleteFileA(temp.c_str());
        error = std::string(step) + ": " + reason;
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

bool output_shows_utf8()
{
    DWORD mode;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) && ::GetConsoleOutputCP() == CP_UTF8;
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
