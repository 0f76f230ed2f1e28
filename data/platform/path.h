// Windows-form paths and their host files.
//
// The program reasons about paths as Windows does: a drive "D:", backslash
// separators, names compared without regard to case. This layer is the only
// place that turns such a path into a file of the host.
//
// Kinds of path, and what "." and ".." may reach in each:
//
//   D:\SIS\FIRMA1   drive path. Never above the drive's root: D:\..\X is
//                   D:\X. "D:SIS" (no backslash after the colon) is taken
//                   from the drive's root, D:\SIS: the program keeps no
//                   working folder per drive.
//   \\SRV\DADOS\X   network path. Never above \\SRV\DADOS.
//   \SIS, /srv/sis  rooted, without a drive. Never above the root.
//   SIS\FIRMA1      relative to the working folder; leading ".." kept.
//   \\?\..., \\.\...  device paths: refused (Windows would take their
//                   names literally, without resolving "." and "..").
//
// How a path is resolved, on every host (NormalizePath):
//   - "\" and "/" both separate names; a run of them counts as one.
//   - "." is the folder it stands in and ".." its parent, resolved on the
//     text alone (no look at the disk, so a link in the middle does not
//     change what ".." means), never climbing above the root above.
//   - Trailing dots and blanks of a name are dropped ("FIRMA1." is FIRMA1).
//   - A name made only of dots and blanks, other than "." and "..", is
//     refused: Windows and other hosts would disagree on what it names.
//
// Where the path leads (HostPath):
//   - On Windows, the resolved path as it stands.
//   - Elsewhere a drive letter maps to a host folder given by the
//     environment variable ZAVEROVOD_DRIVE_<LETTER> (ZAVEROVOD_DRIVE_D=/srv/d
//     makes D:\SIS\FIRMA1\ the folder /srv/d/SIS/FIRMA1), and a resolved
//     drive path never leaves that folder by its names. A path without a
//     drive letter is a host path (absolute, or relative to the working
//     folder), so tools accept /tmp/firma as well; a network path has no
//     mapping and is refused. Each name is found without regard to case
//     (the first match in directory order when two names differ only by
//     case). Links inside a mapped folder are followed as the host has them.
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

// `path` with "." and ".." resolved by the rules above, without looking at
// the disk: "D:\..\OUTSIDE\FIRMA1\" -> "D:\OUTSIDE\FIRMA1\". Drive and
// network paths come out with backslashes; a path without a drive written
// with slashes and no backslash keeps slashes. A final separator is kept;
// the root alone ends in one ("D:\"). An empty path stays empty; a relative
// path that resolves to nothing is ".". Fails with InvalidArgument (naming
// `path`) for a device path, a network path without a share, or a name made
// only of dots and blanks.
Status NormalizePath(std::string_view path, std::string* out);

// Maps `path` to the host file it names, after NormalizePath. Components
// that do not exist are kept as written (so a file about to be created gets
// the name given). Fails with InvalidArgument when NormalizePath does, when
// the drive letter has no mapping, or (off Windows) for a network path.
Status HostPath(std::string_view path, std::filesystem::path* out);

// True when `path` starts with a drive letter and a colon ("d:").
bool HasDriveLetter(std::string_view path);

// The case-insensitive (ASCII) equality used for file names.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace zv
