// TableWriter: fills one new DBF table from start to end, whole batches of
// records at a time, for tables of millions of rows.
//
// The record being built lives inside the batch buffer, so building a row
// allocates nothing: Add() blanks the next slot and the field setters
// format straight into it. A full batch goes to the file in one
// DbfFile::AppendRecordsLocked call under the header lock, which the writer
// holds from Create() to Finish() (nobody else knows the file yet).
//
// Numbers are given as integers with their own count of decimals (cents,
// ten-thousandths...) and are rescaled to the field's decimals, so sums
// made in integers are written exactly as computed. A value that does not
// fit its field is a fault of the generator: the first one is remembered
// and returned by the next Add() or by Finish().
//
// The header's "last update" date is stamped by Finish() with the date the
// caller chose, not today's, so that the same data gives the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/util/date.h"
#include "data/util/status.h"
#include "tools/demo/schemas.h"

namespace zv {

class TableWriter {
public:
    static constexpr uint32_t kBatchRecords = 4096;

    // Creates `folder`/NAME.dbf for `schema` (version 0x03). Fails, writing
    // nothing, when the file already exists.
    static Status Create(const std::string& folder, const TableSchema& schema, Date stamp,
                         std::unique_ptr<TableWriter>* out);
    ~TableWriter();

    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Starts a new live record of blanks; the setters below fill it. Writes
    // the batch to the file first when it is full.
    Status Add();

    // REQUIRES for the setters: Add() succeeded since Create().
    // Windows-1252 text, cut to the field's width.
    void Text(int field, std::string_view cp1252);
    // `value` / 10^`decimals` written as the field's number.
    void Number(int field, int64_t value, int decimals);
    void Day(int field, Date date);  // eight blanks for the empty date
    void MarkDeleted();
    // The whole record as read from another table of the same layout
    // (deletion flag included): record_length() bytes.
    void Raw(const char* record);
    uint32_t record_length() const { return record_length_; }

    // Exchanges the current record with the one before it when both are
    // still in the batch (so rows can lie slightly out of order, as in a
    // file edited for years). Returns false, changing nothing, otherwise.
    bool SwapWithPrevious();

    // Records added so far (deleted ones included).
    uint64_t count() const { return written_ + pending_; }
    const std::string& path() const { return path_; }
    const TableSchema& schema() const { return *schema_; }

    // Writes what is pending, stamps the header date, releases the file.
    // The writer accepts nothing afterwards.
    Status Finish();

private:
    TableWriter() = default;
    Status Flush();
    char* FieldPtr(int field) { return current_ + offsets_[field]; }
    void Fail(int field, const std::string& what);

    const TableSchema* schema_ = nullptr;
    std::string path_;
    std::unique_ptr<DbfFile> dbf_;
    Date stamp_;
    std::vector<uint32_t> offsets_;  // of each field within the record
    uint32_t record_length_ = 0;
    std::vector<char> batch_;
    uint32_t pending_ = 0;  // records in batch_
    uint64_t written_ = 0;  // records already in the file
    char* current_ = nullptr;
    bool locked_ = false;
    Status error_;
};

}  // namespace zv
