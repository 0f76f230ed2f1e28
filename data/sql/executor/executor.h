// Executor: runs a Plan and returns the rows as a ResultSet.
//
// Rows are built step by step: each table slot keeps the records it
// contributed in an arena of raw record bytes (copied once from the file),
// and an intermediate row is one arena index per slot (kNoRecord for a
// LEFT JOIN miss). Deleted records are never taken. Then the output
// expressions are evaluated per row, DISTINCT drops repeated rows and
// ORDER BY sorts once (stable; texts by their Windows-1252 bytes with
// trailing blanks ignored, NULL first).
//
// Throws SqlError for read errors (file damage, I/O).
#pragma once

#include <memory>
#include <vector>

#include "data/sql/binder/bound_statement.h"
#include "data/sql/planner/plan.h"
#include "data/sql/result/result_set.h"

namespace zv::sql {

std::unique_ptr<ResultSet> Execute(BoundStatement* st, Plan* plan,
                                   const std::vector<ColumnDeclaration>& declared);

}  // namespace zv::sql
