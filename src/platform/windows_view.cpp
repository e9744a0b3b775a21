// What zelta-list's drill and edit commands ask of Windows: finding
// zelta.exe and running it in the same console, and running the learner's
// editor there. The drill sets the console to code page 932 itself, so
// nothing is converted here and no pipe is needed.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include "platform.h"
#include "windows_calls.h"

#include <cwchar>
#include <io.h>
#include <windows.h>

static std::wstring wide(const std::string& utf8)
{
    int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

static std::string utf8(const std::wstring& text)
{
    int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

static bool is_program(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder of the running program, with its final backslash.
static std::wstring own_folder()
{
    std::wstring path(MAX_PATH, L'\0');
    DWORD size;
    while ((size = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    path.resize(size);
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::string find_companion_program(const char* name)
{
    std::wstring file = wide(name) + L".exe";
    std::wstring folder = own_folder();
    if (!folder.empty() && is_program(folder + file))
        return utf8(folder + file);
    // PATH alone: SearchPath would look in the working folder first.
    std::wstring folders(32767, L'\0');
    folders.resize(::GetEnvironmentVariableW(L"PATH", folders.data(), static_cast<DWORD>(folders.size())));
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(L';', start);
        if (end == std::wstring::npos)
            end = folders.size();
        std::wstring entry = folders.substr(start, end - start);
        if (!entry.empty() && is_program(entry + L"\\" + file))
            return utf8(entry + L"\\" + file);
        start = end + 1;
    }
    return {};
}

bool output_shows_cp932()
{
    return true;
}

// Ctrl+C reaches both programs: the drill ends, and this one waits to
// pass on its status and put back the console's code page, which a drill
// ended so leaves at 932.
static BOOL WINAPI outlive_interrupt(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// Runs `command_line` (the program `application`, or where null the
// first word of the line) with this program's standard streams, whatever
// they are, and waits for it; its exit status, or -1 with `error`.
static int run_and_wait(const wchar_t* application, std::wstring command_line, std::string& error)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process = {};
    UINT own_code_page = ::GetConsoleOutputCP();  // 0 without a console
    ::SetConsoleCtrlHandler(outlive_interrupt, TRUE);
    if (!::CreateProcessW(application, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        DWORD code = ::GetLastError();
        ::SetConsoleCtrlHandler(outlive_interrupt, FALSE);
        error = last_error_text(code);
        ::SetLastError(code);
        return -1;
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    if (own_code_page != 0 && ::GetConsoleOutputCP() != own_code_page)
        ::SetConsoleOutputCP(own_code_page);
    ::SetConsoleCtrlHandler(outlive_interrupt, FALSE);
    return static_cast<int>(status);
}

int run_in_place(const std::string& program, std::string& error)
{
    std::wstring path = wide(program);
    return run_and_wait(path.c_str(), L"\"" + path + L"\"", error);
}

bool start_with_output_pipe(const std::string&, ChildProgram&, std::string& error)
{
    error = "not needed on Windows, where the drill sets its console to code page 932";
    return false;
}

int wait_for_program(ChildProgram&, std::string& error)
{
    error = "not needed on Windows";
    return -1;
}

LocaleConverter* open_locale_converter()
{
    return nullptr;
}

void close_locale_converter(LocaleConverter*) {}

std::string_view replacement_character(const LocaleConverter*)
{
    return "?";
}

ConvertStop convert_some(LocaleConverter*, const char*&, std::size_t&, char*&, std::size_t&)
{
    return ConvertStop::NotShown;
}

std::string environment_value(const char* name)
{
    const wchar_t* value = ::_wgetenv(wide(name).c_str());
    return value != nullptr ? utf8(value) : "";
}

const char* usual_editor()
{
    return "notepad";
}

// `argument` as CommandLineToArgvW reads it back: in double quotes where
// it holds blanks or quotes, a quote after a backslash and backslashes
// before a quote or the end doubled.
static std::wstring quoted_argument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Whether the program that `editor` names first (in double quotes where it
// holds blanks) is a batch file on PATH, with or without its extension.
static bool names_a_batch_file(const std::wstring& editor)
{
    bool quoted = editor.starts_with(L'"');
    std::size_t end = editor.find(quoted ? L'"' : L' ', quoted ? 1 : 0);
    std::wstring program = editor.substr(quoted ? 1 : 0, end == std::wstring::npos ? end : end - (quoted ? 1 : 0));
    if (program.empty())
        return false;
    for (const wchar_t* extension : {L".cmd", L".bat"}) {
        wchar_t found[MAX_PATH];
        DWORD size = ::SearchPathW(nullptr, program.c_str(), extension, MAX_PATH, found, nullptr);
        std::size_t length = std::wcslen(extension);
        if (size > length && size < MAX_PATH && ::_wcsicmp(found + size - length, extension) == 0)
            return true;
    }
    return false;
}

int run_editor(const std::string& editor, const std::string& file, std::string& error)
{
    std::wstring name = wide(file);
    std::wstring full(::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
    DWORD size = ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(size > 0 && size < full.size() ? size : 0);
    // The editor's own words as the learner wrote them, and the name as
    // one more argument.
    int status = run_and_wait(nullptr, wide(editor) + L" " + quoted_argument(full.empty() ? name : full), error);
    if (status != EDITOR_NOT_STARTED || ::GetLastError() != ERROR_FILE_NOT_FOUND || !names_a_batch_file(wide(editor)))
        return status;
    // CreateProcess finds a program only as .exe; an editor that is a
    // batch file on PATH, as some editors install themselves, is for the
    // command interpreter to find. The name goes to it as it is in the working
    // folder, plain letters and digits that it takes for nothing else.
    std::wstring shell(MAX_PATH, L'\0');
    UINT length = ::GetSystemDirectoryW(shell.data(), MAX_PATH);
    shell.resize(length > 0 && length < MAX_PATH ? length : 0);
    shell += L"\\cmd.exe";
    return run_and_wait(shell.c_str(), L"cmd.exe /d /s /c \"" + wide(editor) + L" \"" + name + L"\"\"", error);
}

bool can_ask_learner()
{
    return ::_isatty(0) && ::_isatty(2);
}
