// Replaces a file's content all at once through a temporary file and a rename.
#include "text/safe_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "base/exceptions.h"
#include "base/format.h"

namespace tintora {

namespace {

// A write-only stream over a file descriptor; remembers whether any write failed.
class TDescriptorStream final : public TStream {
public:
    explicit TDescriptorStream(int fd) : fd_(fd) {}

    size_t Read(void*, size_t) override { return 0; }
    size_t Write(const void* buffer, size_t count) override {
        const char* p = static_cast<const char*>(buffer);
        size_t done = 0;
        while (done < count) {
            ssize_t n = ::write(fd_, p + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                break;
            }
            done += static_cast<size_t>(n);
        }
        return done;
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
        off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
        return pos < 0 ? 0 : static_cast<int64_t>(pos);
    }
    bool Failed() const { return failed_; }

private:
    int fd_;
    bool failed_ = false;
};

}  // namespace

std::string TSafeFileWriter::ResolveTarget(const std::string& fileName) {
    namespace fs = std::filesystem;
    fs::path path(fileName);
    // Follow a chain of links by hand, so that a link to a file not yet there still leads to
    // the path it names; give up after a sane number of hops (a loop).
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) break;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

void TSafeFileWriter::Write(const std::string& fileName, const std::function<void(TStream&)>& produce) {
    namespace fs = std::filesystem;
    const std::string target = ResolveTarget(fileName);
    const fs::path targetPath(target);
    fs::path folder = targetPath.parent_path();
    if (folder.empty()) folder = ".";

    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // The rename would replace a file we may not write to: refuse as opening it would.
    if (existed && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0))
        throw EFCreateError(Format("Cannot create file \"%s\"", fileName.c_str()));

    std::string tmpl = (folder / ("." + targetPath.filename().string() + ".tintora-XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw EFCreateError(Format("Cannot create file \"%s\"", fileName.c_str()));
    const std::string tmpName(name.data());

    auto fail = [&](bool closeIt) {
        if (closeIt) ::close(fd);
        ::unlink(tmpName.c_str());
    };
    try {
        TDescriptorStream stream(fd);
        produce(stream);
        if (stream.Failed()) throw EFileSaveError("Could not save text to stream");
        // A retried write may have left bytes past the final end.
        off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end >= 0 && ::ftruncate(fd, end) != 0) throw EFileSaveError("Could not save text to stream");
    } catch (...) {
        fail(true);
        throw;
    }

    mode_t mode;
    if (existed) {
        mode = old.st_mode & 07777;
        // Keep the owner where we may (a file of ours, or running with the right to do so).
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) { /* not permitted: keep ours */ }
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        fail(true);
        throw EFileSaveError("Could not save text to stream");
    }
    if (::close(fd) != 0) {
        fail(false);
        throw EFileSaveError("Could not save text to stream");
    }
    if (::rename(tmpName.c_str(), target.c_str()) != 0) {
        fail(false);
        throw EFCreateError(Format("Cannot create file \"%s\"", fileName.c_str()));
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace tintora
