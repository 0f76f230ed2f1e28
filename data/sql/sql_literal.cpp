#include "data/sql/sql_literal.h"

#include "data/sql/binder/bound_expr.h"

namespace zv::sql {

std::string SqlText(std::string_view utf8) {
    std::string out = "'";
    for (char c : utf8) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

Status SqlNumber(std::string_view typed, std::string* out) {
    std::string_view t = typed;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    std::string num;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-') num += '-';
        ++i;
    }
    bool digits = false, sep = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            num += c;
            digits = true;
        } else if ((c == '.' || c == ',') && !sep) {
            num += '.';
            sep = true;
        } else {
            digits = false;
            break;
        }
    }
    if (!digits || i != t.size())
        return Status::InvalidArgument("'" + std::string(typed) + "' não é um número");
    if (num.back() == '.') num.pop_back();
    *out = num;
    return Status::OK();
}

std::string SqlNumber(double value) { return ShortestNumber(value); }

std::string SqlDate(Date d) { return "'" + d.ToBr() + "'"; }

}  // namespace zv::sql
