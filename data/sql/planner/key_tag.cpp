/*
 * Turns SQL values into the bytes an index tag or a DBF record holds. Encode maps a Datum onto the
 * expression value type and passes it to the shared index-key encoder. WriteFieldValue fills one
 * field in file layout, so that EncodeRecord can evaluate compiled leading key parts on that
 * record.
 */
#include "data/sql/planner/key_tag.h"

#include <cstring>

#include "data/dbf/field_codec.h"
#include "data/table/index_key.h"

namespace zv::sql {

bool KeyTag::Encode(const Datum& v, std::string* out) const {
    // A type mismatch returns false rather than converting, so the caller passes over this tag.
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
            // A Datum carries a date as a Julian day number; converting it to Date gives the
            // encoder the same form a stored date has.
            ev.date = Date::FromJulian(v.date);
            break;
        default: return false;
    }
    EncodeIndexKey(ev, info.key_length, out);
    return true;
}

void KeyTag::EncodeRecord(const char* record, std::string* out) const {
    ExprValue v;
    parts->Eval(RecordView{record, 0}, &v);
    if (prefix) {
        // A prefix is the text cut to at most the key length, unpadded; e.g. a 10-character part
        // under a 12-byte key gives 10 bytes.
        out->assign(v.text.substr(0, std::min<size_t>(v.text.size(), info.key_length)));
        return;
    }
    EncodeIndexKey(v, info.key_length, out);
}

bool WriteFieldValue(const DbfField& f, const Datum& v, char* record) {
    char* dst = record + f.offset;
    switch (f.type) {
        case 'C': {
            if (v.type != SqlType::kText) return false;
            // Trailing blanks are dropped before the length check, so "AB  " fits a 2-wide field,
            // which is then blank-padded.
            std::string_view t = RightTrimmed(v.text);
            if (t.size() > f.length) return false;
            std::memset(dst, ' ', f.length);
            std::memcpy(dst, t.data(), t.size());
            return true;
        }
        case 'N': case 'F':
            if (v.type != SqlType::kNumber) return false;
            return EncodeDbfNumber(v.number, f.length, f.decimals, f.name, dst).ok();
        case 'D':
            if (v.type != SqlType::kDate || f.length != 8) return false;
            Date::FromJulian(v.date).WriteDtos(dst);
            return true;
        default: return false;
    }
}

}  // namespace zv::sql
