#include "data/sql/planner/key_tag.h"

#include "data/table/index_key.h"

namespace zv::sql {

bool KeyTag::Encode(const Datum& v, std::string* out) const {
    if (v.type != key_type) return false;
    ExprValue ev;
    switch (key_type) {
        case SqlType::kText:
            ev.type = ExprType::kText;
            ev.text = v.text;
            break;
        case SqlType::kNumber:
            ev.type = ExprType::kNumber;
            ev.number = v.number;
            break;
        case SqlType::kDate:
            ev.type = ExprType::kDate;
            ev.date = Date::FromJulian(v.date);
            break;
        default: return false;
    }
    EncodeIndexKey(ev, info.key_length, out);
    return true;
}

}  // namespace zv::sql
