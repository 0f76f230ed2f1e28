// Reading the records of one table for a statement: whole-file scans in
// blocks, and record numbers found through an index tag. Deleted records
// and record numbers beyond the header's count are skipped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/sql/planner/plan.h"

namespace zv {
class CdxCursor;
}

namespace zv::sql {

// Calls `visit(record)` for every live record, in physical order.
// Throws SqlError on a read error.
void ScanTable(DbfFile* dbf, const std::function<void(const char*)>& visit);

// Record numbers whose key in `tag` equals `key` (full key length), in
// index order. Throws SqlError on a read error.
void SeekEqual(KeyTag* tag, const std::string& key, std::vector<uint32_t>* recnos);

// Record numbers whose key starts with `prefix`, in index order.
void SeekPrefix(KeyTag* tag, const std::string& prefix, std::vector<uint32_t>* recnos);

// Record numbers with low <= key <= high, in index order.
void SeekRange(KeyTag* tag, const std::string& low, const std::string& high,
               std::vector<uint32_t>* recnos);

// Reads record `recno` into `buf`; false when it is deleted or beyond the
// record count.
bool ReadLive(DbfFile* dbf, uint32_t recno, char* buf);

// Reads the records `recnos` (any order, repeats allowed) and calls
// `visit(i, record)` for each live one, i its position in `recnos`, in
// that order. Records lying close together in the file are read with one
// block read, so the lines of consecutive RPS cost a few reads, not one
// each. Throws SqlError on a read error.
void ReadLiveBatch(DbfFile* dbf, const std::vector<uint32_t>& recnos,
                   const std::function<void(size_t, const char*)>& visit);

// Equal-key lookups in one tag with one cursor: keys asked in increasing
// order are found by stepping forward from the previous one when it is
// near, instead of descending from the root each time.
class TagLookup {
public:
    explicit TagLookup(KeyTag* tag);
    ~TagLookup();
    // Appends the record numbers whose key equals `key` (full length).
    void Find(const std::string& key, std::vector<uint32_t>* recnos);

private:
    KeyTag* tag_;
    std::unique_ptr<CdxCursor> cursor_;
    bool positioned_ = false;
};

}  // namespace zv::sql
