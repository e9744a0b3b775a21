// What zelta-list asks of a POSIX system: iconv from the C library for
// the text, the calls that replacing a list whole is made of
// (posix_replace.cpp puts them together), and waiting for the drill.
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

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

bool look_at_name(const char* path, NameFacts& facts)
{
    struct stat info;
    facts = {};
    if (::lstat(path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    facts.owner = info.st_uid;
    if (S_ISLNK(info.st_mode))
        facts.kind = NameKind::Link;
    else
        facts.kind = S_ISREG(info.st_mode) ? NameKind::Regular : NameKind::Other;
    return true;
}

bool read_link(const char* path, std::string& target)
{
    // A link's length as lstat gives it may be 0 (as in /proc), or grow
    // meanwhile: a buffer that fills is made larger.
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        ssize_t size = ::readlink(path, buffer.data(), buffer.size());
        if (size < 0)
            return false;
        if (static_cast<std::size_t>(size) < buffer.size()) {
            target.assign(buffer, 0, static_cast<std::size_t>(size));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool facts_of(int fd, FileFacts& facts)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    facts.owner = info.st_uid;
    facts.group = info.st_gid;
    facts.permissions = static_cast<int>(info.st_mode & 0777);
    facts.names = static_cast<unsigned long>(info.st_nlink);
    return true;
}

int new_file_permissions()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<int>(0666 & ~mask);
}

bool set_permissions(int fd, int mode)
{
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

bool set_owner(int fd, unsigned owner, unsigned group)
{
    return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0;
}

bool may_give_owner(unsigned owner, unsigned group)
{
    uid_t user = ::geteuid();
    if (user == 0)
        return true;
    if (owner != user)
        return false;
    if (group == ::getegid())
        return true;
    int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    count = ::getgroups(count, groups.data());
    return std::find(groups.begin(), groups.begin() + (count > 0 ? count : 0), static_cast<gid_t>(group)) !=
           groups.begin() + (count > 0 ? count : 0);
}

#ifdef __linux__
// Each call is asked its size first, and again when the attributes grew
// between the two calls (ERANGE).
bool attribute_names(int fd, std::vector<std::string>& names)
{
    names.clear();
    std::string list;
    for (;;) {
        ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        list.resize(static_cast<std::size_t>(size));
        size = ::flistxattr(fd, list.data(), list.size());
        if (size >= 0) {
            list.resize(static_cast<std::size_t>(size));
            break;
        }
        if (errno != ERANGE)
            return errno == ENOTSUP;
    }
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = list.find('\0', start);
        if (end == std::string::npos)
            end = list.size();
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool read_attribute(int fd, const std::string& name, std::string& value)
{
    for (;;) {
        ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        size = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool write_attribute(int fd, const std::string& name, const std::string& value)
{
    return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0;
}
#else
// Other systems name their attributes otherwise (extattr_* on the BSDs):
// none is copied there.
bool attribute_names(int, std::vector<std::string>& names)
{
    names.clear();
    return true;
}

bool read_attribute(int, const std::string&, std::string&)
{
    errno = ENOTSUP;
    return false;
}

bool write_attribute(int, const std::string&, const std::string&)
{
    errno = ENOTSUP;
    return false;
}
#endif

int make_unique_file(std::string& name, int suffix_size)
{
    return ::mkostemps(name.data(), suffix_size, O_CLOEXEC);
}

LockState lock_new_file(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? LockState::Taken : lock_failure(errno);
}

int duplicate(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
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

bool wait_for_process(long long id, int& status)
{
    return ::waitpid(static_cast<pid_t>(id), &status, 0) >= 0;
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
    // The C or POSIX locale, or one the environment names but the system
    // lacks: what is left where nobody chose a locale (a container, a
    // service's shell), on a terminal that shows UTF-8 nearly everywhere
    // now. Its ASCII would show every Japanese character as a "?".
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    bool unchosen = name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
    std::string charset = unchosen ? "UTF-8" : ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return charset;
}

static std::FILE* file_of(TextStream stream)
{
    return stream == TextStream::Output ? stdout : stderr;
}

bool write_text(TextStream stream, std::string_view utf8)
{
    return std::fwrite(utf8.data(), 1, utf8.size(), file_of(stream)) == utf8.size();
}

bool flush_text(TextStream stream)
{
    return std::fflush(file_of(stream)) == 0 && !std::ferror(file_of(stream));
}

bool output_shows_utf8()
{
    return locale_charset() == "UTF-8";
}

std::vector<std::string> program_arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}
