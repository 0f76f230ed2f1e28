/*
 * Parses one SELECT statement by recursive descent over the tokens the lexer produced up front,
 * building the tree declared in ast.h. Expressions go down one function per precedence level: OR,
 * AND, NOT, comparisons and other predicates, + and -, * and /, then unary operators and atoms.
 * Tighter operators therefore end up deeper in the tree, and each binary chain is built left to
 * right. All functions share the cursor pos_ into tokens_. A token that fits nowhere raises a
 * syntax error naming it and its position.
 */
#include "data/sql/parser/parser.h"

#include <set>

#include "data/sql/lexer/lexer.h"
#include "data/sql/sql_error.h"

namespace zv::sql {
namespace {

// Words that end an expression or a table name, so they are never taken as
// an alias written without AS.
const std::set<std::string>& Reserved() {
    // Besides blocking aliases, these words are refused as table names by ExpectName and as column
    // or function names by ParseUnary.
    static const std::set<std::string> words = {
        "SELECT", "FROM", "WHERE", "INNER", "LEFT", "RIGHT", "OUTER", "JOIN", "ON",
        "ORDER", "BY", "AND", "OR", "NOT", "BETWEEN", "IN", "IS", "NULL", "AS",
        "ASC", "DESC", "DISTINCT", "GROUP", "HAVING", "UNION", "CAST"};
    return words;
}

// Each "(" adds four levels (ParseCond, ParseNot, ParseSum, ParseUnary), so the 50th nested
// parenthesis reaches this limit. The limit keeps recursion depth bounded.
constexpr int kMaxDepth = 200;

class Parser {
public:
    explicit Parser(std::string_view text) : tokens_(Tokenize(text)) {}

    SelectStatement Parse() {
        SelectStatement st;
        Expect("SELECT");
        if (Accept("DISTINCT")) st.distinct = true;
        do {
            st.items.push_back(ParseItem());
        } while (Accept(","));
        Expect("FROM");
        st.from = ParseTable();
        // A bare JOIN is an inner join, and OUTER after LEFT is optional. RIGHT is reserved but
        // not accepted, so it ends the loop and then fails as an unexpected token.
        while (true) {
            bool left = false;
            if (Accept("INNER")) {
                Expect("JOIN");
            } else if (Accept("LEFT")) {
                Accept("OUTER");
                Expect("JOIN");
                left = true;
            } else if (!Accept("JOIN")) {
                break;
            }
            JoinClause j;
            j.left = left;
            j.table = ParseTable();
            Expect("ON");
            j.on = ParseCond();
            st.joins.push_back(std::move(j));
        }
        if (Accept("WHERE")) st.where = ParseCond();
        if (Accept("ORDER")) {
            Expect("BY");
            do {
                OrderItem o;
                // ORDER BY terms are parsed as sums, so a comparison, AND or alias there ends in a
                // syntax error.
                o.expr = ParseSum();
                if (Accept("DESC")) o.descending = true;
                else Accept("ASC");
                st.order_by.push_back(std::move(o));
            } while (Accept(","));
        }
        // A final ';' is optional. Any token left after it is an error, including a second ';'.
        Accept(";");
        if (Peek().kind != TokenKind::kEnd) Unexpected();
        return st;
    }

private:
    const Token& Peek(size_t ahead = 0) const {
        size_t i = pos_ + ahead;
        // Looking past the list returns the last token, which Tokenize always makes kEnd, so
        // lookahead never goes out of range.
        return i < tokens_.size() ? tokens_[i] : tokens_.back();
    }
    const Token& Take() {
        const Token& t = Peek();
        // Take never moves past the kEnd token, so repeated Takes at the end keep returning it.
        if (pos_ < tokens_.size() - 1) ++pos_;
        return t;
    }
    bool Accept(const char* word) {
        if (Peek().Is(word)) {
            Take();
            return true;
        }
        return false;
    }
    [[noreturn]] void Unexpected() const { ThrowSyntax(Peek().position, Peek().Display()); }
    void Expect(const char* word) {
        if (!Accept(word)) Unexpected();
    }
    std::string ExpectName() {
        const Token& t = Peek();
        if (t.kind != TokenKind::kIdentifier || Reserved().count(t.upper)) Unexpected();
        return Take().text;
    }
    // An alias: [AS] name, the name not a reserved word.
    std::string OptionalAlias() {
        if (Accept("AS")) return ExpectName();
        const Token& t = Peek();
        // Without AS, only a non-reserved identifier can be an alias, so in "FROM t WHERE" the
        // WHERE is left for the caller.
        if (t.kind == TokenKind::kIdentifier && !Reserved().count(t.upper)) return Take().text;
        if (t.kind == TokenKind::kString) return Take().text;  // 'alias'
        return "";
    }

    SelectItem ParseItem() {
        SelectItem item;
        item.position = Peek().position;
        if (Accept("*")) {
            item.star = true;
            return item;
        }
        // Three tokens of lookahead tell "t.*" from a column such as "t.x" before anything is
        // taken.
        if (Peek().kind == TokenKind::kIdentifier && Peek(1).Is(".") && Peek(2).Is("*")) {
            item.star = true;
            item.star_table = Take().text;
            Take();
            Take();
            return item;
        }
        // Items are full conditions, so "a = b" or "x IS NULL" can be selected.
        item.expr = ParseCond();
        item.alias = OptionalAlias();
        return item;
    }

    TableRef ParseTable() {
        TableRef t;
        t.position = Peek().position;
        t.name = ExpectName();
        t.alias = OptionalAlias();
        return t;
    }

    struct DepthGuard {
        // The destructor undoes the count even when a deeper call throws, so depth_ always matches
        // the active nesting.
        explicit DepthGuard(Parser* p) : p_(p) {
            if (++p_->depth_ > kMaxDepth)
                ThrowSql(Status::InvalidArgument("Erro de sintaxe na posição " +
                                                 std::to_string(p_->Peek().position) +
                                                 ": expressão aninhada demais"));
        }
        ~DepthGuard() { --p_->depth_; }
        Parser* p_;
    };

    std::unique_ptr<ParsedExpr> Node(ParsedExpr::Kind kind, size_t position) {
        auto e = std::make_unique<ParsedExpr>();
        e->kind = kind;
        e->position = position;
        return e;
    }
    std::unique_ptr<ParsedExpr> Binary(std::string op, std::unique_ptr<ParsedExpr> a,
                                       std::unique_ptr<ParsedExpr> b, size_t position) {
        auto e = Node(ParsedExpr::Kind::kBinary, position);
        e->op = std::move(op);
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    std::unique_ptr<ParsedExpr> ParseCond() {
        DepthGuard g(this);
        auto left = ParseAnd();
        // OR binds loosest: "a AND b OR c" becomes (a AND b) OR c, and a chain of ORs nests to the
        // left.
        while (Peek().Is("OR")) {
            size_t p = Take().position;
            left = Binary("OR", std::move(left), ParseAnd(), p);
        }
        return left;
    }
    std::unique_ptr<ParsedExpr> ParseAnd() {
        auto left = ParseNot();
        while (Peek().Is("AND")) {
            size_t p = Take().position;
            left = Binary("AND", std::move(left), ParseNot(), p);
        }
        return left;
    }
    std::unique_ptr<ParsedExpr> ParseNot() {
        DepthGuard g(this);
        // NOT applies to a whole predicate and may repeat, each repetition adding one nesting
        // level.
        if (Peek().Is("NOT")) {
            auto e = Node(ParsedExpr::Kind::kUnary, Take().position);
            e->op = "NOT";
            e->args.push_back(ParseNot());
            return e;
        }
        return ParsePredicate();
    }
    std::unique_ptr<ParsedExpr> ParsePredicate() {
        auto left = ParseSum();
        const Token& t = Peek();
        // Only one comparison is taken. In "a < b < c" the second "<" is left over and fails as
        // unexpected further up.
        if (t.kind == TokenKind::kSymbol &&
            (t.upper == "=" || t.upper == "<>" || t.upper == "<" || t.upper == ">" ||
             t.upper == "<=" || t.upper == ">=")) {
            std::string op = t.upper;
            size_t p = Take().position;
            return Binary(op, std::move(left), ParseSum(), p);
        }
        bool negated = false;
        // A NOT followed by anything other than BETWEEN or IN stays unread, so "a NOT b" fails
        // further up.
        if (t.Is("NOT") && (Peek(1).Is("BETWEEN") || Peek(1).Is("IN"))) {
            Take();
            negated = true;
        }
        if (Peek().Is("BETWEEN")) {
            auto e = Node(ParsedExpr::Kind::kBetween, Take().position);
            e->negated = negated;
            e->args.push_back(std::move(left));
            // Bounds are sums, so the AND between them separates the bounds and is never a logical
            // AND. In "x BETWEEN 1 AND 5 AND y", the BETWEEN ends at 5.
            e->args.push_back(ParseSum());
            Expect("AND");
            e->args.push_back(ParseSum());
            return e;
        }
        if (Peek().Is("IN")) {
            auto e = Node(ParsedExpr::Kind::kIn, Take().position);
            e->negated = negated;
            e->args.push_back(std::move(left));
            Expect("(");
            do {
                // The list needs at least one value, so "IN ()" fails at the ")".
                e->args.push_back(ParseSum());
            } while (Accept(","));
            Expect(")");
            return e;
        }
        if (Peek().Is("IS")) {
            auto e = Node(ParsedExpr::Kind::kIsNull, Take().position);
            e->negated = Accept("NOT");
            Expect("NULL");
            e->args.push_back(std::move(left));
            return e;
        }
        return left;
    }
    std::unique_ptr<ParsedExpr> ParseSum() {
        DepthGuard g(this);
        auto left = ParseTerm();
        // Left to right: "a - b - c" becomes (a - b) - c.
        while (Peek().Is("+") || Peek().Is("-")) {
            std::string op = Peek().upper;
            size_t p = Take().position;
            left = Binary(op, std::move(left), ParseTerm(), p);
        }
        return left;
    }
    std::unique_ptr<ParsedExpr> ParseTerm() {
        auto left = ParseUnary();
        while (Peek().Is("*") || Peek().Is("/")) {
            std::string op = Peek().upper;
            size_t p = Take().position;
            left = Binary(op, std::move(left), ParseUnary(), p);
        }
        return left;
    }
    std::unique_ptr<ParsedExpr> ParseUnary() {
        DepthGuard g(this);
        const Token& t = Peek();
        if (t.Is("-")) {
            size_t p = Take().position;
            // A minus directly before a number is folded into a negative literal, so "-5" gives
            // the number text "-5". Before anything else, the minus becomes a unary node.
            if (Peek().kind == TokenKind::kNumber) {
                auto e = Node(ParsedExpr::Kind::kNumber, p);
                e->text = "-" + Take().text;
                return e;
            }
            auto e = Node(ParsedExpr::Kind::kUnary, p);
            e->op = "-";
            e->args.push_back(ParseUnary());
            return e;
        }
        if (t.Is("+")) {
            // A unary plus leaves no node.
            Take();
            return ParseUnary();
        }
        if (t.kind == TokenKind::kNumber) {
            auto e = Node(ParsedExpr::Kind::kNumber, t.position);
            e->text = Take().text;
            return e;
        }
        if (t.kind == TokenKind::kString) {
            auto e = Node(ParsedExpr::Kind::kString, t.position);
            e->text = Take().text;
            return e;
        }
        if (t.Is("(")) {
            Take();
            // Parentheses hold a full condition, which lets a condition be an operand.
            auto e = ParseCond();
            Expect(")");
            return e;
        }
        if (t.Is("NULL")) return Node(ParsedExpr::Kind::kNull, Take().position);
        if (t.Is("CAST")) {
            auto e = Node(ParsedExpr::Kind::kCast, Take().position);
            Expect("(");
            e->args.push_back(ParseCond());
            Expect("AS");
            const Token& type = Peek();
            if (type.kind != TokenKind::kIdentifier) Unexpected();
            // The SQL_ type names map onto four cast kinds. The type token is taken only after the
            // check, so an unknown name is reported at its own position.
            if (type.upper == "SQL_FLOAT" || type.upper == "SQL_DOUBLE" ||
                type.upper == "SQL_NUMERIC" || type.upper == "SQL_MONEY") {
                e->cast_type = CastType::kFloat;
            } else if (type.upper == "SQL_INTEGER") {
                e->cast_type = CastType::kInteger;
            } else if (type.upper == "SQL_VARCHAR" || type.upper == "SQL_CHAR") {
                e->cast_type = CastType::kVarchar;
            } else if (type.upper == "SQL_DATE") {
                e->cast_type = CastType::kDate;
            } else {
                Unexpected();
            }
            Take();
            Expect(")");
            return e;
        }
        if (t.kind == TokenKind::kIdentifier && !Reserved().count(t.upper)) {
            const Token& name = Take();
            // A name followed by "(" is a function call, named in upper case; an empty argument
            // list is allowed.
            if (Peek().Is("(")) {
                auto e = Node(ParsedExpr::Kind::kFunction, name.position);
                e->name = name.upper;
                Take();
                if (!Peek().Is(")")) {
                    do {
                        e->args.push_back(ParseCond());
                    } while (Accept(","));
                }
                Expect(")");
                return e;
            }
            auto e = Node(ParsedExpr::Kind::kColumn, name.position);
            if (Peek().Is(".")) {
                Take();
                // The qualifier keeps its case as written. After the dot any identifier, reserved
                // words included, becomes the column name.
                e->table = name.text;
                const Token& col = Peek();
                if (col.kind != TokenKind::kIdentifier) Unexpected();
                e->name = Take().text;
            } else {
                e->name = name.text;
            }
            return e;
        }
        Unexpected();
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

// The whole text is tokenized before parsing starts, so a lexical error anywhere is reported ahead
// of any syntax error.
SelectStatement ParseSelect(std::string_view text) { return Parser(text).Parse(); }

}  // namespace zv::sql
