// Windows-form paths and their host files.
//
// The program reasons about paths as Windows does: a drive "D:", backslash
// separators, names compared without regard to case. This layer is the only
// place that turns such a path into a file of the host:
//
//   - On Windows the path is used as it stands.
//   - Elsewhere a drive letter maps to a host folder given by the
//     environment variable ZAVEROVOD_DRIVE_<LETTER> (ZAVEROVOD_DRIVE_D=/srv/d
//     makes D:\SIS\FIRMA1\ the folder /srv/d/SIS/FIRMA1). A path without a
//     drive letter is a host path (absolute, or relative to the working
//     folder), so tools accept /tmp/firma as well. Backslashes become
//     slashes, and each component is found without regard to case (the
//     first match in directory order when two names differ only by case).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/util/status.h"

namespace zv {

// Joins a folder and a file name with one backslash between them,
// supplying the folder's missing final backslash ("D:\SIS\FIRMA1" +
// "SINFSERV.dbf" -> "D:\SIS\FIRMA1\SINFSERV.dbf"). An empty folder gives the
// name alone. A host folder written with slashes and no backslash
// ("/tmp/firma") is joined with a slash.
std::string JoinPath(std::string_view folder, std::string_view name);

// Maps `path` to the host file it names. Components that do not exist are
// kept as written (so a file about to be created gets the name given).
// Fails with InvalidArgument when the drive letter has no mapping.
Status HostPath(std::string_view path, std::filesystem::path* out);

// True when `path` starts with a drive letter and a colon ("d:").
bool HasDriveLetter(std::string_view path);

// The case-insensitive (ASCII) equality used for file names.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace zv
