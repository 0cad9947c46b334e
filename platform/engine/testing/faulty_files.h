#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/files.h"

// Storage that fails on purpose: a plan says which file operation goes wrong and how, and the system calls
// below (and the SQLite file layer of platform/prefs/testing/faulty_sqlite.h) follow it.

namespace engine {

// Installs other system calls for the lifetime of a scope.
class ScopedSystemFiles {
public:
    explicit ScopedSystemFiles(ISystemFiles& files) : previous_(Files::Install(&files)) {}
    ~ScopedSystemFiles() { Files::Install(previous_); }
    ScopedSystemFiles(const ScopedSystemFiles&) = delete;
    ScopedSystemFiles& operator=(const ScopedSystemFiles&) = delete;

private:
    ISystemFiles* previous_;
};

}  // namespace engine

namespace engine::testing {

// One thing that goes wrong, counted in file operations from the first one after the plan is armed.
struct FileFault {
    enum class Kind {
        None,  // nothing goes wrong: a run that counts the operations
        Fail,  // the operation fails with `error` and does nothing
        Tear,  // a write stores the first half of its bytes, then fails with `error`; another operation fails
        Cut,   // the process stops there: a write stores half of its bytes, and nothing after reaches storage
    };
    Kind kind = Kind::None;
    int error = EIO;
    // The operation it hits, from 0.
    std::int64_t at = 0;
    // Fail and Tear: from then on every operation that adds to storage fails the same way (a disk that stays
    // full). Reading, closing and removing still work.
    bool lasting = false;
};

// What an operation does to storage.
enum class FileOperation { Reads, Adds, Releases };

class FaultPlan {
public:
    enum class Verdict {
        Proceed,
        Fail,  // fail with Error(), doing nothing
        Tear,  // a write stores half, then fails with Error(); anything else fails
        Cut,   // a write stores half; then nothing more
        Dead,  // after a cut: do nothing, fail with EIO
    };

    void Arm(FileFault fault) {
        fault_ = fault;
        operations_ = 0;
        dead_ = false;
        hit_ = false;
    }
    // Storage works again, as after a restart; the count goes on.
    void Disarm() {
        fault_ = FileFault{};
        dead_ = false;
    }

    Verdict Next(FileOperation operation) {
        const std::int64_t index = operations_++;
        if (dead_)
            return Verdict::Dead;
        if (fault_.kind == FileFault::Kind::None || index < fault_.at)
            return Verdict::Proceed;
        if (index == fault_.at) {
            hit_ = true;
            switch (fault_.kind) {
                case FileFault::Kind::Fail:
                    return Verdict::Fail;
                case FileFault::Kind::Tear:
                    return Verdict::Tear;
                case FileFault::Kind::Cut:
                    dead_ = true;
                    return Verdict::Cut;
                case FileFault::Kind::None:
                    break;
            }
            return Verdict::Proceed;
        }
        return fault_.lasting && operation == FileOperation::Adds ? Verdict::Fail : Verdict::Proceed;
    }

    // The errno of a failure the verdict asks for.
    int ErrorOf(Verdict verdict) const {
        return verdict == Verdict::Fail || verdict == Verdict::Tear ? fault_.error : EIO;
    }

    std::int64_t Operations() const { return operations_; }
    // Whether the armed fault has struck.
    bool Hit() const { return hit_; }
    // Whether the process is "gone": everything fails.
    bool Dead() const { return dead_; }

private:
    FileFault fault_;
    std::int64_t operations_ = 0;
    bool dead_ = false;
    bool hit_ = false;
};

// The system's calls, each one operation of the plan. Syncs are counted but not passed on: what a sync orders
// is seen in Calls(), and the tests need not wait for the disk.
class FaultySystemFiles final : public ISystemFiles {
public:
    explicit FaultySystemFiles(FaultPlan& plan) : plan_(plan) {}

    // The names of the calls made ("open", "write", "fsync", "close", "rename", ...), failed ones included.
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    int Open(const char* path, int flags, mode_t mode) override {
        const bool adds = (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
        if (Refused("open", adds ? FileOperation::Adds : FileOperation::Reads))
            return -1;
        return ::open(path, flags, mode);
    }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        if (Refused("read", FileOperation::Reads))
            return -1;
        return ::read(fd, buffer, size);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        calls_.emplace_back("write");
        const auto verdict = plan_.Next(FileOperation::Adds);
        if (verdict == FaultPlan::Verdict::Proceed)
            return ::write(fd, data, size);
        if (verdict == FaultPlan::Verdict::Tear || verdict == FaultPlan::Verdict::Cut) {
            if (::write(fd, data, size / 2) < 0)
                return -1;
        }
        errno = plan_.ErrorOf(verdict);
        return -1;
    }
    int Stat(const char* path, struct stat* info) override {
        if (Refused("stat", FileOperation::Reads))
            return -1;
        return ::stat(path, info);
    }
    int Lstat(const char* path, struct stat* info) override {
        if (Refused("lstat", FileOperation::Reads))
            return -1;
        return ::lstat(path, info);
    }
    int Fstat(int fd, struct stat* info) override {
        if (Refused("fstat", FileOperation::Reads))
            return -1;
        return ::fstat(fd, info);
    }
    int Fchmod(int fd, mode_t mode) override {
        if (Refused("fchmod", FileOperation::Adds))
            return -1;
        return ::fchmod(fd, mode);
    }
    int Fsync(int) override { return Refused("fsync", FileOperation::Adds) ? -1 : 0; }
    int Close(int fd) override {
        // The descriptor goes whatever the verdict, as a failed close or a dying process releases it too.
        const bool refused = Refused("close", FileOperation::Releases);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return refused ? -1 : 0;
    }
    int Rename(const char* from, const char* to) override {
        if (Refused("rename", FileOperation::Adds))
            return -1;
        return ::rename(from, to);
    }
    int RenameNoReplace(const char* from, const char* to) override {
        if (Refused("rename", FileOperation::Adds))
            return -1;
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    }
    int Unlink(const char* path) override {
        if (Refused("unlink", FileOperation::Releases))
            return -1;
        return ::unlink(path);
    }

private:
    // True, with errno set, when the plan says this call fails.
    bool Refused(const char* call, FileOperation operation) {
        calls_.emplace_back(call);
        const auto verdict = plan_.Next(operation);
        if (verdict == FaultPlan::Verdict::Proceed)
            return false;
        errno = plan_.ErrorOf(verdict);
        return true;
    }

    FaultPlan& plan_;
    std::vector<std::string> calls_;
};

}  // namespace engine::testing
