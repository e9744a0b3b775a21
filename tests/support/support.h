// Helpers shared by the tests: scratch folders, files as bytes, running the
// built program, and comparing bytes with a hex dump when they differ.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// UTF-8 text in code page 932, by the system's converter, for what the
// drill is expected to write: apart from the program's own conversion, so
// that a wrong byte there shows as a failure.
std::string in_cp932(std::string_view utf8);

// "-" repeated `width` times and a line break.
std::string rule(std::size_t width);

struct RunResult {
    std::string output;      // standard output, byte for byte
    std::string errors;      // standard error: a sanitizer's report would be here
    int exit_status = -1;    // when it exited
    int signal = 0;          // when a signal ended it
    bool timed_out = false;  // killed for taking too long
};

// How a run is set up, beyond its command, folder and input.
struct RunSetup {
    int timeout_seconds = 20;
    std::string output_path;           // where standard output goes instead of being kept
    bool close_input = false;          // start with standard input closed
    bool close_output = false;         // start with standard output closed
    bool close_errors = false;         // start with standard error closed
    long long file_size_limit = -1;    // RLIMIT_FSIZE, SIGXFSZ ignored: writes past it fail
    bool ignore_child_signal = false;  // start with SIGCHLD ignored, as a parent may leave it
};

// Runs `command` in `dir` with `input` as its standard input.
RunResult run_program(const std::vector<std::string>& command, const std::filesystem::path& dir, std::string_view input,
                      const RunSetup& setup = {});

// The command that environment variable `variable` names, its words
// separated by blanks ("wine zelta.exe"), or else `built` alone.
std::vector<std::string> command_named_by(const char* variable, const std::string& built);

// `command` as it runs for an ordinary user: root may read and write any
// file, so a file's permissions hold only for someone else.
std::vector<std::string> unprivileged(std::vector<std::string> command);

// Whether the programs under test write each line break as CR LF
// (ZELTA_TEST_CRLF=1), as a Windows build does; the tests expect LF and
// convert.
bool crlf_line_breaks();

// Whether the tests run the programs just built. Some need what only a
// POSIX process of its own gives: another user, closed descriptors,
// resource limits, signals as they are.
bool native_program();

// The run's output and errors with LF for each line break, having checked
// that every one was CR LF where crlf_line_breaks() says so.
RunResult with_lf(RunResult result);

// Every LF in `bytes` comes after a CR, and no CR stands alone.
testing::AssertionResult only_crlf_line_breaks(std::string_view bytes);
// `bytes` with each CR LF made LF, when `crlf`.
std::string from_crlf(std::string_view bytes, bool crlf);

// The bytes compared, and on a difference both shown in hex from a little
// before the first byte that differs.
testing::AssertionResult same_bytes(std::string_view expected, std::string_view actual);

// The program running with pipes for its standard input and output, for
// sessions that must watch what it writes before they answer.
// waitpid(2) with a deadline: a program still running after `timeout_ms`
// is killed and the test fails, so that a program that never ends fails
// its test rather than hangs the suite. Gives the status as waitpid does.
int wait_or_kill(pid_t pid, int timeout_ms = 30000);

class LiveProgram {
  public:
    // With `crlf`, the program's CR LF line breaks are seen as LF.
    LiveProgram(const std::vector<std::string>& command, const std::filesystem::path& dir, bool crlf = false);
    ~LiveProgram();
    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;

    // Reads output until all of it ends with `tail`; false on a timeout or
    // if the program closes its output first.
    bool wait_for(std::string_view tail, int timeout_ms = 10000);
    void send(std::string_view input);
    void close_input();
    void kill(int signal);
    // Waits for the end and gives the exit status, or -1 after a signal.
    int wait();
    std::string output() const { return from_crlf(output_, crlf_); }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int to_program_ = -1;
    int from_program_ = -1;
    bool crlf_ = false;
    std::string output_;
};
