// A pseudo-terminal for the tests of zelta-list that a learner drives at a
// terminal: the drill through its view, and edit's question.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

// A command run on a pseudo-terminal of its own: the terminal is its
// standard input, output and error, and with `controlling` its controlling
// terminal, so that Ctrl+C reaches it as from a keyboard. Echo and output
// processing are off: what arrives is what the program wrote, and keys
// sent are not seen again.
class Terminal {
  public:
    Terminal(const std::vector<std::string>& command, const std::filesystem::path& dir, bool controlling = true)
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        int terminal = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        struct termios settings;
        ::tcgetattr(terminal, &settings);
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(terminal, TCSANOW, &settings);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            if (controlling)
                ::ioctl(terminal, TIOCSCTTY, 0);
            for (int fd = 0; fd <= 2; ++fd)
                ::dup2(terminal, fd);
            ::close(terminal);
            ::close(master_);
            if (::chdir(dir.c_str()) != 0)
                ::_exit(127);
            std::vector<char*> argv;
            for (const std::string& word : command)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(terminal);
    }
    ~Terminal()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Reads until what arrived ends with `tail`; false on a timeout or when
    // no program holds the terminal any more.
    bool wait_for(std::string_view tail, int timeout_ms = 10000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!std::string_view(output_).ends_with(tail))
            if (!read_more(deadline))
                return false;
        return true;
    }
    // Reads until every program has let the terminal go; false on a timeout.
    bool wait_for_hangup(int timeout_ms = 10000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        timed_out_ = false;
        while (read_more(deadline)) {
        }
        return !timed_out_;
    }
    void send(std::string_view keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }
    // Waits for the program and gives its exit status, or -1 when a signal
    // ended it; then reads what is still on its way.
    int wait()
    {
        int status = wait_or_kill(pid_);
        pid_ = -1;
        wait_for_hangup(500);
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int signal() const { return signal_; }
    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }
    // What arrived so far forgotten, so that wait_for waits for what comes next.
    void forget_output() { output_.clear(); }
    struct termios settings() const
    {
        struct termios now;
        ::tcgetattr(master_, &now);
        return now;
    }

  private:
    bool read_more(std::chrono::steady_clock::time_point deadline)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        struct pollfd ready = {master_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            timed_out_ = true;
            return false;
        }
        char buffer[4096];
        ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0)
            return false;  // EIO: the last program holding the terminal has closed it
        output_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    int signal_ = 0;
    std::string output_;
    bool timed_out_ = false;
};