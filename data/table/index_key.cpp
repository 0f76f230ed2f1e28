#include "data/table/index_key.h"

#include <cstdint>
#include <cstring>

namespace zv {

namespace {

void AppendNumberKey(double value, std::string* out) {
    if (value == 0) value = 0;  // -0.0 sorts as 0
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if (bits >> 63)
        bits = ~bits;
    else
        bits |= 1ull << 63;
    for (int i = 7; i >= 0; --i) out->push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

std::string EncodeNumberKey(double value) {
    std::string out;
    AppendNumberKey(value, &out);
    return out;
}

void EncodeIndexKey(const ExprValue& v, size_t key_length, std::string* out) {
    out->clear();
    switch (v.type) {
        case ExprType::kText:
            out->assign(v.text.substr(0, key_length));
            out->resize(key_length, ' ');
            return;
        case ExprType::kNumber:
            AppendNumberKey(v.number, out);
            return;
        case ExprType::kDate:
            AppendNumberKey(static_cast<double>(v.date.julian()), out);
            return;
        case ExprType::kLogical:
            out->push_back(v.logical ? 'T' : 'F');
            return;
    }
}

size_t IndexKeyLength(ExprType type, size_t text_length) {
    switch (type) {
        case ExprType::kText: return text_length;
        case ExprType::kLogical: return 1;
        default: return 8;
    }
}

}  // namespace zv
