#include "data/sql/binder/bound_expr.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/dbf/field_codec.h"
#include "data/sql/sql_error.h"
#include "data/util/cp1252.h"

namespace zv::sql {

std::string ShortestNumber(double v) {
    if (v == 0) return "0";
    char buf[64];
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, r.ptr);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// ---------------------------------------------------------------- columns

ColumnExpr::ColumnExpr(int s, const DbfField& f, DbfFile* dbf)
    : BoundExpr(Kind::kColumn), slot(s), field(f), dbf_(dbf) {
    tables = uint64_t{1} << s;
    switch (f.type) {
        case 'C': type = SqlType::kText; width = f.length; break;
        case 'N': case 'F':
            type = SqlType::kNumber; width = f.length; decimals = f.decimals; break;
        case 'I': type = SqlType::kNumber; width = 11; decimals = 0; break;
        case 'B': type = SqlType::kNumber; width = 20; decimals = f.decimals; break;
        case 'Y': type = SqlType::kNumber; width = 20; decimals = 4; break;
        case 'D': case 'T': type = SqlType::kDate; width = 10; break;
        case 'L': type = SqlType::kBool; width = 1; break;
        case 'M': case 'G': case 'W': type = SqlType::kText; width = 0; break;
        default: type = SqlType::kText; width = f.length; break;
    }
}

void ColumnExpr::Eval(const EvalRow& row, Datum* out) {
    const char* rec = row.recs[slot];
    if (rec == nullptr) {
        *out = Datum::Null();
        return;
    }
    const char* p = rec + field.offset;
    std::string_view raw(p, field.length);
    switch (field.type) {
        case 'C': *out = Datum::Text(raw); return;
        case 'N': case 'F': {
            double v = 0;
            if (!ParseDbfNumber(raw, &v)) v = 0;
            *out = Datum::Number(v);
            return;
        }
        case 'I': *out = Datum::Number(DecodeInt32(p)); return;
        case 'B': *out = Datum::Number(DecodeDouble(p)); return;
        case 'Y': *out = Datum::Number(DecodeCurrency(p)); return;
        case 'D': {
            Date d;
            if (!Date::FromDtos(raw, &d)) d = Date();
            *out = Datum::DateJd(d.julian());
            return;
        }
        case 'T': {
            int32_t jd = 0, ms = 0;
            DecodeDateTime(p, &jd, &ms);
            *out = Datum::DateJd(jd);
            return;
        }
        case 'L': {
            int b = DecodeLogical(*p);
            *out = b < 0 ? Datum::Null() : Datum::Bool(b == 1);
            return;
        }
        case 'M': case 'G': case 'W': {
            Status s = dbf_->ReadMemo(field, rec, &memo_);
            if (!s.ok()) ThrowSql(s);
            *out = Datum::Text(memo_);
            return;
        }
        default: *out = Datum::Text(raw); return;
    }
}

ConstantExpr::ConstantExpr(const Datum& v) : BoundExpr(Kind::kConstant), value_(v) {
    type = v.type;
    if (v.type == SqlType::kText) {
        text_ = std::string(v.text);
        value_.text = text_;
        width = static_cast<uint32_t>(text_.size());
    } else if (v.type == SqlType::kNumber) {
        width = 20;
    }
}

Datum EvalConstant(BoundExpr* e) {
    Datum d;
    EvalRow none;
    e->Eval(none, &d);
    return d;
}

namespace {

// Evaluates the two operands of a binary operator into *a and *b. When either
// is NULL the result is NULL: *out is set to it and false is returned.
bool EvalBothOrNull(const std::vector<std::unique_ptr<BoundExpr>>& args, const EvalRow& row,
                    Datum* a, Datum* b, Datum* out) {
    args[0]->Eval(row, a);
    if (a->is_null()) {
        *out = *a;
        return false;
    }
    args[1]->Eval(row, b);
    if (b->is_null()) {
        *out = *b;
        return false;
    }
    return true;
}

uint64_t TablesOf(const std::vector<std::unique_ptr<BoundExpr>>& args) {
    uint64_t t = 0;
    for (const auto& a : args) t |= a->tables;
    return t;
}

// Parses the number in a text (blanks around it ignored); false when it is
// none.
bool TextToNumber(std::string_view text, double* out) {
    std::string_view t = Trimmed(text);
    if (t.empty()) return false;
    return ParseLooseNumber(t, out);
}

class CastExpr : public BoundExpr {
public:
    CastExpr(std::unique_ptr<BoundExpr> arg, CastType ct) : BoundExpr(Kind::kCast) {
        cast_type = ct;
        tables = arg->tables;
        position = arg->position;
        switch (ct) {
            case CastType::kFloat:
                type = SqlType::kNumber;
                decimals = arg->type == SqlType::kNumber ? arg->decimals : -1;
                width = 20;
                break;
            case CastType::kInteger: type = SqlType::kNumber; decimals = 0; width = 11; break;
            case CastType::kVarchar:
                type = SqlType::kText;
                width = arg->type == SqlType::kText ? arg->width : (arg->width ? arg->width : 20);
                break;
            case CastType::kDate: type = SqlType::kDate; width = 10; break;
        }
        args.push_back(std::move(arg));
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum a;
        args[0]->Eval(row, &a);
        if (a.is_null()) {
            *out = a;
            return;
        }
        switch (cast_type) {
            case CastType::kFloat:
            case CastType::kInteger: {
                double v = 0;
                if (a.type == SqlType::kNumber) v = a.number;
                else if (a.type == SqlType::kBool) v = a.boolean ? 1 : 0;
                else if (a.type == SqlType::kDate) v = a.date;
                else if (!TextToNumber(a.text, &v)) {
                    *out = Datum::Null();
                    return;
                }
                if (cast_type == CastType::kInteger) v = std::trunc(v);
                *out = Datum::Number(v);
                return;
            }
            case CastType::kVarchar:
                switch (a.type) {
                    case SqlType::kText: *out = a; return;
                    case SqlType::kNumber: buf_ = ShortestNumber(a.number); break;
                    case SqlType::kDate: buf_ = Date::FromJulian(a.date).ToBr(); break;
                    case SqlType::kBool: buf_ = a.boolean ? "T" : "F"; break;
                    default: buf_.clear(); break;
                }
                *out = Datum::Text(buf_);
                return;
            case CastType::kDate:
                if (a.type == SqlType::kDate) {
                    *out = a;
                } else if (a.type == SqlType::kText) {
                    Date d;
                    std::string_view t = Trimmed(a.text);
                    if (t.empty()) *out = Datum::DateJd(0);
                    else if (Date::FromBr(t, &d) || Date::FromDtos(t, &d)) *out = Datum::DateJd(d.julian());
                    else *out = Datum::Null();
                } else {
                    *out = Datum::Null();
                }
                return;
        }
    }
private:
    std::string buf_;
};

int Compare3(const Datum& a, const Datum& b) { return CompareDatum(a, b); }

class CompareExpr : public BoundExpr {
public:
    CompareExpr(std::string o, std::unique_ptr<BoundExpr> a, std::unique_ptr<BoundExpr> b)
        : BoundExpr(Kind::kCompare) {
        op = std::move(o);
        type = SqlType::kBool;
        position = a->position;
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        tables = TablesOf(args);
        code_ = op == "=" ? 0 : op == "<>" ? 1 : op == "<" ? 2 : op == ">" ? 3 : op == "<=" ? 4 : 5;
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum a, b;
        args[0]->Eval(row, &a);
        if (a.is_null()) { *out = Datum::Null(); return; }
        args[1]->Eval(row, &b);
        if (b.is_null()) { *out = Datum::Null(); return; }
        int c = Compare3(a, b);
        bool r = false;
        switch (code_) {
            case 0: r = c == 0; break;
            case 1: r = c != 0; break;
            case 2: r = c < 0; break;
            case 3: r = c > 0; break;
            case 4: r = c <= 0; break;
            default: r = c >= 0; break;
        }
        *out = Datum::Bool(r);
    }
private:
    int code_ = 0;
};

class BetweenExpr : public BoundExpr {
public:
    BetweenExpr(std::unique_ptr<BoundExpr> x, std::unique_ptr<BoundExpr> lo,
                std::unique_ptr<BoundExpr> hi, bool neg)
        : BoundExpr(Kind::kBetween) {
        negated = neg;
        type = SqlType::kBool;
        position = x->position;
        args.push_back(std::move(x));
        args.push_back(std::move(lo));
        args.push_back(std::move(hi));
        tables = TablesOf(args);
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum x, lo, hi;
        args[0]->Eval(row, &x);
        if (x.is_null()) { *out = Datum::Null(); return; }
        args[1]->Eval(row, &lo);
        args[2]->Eval(row, &hi);
        if (lo.is_null() || hi.is_null()) { *out = Datum::Null(); return; }
        bool in = Compare3(x, lo) >= 0 && Compare3(x, hi) <= 0;
        *out = Datum::Bool(in != negated);
    }
};

class InExpr : public BoundExpr {
public:
    InExpr(std::vector<std::unique_ptr<BoundExpr>> a, bool neg) : BoundExpr(Kind::kIn) {
        negated = neg;
        type = SqlType::kBool;
        position = a[0]->position;
        args = std::move(a);
        tables = TablesOf(args);
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum x;
        args[0]->Eval(row, &x);
        if (x.is_null()) { *out = Datum::Null(); return; }
        bool saw_null = false;
        for (size_t i = 1; i < args.size(); ++i) {
            Datum v;
            args[i]->Eval(row, &v);
            if (v.is_null()) { saw_null = true; continue; }
            if (Compare3(x, v) == 0) { *out = Datum::Bool(!negated); return; }
        }
        *out = saw_null ? Datum::Null() : Datum::Bool(negated);
    }
};

class IsNullExpr : public BoundExpr {
public:
    IsNullExpr(std::unique_ptr<BoundExpr> x, bool neg) : BoundExpr(Kind::kIsNull) {
        negated = neg;
        type = SqlType::kBool;
        position = x->position;
        tables = x->tables;
        args.push_back(std::move(x));
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum x;
        args[0]->Eval(row, &x);
        *out = Datum::Bool(x.is_null() != negated);
    }
};

class LogicExpr : public BoundExpr {
public:
    LogicExpr(Kind k, std::unique_ptr<BoundExpr> a, std::unique_ptr<BoundExpr> b) : BoundExpr(k) {
        type = SqlType::kBool;
        position = a->position;
        args.push_back(std::move(a));
        if (b) args.push_back(std::move(b));
        tables = TablesOf(args);
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum a;
        args[0]->Eval(row, &a);
        if (kind == Kind::kNot) {
            *out = a.is_null() ? a : Datum::Bool(!a.boolean);
            return;
        }
        bool is_and = kind == Kind::kAnd;
        if (!a.is_null() && a.boolean != is_and) {  // false AND x, true OR x
            *out = a;
            return;
        }
        Datum b;
        args[1]->Eval(row, &b);
        if (!b.is_null() && b.boolean != is_and) {
            *out = b;
            return;
        }
        *out = (a.is_null() || b.is_null()) ? Datum::Null() : Datum::Bool(is_and);
    }
};

class ArithExpr : public BoundExpr {
public:
    ArithExpr(std::string o, SqlType result, std::unique_ptr<BoundExpr> a,
              std::unique_ptr<BoundExpr> b)
        : BoundExpr(Kind::kArith) {
        op = std::move(o);
        type = result;
        position = a->position;
        if (result == SqlType::kNumber) {
            width = 20;
            if (op == "+" || op == "-")
                decimals = (a->decimals < 0 || b->decimals < 0) ? -1 : std::max(a->decimals, b->decimals);
        } else {
            width = 10;
        }
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        tables = TablesOf(args);
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum a, b;
        if (!EvalBothOrNull(args, row, &a, &b, out)) return;
        char o = op[0];
        if (a.type == SqlType::kDate && b.type == SqlType::kDate) {  // date - date
            *out = Datum::Number(a.date && b.date ? double(a.date - b.date) : 0);
            return;
        }
        if (a.type == SqlType::kDate || b.type == SqlType::kDate) {
            const Datum& d = a.type == SqlType::kDate ? a : b;
            double n = a.type == SqlType::kDate ? b.number : a.number;
            if (d.date == 0) { *out = d; return; }
            double jd = double(d.date) + std::trunc(o == '-' ? -n : n);
            if (!(jd > 0 && jd < 1e8)) { *out = Datum::Null(); return; }  // no calendar day
            *out = Datum::DateJd(static_cast<int32_t>(jd));
            return;
        }
        double r = 0;
        switch (o) {
            case '+': r = a.number + b.number; break;
            case '-': r = a.number - b.number; break;
            case '*': r = a.number * b.number; break;
            default:
                if (b.number == 0) { *out = Datum::Null(); return; }
                r = a.number / b.number;
                break;
        }
        *out = Datum::Number(r);
    }
};

class NegateExpr : public BoundExpr {
public:
    explicit NegateExpr(std::unique_ptr<BoundExpr> a) : BoundExpr(Kind::kNegate) {
        type = SqlType::kNumber;
        decimals = a->decimals;
        width = a->width;
        position = a->position;
        tables = a->tables;
        args.push_back(std::move(a));
    }
    void Eval(const EvalRow& row, Datum* out) override {
        args[0]->Eval(row, out);
        if (!out->is_null()) out->number = -out->number;
    }
};

class ConcatExpr : public BoundExpr {
public:
    ConcatExpr(std::unique_ptr<BoundExpr> a, std::unique_ptr<BoundExpr> b) : BoundExpr(Kind::kConcat) {
        type = SqlType::kText;
        position = a->position;
        width = (a->width && b->width) ? a->width + b->width : 0;
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        tables = TablesOf(args);
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum a, b;
        if (!EvalBothOrNull(args, row, &a, &b, out)) return;
        buf_.assign(a.text);
        buf_.append(b.text);
        *out = Datum::Text(buf_);
    }
private:
    std::string buf_;
};

class TextFunctionExpr : public BoundExpr {
public:
    TextFunctionExpr(std::string name, std::vector<std::unique_ptr<BoundExpr>> a)
        : BoundExpr(Kind::kFunction) {
        op = std::move(name);
        type = SqlType::kText;
        position = a[0]->position;
        width = a[0]->width;
        args = std::move(a);
        tables = TablesOf(args);
        if ((op == "SUBSTRING" || op == "LEFT") && args.back()->IsConstant()) {
            Datum n = EvalConstant(args.back().get());
            if (n.type == SqlType::kNumber && n.number >= 0)
                width = static_cast<uint32_t>(std::min(n.number, 65535.0));
        }
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum t;
        args[0]->Eval(row, &t);
        if (t.is_null()) { *out = t; return; }
        std::string_view s = t.text;
        if (op == "TRIM" || op == "ALLTRIM") {
            s = Trimmed(s);
        } else if (op == "RTRIM") {
            s = RightTrimmed(s);
        } else if (op == "LTRIM") {
            size_t i = 0;
            while (i < s.size() && s[i] == ' ') ++i;
            s = s.substr(i);
        } else if (op == "UPPER" || op == "LOWER") {
            buf_.assign(s);
            for (char& c : buf_)
                c = static_cast<char>(op == "UPPER" ? Cp1252Upper(static_cast<unsigned char>(c))
                                                    : Cp1252Lower(static_cast<unsigned char>(c)));
            s = buf_;
        } else {  // SUBSTRING(t, start, length), LEFT(t, length)
            Datum a, b;
            double start = 1, len = 0;
            if (op == "LEFT") {
                args[1]->Eval(row, &b);
                if (b.is_null()) { *out = b; return; }
                len = b.number;
            } else {
                args[1]->Eval(row, &a);
                if (a.is_null()) { *out = a; return; }
                start = a.number;
                if (args.size() > 2) {
                    args[2]->Eval(row, &b);
                    if (b.is_null()) { *out = b; return; }
                    len = b.number;
                } else {
                    len = double(s.size());
                }
            }
            // Characters before position 1 count against the length.
            double first = std::floor(start) - 1;
            double last = first + std::floor(len);  // exclusive
            if (first < 0) first = 0;
            if (last > double(s.size())) last = double(s.size());
            if (last <= first) s = std::string_view();
            else s = s.substr(size_t(first), size_t(last - first));
        }
        *out = Datum::Text(s);
    }
private:
    std::string buf_;
};

class IifExpr : public BoundExpr {
public:
    IifExpr(std::unique_ptr<BoundExpr> c, std::unique_ptr<BoundExpr> a, std::unique_ptr<BoundExpr> b)
        : BoundExpr(Kind::kIif) {
        type = a->type != SqlType::kNull ? a->type : b->type;
        width = std::max(a->width, b->width);
        decimals = std::max(a->decimals, b->decimals);
        position = c->position;
        args.push_back(std::move(c));
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        tables = TablesOf(args);
    }
    void Eval(const EvalRow& row, Datum* out) override {
        Datum c;
        args[0]->Eval(row, &c);
        bool yes = !c.is_null() && c.boolean;
        args[yes ? 1 : 2]->Eval(row, out);
    }
};

}  // namespace

std::unique_ptr<BoundExpr> MakeCast(std::unique_ptr<BoundExpr> arg, CastType type) {
    return std::make_unique<CastExpr>(std::move(arg), type);
}
std::unique_ptr<BoundExpr> MakeCompare(std::string op, std::unique_ptr<BoundExpr> a,
                                       std::unique_ptr<BoundExpr> b) {
    return std::make_unique<CompareExpr>(std::move(op), std::move(a), std::move(b));
}
std::unique_ptr<BoundExpr> MakeBetween(std::unique_ptr<BoundExpr> x, std::unique_ptr<BoundExpr> lo,
                                       std::unique_ptr<BoundExpr> hi, bool negated) {
    return std::make_unique<BetweenExpr>(std::move(x), std::move(lo), std::move(hi), negated);
}
std::unique_ptr<BoundExpr> MakeIn(std::vector<std::unique_ptr<BoundExpr>> args, bool negated) {
    return std::make_unique<InExpr>(std::move(args), negated);
}
std::unique_ptr<BoundExpr> MakeIsNull(std::unique_ptr<BoundExpr> x, bool negated) {
    return std::make_unique<IsNullExpr>(std::move(x), negated);
}
std::unique_ptr<BoundExpr> MakeLogic(BoundExpr::Kind kind, std::unique_ptr<BoundExpr> a,
                                     std::unique_ptr<BoundExpr> b) {
    return std::make_unique<LogicExpr>(kind, std::move(a), std::move(b));
}
std::unique_ptr<BoundExpr> MakeNot(std::unique_ptr<BoundExpr> a) {
    return std::make_unique<LogicExpr>(BoundExpr::Kind::kNot, std::move(a), nullptr);
}
std::unique_ptr<BoundExpr> MakeArith(std::string op, SqlType result, std::unique_ptr<BoundExpr> a,
                                     std::unique_ptr<BoundExpr> b) {
    return std::make_unique<ArithExpr>(std::move(op), result, std::move(a), std::move(b));
}
std::unique_ptr<BoundExpr> MakeNegate(std::unique_ptr<BoundExpr> a) {
    return std::make_unique<NegateExpr>(std::move(a));
}
std::unique_ptr<BoundExpr> MakeConcat(std::unique_ptr<BoundExpr> a, std::unique_ptr<BoundExpr> b) {
    return std::make_unique<ConcatExpr>(std::move(a), std::move(b));
}
std::unique_ptr<BoundExpr> MakeTextFunction(std::string name,
                                            std::vector<std::unique_ptr<BoundExpr>> args) {
    return std::make_unique<TextFunctionExpr>(std::move(name), std::move(args));
}
std::unique_ptr<BoundExpr> MakeIif(std::unique_ptr<BoundExpr> cond, std::unique_ptr<BoundExpr> a,
                                   std::unique_ptr<BoundExpr> b) {
    return std::make_unique<IifExpr>(std::move(cond), std::move(a), std::move(b));
}

const ColumnExpr* KeyColumn(const BoundExpr* e) {
    if (e->kind == BoundExpr::Kind::kColumn) return static_cast<const ColumnExpr*>(e);
    if (e->kind == BoundExpr::Kind::kCast && e->args[0]->kind == BoundExpr::Kind::kColumn) {
        auto* c = static_cast<const ColumnExpr*>(e->args[0].get());
        char t = c->field.type;
        bool numeric = t == 'N' || t == 'F' || t == 'I' || t == 'B' || t == 'Y';
        if (!numeric) return nullptr;
        if (e->cast_type == CastType::kFloat) return c;
        if (e->cast_type == CastType::kInteger && c->decimals == 0 && t != 'B') return c;
    }
    return nullptr;
}

}  // namespace zv::sql
