// What zelta-list asks of a POSIX system: iconv from the C library for
// the text, and the calls that replacing a list whole is made of
// (posix_replace.cpp puts them together).
#include "platform.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system_calls.h"

static const char* iconv_name(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? "UTF-8" : "CP932";
}

std::optional<std::string> convert_text(std::string_view text, Encoding from, Encoding to, std::size_t& failed_at)
{
    failed_at = 0;
    iconv_t converter = ::iconv_open(iconv_name(to), iconv_name(from));
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    std::size_t done = 0;
    bool ok = true;
    while (in_left > 0) {
        char* put = out.data() + done;
        std::size_t room = out.size() - done;
        std::size_t result = ::iconv(converter, &in, &in_left, &put, &room);
        done = static_cast<std::size_t>(put - out.data());
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ: not valid, or no form in the other; EINVAL: cut short.
        failed_at = static_cast<std::size_t>(in - text.data());
        ok = false;
        break;
    }
    ::iconv_close(converter);
    if (!ok)
        return std::nullopt;
    out.resize(done);
    return out;
}

FileKind file_kind(const char* path)
{
    struct stat info;
    if (::lstat(path, &info) != 0)
        return errno == ENOENT ? FileKind::Missing : FileKind::Other;
    return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

int make_unique_file(std::string& name, int suffix_size)
{
    return ::mkostemps(name.data(), suffix_size, O_CLOEXEC);
}

int permissions_for(const char* path)
{
    struct stat info;
    if (::stat(path, &info) == 0)
        return static_cast<int>(info.st_mode & 07777);
    if (errno != ENOENT)
        return -1;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<int>(0666 & ~mask);
}

bool set_permissions(int fd, int mode)
{
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

bool close_written(int fd)
{
    // Not retried on EINTR: the descriptor is gone whatever close says.
    return ::close(fd) == 0;
}

bool rename_file(const char* from, const char* to)
{
    return ::rename(from, to) == 0;
}

bool link_file(const char* from, const char* to)
{
    return ::link(from, to) == 0;
}

bool remove_file(const char* path)
{
    return ::unlink(path) == 0;
}

int open_folder(const char* path)
{
    return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::vector<std::string> names_in_folder(const char* folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder)) {
        while (const struct dirent* entry = ::readdir(dir))
            names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

void read_input_as_bytes() {}

const char* terminal_input_end_keys()
{
    return ::isatty(0) ? "Ctrl-D" : nullptr;
}

std::string locale_charset()
{
    std::setlocale(LC_CTYPE, "");
    std::string charset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return charset;
}

bool output_shows_utf8()
{
    return locale_charset() == "UTF-8";
}

std::vector<std::string> program_arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}
