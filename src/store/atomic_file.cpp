#include "store/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Room for the prefix and the random part within the 255 bytes a file name may have.
constexpr size_t kMaxNameInTemporary = 200;

Failure systemFailure(const char* what, const std::string& path, int err) {
    return failure(std::string(what) + " \"" + path + "\": " + std::strerror(err), err);
}

// The name to replace: for a link the operator named, the file it points to; otherwise the name
// itself, whatever is there.
std::string nameToReplace(const std::string& path, PathNamedBy namedBy) {
    struct stat info {};
    if (namedBy == PathNamedBy::Program || lstat(path.c_str(), &info) != 0 ||
        !S_ISLNK(info.st_mode))
        return path;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : real.string();
}

} // namespace

Result<> writeFileAtomically(const std::string& path, std::string_view content,
                             PathNamedBy namedBy) {
    const std::string target = nameToReplace(path, namedBy);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return systemFailure("Cannot create file", path, EISDIR);

    // What is at the name now; a link is only ever here when the program named the path, and is
    // then replaced like a missing file, its own permissions meaning nothing.
    struct stat old {};
    const bool existed = lstat(target.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
    if (existed && S_ISDIR(old.st_mode)) return systemFailure("Cannot replace file", path, EISDIR);
    // Renaming over a device or a pipe would put a plain file in its place.
    if (existed && !S_ISREG(old.st_mode))
        return failure("Cannot replace file \"" + path + "\": Not a regular file", EINVAL);

    // Created exclusively under a fresh random name: a name taken by anything, a link included,
    // is never opened, and two saves of one file, from this process or another, never share one.
    const std::string stem = folder + (slash == std::string::npos ? "/" : "") + "." +
                             name.substr(0, kMaxNameInTemporary) + ".";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const Result<std::string> unforeseeable = unpredictableHex();
        if (!unforeseeable) return systemFailure("Cannot create file", path, EAGAIN);
        temp = stem + unforeseeable.value() + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return systemFailure("Cannot create file", path, errno);
    }
    if (fd < 0) return systemFailure("Cannot create file", path, EEXIST);

    auto discard = [&](const char* what, int err) {
        close(fd);
        unlink(temp.c_str());
        return systemFailure(what, path, err);
    };
    if (existed && fchmod(fd, old.st_mode & 07777) != 0) return discard("Cannot write file", errno);
    if (Result<> written = writeWhole(fd, content); !written)
        return discard("Cannot write file", written.systemError());
    if (fsync(fd) != 0) return discard("Cannot write file", errno);
    if (close(fd) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        return systemFailure("Cannot write file", path, err);
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        return systemFailure("Cannot replace file", path, err);
    }
    // Make the new name durable too. The file is complete either way, but a disk that fails the
    // folder's sync may lose the new name at a power cut: that is a failed save, so that what it
    // saved (a run journal, say) is not let go on the strength of it. A file system that cannot
    // sync folders at all is taken as it is.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        const int synced = fsync(dir);
        const int err = errno;
        close(dir);
        if (synced != 0 && err != EINVAL && err != ENOTSUP && err != EROFS)
            return systemFailure("Cannot write file", path, err);
    }
    return {};
}

Result<std::string> unpredictableHex() {
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, 0) != ssize_t(sizeof bits)) {
        try {
            std::random_device source;
            bits = (uint64_t(source()) << 32) ^ source();
        } catch (const std::exception&) {
            return failure("no random source", EAGAIN);
        }
    }
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (char& c : out) {
        c = digits[bits & 15];
        bits >>= 4;
    }
    return out;
}

Result<> writeWhole(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            return failure(std::strerror(err), err);
        }
        p += n;
        left -= size_t(n);
    }
    return {};
}

} // namespace vx
