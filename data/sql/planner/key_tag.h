// KeyTag: an index tag (no FOR clause, ascending) opened for a statement,
// whose key a statement's equalities determine:
//   - a one-column key ("NO_REG", "CODITEM"): the key bytes of a value of
//     the column's type are the column's own key form (text padded to the
//     key length, numbers and dates as the 8 sortable bytes of
//     data/table/index_key.h);
//   - a compound text key whose leading parts read only columns the
//     statement fixes ("STR(NO_REG,10)+STR(TIPO_REG,2)" with NO_REG and
//     TIPO_REG given; "STR(NO_REG,10)+NUMFAT" with NO_REG given): those
//     parts are evaluated on a record holding the given values, giving the
//     whole key or its leading bytes.
#pragma once

#include <memory>
#include <string>

#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_tag.h"
#include "data/expr/expr.h"
#include "data/sql/datum.h"

namespace zv::sql {

struct KeyTag {
    CdxTagInfo info;
    std::unique_ptr<CdxTag> tag;
    SqlType key_type = SqlType::kText;  // kText, kNumber or kDate: the column's type

    // Compound keys: the leading parts of the key expression, compiled
    // against the table; null for a one-column key.
    std::unique_ptr<Expression> parts;
    bool prefix = false;  // `parts` gives only the leading bytes of the key

    // One-column keys: the full-length key of `v`; false when `v` is not of
    // the key's type.
    bool Encode(const Datum& v, std::string* out) const;
    // Compound keys: the key (full length) or its leading bytes (`prefix`)
    // for a record holding the fixed values.
    void EncodeRecord(const char* record, std::string* out) const;
};

// Writes `v` into field `f` of `record` as the file stores it; false when
// no record could hold it (a text longer than the field, a number that does
// not fit, a type the field does not take), so nothing can be equal to it.
bool WriteFieldValue(const DbfField& f, const Datum& v, char* record);

}  // namespace zv::sql
