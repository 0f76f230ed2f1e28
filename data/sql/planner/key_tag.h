// KeyTag: an index tag whose key expression is exactly one column of a
// table (no FOR clause, ascending), opened for a statement. Seeking it
// needs no compiled expression: the key bytes of a value of the column's
// type are the column's own key form (text padded to the key length,
// numbers and dates as the 8 sortable bytes of data/table/index_key.h).
#pragma once

#include <memory>
#include <string>

#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_tag.h"
#include "data/sql/datum.h"

namespace zv::sql {

struct KeyTag {
    CdxTagInfo info;
    std::unique_ptr<CdxTag> tag;
    SqlType key_type = SqlType::kText;  // kText, kNumber or kDate: the column's type

    // The full-length key of `v`; false when `v` is not of the key's type.
    bool Encode(const Datum& v, std::string* out) const;
};

}  // namespace zv::sql
