// Plan: how a bound statement reads its tables.
//
// The FROM table is read first (the driver), by an index when a WHERE
// condition on it is exactly a tag's key (=, IN, BETWEEN with constant
// values), else by one scan of the file. Each join then adds its table to
// every row so far, in statement order:
//   kIndexLookup  a join key is exactly a tag's key (or equalities fix the
//                 columns of a compound text key, or of its leading parts):
//                 one seek per distinct key, in key order;
//   kHash         no usable tag: the joined table is read once into a hash
//                 table keyed on its side of an equality, probed per row;
//   kNestedLoop   no equality at all: the joined table is read once and
//                 every row is tested against it (never two whole tables
//                 read per row).
// Every condition is still evaluated on the rows an index found, so an
// index only narrows what is read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/sql/binder/bound_statement.h"
#include "data/cdx/cdx_file.h"
#include "data/sql/planner/key_tag.h"

namespace zv::sql {

struct IndexAccess {
    enum class Mode { kEqual, kRange };
    Mode mode = Mode::kEqual;
    KeyTag* tag = nullptr;
    std::vector<std::string> keys;  // kEqual: full-length keys (one per IN value)
    std::string low, high;          // kRange: full-length keys, both included
};

struct DriverStep {
    int slot = 0;
    bool use_index = false;
    IndexAccess access;
    std::vector<BoundExpr*> filters;  // conjuncts on the driver alone
};

// A column of the joined table that an equality fixes, and the value.
struct KeyPart {
    DbfField field;
    BoundExpr* value = nullptr;  // reads only the rows so far, or constant
};

struct JoinStep {
    enum class Method { kIndexLookup, kHash, kNestedLoop };
    int slot = 0;
    bool left = false;
    Method method = Method::kHash;
    KeyTag* tag = nullptr;             // kIndexLookup
    BoundExpr* probe = nullptr;        // one-column key computed from the rows so far
    std::vector<KeyPart> key_parts;    // compound key: the fixed columns
    BoundExpr* build = nullptr;        // kHash: key on the joined table
    std::vector<BoundExpr*> inner_filters;  // joined table alone
    std::vector<BoundExpr*> match_filters;  // need the row so far too
    std::vector<BoundExpr*> after_filters;  // WHERE conjuncts checked after the join
};

struct Plan {
    bool always_empty = false;  // a constant condition is false
    DriverStep driver;
    std::vector<JoinStep> joins;
    // Index files opened for planning and the tags used from them (the
    // steps above point into these).
    std::vector<std::unique_ptr<CdxFile>> index_files;
    std::vector<std::unique_ptr<KeyTag>> tags;
    // Human-readable summary, one line per step (for tests and support).
    std::vector<std::string> explain;
};

}  // namespace zv::sql
