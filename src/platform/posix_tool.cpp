// What zelta-list asks of a POSIX system: iconv from the C library for
// the text, and rename(2) for replacing a list whole.
#include "platform.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The folder that holds `path`, which the new name must be made in for
// rename(2) to be one step.
static std::string folder_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of `path`, or those a new file gets under the umask.
static mode_t permissions_for(const char* path)
{
    struct stat info;
    if (::stat(path, &info) == 0)
        return info.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

static bool write_whole(int fd, std::string_view bytes)
{
    return write_all(fd, bytes.data(), bytes.size());
}

// The new name takes `path`'s place. Without `replace`, link(2) puts it
// there only if nothing is there yet, which rename(2) cannot promise; a
// file system without links (FAT) falls back to a rename after a look.
static bool publish(const char* temp, const char* path, bool replace)
{
    if (replace)
        return ::rename(temp, path) == 0;
    if (::link(temp, path) == 0) {
        ::unlink(temp);
        return true;
    }
    if (errno == EEXIST || file_kind(path) != FileKind::Missing) {
        errno = EEXIST;
        return false;
    }
    return ::rename(temp, path) == 0;
}

bool replace_file(const char* path, std::string_view bytes, bool replace, std::string& error)
{
    std::string folder = folder_of(path);
    std::string temp = std::string(path) + ".new-XXXXXX";
    // mkstemp: created exclusively, under a name drawn at random.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot make a new file beside it: ") + std::strerror(errno);
        return false;
    }
    const char* step = nullptr;
    if (::fchmod(fd, permissions_for(path)) != 0)
        step = "cannot set its permissions";
    else if (!write_whole(fd, bytes))
        step = "cannot write it";
    else if (!sync_file(fd))
        step = "cannot flush it to the disk";
    int saved = errno;
    if (::close(fd) != 0 && step == nullptr) {
        step = "cannot write it";
        saved = errno;
    }
    if (step == nullptr && !publish(temp.c_str(), path, replace)) {
        step = "cannot put it in place";
        saved = errno;
    }
    if (step != nullptr) {
        ::unlink(temp.c_str());
        error = std::string(step) + ": " + std::strerror(saved);
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        sync_file(folder_fd);
        ::close(folder_fd);
    }
    return true;
}

void read_input_as_bytes() {}

const char* terminal_input_end_keys()
{
    return ::isatty(0) ? "Ctrl-D" : nullptr;
}

bool output_shows_utf8()
{
    std::setlocale(LC_CTYPE, "");
    bool utf8 = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}
