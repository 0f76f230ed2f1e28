// The index files that the program's table components open with each
// table of a company folder, besides the table's structural CDX.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Index file names (upper-case, with extension) for `table` ("MOVIM",
// "movim.dbf" and "MOVIM.DBF" alike); empty for tables with none.
std::vector<std::string> IndexFilesFor(std::string_view table);

}  // namespace zv
