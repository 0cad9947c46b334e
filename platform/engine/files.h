#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// The system calls behind the program's own file reads and writes. They are the system's unless a test
// installs others that fail, tear or cut them (engine::ScopedSystemFiles, platform/engine/testing/faulty_files.h). Each
// returns what the system call returns and sets errno as it does.
class ISystemFiles {
public:
    virtual ~ISystemFiles() = default;

    virtual int Open(const char* path, int flags, mode_t mode) = 0;
    virtual ssize_t Read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
    virtual int Stat(const char* path, struct stat* info) = 0;
    virtual int Lstat(const char* path, struct stat* info) = 0;
    virtual int Fstat(int fd, struct stat* info) = 0;
    virtual int Fchmod(int fd, mode_t mode) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
    // Renames `from` to `to` only while nothing is at `to` (EEXIST otherwise).
    virtual int RenameNoReplace(const char* from, const char* to) = 0;
    virtual int Unlink(const char* path) = 0;
};

// Whole files, written so that a failure or a crash at any point leaves either the old content or the whole
// new one under the name. Failures are returned as the system's error codes; nothing here raises.
class Files {
public:
    // The system calls in use.
    static ISystemFiles& System();
    // Installs `files` (not owned) and returns the previous ones; nullptr goes back to the system's.
    static ISystemFiles* Install(ISystemFiles* files);

    // True when a file that is not a folder is at the path; false for anything else, failures included.
    static bool IsFile(const std::string& path);
    // The file's bytes as stored.
    [[nodiscard]] static std::error_code ReadBytes(const std::string& path, std::string& bytes);
    // Replaces the file with `bytes`: they go to a temporary file in the same folder, are synced to storage and
    // renamed over the old file, whose permissions they keep. The folder is not created.
    [[nodiscard]] static std::error_code Replace(const std::string& path, std::string_view bytes);
    // Writes `bytes` to a new file the same way, and never over anything: std::errc::file_exists, with nothing
    // written, when something is at the path already.
    [[nodiscard]] static std::error_code CreateNew(const std::string& path, std::string_view bytes);
    // Renames `from` to `to` unless something is at `to` (std::errc::file_exists).
    [[nodiscard]] static std::error_code MoveNew(const std::string& from, const std::string& to);
    // Renames the file (not a folder: std::errc::is_a_directory) at `from` to `to`, replacing a file there in one
    // step, and syncs the folder.
    [[nodiscard]] static std::error_code Move(const std::string& from, const std::string& to);
    // Removes the file; one that is not there is no failure.
    [[nodiscard]] static std::error_code Remove(const std::string& path);

    // Whether `name` (a file name without folder) is a temporary file of Replace or CreateNew.
    static bool IsTemporaryName(std::string_view name);
    // Removes the temporary files that writes left in `folder` when they did not finish (a crash, a power cut),
    // and returns how many it removed. The files of writes still under way, in this process or in another that
    // runs, are left alone; so is a file that cannot be removed, until the next time. Nothing here fails.
    static int RemoveLeftoverTemporaries(const std::string& folder);
};

}  // namespace engine
