/*
 * Wraps SQLite's default file layer in one that asks a FaultPlan for a verdict before it forwards
 * a call. ScopedFaultySqlite registers the wrapper as the default, Open pairs each file with the
 * real one behind it, and the table from Methods routes SQLite's later calls on that file through
 * the free functions here. A verdict other than Proceed turns into an SQLite error code. The plan
 * and the real layer are process-wide variables, because SQLite's callbacks are plain functions,
 * so two scopes must not overlap.
 */
#pragma once

#include <sqlite3.h>

#include <cerrno>

#include "platform/engine/testing/faulty_files.h"

// SQLite's file layer following a fault plan (platform/engine/testing/faulty_files.h): each read, write,
// truncation, sync and size query of a file, each open, delete and access check is one operation of the plan.
// Locks pass through untouched. Installed as SQLite's default for a scope, so the stores opened inside it use it;
// close them before the scope ends.

namespace prefs::testing {

namespace detail {

using engine::testing::FaultPlan;
using engine::testing::FileOperation;
using Verdict = FaultPlan::Verdict;

// SQLite sees only a sqlite3_file pointer, so base has to stay the first member: Open and Real
// cast that pointer back to this struct.
struct FaultyFile {
    sqlite3_file base;
    // SQLite's own file, allocated right behind this one.
    sqlite3_file* real;
};

// A static local of an inline function is a single object across all translation units. Handing
// out a reference lets the scope's constructor and destructor assign it.
inline FaultPlan*& CurrentPlan() {
    static FaultPlan* plan = nullptr;
    return plan;
}

// Holds the layer that was the default before the scope began. Open, Delete, Access and the plain
// forwards call it, so it must be set before the wrapper is registered.
inline sqlite3_vfs*& RealVfs() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
}

// Without a plan each operation proceeds, and none is counted.
inline Verdict Next(FileOperation operation) {
    FaultPlan* plan = CurrentPlan();
    return plan == nullptr ? Verdict::Proceed : plan->Next(operation);
}

// SQLite's code for a failure: a full disk has its own, anything else is the given input and output error.
inline int CodeOf(Verdict verdict, int ioError) {
    FaultPlan* plan = CurrentPlan();
    return plan != nullptr && plan->ErrorOf(verdict) == ENOSPC ? SQLITE_FULL : ioError;
}

// Valid only after Open has set the pointer in this file's block.
inline sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

inline int Close(sqlite3_file* file) {
    // The file is closed whatever the verdict, as a dying process's files are.
    const Verdict verdict = Next(FileOperation::Releases);
    // The real close runs even on a failing verdict, so no descriptor or lock is left behind; only
    // the returned code differs.
    const int rc = Real(file)->pMethods->xClose(Real(file));
    return verdict == Verdict::Proceed ? rc : SQLITE_IOERR_CLOSE;
}

// On a failing verdict the buffer is left as it was, and the real file is not touched.
inline int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    const Verdict verdict = Next(FileOperation::Reads);
    if (verdict != Verdict::Proceed)
        return CodeOf(verdict, SQLITE_IOERR_READ);
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

inline int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    const Verdict verdict = Next(FileOperation::Adds);
    if (verdict == Verdict::Proceed)
        return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
    // A torn or cut write leaves the first half on disk and still reports failure: of a 4096-byte
    // page, 2048 bytes are written. Other failing verdicts write nothing. The result of the
    // partial write is dropped because the caller gets an error either way.
    if (verdict == Verdict::Tear || verdict == Verdict::Cut)
        Real(file)->pMethods->xWrite(Real(file), data, amount / 2, offset);
    return CodeOf(verdict, SQLITE_IOERR_WRITE);
}

inline int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    const Verdict verdict = Next(FileOperation::Adds);
    if (verdict != Verdict::Proceed)
        return CodeOf(verdict, SQLITE_IOERR_TRUNCATE);
    return Real(file)->pMethods->xTruncate(Real(file), size);
}

// Counted but not passed on: the tests need not wait for the disk.
inline int Sync(sqlite3_file*, int) {
    // A sync counts as an Adds operation like a write, so a plan can fail at the point where
    // SQLite expects its data to be durable.
    const Verdict verdict = Next(FileOperation::Adds);
    return verdict == Verdict::Proceed ? SQLITE_OK : CodeOf(verdict, SQLITE_IOERR_FSYNC);
}

// When the verdict fails, size is not written; the caller has to go by the return code.
inline int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    const Verdict verdict = Next(FileOperation::Reads);
    if (verdict != Verdict::Proceed)
        return CodeOf(verdict, SQLITE_IOERR_FSTAT);
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

inline int Lock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xLock(Real(file), level);
}
inline int Unlock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xUnlock(Real(file), level);
}
inline int CheckReservedLock(sqlite3_file* file, int* reserved) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}
inline int FileControl(sqlite3_file* file, int operation, void* argument) {
    return Real(file)->pMethods->xFileControl(Real(file), operation, argument);
}
inline int SectorSize(sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
}
inline int DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
// The shared memory calls, which SQLite uses for its write-ahead log index, take no operation from
// the plan. They need a real file whose method table is at least version 2.
inline int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}
inline int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}
inline void ShmBarrier(sqlite3_file* file) {
    Real(file)->pMethods->xShmBarrier(Real(file));
}
inline int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
// No memory-mapped pages: every read goes through Read.
inline int Fetch(sqlite3_file*, sqlite3_int64, int, void** pages) {
    *pages = nullptr;
    return SQLITE_OK;
}
inline int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// Version 3 tells SQLite that the shared memory and fetch members are present. The table is static
// because each open file keeps a pointer to it.
inline const sqlite3_io_methods& Methods() {
    static const sqlite3_io_methods methods = {
        .iVersion = 3,
        .xClose = Close,
        .xRead = Read,
        .xWrite = Write,
        .xTruncate = Truncate,
        .xSync = Sync,
        .xFileSize = FileSize,
        .xLock = Lock,
        .xUnlock = Unlock,
        .xCheckReservedLock = CheckReservedLock,
        .xFileControl = FileControl,
        .xSectorSize = SectorSize,
        .xDeviceCharacteristics = DeviceCharacteristics,
        .xShmMap = ShmMap,
        .xShmLock = ShmLock,
        .xShmBarrier = ShmBarrier,
        .xShmUnmap = ShmUnmap,
        .xFetch = Fetch,
        .xUnfetch = Unfetch,
    };
    return methods;
}

inline int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    // SQLite calls xClose after a failed open if pMethods is set. Clearing it first means an open
    // refused by the plan is not closed through a real file that was never opened.
    faulty->base.pMethods = nullptr;
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    // The flag decides, not the disk: opening with SQLITE_OPEN_CREATE counts as Adds even when the
    // file already exists.
    const Verdict verdict = Next((flags & SQLITE_OPEN_CREATE) != 0 ? FileOperation::Adds : FileOperation::Reads);
    if (verdict != Verdict::Proceed)
        return CodeOf(verdict, SQLITE_CANTOPEN);
    const int rc = RealVfs()->xOpen(RealVfs(), name, faulty->real, flags, outFlags);
    // The real layer may set its methods even when its open fails, and then expects a close.
    // Copying that state makes SQLite call Close here, which passes it on.
    if (faulty->real->pMethods != nullptr)
        faulty->base.pMethods = &Methods();
    return rc;
}

// A refused delete leaves the file in place, as when a journal outlives the transaction it
// belonged to.
inline int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
    const Verdict verdict = Next(FileOperation::Releases);
    if (verdict != Verdict::Proceed)
        return CodeOf(verdict, SQLITE_IOERR_DELETE);
    return RealVfs()->xDelete(RealVfs(), name, syncFolder);
}

inline int Access(sqlite3_vfs*, const char* name, int flags, int* result) {
    const Verdict verdict = Next(FileOperation::Reads);
    if (verdict != Verdict::Proceed)
        return CodeOf(verdict, SQLITE_IOERR_ACCESS);
    return RealVfs()->xAccess(RealVfs(), name, flags, result);
}

inline int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return RealVfs()->xFullPathname(RealVfs(), name, size, out);
}
inline int Randomness(sqlite3_vfs*, int size, char* out) {
    return RealVfs()->xRandomness(RealVfs(), size, out);
}
inline int Sleep(sqlite3_vfs*, int microseconds) {
    return RealVfs()->xSleep(RealVfs(), microseconds);
}
inline int CurrentTime(sqlite3_vfs*, double* now) {
    return RealVfs()->xCurrentTime(RealVfs(), now);
}
inline int GetLastError(sqlite3_vfs*, int size, char* out) {
    return RealVfs()->xGetLastError(RealVfs(), size, out);
}
inline int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return RealVfs()->xCurrentTimeInt64(RealVfs(), now);
}

}  // namespace detail

// Puts the fault-following layer in place on construction and restores the former default on
// destruction. The plan is held by pointer, so it must outlive the scope.
class ScopedFaultySqlite {
public:
    explicit ScopedFaultySqlite(engine::testing::FaultPlan& plan) {
        sqlite3_initialize();
        // Looked up before the wrapper is registered; afterwards the default would be the wrapper
        // itself, and Open would call itself without end.
        detail::RealVfs() = sqlite3_vfs_find(nullptr);
        detail::CurrentPlan() = &plan;
        sqlite3_vfs* real = detail::RealVfs();
        vfs_.iVersion = 2;
        // SQLite allocates szOsFile bytes for each file, so the size covers both the wrapper and
        // the real file behind it. If the two took 16 and 120 bytes, it would be 136, with the
        // real file starting at byte 16.
        vfs_.szOsFile = static_cast<int>(sizeof(detail::FaultyFile)) + real->szOsFile;
        vfs_.mxPathname = real->mxPathname;
        vfs_.zName = "tess-faulty";
        vfs_.xOpen = detail::Open;
        vfs_.xDelete = detail::Delete;
        vfs_.xAccess = detail::Access;
        vfs_.xFullPathname = detail::FullPathname;
        vfs_.xRandomness = detail::Randomness;
        vfs_.xSleep = detail::Sleep;
        vfs_.xCurrentTime = detail::CurrentTime;
        vfs_.xGetLastError = detail::GetLastError;
        vfs_.xCurrentTimeInt64 = detail::CurrentTimeInt64;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~ScopedFaultySqlite() {
        // The wrapper leaves SQLite's list before its memory goes away, then the real layer is
        // made the default again explicitly.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(detail::RealVfs(), 1);
        detail::CurrentPlan() = nullptr;
    }
    ScopedFaultySqlite(const ScopedFaultySqlite&) = delete;
    ScopedFaultySqlite& operator=(const ScopedFaultySqlite&) = delete;

private:
    // SQLite keeps this object's address while it is registered, which is why the scope can't be
    // copied. Members not assigned in the constructor stay zero.
    sqlite3_vfs vfs_{};
};

}  // namespace prefs::testing
