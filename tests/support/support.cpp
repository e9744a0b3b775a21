/*
 * Runs a program under test as a child process and captures what it does, byte for byte. A session
 * either runs to its end, with its whole input in a file and its output collected from pipes, or
 * stays live, with the test sending input and waiting for output in turn. Both kinds fork, wire up
 * the standard streams, change folder and share one exec step; the parent then reads the pipes
 * against a deadline and turns the wait status into a result. Around them stand scratch folders,
 * file and text conversion, settings from the environment, and comparisons that report where bytes
 * differ.
 */
#include "support.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "zelta-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // A test may have taken away rights on the folder, which would stop its removal, so they are
    // given back first. Errors go into `ignored`, as a destructor must not throw.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path)
{
    // A file that cannot be opened reads as "", the same as an empty one, so a test that cares
    // must check that it exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string in_cp932(std::string_view utf8)
{
    iconv_t converter = ::iconv_open("CP932", "UTF-8");
    // Twice the input is ample: a character takes at most two bytes in code page 932 and at least
    // one in UTF-8.
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* put = out.data();
    std::size_t room = out.size();
    std::size_t result = ::iconv(converter, &in, &in_left, &put, &room);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        ADD_FAILURE() << "no code page 932 for the test's own text";
    // iconv has moved `put` past the last byte it wrote, which gives the true length.
    out.resize(static_cast<std::size_t>(put - out.data()));
    return out;
}

std::string rule(std::size_t width)
{
    return std::string(width, '-') + "\n";
}

// For the child after a fork; it never returns. _exit leaves alone the stdio buffers and exit
// handlers copied from the parent, and 127 is the shell's status for a command not found.
static void exec_command(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Reads what is there on `fd` into `bytes`; false once it is at its end.
static bool drain(int fd, std::string& bytes)
{
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    // An interrupted read is not the end; the caller simply polls again.
    return n > 0 || (n < 0 && errno == EINTR);
}

// Runs the command in `dir` to its end or the timeout. Input comes from a file, so the parent
// never has to write while it should be reading. An exit status of 127 can mean that the setup or
// the exec failed.
RunResult run_program(const std::vector<std::string>& command, const fs::path& dir, std::string_view input,
                      const RunSetup& setup)
{
    TempDir io;
    fs::path in_path = io.path() / "stdin";
    write_file(in_path, input);
    // Pipes, not files, for what the program writes: a limit on file sizes
    // must hold for the lists alone.
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        throw std::runtime_error("pipe failed");

    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open(in_path.c_str(), O_RDONLY);
        // Opened without O_CREAT, so the output path must already exist.
        int to = setup.output_path.empty() ? out[1] : ::open(setup.output_path.c_str(), O_WRONLY);
        if (in < 0 || to < 0 || ::dup2(in, 0) < 0 || ::dup2(to, 1) < 0 || ::dup2(err[1], 2) < 0 ||
            ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        // Only the copies above 2 go; a descriptor from 0 to 2 is by now a standard stream.
        for (int fd : {in, to, out[0], out[1], err[0], err[1]})
            if (fd > 2)
                ::close(fd);
        // An ignored signal stays ignored across exec, so the program starts with this already in
        // force.
        if (setup.ignore_child_signal)
            ::signal(SIGCHLD, SIG_IGN);
        if (setup.close_input)
            ::close(0);
        if (setup.close_output)
            ::close(1);
        if (setup.close_errors)
            ::close(2);
        // Zero is a real limit; only a negative value means none. With SIGXFSZ ignored, a write
        // past the limit fails with an error instead of killing the program.
        if (setup.file_size_limit >= 0) {
            auto bytes = static_cast<rlim_t>(setup.file_size_limit);
            struct rlimit limit = {bytes, bytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        }
        exec_command(command);
    }
    ::close(out[1]);
    ::close(err[1]);

    RunResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeout_seconds);
    // Both pipes are read in turn, or a program blocked on a full one would never finish. End of
    // file comes only when no write end is left open, hence the parent's two closes above.
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        // poll skips a descriptor of -1, so a finished pipe drops out. The 10 ms wait keeps the
        // deadline checked while the program is silent.
        struct pollfd fds[2] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}};
        ::poll(fds, 2, 10);
        if (fds[0].revents)
            out_open = drain(out[0], result.output);
        if (fds[1].revents)
            err_open = drain(err[0], result.errors);
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A status is either an exit or a signal, so the other field keeps its initial value.
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// The variable's value is split at white space, with no quoting: "runner prog" gives two words.
std::vector<std::string> command_named_by(const char* variable, const std::string& built)
{
    const char* named = std::getenv(variable);
    if (named == nullptr)
        return {built};
    std::vector<std::string> words;
    std::istringstream in(named);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Root passes file permission checks, so a test that expects a refusal needs the command run as
// another user. setpriv switches user, then executes the words after it.
std::vector<std::string> unprivileged(std::vector<std::string> command)
{
    if (::geteuid() == 0)
        command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return command;
}

bool crlf_line_breaks()
{
    const char* crlf = std::getenv("ZELTA_TEST_CRLF");
    return crlf != nullptr && std::string_view(crlf) == "1";
}

bool native_program()
{
    return std::getenv("ZELTA_TEST_PROGRAM") == nullptr;
}

// The line breaks are checked before conversion, since afterwards a bare LF could not be told from
// a converted one.
RunResult with_lf(RunResult result)
{
    if (crlf_line_breaks()) {
        EXPECT_TRUE(only_crlf_line_breaks(result.output));
        EXPECT_TRUE(only_crlf_line_breaks(result.errors));
    }
    result.output = from_crlf(result.output, crlf_line_breaks());
    result.errors = from_crlf(result.errors, crlf_line_breaks());
    return result;
}

testing::AssertionResult only_crlf_line_breaks(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR needs an LF after it and an LF a CR before it, so "\r\r\n" fails at byte 0.
        bool pair = bytes[i] == '\r' ? i + 1 < bytes.size() && bytes[i + 1] == '\n' : i > 0 && bytes[i - 1] == '\r';
        if ((bytes[i] == '\r' || bytes[i] == '\n') && !pair)
            return testing::AssertionFailure() << "a line break other than CR LF at byte " << i;
    }
    return testing::AssertionSuccess();
}

std::string from_crlf(std::string_view bytes, bool crlf)
{
    std::string lf(bytes);
    // After the erase, `at` is on the LF and ++at steps past it, so each pair loses one CR:
    // "\r\r\n" becomes "\r\n", not "\n".
    if (crlf)
        for (std::size_t at = 0; (at = lf.find("\r\n", at)) != std::string::npos; ++at)
            lf.erase(at, 1);
    return lf;
}

static std::string hex_window(std::string_view bytes, std::size_t from)
{
    std::ostringstream out;
    std::size_t to = std::min(bytes.size(), from + 48);
    for (std::size_t i = from; i < to; ++i) {
        char hex[4];
        // Without the cast a byte such as 0x95 could be sign-extended and overrun the two digits.
        std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(bytes[i]));
        out << hex;
    }
    if (to < bytes.size())
        out << "...";
    return out.str();
}

testing::AssertionResult same_bytes(std::string_view expected, std::string_view actual)
{
    if (expected == actual)
        return testing::AssertionSuccess();
    // If one string is the start of the other, this stops at the shorter one's length.
    std::size_t first = 0;
    while (first < expected.size() && first < actual.size() && expected[first] == actual[first])
        ++first;
    // Both dumps begin up to 16 bytes early for context: a difference at 100 shows bytes from 84.
    std::size_t from = first < 16 ? 0 : first - 16;
    return testing::AssertionFailure() << "bytes differ at offset " << first << " (expected " << expected.size()
                                       << " bytes, got " << actual.size() << ")\n  expected from " << from << ": "
                                       << hex_window(expected, from) << "\n  actual   from " << from << ": "
                                       << hex_window(actual, from);
}

LiveProgram::LiveProgram(const std::vector<std::string>& command, const fs::path& dir, bool crlf) : crlf_(crlf)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
        if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        exec_command(command);
    }
    ::close(in[0]);
    ::close(out[1]);
    // Reads are made non-blocking so that wait_for can watch its deadline. With SIGPIPE ignored,
    // writing to a program that has ended fails in send instead of killing the tests.
    to_program_ = in[1];
    from_program_ = out[0];
    ::fcntl(from_program_, F_SETFL, O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);
}

LiveProgram::~LiveProgram()
{
    close_input();
    // After wait() pid_ is -1 and there is nothing left to kill or reap.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (from_program_ >= 0)
        ::close(from_program_);
}

// Compares the end of all output so far, so a tail that is already there succeeds at once, without
// reading.
bool LiveProgram::wait_for(std::string_view tail, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!std::string_view(output()).ends_with(tail)) {
        char buffer[4096];
        ssize_t n = ::read(from_program_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // End of file or a real error means the tail can no longer come; EAGAIN only means nothing
        // yet.
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LiveProgram::send(std::string_view input)
{
    // A pipe may take only part of the bytes, so the rest is offered again; a failed write drops
    // it silently.
    while (!input.empty()) {
        ssize_t n = ::write(to_program_, input.data(), input.size());
        if (n <= 0)
            return;
        input.remove_prefix(static_cast<std::size_t>(n));
    }
}

void LiveProgram::close_input()
{
    if (to_program_ >= 0)
        ::close(to_program_);
    // Marks the input as closed, so the destructor's call does nothing the second time.
    to_program_ = -1;
}

// Only sends the signal; wait() or the destructor still has to reap the process. Call it before
// wait(), which gives up the pid.
void LiveProgram::kill(int signal)
{
    ::kill(pid_, signal);
}

// Polls, as waitpid has no timeout of its own. Returns the raw wait status, for WIFEXITED and its
// kind to decode.
int wait_or_kill(pid_t pid, int timeout_ms)
{
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the program did not end within " << timeout_ms << " ms, and is killed";
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

int LiveProgram::wait()
{
    int status = wait_or_kill(pid_);
    // Keeps the destructor from signalling a pid already reaped. Reads then go back to blocking,
    // so that the loop below runs to end of file instead of stopping at EAGAIN.
    pid_ = -1;
    // Collect what is left of the output.
    ::fcntl(from_program_, F_SETFL, 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(from_program_, buffer, sizeof buffer)) > 0;)
        output_.append(buffer, static_cast<std::size_t>(n));
    // -1 stands for an end by signal, including the kill after a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
