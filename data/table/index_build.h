// Creating and repairing index files from a table's records.
#pragma once

#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/table/catalog.h"
#include "data/util/status.h"

namespace zv {

// What one tag of a new index file holds.
struct TagToBuild {
    std::string name;
    std::string key;
    std::string for_clause;  // "" for none
};

// Creates the index file `cdx_path` (it must not exist) with `tags`, each
// built from every record of `dbf` (deleted ones included: their keys stay
// in xBase indexes) by a sorted bulk build. Key lengths come from the key
// expression: 8 for numbers and dates, 1 for logicals, the evaluated length
// for texts. Fails naming the tag and expression when an expression cannot
// be compiled.
Status CreateIndexFile(DbfFile* dbf, const std::string& cdx_path,
                       const std::vector<TagToBuild>& tags);

// Creates, beside the table at `dbf_path`, every index file the suite
// keeps for `table` (StandardIndexTags()), marking the table's header when
// it gets a structural CDX. Files that exist already are an error: they are
// never overwritten.
Status BuildStandardIndexes(const std::string& dbf_path, const std::string& table);

// Repairs `table` of `folder`: first drops bytes past the counted records
// (DbfFile::CutUncountedLocked, under the header lock), then rebuilds every
// index file the table opens (the program's index files that exist, and
// its structural CDX): tags are rebuilt in place keeping names,
// expressions, FOR clauses and options; a file whose header or tag list
// cannot be read, or whose tags differ from the suite's standard
// definition of that file (CheckStandardTags), is written anew from that
// definition. *report gets one line per change.
Status ReindexTable(const std::string& folder, const std::string& table, std::string* report);

}  // namespace zv
