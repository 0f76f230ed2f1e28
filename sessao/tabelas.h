// The table components the main window owns for the whole run: each one a
// table file of the company folder opened with the program's field list and
// its index files. They are closed between uses; each operation opens what
// it needs (Open* below) and closes it again by dropping the Table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/table/table.h"

namespace zv {

// The SINFSERV fields the program reads and writes; every one must exist in
// the file, so a table of another layout is refused when opened.
const std::vector<std::string>& CamposSinfServ();

// IBDSinfServ: SINFSERV.dbf with its index SICODNSV.
Status AbreSinfServ(const std::string& pasta, std::unique_ptr<Table>* out);

}  // namespace zv
