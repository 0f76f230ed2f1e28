// The index files that the program's table components open with each
// table of a company folder, besides the table's structural CDX.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Index file names (upper-case, with extension) for `table` ("MOVIM",
// "movim.dbf" and "MOVIM.DBF" alike); empty for tables with none. The
// structural CDX is not listed: the table opens it by itself.
std::vector<std::string> IndexFilesFor(std::string_view table);

// The files of IndexFilesFor(table) that exist in `folder`: what the
// maintenance tools open, where the program itself requires them all.
std::vector<std::string> IndexFilesPresent(std::string_view folder, std::string_view table);

// One tag of the suite's index files, as they are created for a company.
struct IndexTagDef {
    const char* file;   // index file name, e.g. "SIMOVITM.CDX"
    const char* table;  // table it indexes, e.g. "MOVIM"
    const char* tag;
    const char* key;
    const char* for_clause;  // "" for none
    bool structural;         // the table's own TABLE.CDX
};

// Every tag of the suite's index files that this program opens or that
// its tables carry as structural indexes, in creation order per file.
const std::vector<IndexTagDef>& StandardIndexTags();

// The tags of the index file `file` (any case, extension optional); empty
// when the file is not one of the suite's.
std::vector<IndexTagDef> StandardTagsOf(std::string_view file);

}  // namespace zv
