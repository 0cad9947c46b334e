/*
 * Puts whole-file operations on top of the engine's file functions, which report failure through
 * error codes. ThrowIf turns such a code into an IoException that carries the path and the
 * attempted action, so callers handle one exception type. Text reading is byte reading followed by
 * decoding; writing passes the data through untouched.
 */
#include "framework/io_service.h"

#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/files.h"
#include "platform/engine/log.h"
#include "platform/web/text_decoding.h"

namespace framework {

namespace {

// A zero code means success and returns quietly, which lets each operation wrap its engine call in
// one line.
void ThrowIf(std::error_code error, const std::string& path, std::string_view action) {
    if (error)
        throw IoException(error, path, action);
}

}  // namespace

// The message is formatted from path before the member takes it over. Only the message uses the
// printable form; Path() returns the original.
IoException::IoException(std::error_code code, std::string path, std::string_view action)
    : std::system_error(code, fmt::format("Cannot {} \"{}\"", action, engine::Printable(path))),
      path_(std::move(path)) {}

bool IoService::FileExists(const std::string& path) {
    return engine::Files::IsFile(path);
}

std::string IoService::ReadFile(const std::string& path) {
    return web::DecodeUnicodeText(ReadBytes(path));
}

std::string IoService::ReadBytes(const std::string& path) {
    std::string bytes;
    ThrowIf(engine::Files::ReadBytes(path, bytes), path, "read");
    return bytes;
}

void IoService::WriteDataToFile(const std::string& data, const std::string& path) {
    ThrowIf(engine::Files::Replace(path, data), path, "write");
}

bool IoService::WriteNewFile(const std::string& data, const std::string& path) {
    const std::error_code error = engine::Files::CreateNew(path, data);
    // An occupied path is an expected answer, so it is sorted out before ThrowIf would raise it.
    if (error == std::errc::file_exists)
        return false;
    ThrowIf(error, path, "write");
    return true;
}

void IoService::RemoveLeftoverTemporaries(const std::string& folder) {
    if (const int removed = engine::Files::RemoveLeftoverTemporaries(folder); removed > 0) {
        engine::Log::Warning(fmt::format("Removed {} temporary file(s) that an interrupted write left in \"{}\"",
                                         removed, engine::Printable(folder)));
    }
}

void IoService::MoveFile(const std::string& from, const std::string& to) {
    // Checked up front so that the error names the path at fault, `to` included; a failure of the
    // move itself is reported under `from`.
    for (const std::string* path : {&from, &to}) {
        if (path->empty() || path->find('\0') != std::string::npos)
            ThrowIf(std::make_error_code(path->empty() ? std::errc::no_such_file_or_directory
                                                       : std::errc::invalid_argument),
                    *path, "move");
    }
    ThrowIf(engine::Files::Move(from, to), from, "move");
}

void IoService::DeleteFile(const std::string& path) {
    ThrowIf(engine::Files::Remove(path), path, "delete");
}

}  // namespace framework
