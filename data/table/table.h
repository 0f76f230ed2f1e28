// Table: the table component. One DBF file of a company folder, opened with
// the program's field list and the index files that go with it; physical
// order navigation with deleted records skipped, an optional filter,
// Locate, and record-at-a-time Edit / Append / Post / Delete.
//
// Lock states of the current record (functions that move between them):
//
//   Browse --Edit()--> Editing (record lock held) --Post()/Cancel()--> Browse
//   Browse --Append()--> Inserting (nothing held) --Post()--> Browse
//                                               \--Cancel()--> Browse
//   Post() of an insert: header lock -> record lock of the new number ->
//   record + count written -> unlock both. Delete(): record lock -> '*'
//   written -> unlock. A lock held by another program is waited for
//   lock_wait_ms, then Locked is returned with a Portuguese message and
//   nothing is written.
//
// Indexes: Post() keeps every tag of every open index file current (a key
// moves when a field it depends on changes; a FOR clause decides whether a
// record has a key). Delete() only marks the record: its keys stay, as in
// every xBase engine. When one of the suite's index files differs from its
// definition (a lost tag directory, a tag missing or with another
// expression), the table still reads, but Edit(), Append(), Delete() and
// Post() refuse with Corruption naming the file, before anything is
// written. Lock order, the same for every writer so no two wait
// for each other: header, record, index files.
//
// What other programs see: each Post() or Delete() is on the disk when it
// returns. Appends by others become visible when navigation reaches the end
// (the record count is re-read there) or at First()/Last().
//
// Text is UTF-8 at this interface and Windows-1252 in the file. Writes that
// cannot be stored exactly fail before anything is written: a character the
// code page lacks, a text longer than its field, a number that does not fit
// its width.
//
// Not thread-safe; one Table per thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/expr/expr.h"
#include "data/table/table_indexes.h"
#include "data/platform/file.h"
#include "data/util/date.h"
#include "data/util/status.h"
#include "data/util/value.h"

namespace zv {

struct TableOptions {
    // Fields the program reads or writes; each must exist in the file
    // (extra fields in the file are normal).
    std::vector<std::string> fields;
    // Index files to open with the table (names in the same folder, any
    // case, extension optional). The table's structural CDX opens by itself
    // when the header flags it and the file exists.
    std::vector<std::string> index_files;
    int lock_wait_ms = DefaultLockWaitMs();
};

class Table {
public:
    enum class State { kBrowse, kEdit, kInsert };

    // Opens `file_name` inside `folder` (Windows-form or host path; the
    // name is found without regard to case; a missing final separator of
    // the folder is supplied). NotFound names the table and the field when
    // a field of options.fields is missing; the position is on the first
    // visible record (or at the end).
    static Status Open(const std::string& folder, const std::string& file_name,
                       const TableOptions& options, std::unique_ptr<Table>* out);
    ~Table();

    const std::string& path() const { return dbf_->path(); }
    // The open index files with their compiled tags; null when none.
    TableIndexes* indexes() { return indexes_.get(); }
    const std::vector<DbfField>& fields() const { return dbf_->fields(); }
    DbfFile* dbf() { return dbf_.get(); }
    State state() const { return state_; }

    // --- Navigation (physical order, deleted and filtered records skipped) --
    Status First();
    Status Last();
    Status Next();
    Status Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Physical number of the current record; 0 when there is none.
    uint32_t RecNo() const { return recno_; }
    // Moves to record `recno` if it is visible; NotFound otherwise.
    Status Go(uint32_t recno);

    // Moves to the first visible record whose field equals `value` (texts
    // compared without trailing blanks). *found false leaves the position.
    Status Locate(std::string_view field, const Value& value, bool* found);

    // --- Filter ---------------------------------------------------------
    // Sets the filter text (an xBase condition, UTF-8). InvalidArgument
    // naming the expression when it cannot be parsed or is no condition.
    // Takes effect while Filtered is on; changing it repositions to First().
    Status SetFilter(const std::string& expression);
    Status SetFiltered(bool on);
    bool filtered() const { return filtered_; }
    const std::string& filter() const { return filter_text_; }

    // --- Changes --------------------------------------------------------
    // REQUIRES: State kBrowse and a current record (not Eof()).
    Status Edit();
    // REQUIRES: State kBrowse. Starts a blank record, written by Post().
    Status Append();
    // Writes the edited or appended record and its index keys. When the
    // record cannot be written the state stays as it was, so the caller may
    // correct a field and post again, or Cancel(). When the record was
    // written but an index could not be updated, the state is Browse and
    // the error says the indexes need rebuilding.
    Status Post();
    // Drops the pending change and releases its lock.
    void Cancel();
    // Marks the current record deleted (an edit in progress is dropped
    // first) and moves to the next visible record.
    Status Delete();

    // Record count from the header, deleted records included (re-read).
    Status PhysicalRecordCount(uint32_t* count);

    // --- Fields (by name, any case) ---------------------------------------
    // NotFound when the field does not exist; InvalidArgument when there is
    // no current record.
    // Text: C without trailing blanks; N as written, trimmed; D dd/MM/yyyy
    // or ""; L "T"/"F"/""; M the memo text.
    Status GetText(std::string_view field, std::string* out);
    // N F I B Y fields; a text field holding a number is read as one.
    Status GetNumber(std::string_view field, double* out);
    Status GetDate(std::string_view field, Date* out);
    Status GetValue(std::string_view field, Value* out);
    // Raw field bytes as UTF-8 (dates YYYYMMDD), trailing blanks removed.
    Status GetRaw(std::string_view field, std::string* out);
    bool IsDeleted() const;

    // REQUIRES: State kEdit or kInsert.
    // A text written into a numeric field is read as a number (point or
    // comma as decimal separator); into a date field as dd/MM/yyyy or
    // YYYYMMDD (empty clears it).
    Status SetText(std::string_view field, std::string_view utf8);
    Status SetNumber(std::string_view field, double value);
    Status SetDate(std::string_view field, Date value);
    Status SetValue(std::string_view field, const Value& value);
    Status SetLogical(std::string_view field, bool value);

    // Index of a field (any case), or -1.
    int FieldIndex(std::string_view name) const;

private:
    Table() = default;

    Status OpenIndexes(const std::string& folder, const TableOptions& options);
    // Loads `recno` into the read block (reading ahead when `forward`).
    Status LoadRecord(uint32_t recno, bool forward, const char** rec);
    // Makes the read block record `recno` alone.
    Status LoadOne(uint32_t recno);
    bool Visible(const char* rec, uint32_t recno) const;
    Status Seek(uint32_t from, bool forward);
    // Index use for equality on a numeric field (see table.cpp): the tag
    // keying `field` exactly, or -1.
    int TagKeyingField(const DbfField& field) const;
    // The filter as FIELD=number [.AND. ...] on a numeric field: sets
    // filter_number_field_ and filter_number_, and, with such a tag,
    // filter_tag_ and filter_key_ (-1 otherwise).
    void PlanFilter(const std::string& cp1252);
    // Record numbers under `key` in tag `tag`, ascending.
    Status IndexCandidates(int tag, const std::string& key, std::vector<uint32_t>* out);
    // Seek() through the filter's tag.
    Status SeekIndexed(uint32_t from, bool forward);
    const char* Current() const;
    char* Writable(std::string_view field, const DbfField** f, Status* s);
    char* WritableOfType(std::string_view field, char type, const char* what, Status* s);
    Status FieldFor(std::string_view name, const DbfField** f) const;
    Status IndexFailure(const Status& s) const;
    Status CanChangeCurrent(const char* verb) const;
    // Locked out of every change while an index file differs from its
    // definition (TableIndexes::definition_damage()).
    Status IndexesComplete() const;
    void InvalidateBlock() { block_count_ = 0; }

    std::unique_ptr<DbfFile> dbf_;
    std::vector<std::string> index_paths_;
    std::unique_ptr<TableIndexes> indexes_;  // null when no index is open
    int lock_wait_ms_ = 3000;

    // Read-ahead block of whole records [block_first_, block_first_ + block_count_).
    std::vector<char> block_;
    uint32_t block_first_ = 0;
    uint32_t block_count_ = 0;
    uint32_t block_capacity_ = 0;

    uint32_t recno_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    State state_ = State::kBrowse;
    std::vector<char> edit_;  // the record being edited or appended
    std::vector<char> orig_;  // the edited record as it was on the disk

    std::string filter_text_;
    std::unique_ptr<Expression> filter_;
    bool filtered_ = false;
    // FIELD=number leading the filter (see PlanFilter): checked on the raw
    // bytes before the filter is evaluated; -1 when there is none.
    int filter_number_field_ = -1;
    double filter_number_ = 0;
    uint32_t filter_number_offset_ = 0;  // of the field in the record
    uint32_t filter_number_length_ = 0;
    bool filter_number_whole_ = false;   // a whole number below 10^15 ...
    uint64_t filter_number_int_ = 0;     // ... that is this
    int filter_tag_ = -1;     // tag giving the filter's candidate records, or -1
    std::string filter_key_;  // their key in it
    std::vector<uint32_t> candidates_;

    std::unordered_map<std::string, int> field_index_;  // upper-case name -> index
};

}  // namespace zv
