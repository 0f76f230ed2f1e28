// The work behind zaverovod-dbf, as plain functions that tests call
// without a process. Every function writes its result to `out` in UTF-8
// and returns the first failure as a Status (Portuguese message).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "data/util/status.h"

namespace zv {

// "estrutura": one line per field: name, type, width, decimals.
Status DescribeTable(const std::string& path, std::ostream& out);

// "listar": every physical record as TSV: a header line "recno", "deleted"
// and the field names; then record number, 0/1 and each field's plain text
// (see data/dbf/field_text.h) with \ tab CR LF escaped as \\ \t \r \n.
Status ListTable(const std::string& path, std::ostream& out);

// "aplicar": applies a batch of changes, one per line of the TSV file
// `batch_path`, to the tables of `folder`, each through the table component
// with the index files the program opens for it:
//   append<TAB>TABLE<TAB><TAB>FIELD=value<TAB>...
//   set<TAB>TABLE<TAB>recno<TAB>FIELD=value<TAB>...
//   delete<TAB>TABLE<TAB>recno
// Values are written as ListTable prints them. Stops at the first change
// that fails, naming its line; changes before it stay written. `log`
// receives one line per change applied, flushed as soon as the change has
// landed and before the next one starts, so a log read while the batch
// runs (or after it was killed) lists every change written but the last
// at most.
Status ApplyBatch(const std::string& folder, const std::string& batch_path, std::ostream& log);

// "verificar": checks `table` in `folder`, or every table of the folder
// when `table` is empty: that nothing but the end-of-file mark follows the
// records the header counts (a record left there by a writer that died
// before raising the count is seen by engines that count by the file's
// size), that each of the suite's index files holds the tags of its
// definition, and each tag's tree, its keys in order, every record's key
// present and equal to its expression, and the key count. One line per table and
// problem to `out`; Corruption when any is damaged.
Status VerifyIndexes(const std::string& folder, const std::string& table, std::ostream& out);

// "reindexar": repairs `table` in `folder`: drops records past the
// header's count (see DbfFile::CutUncountedLocked), then rebuilds its
// indexes (see ReindexTable).
Status ReindexCommand(const std::string& folder, const std::string& table, std::ostream& out);

// "rps": the live RPS of the company folder `folder` in physical order, one
// line each: record number, RPS number, issue date, customer, total and
// "CANCELADO" for cancelled ones; a last line with the count and the sum
// of the totals of the RPS that are not cancelled (1.234,50 form).
Status ListRps(const std::string& folder, std::ostream& out);

// Money in the Brazilian form: "1.234,50", "-0,10".
std::string FormatMoneyBr(double value);

// TSV escaping of ListTable and its inverse (false on a bad escape).
std::string EscapeTsv(std::string_view text);
bool UnescapeTsv(std::string_view text, std::string* out);

}  // namespace zv
