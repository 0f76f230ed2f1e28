// Raw print jobs: bytes that go to the printer exactly as given, with no
// driver or filter in between. The dot-matrix continuous forms are sent this
// way: their bytes already hold the printer's control sequences and the text
// in the printer's code page.
//
//   Windows   the spooler, as a document of data type "RAW"
//             (OpenPrinter / StartDocPrinter / WritePrinter).
//   elsewhere CUPS, through its `lp` command with the option "raw"; the
//             command is started with an argument list, never a shell, and
//             honours CUPS_SERVER and LPDEST like any CUPS client.
#pragma once

#include <string_view>

#include "data/util/status.h"

namespace zv {

// Sends `bytes` as one job named `job_name` to the queue `printer`, or to
// the system's default printer when `printer` is empty. OK means the
// spooler accepted the whole job; otherwise the status says why, in
// Portuguese, with what the spooler answered. An empty `bytes` sends
// nothing and is OK.
Status PrintRaw(std::string_view printer, std::string_view job_name, std::string_view bytes);

}  // namespace zv
