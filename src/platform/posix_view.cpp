// What zelta-list's drill command asks of a POSIX system: finding the
// drill, starting it with its output into a pipe, and iconv from code page
// 932 into the locale's character set.
#include "platform.h"
#include "system_calls.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

// The folder of the running program, with its final slash (on Linux its
// links resolved); empty where the system does not tell.
static std::string own_folder()
{
    std::string path;
#ifdef __APPLE__
    char buffer[PATH_MAX];
    std::uint32_t size = sizeof buffer;
    if (::_NSGetExecutablePath(buffer, &size) == 0)
        path = buffer;
#else
    char buffer[PATH_MAX];
    ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (size > 0 && static_cast<std::size_t>(size) < sizeof buffer)
        path.assign(buffer, static_cast<std::size_t>(size));
#endif
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

static bool is_program(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string find_companion_program(const char* name)
{
    std::string folder = own_folder();
    if (!folder.empty() && is_program(folder + name))
        return folder + name;
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (true) {
        std::size_t colon = folders.find(':');
        std::string_view entry = folders.substr(0, colon);
        // An empty entry is the working folder, as the shell has it.
        std::string candidate = (entry.empty() ? std::string(".") : std::string(entry)) + "/" + name;
        if (is_program(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        folders.remove_prefix(colon + 1);
    }
}

bool output_shows_cp932()
{
    std::string charset = locale_charset();
    for (const char* name : {"CP932", "WINDOWS-31J", "SHIFT_JIS", "SJIS"})
        if (::strcasecmp(charset.c_str(), name) == 0)
            return true;
    return false;
}

static char* const* argument_list(const std::string& program)
{
    static char* argv[2];
    argv[0] = const_cast<char*>(program.c_str());
    argv[1] = nullptr;
    return argv;
}

int run_in_place(const std::string& program, std::string& error)
{
    ::execv(program.c_str(), argument_list(program));
    error = std::strerror(errno);
    return -1;
}

// Ctrl+C and Ctrl+\ reach both programs at once, and a closed output would
// end this one at its next write: until the child is waited for, this one
// ignores them and the child is given back what they were.
static const int SIGNALS_OUTLIVED[] = {SIGINT, SIGQUIT, SIGPIPE};
static struct sigaction saved_actions[std::size(SIGNALS_OUTLIVED)];

// SIGCHLD left ignored by whoever started this program would let the
// system reap the child unasked, and its exit status would be lost.
static struct sigaction saved_child_action;

void ignore_signals_outlived()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < std::size(SIGNALS_OUTLIVED); ++i)
        ::sigaction(SIGNALS_OUTLIVED[i], &ignore, &saved_actions[i]);
    struct sigaction by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    ::sigaction(SIGCHLD, &by_default, &saved_child_action);
}

void restore_signals_outlived()
{
    for (std::size_t i = 0; i < std::size(SIGNALS_OUTLIVED); ++i)
        ::sigaction(SIGNALS_OUTLIVED[i], &saved_actions[i], nullptr);
    ::sigaction(SIGCHLD, &saved_child_action, nullptr);
}

static bool pipe_closed_on_exec(int ends[2])
{
    if (::pipe(ends) != 0)
        return false;
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return true;
}

bool start_with_output_pipe(const std::string& program, ChildProgram& child, std::string& error)
{
    // `output` carries what the child writes; `failure`, the errno of an
    // exec that failed, and nothing once the exec has closed it.
    int output[2], failure[2];
    if (!pipe_closed_on_exec(output)) {
        error = std::strerror(errno);
        return false;
    }
    if (!pipe_closed_on_exec(failure)) {
        error = std::strerror(errno);
        ::close(output[0]);
        ::close(output[1]);
        return false;
    }
    ignore_signals_outlived();
    pid_t pid = ::fork();
    if (pid == 0) {
        restore_signals_outlived();
        if (::dup2(output[1], STDOUT_FD) >= 0)
            ::execv(program.c_str(), argument_list(program));
        int code = errno;
        (void)!::write(failure[1], &code, sizeof code);
        ::_exit(127);
    }
    int code = errno;
    ::close(output[1]);
    ::close(failure[1]);
    if (pid > 0) {
        ssize_t got;
        do {
            got = ::read(failure[0], &code, sizeof code);
        } while (got < 0 && errno == EINTR);
        if (got <= 0)
            code = 0;
        else
            ::waitpid(pid, nullptr, 0);
    }
    ::close(failure[0]);
    if (code != 0) {
        restore_signals_outlived();
        ::close(output[0]);
        error = std::strerror(code);
        return false;
    }
    child.id = pid;
    child.output_fd = output[0];
    return true;
}

int wait_for_child(long long id, std::string& error)
{
    int status = 0;
    bool ended = false;
    while (!(ended = wait_for_process(id, status)) && errno == EINTR) {
    }
    int saved = errno;
    restore_signals_outlived();
    if (!ended) {
        error = std::strerror(saved);
        return -1;
    }
    constexpr int SIGNAL_STATUS_BASE = 128;  // as the shell gives a program ended by a signal
    if (WIFSIGNALED(status))
        return SIGNAL_STATUS_BASE + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int wait_for_program(ChildProgram& child, std::string& error)
{
    // Closed first: a child still writing then ends at its next write.
    ::close(child.output_fd);
    child.output_fd = -1;
    return wait_for_child(child.id, error);
}

struct LocaleConverter {
    iconv_t from_cp932;
    std::string replacement;
};

static const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// U+FFFD as `charset` writes it, or "?" where it has none.
static std::string replacement_in(const std::string& charset)
{
    iconv_t from_utf8 = ::iconv_open(charset.c_str(), "UTF-8");
    if (from_utf8 == NO_CONVERTER)
        return "?";
    char utf8[] = "\xEF\xBF\xBD";
    char* in = utf8;
    std::size_t in_left = 3;
    char converted[16];
    char* out = converted;
    std::size_t out_left = sizeof converted;
    std::size_t result = ::iconv(from_utf8, &in, &in_left, &out, &out_left);
    ::iconv_close(from_utf8);
    if (result != 0 || in_left != 0)
        return "?";
    return std::string(converted, static_cast<std::size_t>(out - converted));
}

LocaleConverter* open_locale_converter()
{
    std::string charset = locale_charset();
    iconv_t from_cp932 = ::iconv_open(charset.c_str(), "CP932");
    if (from_cp932 == NO_CONVERTER)
        return nullptr;
    return new LocaleConverter{from_cp932, replacement_in(charset)};
}

void close_locale_converter(LocaleConverter* converter)
{
    if (converter == nullptr)
        return;
    ::iconv_close(converter->from_cp932);
    delete converter;
}

std::string_view replacement_character(const LocaleConverter* converter)
{
    return converter->replacement;
}

ConvertStop convert_some(LocaleConverter* converter, const char*& in, std::size_t& in_left, char*& out,
                         std::size_t& out_left)
{
    // iconv's input is not const on every system.
    char* from = const_cast<char*>(in);
    std::size_t result = ::iconv(converter->from_cp932, &from, &in_left, &out, &out_left);
    in = from;
    if (result != static_cast<std::size_t>(-1))
        return ConvertStop::Done;
    if (errno == EINVAL)
        return ConvertStop::CutShort;
    if (errno == E2BIG)
        return ConvertStop::OutputFull;
    return ConvertStop::NotShown;  // EILSEQ
}
