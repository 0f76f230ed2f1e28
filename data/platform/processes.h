// The processes running on this computer, for waiting on a program the
// suite started (the NFS-e transmitter), and starting programs. One
// implementation per platform: a process snapshot and CreateProcessW on
// Windows, /proc and posix_spawn elsewhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/util/status.h"

namespace zv {

// A program started by StartProgram(). Destroying the object neither waits
// for the program nor stops it.
class ChildProcess {
public:
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the end and gives the program's exit code (on POSIX, minus
    // the number of the signal that ended it).
    Status Wait(int* exit_code);

private:
    friend Status StartProgram(const std::filesystem::path&, const std::vector<std::string>&,
                               const std::filesystem::path&, const std::filesystem::path&,
                               std::unique_ptr<ChildProcess>*);
    ChildProcess() = default;
    std::intptr_t handle_ = -1;  // process HANDLE on Windows, pid elsewhere
    bool ended_ = false;
    int exit_code_ = 0;
};

// Starts `program` (a host path) with `args` (UTF-8). Its output goes to
// the files `stdout_file` and `stderr_file` (created or emptied) or, when a
// path is empty, where this program's own output goes. The environment is
// this program's.
Status StartProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& stdout_file,
                    const std::filesystem::path& stderr_file, std::unique_ptr<ChildProcess>* out);

// Starts `program` (a host path) with `args` (UTF-8) as a process of its
// own, not waited for, with no shell in between: on Windows with its window
// shown normally and no handle of this program inherited; elsewhere reaped
// by a thread of this program when it ends, so that it never lingers in the
// process list after its end.
Status StartDetachedProgram(const std::filesystem::path& program,
                            const std::vector<std::string>& args);

// One argument quoted as the C runtime splits a Windows command line:
// backslashes are literal except before a quote.
std::string QuoteWindowsArgument(const std::string& arg);

// True when some process runs the program file named `file_name` (a name
// without folder, "DEZIRi.exe"), compared without regard to case. On Linux a
// process matches by its executable's file, by the name in its first
// argument (a program run through an interpreter or a Windows layer shows
// its own name there) or by its short name. False when the list cannot be
// read.
bool ProcessRunning(std::string_view file_name);

}  // namespace zv
