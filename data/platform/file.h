// File: the one place where the data layer touches the operating system's
// files and byte-range locks. One implementation per platform
// (file_posix.cpp, file_win.cpp); nothing else in the tree includes
// <fcntl.h> or <windows.h> for file access.
//
// Locks are advisory byte-range locks that the suite's other programs honour:
// LockFileEx on Windows; open-file-description locks (F_OFD_SETLK) on Linux,
// so that two handles of one process exclude each other as two programs do;
// classic fcntl locks elsewhere. Lock offsets may lie past the end of the
// file (the xBase schemes lock bytes near 0x7FFFFFFE).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "data/util/status.h"

namespace zv {

class File {
public:
    enum class Mode { kReadOnly, kReadWrite };

    // Opens an existing file. `display` is the name used in messages (the
    // program's own Windows-form path when there is one).
    // On failure returns NotFound or IOError and leaves *out untouched.
    static Status Open(const std::filesystem::path& host, Mode mode, const std::string& display,
                       std::unique_ptr<File>* out);
    // Creates a new file (read-write); fails with IOError when it exists.
    static Status Create(const std::filesystem::path& host, const std::string& display,
                         std::unique_ptr<File>* out);

    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads up to `n` bytes at `offset`; *got is less than n only at the end
    // of the file.
    Status ReadAt(uint64_t offset, size_t n, char* buf, size_t* got) const;
    // Reads exactly `n` bytes or fails with Corruption ("file ends early").
    Status ReadExact(uint64_t offset, size_t n, char* buf) const;
    // Writes all `n` bytes at `offset`, extending the file if needed.
    Status WriteAt(uint64_t offset, const char* buf, size_t n);
    Status Size(uint64_t* size) const;
    Status Truncate(uint64_t size);
    // Asks the system to put written data on the disk.
    Status Sync();

    // Takes an exclusive lock on [offset, offset+length). Retries until
    // `wait_ms` milliseconds have passed, then returns Locked.
    // REQUIRES: this handle does not hold any part of the range already
    // (Windows refuses a second lock of a held range).
    Status Lock(uint64_t offset, uint64_t length, int wait_ms);
    // Releases a range taken by Lock(). Never fails visibly.
    void Unlock(uint64_t offset, uint64_t length);

    bool writable() const { return writable_; }
    const std::string& display() const { return display_; }
    const std::filesystem::path& host_path() const { return host_; }

private:
    File() = default;
    bool TryLock(uint64_t offset, uint64_t length, bool* busy, std::string* err);

    std::intptr_t handle_ = -1;
    bool writable_ = false;
    std::filesystem::path host_;
    std::string display_;
};

// True when the file at `host` exists and is marked read-only: the
// read-only attribute on Windows, no write permission bit at all elsewhere.
// Root could still write such a file on other hosts; writers of settings
// respect the mark all the same, as Windows makes every user do.
bool IsMarkedReadOnly(const std::filesystem::path& host);

// Milliseconds to wait for a record or file lock held by another program
// before giving up (ZAVEROVOD_ESPERA_TRAVA overrides; default 3000).
int DefaultLockWaitMs();

// Sleeps the calling thread.
void SleepMs(int ms);

}  // namespace zv
