// The processes running on this computer, for waiting on a program the
// suite started (the NFS-e transmitter). One implementation per platform:
// a process snapshot on Windows, /proc elsewhere.
#pragma once

#include <string_view>

namespace zv {

// True when some process runs the program file named `file_name` (a name
// without folder, "DEZIRi.exe"), compared without regard to case. On Linux a
// process matches by its executable's file, by the name in its first
// argument (a program run through an interpreter or a Windows layer shows
// its own name there) or by its short name. False when the list cannot be
// read.
bool ProcessRunning(std::string_view file_name);

}  // namespace zv
