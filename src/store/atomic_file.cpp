#include "store/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Room for the prefix, process id and counter within the 255 bytes a file name may have.
constexpr size_t kMaxNameInTemporary = 200;

struct Failure {
    std::string message;
    int error;
};

Failure systemFailure(const char* what, const std::string& path, int err) {
    return {std::string(what) + " \"" + path + "\": " + std::strerror(err), err};
}

// Replace the file a symbolic link points to, not the link.
std::string followLink(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : real.string();
}

bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

Failure writeAtomically(const std::string& path, std::string_view content) {
    const std::string target = followLink(path);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return systemFailure("Cannot create file", path, EISDIR);

    struct stat old {};
    const bool existed = stat(target.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) return systemFailure("Cannot replace file", path, EISDIR);
    // Renaming over a device or a pipe would put a plain file in its place.
    if (existed && !S_ISREG(old.st_mode))
        return {"Cannot replace file \"" + path + "\": Not a regular file", EINVAL};

    // A unique name, so two saves of one file, from this process or another, never share it.
    static std::atomic<unsigned> counter{0};
    const std::string stem = folder + (slash == std::string::npos ? "/" : "") + "." +
                             name.substr(0, kMaxNameInTemporary) + "." + std::to_string(getpid()) +
                             ".";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = stem + std::to_string(++counter) + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return systemFailure("Cannot create file", path, errno);
    }
    if (fd < 0) return systemFailure("Cannot create file", path, EEXIST);

    auto discard = [&](const char* what, int err) {
        close(fd);
        unlink(temp.c_str());
        return systemFailure(what, path, err);
    };
    if (existed && fchmod(fd, old.st_mode & 07777) != 0) return discard("Cannot write file", errno);
    if (!writeAll(fd, content)) return discard("Cannot write file", errno);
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
    // Make the new name durable too; a failure here leaves a complete file either way.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {{}, 0};
}

} // namespace

std::string writeFileAtomically(const std::string& path, std::string_view content,
                                int* systemError) {
    Failure failure = writeAtomically(path, content);
    if (systemError) *systemError = failure.error;
    return std::move(failure.message);
}

} // namespace vx
