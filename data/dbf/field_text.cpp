#include "data/dbf/field_text.h"

#include <cstdio>

#include "data/dbf/field_codec.h"
#include "data/util/cp1252.h"

namespace zv {

Status FieldPlainText(DbfFile* dbf, const DbfField& f, const char* rec, std::string* out) {
    const char* p = rec + f.offset;
    out->clear();
    switch (f.type) {
        case 'M': case 'G': case 'P': {
            std::string memo;
            ZV_RETURN_IF_ERROR(dbf->ReadMemo(f, rec, &memo));
            AppendCp1252AsUtf8(memo, out);
            return Status::OK();
        }
        case 'I': *out = std::to_string(DecodeInt32(p)); return Status::OK();
        case 'B': *out = FormatFixed(DecodeDouble(p), f.decimals); return Status::OK();
        case 'Y': *out = FormatFixed(DecodeCurrency(p), 4); return Status::OK();
        case 'T': {
            int32_t jd, ms;
            DecodeDateTime(p, &jd, &ms);
            if (jd == 0 && ms == 0) return Status::OK();
            *out = Date::FromJulian(jd).Dtos();
            int s = ms / 1000;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d%02d%02d", s / 3600, (s / 60) % 60, s % 60);
            *out += buf;
            return Status::OK();
        }
        case 'N': case 'F': case 'D': case 'L':
            AppendCp1252AsUtf8(Trimmed(std::string_view(p, f.length)), out);
            return Status::OK();
        default:
            AppendCp1252AsUtf8(RightTrimmed(std::string_view(p, f.length)), out);
            return Status::OK();
    }
}

}  // namespace zv
