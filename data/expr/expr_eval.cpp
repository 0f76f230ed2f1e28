/*
 * Evaluates compiled xBase expression trees against one raw DBF record at a time. The parser
 * builds each tree through the Make* factories at the bottom of this file. Every node has a result
 * type fixed when it is built, and it writes its value into a caller-supplied ExprValue, setting
 * the member that matches that type. Text results are string_views into the record, into a
 * literal's own storage or into a node's buf_, so they stay valid only until the same node is
 * evaluated again or the record buffer changes. Nodes keep per-evaluation scratch space (buf_,
 * vals_), so a tree serves one evaluation at a time.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/dbf/field_codec.h"
#include "data/expr/expr_nodes.h"
#include "data/util/cp1252.h"

namespace zv {

// Compares two texts byte by byte as if the shorter one were padded with spaces, and returns -1, 0
// or 1. For example, "AB" against "AB  " gives 0. For "AB" against "ABC", the tail is "C" from b,
// sign is -1 because a is the shorter text, and 'C' > ' ' gives -1. A tail byte below a space
// sorts the longer text first.
int CompareTextPadded(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    // memcmp is skipped when n is 0, because an empty view may carry a null data pointer.
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    // Only the longer text has a tail. When both texts have the same length, rest is empty and the
    // loop finds nothing.
    std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
    int sign = a.size() > n ? 1 : -1;
    for (char ch : rest) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u != ' ') return u > ' ' ? sign : -sign;
    }
    return 0;
}

namespace {

// The longest text a function builds (PADL, PADR, STR): no field, record or
// key is longer, and a width read from a damaged file or typed in a filter
// (PADL(NOME, 1E15)) must not ask for gigabytes.
constexpr double kMaxTextLength = 65535;

// A width or count from a number: 0 for negatives and NaN, at most
// kMaxTextLength. (Converting a double beyond size_t to an integer is
// undefined, so the number is bounded before the conversion.)
size_t TextCount(double n) {
    // Written as !(n > 0) so that NaN, which fails every comparison, takes the zero branch. For
    // example, 3.7 gives 3, -2 gives 0 and 1E15 gives 65535.
    if (!(n > 0)) return 0;
    return static_cast<size_t>(n < kMaxTextLength ? n : kMaxTextLength);
}

// `d` moved by `days` (whole days, the fraction dropped). The empty date
// stays empty, and a result no date can hold (before day 1, beyond 32 bits,
// or days that are not a number) is the empty date, as an impossible date
// read from a field is.
Date ShiftDate(Date d, double days) {
    // The bound is checked before the conversion so that the int64_t cast stays defined, and NaN
    // fails the < test and gives the empty date. The cast truncates toward zero, so 2.9 days moves
    // the date by 2 and -1.5 moves it by -1.
    if (d.empty() || !(std::fabs(days) < 4294967296.0)) return Date();
    const int64_t jd = static_cast<int64_t>(d.julian()) + static_cast<int64_t>(days);
    // The range is checked after the sum is taken in 64 bits, so a result past INT32_MAX is caught
    // instead of wrapping.
    if (jd < 1 || jd > INT32_MAX) return Date();
    return Date::FromJulian(static_cast<int32_t>(jd));
}

// A constant number, text or logical. AsNumber lets MakeBinary recognise a numeric constant for
// the field-comparison shortcut.
class LiteralNode : public ExprNode {
public:
    LiteralNode(const ExprValue& v, std::string storage)
        : ExprNode(v.type), value_(v), storage_(std::move(storage)) {
        // The view is set here rather than in the initializer list. storage_ is declared after
        // value_, so it is built after value_, and the view must refer to the member rather than
        // to the constructor argument.
        value_.text = storage_;
    }
    void Eval(const RecordView&, ExprValue* out) override { *out = value_; }
    bool AsNumber(double* out) const override {
        if (value_.type != ExprType::kNumber) return false;
        *out = value_.number;
        return true;
    }

private:
    ExprValue value_;
    std::string storage_;
};

class FieldNode : public ExprNode {
public:
    FieldNode(ExprType t, const DbfField& f) : ExprNode(t), field_(f) {}
    const DbfField* AsField() const override { return &field_; }
    // Decodes the field's bytes straight from the record at the field's offset. A 'C' field or a
    // field of unknown type gives a view into the record itself, so that text lives only as long
    // as rec.data.
    void Eval(const RecordView& rec, ExprValue* out) override {
        out->type = type;
        const char* p = rec.data + field_.offset;
        switch (field_.type) {
            case 'C':
                out->text = std::string_view(p, field_.length);
                break;
            case 'N':
            case 'F':
                // A blank or malformed numeric field reads as 0 instead of failing, which keeps
                // the nodes' rule of never failing.
                if (!ParseDbfNumber(std::string_view(p, field_.length), &out->number))
                    out->number = 0;
                break;
            case 'I': out->number = DecodeInt32(p); break;
            case 'B': out->number = DecodeDouble(p); break;
            case 'Y': out->number = DecodeCurrency(p); break;
            case 'D':
                // A stored date that cannot be read becomes the empty date.
                if (!Date::FromDtos(std::string_view(p, 8), &out->date)) out->date = Date();
                break;
            case 'T': {
                int32_t jd, ms;
                // Only the day part is used. The milliseconds are decoded and dropped, so a 'T'
                // field compares and shifts like a plain date.
                DecodeDateTime(p, &jd, &ms);
                out->date = Date::FromJulian(jd);
                break;
            }
            // Only a decoded value of 1 counts as true; every other decoded value reads as false.
            case 'L': out->logical = DecodeLogical(*p) == 1; break;
            default: out->text = std::string_view(p, field_.length); break;
        }
    }

private:
    DbfField field_;
};

class NegateNode : public ExprNode {
public:
    explicit NegateNode(NodePtr a) : ExprNode(ExprType::kNumber), a_(std::move(a)) {}
    void Eval(const RecordView& rec, ExprValue* out) override {
        // The operand writes straight into out, and then only its number is negated. The parser
        // admits only numeric operands here.
        a_->Eval(rec, out);
        out->number = -out->number;
    }

private:
    NodePtr a_;
};

class NotNode : public ExprNode {
public:
    explicit NotNode(NodePtr a) : ExprNode(ExprType::kLogical), a_(std::move(a)) {}
    void Eval(const RecordView& rec, ExprValue* out) override {
        // The operand fills out, and only its logical member is flipped.
        a_->Eval(rec, out);
        out->logical = !out->logical;
    }

private:
    NodePtr a_;
};

// Handles arithmetic, comparison, containment and the logical connectives between two subtrees.
// The left operand's type selects the evaluator, while this node's own type, fixed by the parser,
// is the type of the result.
class BinaryNode : public ExprNode {
public:
    BinaryNode(BinOp op, ExprType t, NodePtr l, NodePtr r)
        : ExprNode(t), op_(op), l_(std::move(l)), r_(std::move(r)) {}

    void Eval(const RecordView& rec, ExprValue* out) override {
        if (op_ == BinOp::kAnd || op_ == BinOp::kOr) {
            l_->Eval(rec, out);
            bool left = out->logical;
            // Short-circuit evaluation: for .F. .AND. x and for .T. .OR. x, the left value is
            // already in out, so the right subtree is never evaluated.
            if (op_ == BinOp::kAnd ? !left : left) return;
            r_->Eval(rec, out);
            return;
        }
        ExprValue a, b;
        l_->Eval(rec, &a);
        // The left text may live in a child's buffer that the right child
        // does not touch, so both views stay valid here.
        r_->Eval(rec, &b);
        // The result type can differ from the operand type: comparisons give logical, and date
        // arithmetic can give a date or a number.
        out->type = type;
        switch (l_->type) {
            case ExprType::kText: EvalText(a, b, out); break;
            case ExprType::kNumber: EvalNumber(a, b, out); break;
            case ExprType::kDate: EvalDate(a, b, out); break;
            case ExprType::kLogical: EvalLogical(a, b, out); break;
        }
    }

private:
    // Maps a three-way result (negative, zero or positive) onto a comparison operator. Any
    // operator that is not a comparison gives false.
    static bool Compare(BinOp op, int c) {
        switch (op) {
            case BinOp::kEq: case BinOp::kEqEq: return c == 0;
            case BinOp::kNe: return c != 0;
            case BinOp::kLt: return c < 0;
            case BinOp::kGt: return c > 0;
            case BinOp::kLe: return c <= 0;
            case BinOp::kGe: return c >= 0;
            default: return false;
        }
    }

    // Text results are built in buf_ and returned as a view of it, so they live until this node's
    // next Eval.
    void EvalText(const ExprValue& a, const ExprValue& b, ExprValue* out) {
        switch (op_) {
            case BinOp::kAdd:
                buf_.assign(a.text);
                buf_.append(b.text);
                out->text = buf_;
                return;
            case BinOp::kSub: {
                // Text minus text moves the left text's trailing spaces to the end. For example,
                // "AB  " - "CD" gives "ABCD  ", so the total length stays the sum of both lengths.
                std::string_view left = RightTrimmed(a.text);
                buf_.assign(left);
                buf_.append(b.text);
                buf_.append(a.text.size() - left.size(), ' ');
                out->text = buf_;
                return;
            }
            // == compares exactly, length included, while = and the ordering operators use the
            // padded comparison. So "AB" = "AB  " is true, but "AB" == "AB  " is false.
            case BinOp::kEqEq:
                out->logical = a.text == b.text;
                return;
            case BinOp::kContains:
                // a $ b is true when a occurs inside b, so the left text is searched for in the
                // right one.
                out->logical = b.text.find(a.text) != std::string_view::npos;
                return;
            default:
                out->logical = Compare(op_, CompareTextPadded(a.text, b.text));
                return;
        }
    }

    void EvalNumber(const ExprValue& a, const ExprValue& b, ExprValue* out) {
        // A number on the left with a date result only arises from number + date, which the parser
        // types as a date.
        if (type == ExprType::kDate) {  // n + date
            out->date = ShiftDate(b.date, a.number);
            return;
        }
        double x = a.number, y = b.number;
        switch (op_) {
            case BinOp::kAdd: out->number = x + y; return;
            case BinOp::kSub: out->number = x - y; return;
            case BinOp::kMul: out->number = x * y; return;
            // Division by zero gives 0 rather than an infinity or NaN; modulo by zero does the
            // same on the next line.
            case BinOp::kDiv: out->number = y == 0 ? 0 : x / y; return;
            // Floored modulo, where the result takes the divisor's sign. For example, -7 % 3 is -7
            // - 3*floor(-2.33) = -7 + 9 = 2.
            case BinOp::kMod: out->number = y == 0 ? 0 : x - y * std::floor(x / y); return;
            case BinOp::kPow: out->number = std::pow(x, y); return;
            default: out->logical = Compare(op_, x < y ? -1 : (x > y ? 1 : 0)); return;
        }
    }

    void EvalDate(const ExprValue& a, const ExprValue& b, ExprValue* out) {
        switch (op_) {
            case BinOp::kAdd:
                out->date = ShiftDate(a.date, b.number);
                return;
            case BinOp::kSub:
                // Date minus date gives a day count. Date minus number gives a date, and the
                // number is negated so that ShiftDate handles both directions.
                if (r_->type == ExprType::kDate) {
                    // In doubles: two day numbers of damaged fields may lie
                    // further apart than an int32_t holds.
                    out->number = static_cast<double>(a.date.julian()) - b.date.julian();
                } else {
                    out->date = ShiftDate(a.date, -b.number);
                }
                return;
            default: {
                // Dates are ordered by their day numbers.
                int32_t x = a.date.julian(), y = b.date.julian();
                out->logical = Compare(op_, x < y ? -1 : (x > y ? 1 : 0));
                return;
            }
        }
    }

    void EvalLogical(const ExprValue& a, const ExprValue& b, ExprValue* out) {
        // In comparisons between logicals, .T. counts as greater than .F.
        int x = a.logical ? 1 : 0, y = b.logical ? 1 : 0;
        out->logical = Compare(op_, x - y);
    }

    BinOp op_;
    NodePtr l_, r_;
    std::string buf_;
};

// "no_reg=25", "TIPO_REG= 16": a numeric field compared with a constant,
// the filters the program sets most, evaluated without the general
// machinery.
class NumberFieldCompareNode : public ExprNode {
public:
    NumberFieldCompareNode(BinOp op, const DbfField& f, double constant)
        : ExprNode(ExprType::kLogical), op_(op), field_(f), constant_(constant) {}
    void Eval(const RecordView& rec, ExprValue* out) override {
        double v;
        // The field text is parsed on every call, and a blank or malformed value reads as 0, just
        // as in FieldNode. This way the shortcut gives the same answers as the general path.
        if (!ParseDbfNumber(std::string_view(rec.data + field_.offset, field_.length), &v)) v = 0;
        bool r;
        switch (op_) {
            case BinOp::kEq: case BinOp::kEqEq: r = v == constant_; break;
            case BinOp::kNe: r = v != constant_; break;
            case BinOp::kLt: r = v < constant_; break;
            case BinOp::kGt: r = v > constant_; break;
            case BinOp::kLe: r = v <= constant_; break;
            // MakeBinary builds this node only for the seven comparison operators, so the default
            // branch here handles >=.
            default: r = v >= constant_; break;
        }
        out->type = ExprType::kLogical;
        out->logical = r;
    }

private:
    BinOp op_;
    DbfField field_;
    double constant_;
};

// A built-in function call. The arguments are evaluated into vals_, which is sized once to the
// argument count and reused, and then the switch computes the result from them.
class CallNode : public ExprNode {
public:
    CallNode(Func f, ExprType t, std::vector<NodePtr> args)
        : ExprNode(t), f_(f), args_(std::move(args)), vals_(args_.size()) {}

    void Eval(const RecordView& rec, ExprValue* out) override {
        // IIF evaluates the condition and then only the chosen branch, writing that branch
        // straight into out; the other branch is never run.
        if (f_ == Func::kIif) {
            ExprValue c;
            args_[0]->Eval(rec, &c);
            args_[c.logical ? 1 : 2]->Eval(rec, out);
            return;
        }
        for (size_t i = 0; i < args_.size(); ++i) args_[i]->Eval(rec, &vals_[i]);
        out->type = type;
        // s is the first argument's text, which the text functions use. For other functions it is
        // unused, and with no arguments it is an empty view.
        std::string_view s = args_.empty() ? std::string_view() : vals_[0].text;
        auto num = [&](size_t i) { return vals_[i].number; };
        auto count = [&](size_t i) { return TextCount(num(i)); };
        switch (f_) {
            case Func::kDtos:
                buf_.resize(8);
                vals_[0].date.WriteDtos(buf_.data());
                out->text = buf_;
                return;
            case Func::kDtoc:
                // An empty date prints as the blank mask with its slashes, not as an empty text.
                buf_ = vals_[0].date.empty() ? std::string("  /  /    ") : vals_[0].date.ToBr();
                out->text = buf_;
                return;
            case Func::kStr: Str(out); return;
            case Func::kUpper:
            case Func::kLower:
                buf_.assign(s);
                for (char& c : buf_) {
                    unsigned char u = static_cast<unsigned char>(c);
                    c = static_cast<char>(f_ == Func::kUpper ? Cp1252Upper(u) : Cp1252Lower(u));
                }
                out->text = buf_;
                return;
            // A count larger than the text is clamped, so LEFT("ABC", 10) gives "ABC".
            case Func::kLeft: out->text = s.substr(0, std::min(count(1), s.size())); return;
            case Func::kRight: {
                size_t n = std::min(count(1), s.size());
                out->text = s.substr(s.size() - n);
                return;
            }
            case Func::kSubstr: {
                // Compared as a double first: a start past the text (or
                // beyond size_t) gives the empty text.
                double st = num(1);
                // For example, in SUBSTR("ABCDE", 2, 3), st 2 passes the check (2 < 6), start
                // becomes 1 and len is 3, giving "BCD". SUBSTR("ABCDE", 6) gives the empty text
                // because 6 >= 5 + 1.
                if (st >= static_cast<double>(s.size()) + 1) {
                    out->text = std::string_view();
                    return;
                }
                // A start below 1 counts as 1, and a fractional start is cut down, so 2.7 acts as
                // 2.
                size_t start = st >= 1 ? static_cast<size_t>(st) - 1 : 0;  // NaN: 0
                size_t len = args_.size() > 2 ? count(2) : s.size() - start;
                // substr clamps a length that runs past the end of the text.
                out->text = s.substr(start, len);
                return;
            }
            case Func::kTrim: out->text = RightTrimmed(s); return;
            case Func::kLtrim: {
                size_t i = 0;
                while (i < s.size() && s[i] == ' ') ++i;
                out->text = s.substr(i);
                return;
            }
            case Func::kAlltrim: out->text = Trimmed(s); return;
            case Func::kPadl:
            case Func::kPadr: {
                size_t n = count(1);
                // The fill is the first character of the third argument, or a space when that
                // argument is missing or empty.
                char fill = args_.size() > 2 && !vals_[2].text.empty() ? vals_[2].text[0] : ' ';
                // For both PADL and PADR, a text already at least n long is cut to its first n
                // characters. For example, PADR("ABCDEF", 3) gives "ABC", while PADL("AB", 5, "*")
                // gives "***AB".
                if (s.size() >= n) {
                    out->text = s.substr(0, n);
                    return;
                }
                if (f_ == Func::kPadl) {
                    buf_.assign(n - s.size(), fill);
                    buf_.append(s);
                } else {
                    buf_.assign(s);
                    buf_.append(n - s.size(), fill);
                }
                out->text = buf_;
                return;
            }
            case Func::kVal: out->number = Val(s); return;
            // The record's first byte is its deletion flag, and '*' marks the record as deleted.
            case Func::kDeleted: out->logical = rec.data[0] == '*'; return;
            case Func::kRecno: out->number = rec.recno; return;
            case Func::kEmpty: {
                const ExprValue& v = vals_[0];
                switch (args_[0]->type) {
                    // A text counts as empty when it holds only spaces.
                    case ExprType::kText: out->logical = Trimmed(v.text).empty(); break;
                    case ExprType::kNumber: out->logical = v.number == 0; break;
                    case ExprType::kDate: out->logical = v.date.empty(); break;
                    case ExprType::kLogical: out->logical = !v.logical; break;
                }
                return;
            }
            case Func::kLen: out->number = static_cast<double>(s.size()); return;
            // INT truncates toward zero, so -2.7 gives -2.
            case Func::kInt: out->number = std::trunc(num(0)); return;
            case Func::kAbs: out->number = std::fabs(num(0)); return;
            case Func::kYear:
            case Func::kMonth:
            case Func::kDay: {
                int y, m, d;
                vals_[0].date.ToYmd(&y, &m, &d);
                out->number = f_ == Func::kYear ? y : (f_ == Func::kMonth ? m : d);
                return;
            }
            // Never reached, because IIF returns at the top of Eval.
            case Func::kIif: return;
        }
    }

private:
    // STR(n [, length [, decimals]]): right-aligned in `length` (10 by
    // default); decimals are given up before the number is, and a number
    // whose whole part does not fit gives asterisks.
    void Str(ExprValue* out) {
        double n = vals_[0].number;
        // The width defaults to 10. A given width passes through TextCount, so a negative or NaN
        // width becomes 0 and a huge one is capped.
        size_t len = args_.size() > 1 ? count1() : 10;
        double want = args_.size() > 2 ? vals_[2].number : 0;
        // The decimals are capped at 15 and cut down to a whole number, so 2.9 gives 2; negatives
        // and NaN give 0.
        int dec = want >= 15 ? 15 : (want > 0 ? static_cast<int>(want) : 0);
        std::string text;
        // The requested number of decimals is tried first, then one fewer at a time until the text
        // fits. For example, STR(3.14159, 5, 2) gives "3.14", which fits in 5 and is padded to "
        // 3.14".
        for (int d = dec; d >= 0; --d) {
            text = FormatFixed(n, d);
            if (text.size() <= len) break;
        }
        // When the text does not fit even with zero decimals, the result is len asterisks.
        if (text.size() > len) {
            buf_.assign(len, '*');
        } else {
            buf_.assign(len - text.size(), ' ');
            buf_.append(text);
        }
        out->text = buf_;
    }
    size_t count1() const { return TextCount(vals_[1].number); }

    // VAL(): the number at the start of the text, 0 when there is none.
    static double Val(std::string_view s) {
        // Takes the longest prefix made of spaces, an optional sign, and digits with at most one
        // point. "  12.5kg" parses "12.5", and "1.2.3" stops at the second point and gives 1.2.
        size_t i = 0;
        while (i < s.size() && s[i] == ' ') ++i;
        size_t j = i;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        bool point = false;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) ||
                                (s[j] == '.' && !point))) {
            if (s[j] == '.') point = true;
            ++j;
        }
        double v = 0;
        // A failed parse of that prefix gives 0.
        if (!ParseDbfNumber(s.substr(i, j - i), &v)) return 0;
        return v;
    }

    Func f_;
    std::vector<NodePtr> args_;
    std::vector<ExprValue> vals_;
    std::string buf_;
};

}  // namespace

NodePtr MakeLiteral(const ExprValue& v, std::string storage) {
    return std::make_unique<LiteralNode>(v, std::move(storage));
}

// Maps the DBF field type letter to an expression type. Letters not listed here, including 'C',
// read as text.
NodePtr MakeField(const DbfField& f) {
    ExprType t = ExprType::kText;
    switch (f.type) {
        case 'N': case 'F': case 'I': case 'B': case 'Y': t = ExprType::kNumber; break;
        case 'D': case 'T': t = ExprType::kDate; break;
        case 'L': t = ExprType::kLogical; break;
        default: t = ExprType::kText; break;
    }
    return std::make_unique<FieldNode>(t, f);
}

NodePtr MakeNegate(NodePtr a) { return std::make_unique<NegateNode>(std::move(a)); }
NodePtr MakeNot(NodePtr a) { return std::make_unique<NotNode>(std::move(a)); }

// Uses the shortcut when the left operand is a plain 'N' or 'F' field, the operator is a
// comparison and the right operand is a numeric literal. The order of operands matters: 25 =
// no_reg takes the general BinaryNode, and so does no_reg = -5, whose right side is a NegateNode
// rather than a literal.
NodePtr MakeBinary(BinOp op, ExprType result, NodePtr l, NodePtr r) {
    const DbfField* f = l->AsField();
    double constant;
    bool comparison = op == BinOp::kEq || op == BinOp::kEqEq || op == BinOp::kNe ||
                      op == BinOp::kLt || op == BinOp::kGt || op == BinOp::kLe || op == BinOp::kGe;
    if (comparison && f != nullptr && (f->type == 'N' || f->type == 'F') &&
        r->AsNumber(&constant))
        return std::make_unique<NumberFieldCompareNode>(op, *f, constant);
    return std::make_unique<BinaryNode>(op, result, std::move(l), std::move(r));
}

NodePtr MakeCall(Func f, ExprType result, std::vector<NodePtr> args) {
    return std::make_unique<CallNode>(f, result, std::move(args));
}

}  // namespace zv
