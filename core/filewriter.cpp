#include "core/filewriter.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/convert.h"
#include "core/filereader.h"
#include "core/usertext.h"

namespace fs = std::filesystem;

namespace {

FileWriteFaultHook& faultHook()
{
    static FileWriteFaultHook hook;
    return hook;
}

bool stepAllowed(std::string_view step)
{
    const auto& hook = faultHook();
    if (hook && !hook(step)) {
        errno = EIO;
        return false;
    }
    return true;
}

// The file and, as a language text, why it was not written.
bool fail(std::string* error, const std::string& path)
{
    if (error)
        *error = FileSays(path, FileWriteFaultTextIndex(errno));
    return false;
}

// Follows symbolic links (also chains, relative targets) to the file that
// really holds the data; a dangling link gives the path its target would have.
std::string resolveTarget(const std::string& path)
{
    fs::path p = path;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            return p.string();
        fs::path target = fs::read_symlink(p, ec);
        if (ec)
            return p.string();
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p.string();
}

// Temporary files are named ".<target>.brenvik-<pid>-XXXXXX": whose they are,
// for which target, and by which process. A long target name is cut so that
// the temporary name stays within the 255 bytes a name may have.
std::string tempPrefix(const std::string& targetName)
{
    return "." + targetName.substr(0, 200) + ".brenvik-";
}

// Removes the temporary files an earlier write of the same target left when it
// was killed: only names of our own pattern, only regular files, and only when
// the process that made them is gone.
void removeStaleTemps(const fs::path& folder, const std::string& targetName)
{
    const std::string prefix = tempPrefix(targetName);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // "<pid>-XXXXXX": digits, a dash, six characters.
        const size_t dash = name.find('-', prefix.size());
        if (dash == std::string::npos || dash == prefix.size() || name.size() - dash - 1 != 6)
            continue;
        int64_t pid = 0;
        bool digits = true;
        for (size_t i = prefix.size(); i < dash && digits; ++i) {
            digits = name[i] >= '0' && name[i] <= '9' && pid < (int64_t(1) << 31);
            pid = pid * 10 + (name[i] - '0');
        }
        if (!digits || pid <= 0)
            continue;
        std::error_code statEc;
        if (!fs::is_regular_file(fs::symlink_status(it->path(), statEc)))
            continue;
        const bool alive = pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (!alive)
            fs::remove(it->path(), statEc);
    }
}

mode_t defaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// No write bit at all, or the system says no.
bool writeProtected(const std::string& path, const struct stat& st, int how)
{
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), how) != 0;
}

std::string folderOf(const std::string& target)
{
    const fs::path folder = fs::path(target).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

} // namespace

WriteRefusal CheckWriteTarget(const std::string& path)
{
    WriteRefusal r;
    if (path.empty())
        return r;
    const std::string target = resolveTarget(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && writeProtected(target, st, W_OK)) {
        r.what = WriteProtection::File;
        r.name = path;
        return r;
    }
    // The new content goes to a temporary file beside the target.
    const std::string folder = folderOf(target);
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && writeProtected(folder, st, W_OK | X_OK)) {
        r.what = WriteProtection::Folder;
        r.name = folder;
    }
    return r;
}

void SetFileWriteFaultHook(FileWriteFaultHook hook)
{
    faultHook() = std::move(hook);
}

bool WriteFileReplacing(const std::string& path, std::string_view data, std::string* error)
{
    if (path.empty()) {
        errno = ENOENT;
        return fail(error, path);
    }
    const std::string target = resolveTarget(path);
    fs::path folder = fs::path(target).parent_path();
    if (folder.empty())
        folder = ".";

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        // Say what is there: a pipe or a device is no folder.
        if (error)
            *error = FileSays(path, S_ISDIR(old.st_mode)    ? kTextIsAFolder
                                    : S_ISFIFO(old.st_mode) ? kTextIsAPipe
                                    : S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode) ? kTextIsADevice
                                                                                   : kTextNotAFile);
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return false;
    }

    const WriteRefusal refusal = CheckWriteTarget(path);
    if (refusal.what != WriteProtection::None) {
        errno = EACCES;
        if (error)
            *error = TextRef(RefusalText(refusal)) + "\n" + refusal.name;
        return false;
    }

    const std::string targetName = fs::path(target).filename().string();
    std::string temp = (folder / (tempPrefix(targetName) + IntToStr(::getpid()) + "-XXXXXX")).string();
    int fd = -1;
    if (stepAllowed("open"))
        fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(error, path);

    auto abandon = [&]() {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return fail(error, path);
    };

    if (::fchmod(fd, exists ? (old.st_mode & 07777) : defaultMode()) != 0)
        return abandon();
    if (exists)
        (void)!::fchown(fd, old.st_uid, old.st_gid); // only root may; not an error otherwise

    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        if (!stepAllowed("write"))
            return abandon();
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon();
        }
        p += n;
        left -= size_t(n);
    }
    if (!stepAllowed("sync") || ::fsync(fd) != 0)
        return abandon();
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail(error, path);
    }
    if (!stepAllowed("rename") || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail(error, path);
    }
    // Make the rename itself durable.
    const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    removeStaleTemps(folder, targetName);
    return true;
}
