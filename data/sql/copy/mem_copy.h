// MemCopy: an in-memory copy of rows with a log of pending changes.
//
// Two kinds:
//   FromResult  the rows of a statement (the RPS list): read only; its own
//               filter and navigation.
//   FromTable   every visible record of one table (the service lines):
//               edited, inserted and deleted in memory; ApplyUpdates writes
//               each pending change through the table component (so every
//               index of the table stays current), finding the record by
//               the key fields given (the old key values for changed and
//               removed rows); DiscardUpdates forgets them.
//
// Rows are held as records of a DBF layout (fields(): name, type C N D L,
// width, decimals), so the filter is an xBase condition evaluated exactly
// as a table filter ("nf_can <>  'S' ", "no_reg=25"). A result column
// becomes C of its width, N 20 with its decimals, D or L; NULL values read
// as blank.
//
// Row states and the log:
//   loaded --edit+post--> modified --apply ok--> loaded (new original)
//   (none) --append+post--> inserted --apply ok--> loaded
//   loaded|modified --delete--> deleted (invisible) --apply ok--> gone
//   inserted --delete--> gone (nothing to apply)
// A change that fails to apply stays in the log, with its row as it was,
// and is reported with the reason; nothing that failed is counted as done.
//
// Text is UTF-8 at this interface and Windows-1252 inside. Not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/dbf/dbf_format.h"
#include "data/expr/expr.h"
#include "data/sql/result/result_set.h"
#include "data/util/date.h"
#include "data/util/status.h"
#include "data/util/value.h"

namespace zv::sql {

struct ApplyFailure {
    enum class Kind { kModify, kInsert, kDelete };
    Kind kind = Kind::kModify;
    std::string key;  // "NO_REG=5, CODIGO_NFP='   10', COMPL=''" (the values used to find it)
    Status status;    // why it could not be written
};

struct ApplyReport {
    size_t applied = 0;                  // changes written
    std::vector<ApplyFailure> failures;  // changes left in the log
};

class MemCopy {
public:
    // A read-only copy of every row of `rs`.
    static Status FromResult(const ResultSet& rs, std::unique_ptr<MemCopy>* out);

    // An editable copy of the visible records of `table` in `folder`, in
    // physical order. `key_fields` identify a record when changes are
    // applied (e.g. NO_REG, CODIGO_NFP, COMPL); NotFound when the table
    // lacks one.
    static Status FromTable(const std::string& folder, const std::string& table,
                            const std::vector<std::string>& key_fields, std::unique_ptr<MemCopy>* out);

    const std::vector<DbfField>& fields() const { return fields_; }
    bool read_only() const { return read_only_; }

    // --- Filter (an xBase condition on one row, UTF-8) ---------------------
    // InvalidArgument naming the expression when it cannot be compiled.
    // Changing the filter or switching it moves to the first visible row.
    Status SetFilter(const std::string& expression);
    Status SetFiltered(bool on);
    const std::string& filter() const { return filter_text_; }
    bool filtered() const { return filtered_; }

    // --- Navigation over the visible rows ---------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Visible rows (deleted ones and those the filter hides excluded).
    size_t RecordCount() const;

    // --- Fields of the current row (by name, any case) -------------------
    // Text: C without trailing blanks, N as the number's digits with its
    // decimals, D dd/MM/yyyy or "".
    Status GetText(std::string_view field, std::string* out) const;
    Status GetNumber(std::string_view field, double* out) const;
    Status GetDate(std::string_view field, Date* out) const;
    Status GetValue(std::string_view field, Value* out) const;

    // --- Changes in memory ---------------------------------------------
    // NotSupported for a read-only copy. Edit needs a current row.
    Status Edit();
    Status Append();
    // REQUIRES: Edit() or Append() pending. A text longer than its field, a
    // character Windows-1252 lacks, a number that does not fit: refused.
    Status SetText(std::string_view field, std::string_view utf8);
    Status SetNumber(std::string_view field, double value);
    Status SetDate(std::string_view field, Date value);
    Status SetValue(std::string_view field, const Value& value);
    Status Post();
    void Cancel();
    // Marks the current row deleted and moves to the next visible row.
    Status Delete();
    bool editing() const { return editing_ != EditMode::kNone; }

    // --- The log --------------------------------------------------------
    size_t ChangeCount() const { return log_.size(); }
    // Forgets every pending change: rows return to their loaded values.
    void DiscardUpdates();
    // Writes the pending changes in the order they were made. Returns OK
    // when every change was written; otherwise the first failure's Status,
    // with every failure in *report (may be null).
    Status ApplyUpdates(ApplyReport* report);

private:
    enum class RowState { kLoaded, kModified, kInserted, kDeleted };
    enum class EditMode { kNone, kEdit, kInsert };
    struct Row {
        std::string data;      // current record bytes
        std::string original;  // as loaded (or last applied)
        uint32_t recno = 0;    // physical record it was loaded from (a hint)
        RowState state = RowState::kLoaded;
        bool gone = false;     // an inserted row deleted again, or applied deletion
    };

    MemCopy() = default;
    void Layout();  // offsets and record length from fields_
    int FieldIndex(std::string_view name) const;
    Status FieldFor(std::string_view name, const DbfField** f) const;
    bool Visible(size_t i) const;
    void Seek(size_t from, bool forward);
    const char* CurrentData() const;
    Status Writable(std::string_view field, const DbfField** f, char** dst);
    void Log(size_t row);
    std::string KeyText(const Row& r) const;

    std::vector<DbfField> fields_;
    uint32_t record_length_ = 1;
    bool read_only_ = true;
    std::string folder_, table_;
    std::vector<int> key_fields_;

    std::vector<Row> rows_;
    std::vector<size_t> log_;  // rows with pending changes, in order of change

    size_t current_ = 0;
    bool eof_ = true, bof_ = true;
    std::string filter_text_;
    std::unique_ptr<Expression> filter_;
    bool filtered_ = false;

    EditMode editing_ = EditMode::kNone;
    std::string edit_;
};

}  // namespace zv::sql
