#include "core/filereader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/convert.h"
#include "core/usertext.h"

namespace {

struct Fd {
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

FileReadFault ReadFileHead(const std::string& path, uint64_t maxBytes, std::string& bytes,
                           const std::function<size_t(std::string_view)>& keep)
{
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0)
        return errno == EISDIR ? FileReadFault::NotAFile : FileReadFault::CannotOpen;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return FileReadFault::ReadFailed;
    if (!S_ISREG(st.st_mode))
        return FileReadFault::NotAFile;
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes)
        return FileReadFault::TooLarge;
    constexpr size_t kPiece = 64 * 1024;
    // The file may grow while it is read: never take more than the ceiling.
    std::string data;
    data.resize(keep ? std::min<size_t>(size_t(st.st_size) + 1, kPiece) : size_t(st.st_size) + 1);
    size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            if (used > maxBytes)
                return FileReadFault::TooLarge;
            data.resize(size_t(std::min<uint64_t>(maxBytes + 1, uint64_t(data.size()) * 2 + 4096)));
        }
        const ssize_t n = ::read(f.fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FileReadFault::ReadFailed;
        }
        if (n == 0)
            break;
        used += size_t(n);
        if (keep && used <= maxBytes) {
            const size_t kept = keep(std::string_view(data.data(), used));
            if (kept != std::string_view::npos) {
                used = std::min(kept, used);
                data.resize(used);
                bytes = std::move(data);
                return FileReadFault::None;
            }
        }
    }
    if (used > maxBytes)
        return FileReadFault::TooLarge;
    data.resize(used);
    bytes = std::move(data);
    return FileReadFault::None;
}

FileReadFault ReadFileLimited(const std::string& path, uint64_t maxBytes, std::string& bytes)
{
    return ReadFileHead(path, maxBytes, bytes, {});
}

bool IsRegularFileWithin(const std::string& path, uint64_t maxBytes)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
           uint64_t(st.st_size) <= maxBytes;
}

int FileReadFaultTextIndex(FileReadFault fault, int openError)
{
    switch (fault) {
    case FileReadFault::None: return 0;
    case FileReadFault::CannotOpen:
        if (openError == ENOENT || openError == ENOTDIR)
            return kTextFileMissing;
        if (openError == EACCES || openError == EPERM)
            return kTextFileAccessDenied;
        return kTextFileCannotOpen;
    case FileReadFault::NotAFile: return kTextNotAFile;
    case FileReadFault::TooLarge: return kTextFileTooLarge;
    case FileReadFault::ReadFailed: return kTextFileCannotRead;
    }
    return 0;
}

std::string FileReadFaultText(FileReadFault fault, int openError, const std::string& path)
{
    const int reason = FileReadFaultTextIndex(fault, openError);
    return reason ? FileSays(path, reason) : std::string();
}
