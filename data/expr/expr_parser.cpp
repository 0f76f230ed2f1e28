// Recursive-descent parser that type-checks while it builds the nodes.

#include <cctype>

#include "data/expr/expr_lexer.h"
#include "data/expr/expr_nodes.h"
#include "data/platform/path.h"

namespace zv {

namespace {

// Gives the type names used in type-error messages.
const char* TypeName(ExprType t) {
    switch (t) {
        case ExprType::kText: return "texto";
        case ExprType::kNumber: return "número";
        case ExprType::kDate: return "data";
        case ExprType::kLogical: return "lógico";
    }
    return "?";
}

// One row per built-in function: its full name, its range of argument counts, one type letter per
// argument and a result letter. In every row, arg_types holds exactly max_args letters.
struct FuncSpec {
    const char* name;
    Func id;
    int min_args, max_args;
    // Argument types ('C' text, 'N' number, 'D' date, 'L' logical, '*' any).
    const char* arg_types;
    char result;  // 'C' 'N' 'D' 'L', or '=' for IIF (type of argument 2)
};

// The abbreviation search tries these entries in this order. RTRIM and TRIM share kTrim.
const FuncSpec kFuncs[] = {
    {"DTOS", Func::kDtos, 1, 1, "D", 'C'},
    {"DTOC", Func::kDtoc, 1, 1, "D", 'C'},
    {"STR", Func::kStr, 1, 3, "NNN", 'C'},
    {"UPPER", Func::kUpper, 1, 1, "C", 'C'},
    {"LOWER", Func::kLower, 1, 1, "C", 'C'},
    {"LEFT", Func::kLeft, 2, 2, "CN", 'C'},
    {"RIGHT", Func::kRight, 2, 2, "CN", 'C'},
    {"SUBSTR", Func::kSubstr, 2, 3, "CNN", 'C'},
    {"TRIM", Func::kTrim, 1, 1, "C", 'C'},
    {"RTRIM", Func::kTrim, 1, 1, "C", 'C'},
    {"LTRIM", Func::kLtrim, 1, 1, "C", 'C'},
    {"ALLTRIM", Func::kAlltrim, 1, 1, "C", 'C'},
    {"PADL", Func::kPadl, 2, 3, "CNC", 'C'},
    {"PADR", Func::kPadr, 2, 3, "CNC", 'C'},
    {"VAL", Func::kVal, 1, 1, "C", 'N'},
    {"IIF", Func::kIif, 3, 3, "L**", '='},
    {"DELETED", Func::kDeleted, 0, 0, "", 'L'},
    {"RECNO", Func::kRecno, 0, 0, "", 'N'},
    {"EMPTY", Func::kEmpty, 1, 1, "*", 'L'},
    {"LEN", Func::kLen, 1, 1, "C", 'N'},
    {"INT", Func::kInt, 1, 1, "N", 'N'},
    {"ABS", Func::kAbs, 1, 1, "N", 'N'},
    {"YEAR", Func::kYear, 1, 1, "D", 'N'},
    {"MONTH", Func::kMonth, 1, 1, "D", 'N'},
    {"DAY", Func::kDay, 1, 1, "D", 'N'},
};

ExprType FromLetter(char c) {
    switch (c) {
        case 'N': return ExprType::kNumber;
        case 'D': return ExprType::kDate;
        case 'L': return ExprType::kLogical;
        default: return ExprType::kText;
    }
}

// xBase accepts a function name cut to its first four letters or more.
const FuncSpec* FindFunc(const std::string& name) {
    // Exact names are matched first. Otherwise, a name of four letters or more matches the first
    // entry it is a prefix of, so SUBS finds SUBSTR and ALLT finds ALLTRIM. A name longer than an
    // entry never matches that entry.
    for (const FuncSpec& f : kFuncs)
        if (name == f.name) return &f;
    if (name.size() >= 4) {
        for (const FuncSpec& f : kFuncs)
            if (std::string(f.name).compare(0, name.size(), name) == 0) return &f;
    }
    return nullptr;
}

// Holds references to the tokens and fields, which must outlive the parser. Field nodes copy the
// DbfField they use, so the finished tree does not refer to fields. Precedence, from lowest to
// highest, is .OR., .AND., .NOT., a single comparison, + and -, * / and %, power, unary sign, and
// finally primaries.
class Parser {
public:
    Parser(const std::vector<Token>& toks, const std::vector<DbfField>& fields)
        : toks_(toks), fields_(fields) {}

    Status Parse(NodePtr* out) {
        NodePtr n;
        ZV_RETURN_IF_ERROR(ParseOr(&n));
        // Anything left after a complete expression, such as the second = in a = b = c, is
        // reported as unexpected.
        if (Peek().kind != TokKind::kEnd) return Unexpected();
        *out = std::move(n);
        return Status::OK();
    }

private:
    const Token& Peek() const { return toks_[pos_]; }
    // Next never moves past the last token, which is kEnd, so Peek always stays in range.
    const Token& Next() { return toks_[pos_ < toks_.size() - 1 ? pos_++ : pos_]; }
    bool Accept(TokKind k) {
        if (Peek().kind != k) return false;
        Next();
        return true;
    }

    // At kEnd the message says the expression is incomplete. Otherwise it quotes the offending
    // token, showing string tokens in quotes.
    Status Unexpected() const {
        const Token& t = Peek();
        if (t.kind == TokKind::kEnd)
            return Status::InvalidArgument("expressão incompleta na posição " +
                                           std::to_string(t.pos));
        std::string shown = t.kind == TokKind::kString ? "'" + t.text + "'" : t.text;
        return Status::InvalidArgument("'" + shown + "' inesperado na posição " +
                                       std::to_string(t.pos));
    }
    Status TypeError(size_t pos, const std::string& what) const {
        return Status::InvalidArgument(what + " na posição " + std::to_string(pos));
    }

    // Nesting (parentheses, function arguments, signs, .NOT.) is bounded,
    // so that an expression read from a damaged or hostile index file ends
    // with an error instead of overflowing the stack.
    static constexpr int kMaxDepth = 200;
    // Raises the depth when the guard is created and lowers it when the scope ends, so depth_
    // counts the guarded calls currently on the stack.
    struct DepthGuard {
        explicit DepthGuard(Parser* p) : p_(p) { ++p_->depth_; }
        ~DepthGuard() { --p_->depth_; }
        bool exceeded() const { return p_->depth_ > kMaxDepth; }
        Parser* p_;
    };
    Status TooDeep() const {
        return Status::InvalidArgument("expressão aninhada demais na posição " +
                                       std::to_string(Peek().pos));
    }

    Status ParseOr(NodePtr* out) {
        // Every parenthesis and every function argument enters through ParseOr, so this guard
        // bounds them. .NOT. and unary signs recurse without passing through here, so they carry
        // their own guards.
        DepthGuard guard(this);
        if (guard.exceeded()) return TooDeep();
        NodePtr l;
        ZV_RETURN_IF_ERROR(ParseAnd(&l));
        // The operator is left-associative, so a .OR. b .OR. c builds (a .OR. b) .OR. c.
        while (Peek().kind == TokKind::kOr) {
            size_t pos = Next().pos;
            NodePtr r;
            ZV_RETURN_IF_ERROR(ParseAnd(&r));
            ZV_RETURN_IF_ERROR(RequireLogical(l, r, pos, ".OR."));
            l = MakeBinary(BinOp::kOr, ExprType::kLogical, std::move(l), std::move(r));
        }
        *out = std::move(l);
        return Status::OK();
    }

    Status ParseAnd(NodePtr* out) {
        NodePtr l;
        ZV_RETURN_IF_ERROR(ParseNot(&l));
        while (Peek().kind == TokKind::kAnd) {
            size_t pos = Next().pos;
            NodePtr r;
            ZV_RETURN_IF_ERROR(ParseNot(&r));
            ZV_RETURN_IF_ERROR(RequireLogical(l, r, pos, ".AND."));
            l = MakeBinary(BinOp::kAnd, ExprType::kLogical, std::move(l), std::move(r));
        }
        *out = std::move(l);
        return Status::OK();
    }

    // Both sides must be logical. pos is the operator's position, which the error message reports.
    Status RequireLogical(const NodePtr& l, const NodePtr& r, size_t pos, const char* op) {
        if (l->type != ExprType::kLogical || r->type != ExprType::kLogical)
            return TypeError(pos, std::string(op) + " exige valores lógicos");
        return Status::OK();
    }

    Status ParseNot(NodePtr* out) {
        if (Peek().kind == TokKind::kNot) {
            DepthGuard guard(this);
            if (guard.exceeded()) return TooDeep();
            size_t pos = Next().pos;
            NodePtr a;
            ZV_RETURN_IF_ERROR(ParseNot(&a));
            if (a->type != ExprType::kLogical) return TypeError(pos, ".NOT. exige valor lógico");
            *out = MakeNot(std::move(a));
            return Status::OK();
        }
        return ParseRel(out);
    }

    Status ParseRel(NodePtr* out) {
        NodePtr l;
        ZV_RETURN_IF_ERROR(ParseAdd(&l));
        BinOp op;
        // Only one comparison is parsed per level: after reading the right side the function
        // returns, so comparisons do not chain.
        switch (Peek().kind) {
            case TokKind::kEq: op = BinOp::kEq; break;
            case TokKind::kEqEq: op = BinOp::kEqEq; break;
            case TokKind::kNe: op = BinOp::kNe; break;
            case TokKind::kLt: op = BinOp::kLt; break;
            case TokKind::kGt: op = BinOp::kGt; break;
            case TokKind::kLe: op = BinOp::kLe; break;
            case TokKind::kGe: op = BinOp::kGe; break;
            case TokKind::kDollar: op = BinOp::kContains; break;
            default: *out = std::move(l); return Status::OK();
        }
        const Token& optok = Next();
        size_t pos = optok.pos;
        std::string optext = optok.text;
        NodePtr r;
        ZV_RETURN_IF_ERROR(ParseAdd(&r));
        // Both sides must have the same type, and nothing is converted, so comparing a numeric
        // field with '25' is an error.
        if (l->type != r->type)
            return TypeError(pos, "comparação de " + std::string(TypeName(l->type)) + " com " +
                                      TypeName(r->type));
        if (op == BinOp::kContains && l->type != ExprType::kText)
            return TypeError(pos, "'$' exige textos");
        *out = MakeBinary(op, ExprType::kLogical, std::move(l), std::move(r));
        return Status::OK();
    }

    Status ParseAdd(NodePtr* out) {
        NodePtr l;
        ZV_RETURN_IF_ERROR(ParseMul(&l));
        while (Peek().kind == TokKind::kPlus || Peek().kind == TokKind::kMinus) {
            bool plus = Peek().kind == TokKind::kPlus;
            size_t pos = Next().pos;
            NodePtr r;
            ZV_RETURN_IF_ERROR(ParseMul(&r));
            // Allowed combinations are text + text, number + number, date + or - number, number +
            // date, and date - date, which gives a number. Anything else, such as number - date,
            // is an error.
            ExprType lt = l->type, rt = r->type, result;
            if (lt == ExprType::kText && rt == ExprType::kText) result = ExprType::kText;
            else if (lt == ExprType::kNumber && rt == ExprType::kNumber) result = ExprType::kNumber;
            else if (lt == ExprType::kDate && rt == ExprType::kNumber) result = ExprType::kDate;
            else if (plus && lt == ExprType::kNumber && rt == ExprType::kDate) result = ExprType::kDate;
            else if (!plus && lt == ExprType::kDate && rt == ExprType::kDate) result = ExprType::kNumber;
            else
                return TypeError(pos, std::string("operação '") + (plus ? "+" : "-") +
                                          "' entre " + TypeName(lt) + " e " + TypeName(rt));
            l = MakeBinary(plus ? BinOp::kAdd : BinOp::kSub, result, std::move(l), std::move(r));
        }
        *out = std::move(l);
        return Status::OK();
    }

    Status ParseMul(NodePtr* out) {
        NodePtr l;
        ZV_RETURN_IF_ERROR(ParsePow(&l));
        for (;;) {
            BinOp op;
            switch (Peek().kind) {
                case TokKind::kStar: op = BinOp::kMul; break;
                case TokKind::kSlash: op = BinOp::kDiv; break;
                case TokKind::kPercent: op = BinOp::kMod; break;
                default: *out = std::move(l); return Status::OK();
            }
            size_t pos = Next().pos;
            NodePtr r;
            ZV_RETURN_IF_ERROR(ParsePow(&r));
            if (l->type != ExprType::kNumber || r->type != ExprType::kNumber)
                return TypeError(pos, "operação aritmética exige números");
            l = MakeBinary(op, ExprType::kNumber, std::move(l), std::move(r));
        }
    }

    Status ParsePow(NodePtr* out) {
        NodePtr l;
        ZV_RETURN_IF_ERROR(ParseUnary(&l));
        // Power is left-associative, so 2^3^2 is (2^3)^2 = 64. Its operands come from ParseUnary,
        // so a sign binds tighter than power: -2^2 is (-2)^2 = 4.
        while (Peek().kind == TokKind::kPower) {
            size_t pos = Next().pos;
            NodePtr r;
            ZV_RETURN_IF_ERROR(ParseUnary(&r));
            if (l->type != ExprType::kNumber || r->type != ExprType::kNumber)
                return TypeError(pos, "potência exige números");
            l = MakeBinary(BinOp::kPow, ExprType::kNumber, std::move(l), std::move(r));
        }
        *out = std::move(l);
        return Status::OK();
    }

    Status ParseUnary(NodePtr* out) {
        if (Peek().kind == TokKind::kMinus || Peek().kind == TokKind::kPlus) {
            DepthGuard guard(this);
            if (guard.exceeded()) return TooDeep();
            bool minus = Peek().kind == TokKind::kMinus;
            size_t pos = Next().pos;
            NodePtr a;
            ZV_RETURN_IF_ERROR(ParseUnary(&a));
            if (a->type != ExprType::kNumber) return TypeError(pos, "sinal antes de não número");
            *out = minus ? MakeNegate(std::move(a)) : std::move(a);
            return Status::OK();
        }
        return ParsePrimary(out);
    }

    Status ParsePrimary(NodePtr* out) {
        const Token& t = Peek();
        ExprValue v;
        switch (t.kind) {
            case TokKind::kNumber: {
                Next();
                v.type = ExprType::kNumber;
                double d = 0;
                std::string text = t.text;
                // A trailing point kept by the lexer, as in 5., is dropped before the number is
                // parsed.
                if (!text.empty() && text.back() == '.') text.pop_back();
                if (!ParseNumberText(text, &d)) return Unexpected();
                v.number = d;
                *out = MakeLiteral(v, std::string());
                return Status::OK();
            }
            case TokKind::kString: {
                std::string body = Next().text;
                v.type = ExprType::kText;
                *out = MakeLiteral(v, std::move(body));
                return Status::OK();
            }
            case TokKind::kTrue:
            case TokKind::kFalse:
                v.type = ExprType::kLogical;
                v.logical = Next().kind == TokKind::kTrue;
                *out = MakeLiteral(v, std::string());
                return Status::OK();
            case TokKind::kLParen: {
                Next();
                NodePtr n;
                ZV_RETURN_IF_ERROR(ParseOr(&n));
                if (!Accept(TokKind::kRParen)) return Unexpected();
                *out = std::move(n);
                return Status::OK();
            }
            case TokKind::kIdent:
                return ParseIdent(out);
            default:
                return Unexpected();
        }
    }

    static bool ParseNumberText(const std::string& s, double* out);

    Status ParseIdent(NodePtr* out) {
        const Token& id = Next();
        std::string name = id.text;
        size_t pos = id.pos;
        // The alias before -> is skipped, and the name after it is looked up among this table's
        // fields. pos moves to that name so that messages point at it.
        if (Peek().kind == TokKind::kArrow) {  // alias->FIELD: the alias is this table
            Next();
            if (Peek().kind != TokKind::kIdent) return Unexpected();
            name = Next().text;
            pos = toks_[pos_ - 1].pos;
        } else if (Peek().kind == TokKind::kLParen) {
            return ParseCall(name, pos, out);
        }
        // The first field whose name matches is used.
        for (const DbfField& f : fields_) {
            if (SameFileName(f.name, name)) {
                // Fields of type M, G or P are refused with NotSupported rather than
                // InvalidArgument.
                if (f.type == 'M' || f.type == 'G' || f.type == 'P')
                    return Status::NotSupported("campo memorando " + f.name +
                                                " não pode ser usado em expressão (posição " +
                                                std::to_string(pos) + ")");
                *out = MakeField(f);
                return Status::OK();
            }
        }
        return Status::InvalidArgument("campo " + name + " não existe (posição " +
                                       std::to_string(pos) + ")");
    }

    Status ParseCall(const std::string& name, size_t pos, NodePtr* out) {
        const FuncSpec* spec = FindFunc(name);
        if (spec == nullptr)
            return Status::InvalidArgument("função " + name + "() desconhecida (posição " +
                                           std::to_string(pos) + ")");
        // Consumes the opening parenthesis that ParseIdent peeked at.
        Next();  // (
        std::vector<NodePtr> args;
        // A ')' right after '(' means zero arguments, as in RECNO().
        if (Peek().kind != TokKind::kRParen) {
            for (;;) {
                NodePtr a;
                ZV_RETURN_IF_ERROR(ParseOr(&a));
                args.push_back(std::move(a));
                if (!Accept(TokKind::kComma)) break;
            }
        }
        if (!Accept(TokKind::kRParen)) return Unexpected();
        int n = static_cast<int>(args.size());
        // The count is checked before the types, so the loop below never reads past the max_args
        // letters of arg_types.
        if (n < spec->min_args || n > spec->max_args)
            return TypeError(pos, std::string("número de argumentos errado em ") + spec->name +
                                      "()");
        for (int i = 0; i < n; ++i) {
            char want = spec->arg_types[i];
            if (want != '*' && args[i]->type != FromLetter(want))
                return TypeError(pos, "argumento " + std::to_string(i + 1) + " de " + spec->name +
                                          "() deve ser " + TypeName(FromLetter(want)));
        }
        ExprType result;
        // IIF takes the type of its two branches, which must agree. The loop above has already
        // checked that the condition is logical.
        if (spec->result == '=') {
            if (args[1]->type != args[2]->type)
                return TypeError(pos, "IIF() com resultados de tipos diferentes");
            result = args[1]->type;
        } else {
            result = FromLetter(spec->result);
        }
        *out = MakeCall(spec->id, result, std::move(args));
        return Status::OK();
    }

    const std::vector<Token>& toks_;
    const std::vector<DbfField>& fields_;
    size_t pos_ = 0;
    int depth_ = 0;  // open DepthGuards
};

}  // namespace

}  // namespace zv

#include "data/dbf/field_codec.h"

namespace zv {
namespace {
// Defined after field_codec.h is included. It forwards to ParseDbfNumber, so number literals parse
// the same way as numeric field contents.
bool Parser::ParseNumberText(const std::string& s, double* out) { return ParseDbfNumber(s, out); }
}  // namespace

Expression::~Expression() = default;

ExprType Expression::type() const { return root_->type; }

// Tokenizes the source, rejects an empty expression, then parses it. Every failure is wrapped with
// the source text as context, and *out is set only on success.
Status Expression::Compile(std::string_view source, const std::vector<DbfField>& fields,
                           std::unique_ptr<Expression>* out) {
    auto fail = [&](const Status& s) {
        return Status(s).WithContext("Expressão \"" + std::string(source) + "\" inválida");
    };
    std::vector<Token> toks;
    Status s = TokenizeExpression(source, &toks);
    if (!s.ok()) return fail(s);
    // A single token can only be kEnd, so the source was empty or held only whitespace.
    if (toks.size() == 1) return fail(Status::InvalidArgument("expressão vazia"));
    NodePtr root;
    Parser p(toks, fields);
    s = p.Parse(&root);
    if (!s.ok()) return fail(s);
    std::unique_ptr<Expression> e(new Expression());
    e->source_ = std::string(source);
    e->root_ = std::move(root);
    *out = std::move(e);
    return Status::OK();
}

// Text results point into node buffers and live until this expression is next evaluated. Although
// the method is const, evaluation writes those buffers, so an Expression must be evaluated one
// call at a time.
void Expression::Eval(const RecordView& rec, ExprValue* out) const { root_->Eval(rec, out); }

// Reads only the logical member of the result, which is meaningful for logical expressions.
bool Expression::Matches(const RecordView& rec) const {
    ExprValue v;
    root_->Eval(rec, &v);
    return v.logical;
}

}  // namespace zv
