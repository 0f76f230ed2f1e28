#include "data/sql/binder/binder.h"

#include <charconv>

#include "data/dbf/field_codec.h"
#include "data/platform/path.h"
#include "data/sql/sql_error.h"
#include "data/util/cp1252.h"

namespace zv::sql {
namespace {

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

void SplitAnd(std::unique_ptr<BoundExpr> e, std::vector<std::unique_ptr<BoundExpr>>* out) {
    if (e->kind == BoundExpr::Kind::kAnd) {
        SplitAnd(std::move(e->args[0]), out);
        SplitAnd(std::move(e->args[1]), out);
        return;
    }
    out->push_back(std::move(e));
}

class Binder {
public:
    Binder(BoundStatement* out) : out_(out) {}

    void BindAll(const SelectStatement& st) {
        AddTable(st.from, false);
        for (const JoinClause& j : st.joins) AddTable(j.table, j.left);
        for (size_t i = 0; i < st.joins.size(); ++i) {
            auto on = BindCondition(*st.joins[i].on);
            SplitAnd(std::move(on), &out_->tables[i + 1].on);
        }
        if (st.where) SplitAnd(BindCondition(*st.where), &out_->where);
        out_->distinct = st.distinct;
        size_t n = 0;
        for (const SelectItem& item : st.items) {
            if (item.star) {
                AddStar(item);
                continue;
            }
            OutputColumn col;
            col.expr = BindExpr(*item.expr);
            if (col.expr->type == SqlType::kBool && item.expr->kind != ParsedExpr::Kind::kColumn) {
                // A condition as a column is allowed; it reads as T/F.
            }
            if (!item.alias.empty()) col.name = item.alias;
            else if (item.expr->kind == ParsedExpr::Kind::kColumn) col.name = item.expr->name;
            else col.name = "EXPR_" + std::to_string(++n);
            out_->outputs.push_back(std::move(col));
        }
        for (const OrderItem& o : st.order_by) {
            SortKey key;
            key.descending = o.descending;
            key.column = OrderColumn(*o.expr);
            out_->order.push_back(key);
        }
    }

private:
    void AddTable(const TableRef& ref, bool left) {
        BoundTable t;
        t.name = Upper(ref.name);
        t.alias = ref.alias.empty() ? t.name : Upper(ref.alias);
        t.left_join = left;
        for (const BoundTable& other : out_->tables)
            if (other.alias == t.alias)
                ThrowAt(ref.position, "a tabela ou apelido '" +
                                          (ref.alias.empty() ? ref.name : ref.alias) +
                                          "' aparece duas vezes");
        std::string file = ref.name;
        if (file.find('.') == std::string::npos) file += ".dbf";
        Status s = DbfFile::OpenReadOnly(out_->files.PathOf(file), &t.dbf);
        if (!s.ok()) {
            if (s.IsNotFound())
                ThrowAt(ref.position, "tabela '" + ref.name + "' não encontrada na pasta " +
                                          out_->folder);
            // The file is there but cannot be read (permissions, a folder in
            // its place, ...): its own message names it and says why.
            if (s.IsIOError()) ThrowAt(ref.position, "tabela '" + ref.name + "' não pode ser lida: " + s.message());
            ThrowSql(s);
        }
        out_->tables.push_back(std::move(t));
        if (out_->tables.size() > 64) ThrowAt(ref.position, "tabelas demais na instrução");
    }

    // "SINFSERV (D:\SIS\FIRMA1\SINFSERV.dbf)".
    static std::string TableAndFile(const BoundTable& t) { return t.name + " (" + t.dbf->path() + ")"; }

    void AddStar(const SelectItem& item) {
        bool any = false;
        std::string want = Upper(item.star_table);
        for (size_t slot = 0; slot < out_->tables.size(); ++slot) {
            BoundTable& t = out_->tables[slot];
            if (!want.empty() && t.alias != want && t.name != want) continue;
            any = true;
            for (const DbfField& f : t.dbf->fields()) {
                OutputColumn col;
                col.name = f.name;
                col.expr = std::make_unique<ColumnExpr>(static_cast<int>(slot), f, t.dbf.get());
                out_->outputs.push_back(std::move(col));
            }
        }
        if (!any) ThrowAt(item.position, "tabela '" + item.star_table + "' não está na instrução");
    }

    // ORDER BY: an output column by its name or alias first, else an
    // expression over the tables (added as a hidden column).
    size_t OrderColumn(const ParsedExpr& e) {
        if (e.kind == ParsedExpr::Kind::kColumn && e.table.empty()) {
            std::string want = Upper(e.name);
            for (size_t i = 0; i < out_->outputs.size(); ++i)
                if (!out_->outputs[i].hidden && Upper(out_->outputs[i].name) == want) return i;
        }
        if (e.kind == ParsedExpr::Kind::kNumber) {  // ORDER BY 2
            size_t k = 0;
            auto r = std::from_chars(e.text.data(), e.text.data() + e.text.size(), k);
            size_t visible = 0;
            for (const auto& o : out_->outputs) visible += !o.hidden;
            if (r.ec != std::errc() || k < 1 || k > visible)
                ThrowAt(e.position, "coluna de ordenação " + e.text + " não existe");
            return k - 1;
        }
        OutputColumn col;
        col.expr = BindExpr(e);
        col.name = "ORDER_" + std::to_string(out_->outputs.size());
        col.hidden = true;
        out_->outputs.push_back(std::move(col));
        return out_->outputs.size() - 1;
    }

    std::unique_ptr<BoundExpr> BindCondition(const ParsedExpr& e) {
        auto b = BindExpr(e);
        if (b->type != SqlType::kBool && b->type != SqlType::kNull)
            ThrowAt(e.position, "era esperada uma condição");
        return b;
    }

    std::unique_ptr<BoundExpr> Column(const ParsedExpr& e) {
        std::string name = Upper(e.name);
        if (!e.table.empty()) {
            std::string q = Upper(e.table);
            int found = -1;
            for (size_t i = 0; i < out_->tables.size(); ++i)
                if (out_->tables[i].alias == q) found = static_cast<int>(i);
            if (found < 0)
                for (size_t i = 0; i < out_->tables.size(); ++i)
                    if (out_->tables[i].name == q) found = static_cast<int>(i);
            if (found < 0) ThrowAt(e.position, "tabela ou apelido '" + e.table + "' desconhecido");
            BoundTable& t = out_->tables[size_t(found)];
            int fi = t.dbf->FieldIndex(name);
            if (fi < 0)
                ThrowAt(e.position, "coluna '" + e.table + "." + e.name + "' não encontrada em " +
                                        TableAndFile(t));
            auto c = std::make_unique<ColumnExpr>(found, t.dbf->fields()[size_t(fi)], t.dbf.get());
            c->position = e.position;
            return c;
        }
        int found = -1;
        for (size_t i = 0; i < out_->tables.size(); ++i) {
            if (out_->tables[i].dbf->FieldIndex(name) < 0) continue;
            if (found >= 0)
                ThrowAt(e.position, "coluna '" + e.name + "' ambígua: existe em " +
                                        out_->tables[size_t(found)].name + " e em " +
                                        out_->tables[i].name);
            found = static_cast<int>(i);
        }
        if (found < 0) {
            // A field name damaged in a file's header shows here: the
            // message names every file the column was looked for in.
            std::string where;
            for (const BoundTable& t : out_->tables) where += (where.empty() ? "" : ", ") + TableAndFile(t);
            ThrowAt(e.position, "coluna '" + e.name + "' não encontrada em " + where);
        }
        BoundTable& t = out_->tables[size_t(found)];
        auto c = std::make_unique<ColumnExpr>(
            found, t.dbf->fields()[size_t(t.dbf->FieldIndex(name))], t.dbf.get());
        c->position = e.position;
        return c;
    }

    std::unique_ptr<BoundExpr> TextLiteral(const ParsedExpr& e) {
        std::string cp, bad;
        if (!Utf8ToCp1252(e.text, &cp, &bad))
            ThrowAt(e.position, "o caractere '" + bad + "' não existe no código de página 1252");
        auto c = std::make_unique<ConstantExpr>(Datum::Text(cp));
        c->position = e.position;
        return c;
    }

    // Makes `a` and `b` comparable: a text constant against a date becomes
    // that date, against a number that number.
    void Unify(std::unique_ptr<BoundExpr>* a, std::unique_ptr<BoundExpr>* b, size_t position) {
        SqlType ta = (*a)->type, tb = (*b)->type;
        if (ta == tb || ta == SqlType::kNull || tb == SqlType::kNull) return;
        if (tb == SqlType::kText && (*b)->IsConstant()) {
            ConvertConstant(b, ta);
            return;
        }
        if (ta == SqlType::kText && (*a)->IsConstant()) {
            ConvertConstant(a, tb);
            return;
        }
        ThrowAt(position, std::string("tipos incompatíveis: ") + SqlTypeName(ta) + " e " +
                              SqlTypeName(tb));
    }

    void ConvertConstant(std::unique_ptr<BoundExpr>* e, SqlType to) {
        Datum v = EvalConstant(e->get());
        std::string text(v.text);
        std::string_view t = Trimmed(text);
        size_t pos = (*e)->position;
        if (v.is_null()) return;
        if (to == SqlType::kDate) {
            Date d;
            if (!t.empty() && !Date::FromBr(t, &d))
                ThrowAt(pos, "data inválida: '" + Cp1252ToUtf8(text) + "' (use dd/mm/aaaa)");
            *e = std::make_unique<ConstantExpr>(Datum::DateJd(t.empty() ? 0 : d.julian()));
        } else if (to == SqlType::kNumber) {
            double n = 0;
            if (!ParseLooseNumber(t, &n))
                ThrowAt(pos, "'" + Cp1252ToUtf8(text) + "' não é um número");
            *e = std::make_unique<ConstantExpr>(Datum::Number(n));
        } else {
            ThrowAt(pos, std::string("tipos incompatíveis: texto e ") + SqlTypeName(to));
        }
        (*e)->position = pos;
    }

    void RequireType(const BoundExpr& e, SqlType t, const char* what) {
        if (e.type != t && e.type != SqlType::kNull)
            ThrowAt(e.position, std::string(what) + " espera " + SqlTypeName(t) + ", recebeu " +
                                    SqlTypeName(e.type));
    }

    std::unique_ptr<BoundExpr> BindExpr(const ParsedExpr& e) {
        using K = ParsedExpr::Kind;
        switch (e.kind) {
            case K::kColumn: return Column(e);
            case K::kNumber: {
                double v = 0;
                if (!ParseDbfNumber(e.text, &v)) ThrowSyntax(e.position, e.text);
                auto c = std::make_unique<ConstantExpr>(Datum::Number(v));
                size_t dot = e.text.find('.');
                c->decimals = dot == std::string::npos ? 0 : int(e.text.size() - dot - 1);
                c->position = e.position;
                return c;
            }
            case K::kString: return TextLiteral(e);
            case K::kNull: {
                auto c = std::make_unique<ConstantExpr>(Datum::Null());
                c->position = e.position;
                return c;
            }
            case K::kUnary: {
                auto a = BindExpr(*e.args[0]);
                if (e.op == "NOT") {
                    RequireType(*a, SqlType::kBool, "NOT");
                    return MakeNot(std::move(a));
                }
                RequireType(*a, SqlType::kNumber, "-");
                return MakeNegate(std::move(a));
            }
            case K::kBinary: return Binary(e);
            case K::kBetween: {
                auto x = BindExpr(*e.args[0]);
                auto lo = BindExpr(*e.args[1]);
                auto hi = BindExpr(*e.args[2]);
                Unify(&x, &lo, e.position);
                Unify(&x, &hi, e.position);
                if (x->type == SqlType::kNull) x->type = lo->type;
                return MakeBetween(std::move(x), std::move(lo), std::move(hi), e.negated);
            }
            case K::kIn: {
                std::vector<std::unique_ptr<BoundExpr>> args;
                for (const auto& a : e.args) args.push_back(BindExpr(*a));
                for (size_t i = 1; i < args.size(); ++i) Unify(&args[0], &args[i], e.position);
                return MakeIn(std::move(args), e.negated);
            }
            case K::kIsNull: return MakeIsNull(BindExpr(*e.args[0]), e.negated);
            case K::kCast: {
                auto a = BindExpr(*e.args[0]);
                auto c = MakeCast(std::move(a), e.cast_type);
                c->position = e.position;
                return c;
            }
            case K::kFunction: return Function(e);
        }
        ThrowSyntax(e.position, e.text);
    }

    std::unique_ptr<BoundExpr> Binary(const ParsedExpr& e) {
        auto a = BindExpr(*e.args[0]);
        auto b = BindExpr(*e.args[1]);
        const std::string& op = e.op;
        if (op == "AND" || op == "OR") {
            RequireType(*a, SqlType::kBool, op.c_str());
            RequireType(*b, SqlType::kBool, op.c_str());
            return MakeLogic(op == "AND" ? BoundExpr::Kind::kAnd : BoundExpr::Kind::kOr,
                             std::move(a), std::move(b));
        }
        if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
            Unify(&a, &b, e.position);
            return MakeCompare(op, std::move(a), std::move(b));
        }
        SqlType ta = a->type, tb = b->type;
        if (ta == SqlType::kNull || tb == SqlType::kNull) {
            SqlType t = ta == SqlType::kNull ? tb : ta;
            if (t == SqlType::kText && op == "+") return MakeConcat(std::move(a), std::move(b));
            return MakeArith(op, t == SqlType::kNull ? SqlType::kNumber : t, std::move(a), std::move(b));
        }
        if (op == "+" && ta == SqlType::kText && tb == SqlType::kText)
            return MakeConcat(std::move(a), std::move(b));
        if (ta == SqlType::kNumber && tb == SqlType::kNumber)
            return MakeArith(op, SqlType::kNumber, std::move(a), std::move(b));
        if ((op == "+" || op == "-") && ta == SqlType::kDate && tb == SqlType::kNumber)
            return MakeArith(op, SqlType::kDate, std::move(a), std::move(b));
        if (op == "+" && ta == SqlType::kNumber && tb == SqlType::kDate)
            return MakeArith(op, SqlType::kDate, std::move(a), std::move(b));
        if (op == "-" && ta == SqlType::kDate && tb == SqlType::kDate)
            return MakeArith(op, SqlType::kNumber, std::move(a), std::move(b));
        ThrowAt(e.position, "operador '" + op + "' não se aplica a " + SqlTypeName(ta) + " e " +
                                SqlTypeName(tb));
    }

    std::unique_ptr<BoundExpr> Function(const ParsedExpr& e) {
        const std::string& f = e.name;
        auto arity = [&](size_t lo, size_t hi) {
            if (e.args.size() < lo || e.args.size() > hi)
                ThrowAt(e.position, "número errado de argumentos para " + f);
        };
        std::vector<std::unique_ptr<BoundExpr>> args;
        if (f == "IIF") {
            arity(3, 3);
            auto c = BindExpr(*e.args[0]);
            RequireType(*c, SqlType::kBool, "IIF");
            auto a = BindExpr(*e.args[1]);
            auto b = BindExpr(*e.args[2]);
            Unify(&a, &b, e.position);
            auto r = MakeIif(std::move(c), std::move(a), std::move(b));
            r->position = e.position;
            return r;
        }
        if (f == "TRIM" || f == "ALLTRIM" || f == "RTRIM" || f == "LTRIM" || f == "UPPER" ||
            f == "LOWER" || f == "UCASE" || f == "LCASE") {
            arity(1, 1);
            args.push_back(BindExpr(*e.args[0]));
            RequireType(*args[0], SqlType::kText, f.c_str());
            std::string name = f == "UCASE" ? "UPPER" : f == "LCASE" ? "LOWER" : f;
            return MakeTextFunction(name, std::move(args));
        }
        if (f == "SUBSTRING" || f == "SUBSTR" || f == "LEFT") {
            if (f == "LEFT") arity(2, 2);
            else arity(2, 3);
            for (const auto& a : e.args) args.push_back(BindExpr(*a));
            RequireType(*args[0], SqlType::kText, f.c_str());
            for (size_t i = 1; i < args.size(); ++i) RequireType(*args[i], SqlType::kNumber, f.c_str());
            return MakeTextFunction(f == "LEFT" ? "LEFT" : "SUBSTRING", std::move(args));
        }
        ThrowAt(e.position, "função '" + f + "' desconhecida");
    }

    BoundStatement* out_;
};

}  // namespace

BoundStatement Bind(const SelectStatement& st, const std::string& folder) {
    BoundStatement out(folder);
    Binder(&out).BindAll(st);
    return out;
}

}  // namespace zv::sql
