// DbfFile: one DBF table file, its header and its records, with the
// byte-range locks of lock_scheme.h. No record buffering and no indexes:
// the table component (data/table) builds navigation, filters and index
// maintenance on top of this class.
//
// What other programs may see: every write goes to the file at once.
//   Invariant 1: an appended record's bytes are written before the header's
//                record count that makes it visible.
//   Invariant 2: the count is only raised while the header lock is held, and
//                the record goes at header_length + count * record_length of
//                the count read under that lock, so two appenders never take
//                the same slot.
//   Invariant 3: a record is rewritten only while its record lock is held.
//
// After a writer died between a record and its count, the file is longer
// than the count says. This class trusts the count and never reads the
// bytes past the counted records, but engines that count records by the
// file's size see them as a record that has no keys. So such a tail is
// damage: CheckFileEnd() reports it, CutUncountedLocked() (the repair)
// removes it, and the next append writes over it and cuts the file after
// its own end-of-file mark. The record is dropped, never adopted: the
// Post that wrote it never returned. A file shorter than its count is
// refused as damaged (Corruption), never guessed at.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/dbf/dbf_format.h"
#include "data/dbf/memo_file.h"
#include "data/platform/file.h"
#include "data/util/date.h"
#include "data/util/status.h"

namespace zv {

// A field to create with DbfFile::Create.
struct DbfFieldSpec {
    std::string name;
    char type = 'C';
    uint32_t length = 0;
    uint8_t decimals = 0;
};

class DbfFile {
public:
    // Opens the table at `path` (Windows-form or host path). Read-write when
    // the file allows it, otherwise read-only (writes then fail clearly).
    // Corruption naming the file when the header or the field descriptors
    // break the format, or the record count promises more than the file
    // holds; nothing is written by Open.
    static Status Open(const std::string& path, std::unique_ptr<DbfFile>* out);
    static Status OpenReadOnly(const std::string& path, std::unique_ptr<DbfFile>* out);

    // Creates a new empty table (fails if the file exists). `version` 0x03
    // for a plain dBase III table, 0xF5 for FoxPro with memo. Header length
    // is 32 + 32 x fields + 2 (terminator and one zero byte), as the suite's
    // other programs write it.
    static Status Create(const std::string& path, uint8_t version,
                         const std::vector<DbfFieldSpec>& fields, bool structural_cdx,
                         std::unique_ptr<DbfFile>* out);

    const std::string& path() const { return path_; }
    uint8_t version() const { return version_; }
    const std::vector<DbfField>& fields() const { return fields_; }
    // Index of the field named `name` (any case), or -1.
    int FieldIndex(std::string_view name) const;
    uint32_t header_length() const { return header_length_; }
    uint32_t record_length() const { return record_length_; }
    bool has_structural_cdx() const { return (table_flags_ & kDbfFlagStructuralCdx) != 0; }
    bool writable() const { return file_->writable(); }
    File* file() { return file_.get(); }

    // The record count as last read from the header.
    uint32_t record_count() const { return record_count_; }
    // Re-reads the record count from the header (other programs append).
    Status RefreshRecordCount();

    // Reads records [first, first + n) (1-based) into `buf`, n *
    // record_length() bytes. *got is how many whole records were there.
    Status ReadRecords(uint32_t first, uint32_t n, char* buf, uint32_t* got) const;
    Status ReadRecord(uint32_t recno, char* buf) const;

    // Rewrites record `recno` and stamps the header's update date.
    // REQUIRES: the record lock of `recno` is held by this handle.
    Status WriteRecord(uint32_t recno, const char* buf);

    // Writes `n` records after the last one and raises the count; bytes
    // left past them by a writer that died before its count are cut off.
    // REQUIRES: the header lock is held by this handle.
    // *first_recno receives the number of the first new record.
    Status AppendRecordsLocked(const char* buf, uint32_t n, uint32_t* first_recno);

    // Checks what follows the counted records: nothing, or the end-of-file
    // mark alone. Anything else (whole or partial records a writer left
    // before it died, before raising the count) is Corruption naming the
    // table, the count and what lies past it. Re-reads the count.
    Status CheckFileEnd();

    // The repair of CheckFileEnd()'s damage: cuts the file after the
    // counted records and writes the end-of-file mark, so that a count by
    // the file's size agrees with the header. Takes the record locks of the
    // uncounted records first, waiting at most `wait_ms` (Locked when a
    // program that counts by size is changing one). *cut gets how many
    // bytes lay past the counted records (0: nothing was done).
    // REQUIRES: the header lock is held by this handle.
    Status CutUncountedLocked(int wait_ms, uint64_t* cut);

    // Sets or clears the "structural CDX" flag of the header (byte 28), as
    // the writer of a new TABLE.CDX must.
    Status SetStructuralCdxFlag(bool on);

    // Locks (bounded wait, then Locked with a Portuguese message). A table
    // whose data reach the lock region (see lock_scheme.h) is refused with
    // NotSupported before anything is locked, and so is an append that
    // would make it reach the region.
    Status LockRecord(uint32_t recno, int wait_ms);
    void UnlockRecord(uint32_t recno);
    Status LockHeader(int wait_ms);
    void UnlockHeader();

    // A record of blanks with the live flag, record_length() bytes.
    void BlankRecord(char* buf) const;

    // Memo text of field `field` in `record` (raw Windows-1252).
    Status ReadMemo(const DbfField& field, const char* record, std::string* out);

private:
    DbfFile() = default;
    Status CheckLockRegion() const;
    static Status OpenImpl(const std::string& path, bool read_only, std::unique_ptr<DbfFile>* out);
    Status ParseHeader();
    // Header bytes 1..7: today's date and `count`.
    static void HeaderCountAndDate(uint32_t count, char out[7]);
    Status OpenMemo();

    std::string path_;
    std::unique_ptr<File> file_;
    std::unique_ptr<MemoFile> memo_;
    uint8_t version_ = 0x03;
    uint8_t table_flags_ = 0;
    uint32_t header_length_ = 0;
    uint32_t record_length_ = 0;
    uint32_t record_count_ = 0;
    std::vector<DbfField> fields_;
};

// Today's date in the local calendar (for the header's update stamp).
Date Today();

}  // namespace zv
