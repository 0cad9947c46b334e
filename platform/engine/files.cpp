#include "platform/engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include <fmt/format.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMark = ".tmp-";

class SystemFiles final : public ISystemFiles {
public:
    int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
    ssize_t Read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
    ssize_t Write(int fd, const void* data, std::size_t size) override { return ::write(fd, data, size); }
    int Stat(const char* path, struct stat* info) override { return ::stat(path, info); }
    int Lstat(const char* path, struct stat* info) override { return ::lstat(path, info); }
    int Fstat(int fd, struct stat* info) override { return ::fstat(fd, info); }
    int Fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int Fsync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const char* from, const char* to) override { return ::rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override {
        if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return -1;
        // A file system without the flag: a hard link is refused just the same when the name is taken.
        if (::link(from, to) != 0)
            return -1;
        ::unlink(from);
        return 0;
    }
    int Unlink(const char* path) override { return ::unlink(path); }
};

SystemFiles& TheSystem() {
    static SystemFiles files;
    return files;
}

std::atomic<ISystemFiles*>& Installed() {
    static std::atomic<ISystemFiles*> files{&TheSystem()};
    return files;
}

std::error_code Error(int error) {
    return {error, std::generic_category()};
}

std::error_code LastError() {
    return Error(errno);
}

// A NUL would cut the path short at the system call, which would then act on another file.
bool HasNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

// Closes the descriptor when the scope ends, whatever happens; Close() reports the close's own failure.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            Files::System().Close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    // 0, or the errno of a failed close.
    int Close() {
        const int fd = std::exchange(fd_, -1);
        return Files::System().Close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The temporary files of the writes under way in this process, which no sweep may take. Their names alone tell
// them apart: each holds the process and a count of its own.
class WritesUnderWay {
public:
    static void Add(const std::string& path) {
        std::lock_guard lock(Mutex());
        Paths().insert(path);
    }
    static void Remove(const std::string& path) {
        std::lock_guard lock(Mutex());
        Paths().erase(path);
    }
    static bool Holds(const std::string& path) {
        std::lock_guard lock(Mutex());
        return Paths().contains(path);
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::set<std::string>& Paths() {
        static std::set<std::string> paths;
        return paths;
    }
};

// Removes the temporary file unless the rename took it. A file the removal fails on is a leftover from then on.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)), name_(fs::path(path_).filename().string()) {
        WritesUnderWay::Add(name_);
    }
    ~TemporaryFile() {
        if (!path_.empty())
            Files::System().Unlink(path_.c_str());
        WritesUnderWay::Remove(name_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    void Kept() {
        WritesUnderWay::Remove(name_);
        path_.clear();
    }

private:
    std::string path_;
    std::string name_;
};

int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = Files::System().Write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

fs::path FolderOf(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// Opens a fresh temporary file beside the target: ".<name>.tmp-<process>-<count>", a dot first so that it
// stays out of the way, the process so that a later run knows it for a leftover.
std::error_code CreateTemporary(const fs::path& target, int& fd, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = fmt::format(".{}{}{}-{}", target.filename().string(), kTemporaryMark,
                                             static_cast<long>(::getpid()), counter++);
        temporary = (FolderOf(target) / name).string();
        fd = Files::System().Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return {};
        if (errno != EEXIST)
            return LastError();
    }
    return Error(EEXIST);
}

// Makes a rename durable. The new content is in place whatever this says, so a folder that cannot be synced
// is no failure of the write.
void SyncFolder(const fs::path& target) {
    Descriptor folder(Files::System().Open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder.Get() >= 0)
        Files::System().Fsync(folder.Get());
}

std::error_code CheckTarget(const std::string& path) {
    if (HasNul(path))
        return Error(EINVAL);
    if (path.empty())
        return Error(ENOENT);
    if (!fs::path(path).has_filename())
        return Error(EISDIR);
    return {};
}

// Writes `bytes` to a temporary file beside `path` and moves it there: over the old file, or only to a free name.
std::error_code WriteThenMove(const std::string& path, std::string_view bytes, bool replace) {
    if (const auto error = CheckTarget(path))
        return error;
    const fs::path target(path);
    ISystemFiles& system = Files::System();
    struct stat previous {};
    const bool exists = system.Stat(path.c_str(), &previous) == 0;
    if (!replace && exists)
        return Error(EEXIST);

    int fd = -1;
    std::string temporaryPath;
    if (const auto error = CreateTemporary(target, fd, temporaryPath))
        return error;
    Descriptor file(fd);
    TemporaryFile temporary(std::move(temporaryPath));

    // The replacement keeps the permissions of the file it replaces.
    if (replace && exists && S_ISREG(previous.st_mode)) {
        if (system.Fchmod(file.Get(), previous.st_mode & 07777) != 0)
            return LastError();
    }
    if (const int error = WriteAll(file.Get(), bytes); error != 0)
        return Error(error);
    // On storage before the rename, so that a crash leaves either the old content or the whole new one.
    if (system.Fsync(file.Get()) != 0)
        return LastError();
    if (const int error = file.Close(); error != 0)
        return Error(error);
    const int moved = replace ? system.Rename(temporary.Path().c_str(), path.c_str())
                              : system.RenameNoReplace(temporary.Path().c_str(), path.c_str());
    if (moved != 0)
        return LastError();
    temporary.Kept();
    SyncFolder(target);
    return {};
}

// The process that made a temporary file, from its name; 0 when the name is no temporary file's.
long TemporaryOwner(std::string_view name) {
    if (name.size() < 2 || name.front() != '.')
        return 0;
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark < 2)
        return 0;
    const std::string_view suffix = name.substr(mark + kTemporaryMark.size());
    long owner = 0;
    const auto [ownerEnd, ownerError] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), owner);
    if (ownerError != std::errc{} || ownerEnd == suffix.data() || owner <= 0 ||
        ownerEnd == suffix.data() + suffix.size() || *ownerEnd != '-')
        return 0;
    const char* countBegin = ownerEnd + 1;
    unsigned long count = 0;
    const auto [countEnd, countError] = std::from_chars(countBegin, suffix.data() + suffix.size(), count);
    if (countError != std::errc{} || countEnd == countBegin || countEnd != suffix.data() + suffix.size())
        return 0;
    return owner;
}

}  // namespace

ISystemFiles& Files::System() {
    return *Installed().load();
}

ISystemFiles* Files::Install(ISystemFiles* files) {
    ISystemFiles* previous = Installed().exchange(files != nullptr ? files : &TheSystem());
    return previous == &TheSystem() ? nullptr : previous;
}

bool Files::IsFile(const std::string& path) {
    if (path.empty() || HasNul(path))
        return false;
    struct stat info {};
    if (System().Stat(path.c_str(), &info) != 0)
        return false;
    return !S_ISDIR(info.st_mode);
}

std::error_code Files::ReadBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    if (HasNul(path))
        return Error(EINVAL);
    ISystemFiles& system = System();
    Descriptor file(system.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0));
    if (file.Get() < 0)
        return LastError();
    struct stat info {};
    if (system.Fstat(file.Get(), &info) != 0)
        return LastError();
    if (S_ISDIR(info.st_mode))
        return Error(EISDIR);
    if (info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = system.Read(file.Get(), buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            const auto error = LastError();
            bytes.clear();
            return error;
        }
    }
    file.Close();
    return {};
}

std::error_code Files::Replace(const std::string& path, std::string_view bytes) {
    return WriteThenMove(path, bytes, true);
}

std::error_code Files::CreateNew(const std::string& path, std::string_view bytes) {
    return WriteThenMove(path, bytes, false);
}

std::error_code Files::MoveNew(const std::string& from, const std::string& to) {
    if (HasNul(from) || HasNul(to))
        return Error(EINVAL);
    if (System().RenameNoReplace(from.c_str(), to.c_str()) != 0)
        return LastError();
    SyncFolder(fs::path(to));
    return {};
}

std::error_code Files::Move(const std::string& from, const std::string& to) {
    if (HasNul(from) || HasNul(to))
        return Error(EINVAL);
    if (from.empty() || to.empty())
        return Error(ENOENT);
    struct stat info {};
    if (System().Lstat(from.c_str(), &info) != 0)
        return LastError();
    if (S_ISDIR(info.st_mode))
        return Error(EISDIR);
    if (System().Rename(from.c_str(), to.c_str()) != 0)
        return LastError();
    SyncFolder(fs::path(to));
    return {};
}

std::error_code Files::Remove(const std::string& path) {
    if (HasNul(path))
        return Error(EINVAL);
    if (path.empty())
        return {};
    if (System().Unlink(path.c_str()) != 0 && errno != ENOENT)
        return LastError();
    return {};
}

bool Files::IsTemporaryName(std::string_view name) {
    return TemporaryOwner(name) != 0;
}

int Files::RemoveLeftoverTemporaries(const std::string& folder) {
    if (folder.empty() || HasNul(folder))
        return 0;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return 0;
    const long self = static_cast<long>(::getpid());
    int removed = 0;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error)
            break;
        const std::string name = entries->path().filename().string();
        const long owner = TemporaryOwner(name);
        if (owner == 0)
            continue;
        // A write under way holds it: one of this process, or one of another process that still runs (a
        // process number used again only keeps a leftover until a later sweep).
        if (owner == self ? WritesUnderWay::Holds(name) : ::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM)
            continue;
        std::error_code typeError;
        if (!fs::is_regular_file(entries->symlink_status(typeError)))
            continue;
        if (System().Unlink(entries->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace engine
