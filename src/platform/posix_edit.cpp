// What zelta-list's edit command asks of a POSIX system: a file of text
// made beside the list with mkostemps(3), and the learner's editor run on
// it through the shell, as git runs the editor of a commit message.
#include "platform.h"
#include "system_calls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

std::optional<TextFile> make_text_file(const std::string& stem, std::string_view text, std::string& error)
{
    constexpr std::string_view SUFFIX = ".txt";
    TextFile file{stem + "XXXXXX" + std::string(SUFFIX), std::string(text)};
    // Created exclusively, under a name drawn at random.
    int fd = make_unique_file(file.name, static_cast<int>(SUFFIX.size()));
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    bool written = write_all(fd, text.data(), text.size());
    int saved = errno;
    if (!close_written(fd) && written) {
        written = false;
        saved = errno;
    }
    if (!written) {
        remove_file(file.name.c_str());
        error = std::string("cannot write it: ") + std::strerror(saved);
        return std::nullopt;
    }
    return file;
}

std::string environment_value(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

const char* usual_editor()
{
    return "vi";
}

// The file's name as the editor gets it: whole, for an editor that works
// in a folder of its own.
static std::string full_name(const std::string& file)
{
    if (file.starts_with('/'))
        return file;
    char* folder = ::getcwd(nullptr, 0);
    if (folder == nullptr)
        return file;
    std::string full = std::string(folder) + "/" + file;
    std::free(folder);
    return full;
}

int run_editor(const std::string& editor, const std::string& file, std::string& error)
{
    // The shell splits the editor's own words; the name is "$1", an
    // argument of its own, which nothing in it can change.
    std::string script = editor + " \"$@\"";
    std::string name = full_name(file);
    const char* arguments[] = {"sh", "-c", script.c_str(), editor.c_str(), name.c_str(), nullptr};
    ignore_signals_outlived();
    pid_t pid = ::fork();
    if (pid == 0) {
        restore_signals_outlived();
        ::execv("/bin/sh", const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    if (pid < 0) {
        error = std::strerror(errno);
        restore_signals_outlived();
        return EDITOR_NOT_STARTED;
    }
    int status = wait_for_child(pid, error);
    return status < 0 ? EDITOR_END_UNKNOWN : status;
}

bool can_ask_learner()
{
    return ::isatty(STDIN_FD) && ::isatty(STDERR_FD);
}
