// BoundStatement: a SELECT with its tables opened (read-only), its names
// resolved and its types checked; what the planner takes in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/sql/binder/bound_expr.h"
#include "data/sql/binder/folder_files.h"

namespace zv::sql {

struct BoundTable {
    std::string name;   // upper-case table name
    std::string alias;  // upper-case alias (the name when none was given)
    std::unique_ptr<DbfFile> dbf;
    bool left_join = false;  // the slot of a LEFT JOIN
    // The ON condition split at its top-level ANDs (empty for the FROM table).
    std::vector<std::unique_ptr<BoundExpr>> on;
};

struct OutputColumn {
    std::string name;  // alias, or the column name as written, or EXPR_n
    std::unique_ptr<BoundExpr> expr;
    bool hidden = false;  // added only for ORDER BY
};

struct SortKey {
    size_t column = 0;  // index into outputs
    bool descending = false;
};

struct BoundStatement {
    explicit BoundStatement(const std::string& f) : folder(f), files(f) {}
    std::string folder;
    FolderFiles files;  // the folder's files, listed once
    std::vector<BoundTable> tables;  // slot order: FROM table, then the joins
    std::vector<std::unique_ptr<BoundExpr>> where;  // WHERE split at top-level ANDs
    std::vector<OutputColumn> outputs;
    std::vector<SortKey> order;
    bool distinct = false;
};

}  // namespace zv::sql
