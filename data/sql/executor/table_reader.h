// Reading the records of one table for a statement: whole-file scans in
// blocks, and record numbers found through an index tag. Deleted records
// and record numbers beyond the header's count are skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/sql/planner/plan.h"

namespace zv::sql {

// Calls `visit(record)` for every live record, in physical order.
// Throws SqlError on a read error.
void ScanTable(DbfFile* dbf, const std::function<void(const char*)>& visit);

// Record numbers whose key in `tag` equals `key` (full key length), in
// index order. Throws SqlError on a read error.
void SeekEqual(TableIndexes::Tag* tag, const std::string& key, std::vector<uint32_t>* recnos);

// Record numbers with low <= key <= high, in index order.
void SeekRange(TableIndexes::Tag* tag, const std::string& low, const std::string& high,
               std::vector<uint32_t>* recnos);

// Reads record `recno` into `buf`; false when it is deleted or beyond the
// record count.
bool ReadLive(DbfFile* dbf, uint32_t recno, char* buf);

}  // namespace zv::sql
