#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "platform/di/injection.h"

namespace framework {

// A failed file access: the complete path and the system's reason (no such file or folder, access refused,
// input and output error ...) in `code()`.
class IoException : public std::system_error {
public:
    IoException(std::error_code code, std::string path, std::string_view action);

    const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};

// Whole-file text storage at complete paths that the caller builds (the persistent data folder joined with a
// file name). Main thread; each call blocks for the duration of the access.
class IIoService {
public:
    virtual ~IIoService() = default;

    // True when a file exists at the path; false for a missing file, a folder, an empty or malformed path.
    // Never fails.
    virtual bool FileExists(const std::string& path) = 0;
    // The whole file as UTF-8 text: read as UTF-8 unless it starts with the byte-order mark of another Unicode
    // encoding. The file is closed before returning; failures raise IoException.
    virtual std::string ReadFile(const std::string& path) = 0;
    // The file's bytes as they are stored, not decoded. Failures raise IoException.
    virtual std::string ReadBytes(const std::string& path) = 0;
    // Replaces the file with `data`, written as UTF-8 without a byte-order mark. The replacement is atomic: the
    // text goes to a temporary file in the same folder, is flushed to storage and renamed over the old file,
    // so a failed or interrupted write leaves the previous content whole. The folder is not created; failures
    // raise IoException.
    virtual void WriteDataToFile(const std::string& data, const std::string& path) = 0;
    // Renames the file at `from` to `to`, a path in the same folder, replacing a file there in one step: a reader
    // finds the old file or the new one, never neither. The folder is synced afterwards. Failures raise
    // IoException (a folder is not moved).
    virtual void MoveFile(const std::string& from, const std::string& to) = 0;
    // Removes the file; a file that is not there is no failure. Failures raise IoException.
    virtual void DeleteFile(const std::string& path) = 0;
    // Writes `data` as it is to a new file at `path`, the same atomic way, and never over anything: false, with
    // nothing written, when something is at the path already. Failures raise IoException.
    virtual bool WriteNewFile(const std::string& data, const std::string& path) = 0;
    // Removes from `folder` the temporary files of writes that an earlier run began and never finished (a
    // crash, a power cut). Never fails: what cannot be removed now is tried again at the next call.
    virtual void RemoveLeftoverTemporaries(const std::string& folder) = 0;
};

class IoService final : public IIoService {
public:
    using Contracts = di::Contracts<IIoService>;

    bool FileExists(const std::string& path) override;
    std::string ReadFile(const std::string& path) override;
    std::string ReadBytes(const std::string& path) override;
    void WriteDataToFile(const std::string& data, const std::string& path) override;
    void MoveFile(const std::string& from, const std::string& to) override;
    void DeleteFile(const std::string& path) override;
    bool WriteNewFile(const std::string& data, const std::string& path) override;
    void RemoveLeftoverTemporaries(const std::string& folder) override;
};

}  // namespace framework
