// The program path and parameters this run was started with.
#pragma once

#include <array>
#include <string>

#include <QStringList>

namespace zv {

// The program's own path in Windows form. On Windows the running file. On
// other hosts the value of ZAVEROVOD_PROGRAMA (e.g. "D:\SIS\VUZUZORIR.exe"),
// or "D:\SIS\VUZUZORIR.exe" when it is not set, with "." and ".." resolved
// inside its drive (data/platform/path.h): the start-up takes the drive,
// the INI file's place and the transmitter's drive from it, and the drives
// reach host folders through ZAVEROVOD_DRIVE_<LETTER>.
std::string CaminhoPrograma();

// Parameters 1 to 6 of `arguments` (as QCoreApplication gives them, the
// program first); absent ones are empty, extra ones are ignored.
std::array<std::string, 6> ParametrosLinhaComando(const QStringList& arguments);

}  // namespace zv
