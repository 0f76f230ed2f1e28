#include "data/sql/result/result_set.h"

#include "data/dbf/field_codec.h"
#include "data/sql/binder/bound_expr.h"
#include "data/util/cp1252.h"

namespace zv::sql {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string NumberText(double v, int decimals) {
    if (decimals >= 0) return FormatFixed(v, decimals);
    return ShortestNumber(v);
}

}  // namespace

ResultSet::ResultSet(std::vector<ResultColumn> columns, std::vector<std::vector<Cell>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

int ResultSet::ColumnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (SameName(columns_[i].name, name)) return static_cast<int>(i);
    return -1;
}

Status ResultSet::Find(std::string_view column, size_t* index) const {
    int i = ColumnIndex(column);
    if (i < 0) return Status::NotFound("Coluna " + std::string(column) + " não existe no resultado");
    if (Eof()) return Status::InvalidArgument("Não há registro corrente no resultado");
    *index = static_cast<size_t>(i);
    return Status::OK();
}

std::string ResultSet::TextOf(size_t column, const Cell& c) const {
    switch (c.type) {
        case SqlType::kNull: return "";
        case SqlType::kText: return Cp1252ToUtf8(RightTrimmed(c.text));
        case SqlType::kNumber: return NumberText(c.number, columns_[column].decimals);
        case SqlType::kDate: return Date::FromJulian(c.date).ToBr();
        case SqlType::kBool: return c.boolean ? "T" : "F";
    }
    return "";
}

Status ResultSet::AsText(std::string_view column, std::string* out) const {
    size_t i = 0;
    ZV_RETURN_IF_ERROR(Find(column, &i));
    *out = TextOf(i, rows_[current_][i]);
    return Status::OK();
}

Status ResultSet::AsFloat(std::string_view column, double* out) const {
    size_t i = 0;
    ZV_RETURN_IF_ERROR(Find(column, &i));
    const Cell& c = rows_[current_][i];
    switch (c.type) {
        case SqlType::kNull: *out = 0; return Status::OK();
        case SqlType::kNumber: *out = c.number; return Status::OK();
        case SqlType::kBool: *out = c.boolean ? 1 : 0; return Status::OK();
        case SqlType::kText: {
            std::string_view t = Trimmed(c.text);
            double v = 0;
            if (t.empty()) {
                *out = 0;
                return Status::OK();
            }
            if (!ParseLooseNumber(t, &v))
                return Status::InvalidArgument("Coluna " + std::string(column) + ": '" +
                                               Cp1252ToUtf8(t) + "' não é um número");
            *out = v;
            return Status::OK();
        }
        case SqlType::kDate:
            return Status::InvalidArgument("Coluna " + std::string(column) +
                                           ": uma data não é um número");
    }
    return Status::OK();
}

Status ResultSet::AsDate(std::string_view column, Date* out) const {
    size_t i = 0;
    ZV_RETURN_IF_ERROR(Find(column, &i));
    const Cell& c = rows_[current_][i];
    if (c.type == SqlType::kDate) {
        *out = Date::FromJulian(c.date);
        return Status::OK();
    }
    if (c.type == SqlType::kNull) {
        *out = Date();
        return Status::OK();
    }
    if (c.type == SqlType::kText) {
        std::string_view t = Trimmed(c.text);
        Date d;
        if (t.empty()) {
            *out = Date();
            return Status::OK();
        }
        if (Date::FromBr(t, &d) || Date::FromDtos(t, &d)) {
            *out = d;
            return Status::OK();
        }
    }
    return Status::InvalidArgument("Coluna " + std::string(column) + ": o valor não é uma data");
}

Status ResultSet::AsValue(std::string_view column, Value* out) const {
    size_t i = 0;
    ZV_RETURN_IF_ERROR(Find(column, &i));
    const Cell& c = rows_[current_][i];
    switch (c.type) {
        case SqlType::kNull: *out = Value(); break;
        case SqlType::kText: *out = Value::Text(Cp1252ToUtf8(RightTrimmed(c.text))); break;
        case SqlType::kNumber: *out = Value::Number(c.number); break;
        case SqlType::kDate: *out = Value::FromDate(Date::FromJulian(c.date)); break;
        case SqlType::kBool: *out = Value::Logical(c.boolean); break;
    }
    return Status::OK();
}

Status ResultSet::SetValue(std::string_view column, const Value& value) {
    size_t i = 0;
    ZV_RETURN_IF_ERROR(Find(column, &i));
    Cell c;
    switch (value.kind()) {
        case Value::Kind::kNull: break;
        case Value::Kind::kText: {
            std::string bad;
            if (!Utf8ToCp1252(value.text(), &c.text, &bad))
                return Status::InvalidArgument("Coluna " + std::string(column) + ": o caractere '" + bad +
                                               "' não existe no código de página 1252");
            c.type = SqlType::kText;
            break;
        }
        case Value::Kind::kNumber: c.type = SqlType::kNumber; c.number = value.number(); break;
        case Value::Kind::kDate: c.type = SqlType::kDate; c.date = value.date().julian(); break;
        case Value::Kind::kLogical: c.type = SqlType::kBool; c.boolean = value.logical(); break;
    }
    if (columns_[i].declared) ApplyDeclaration(columns_[i], &c);
    rows_[current_][i] = std::move(c);
    return Status::OK();
}

bool ResultSet::IsNull(std::string_view column) const {
    int i = ColumnIndex(column);
    if (i < 0 || Eof()) return true;
    return rows_[current_][size_t(i)].type == SqlType::kNull;
}

void ApplyDeclaration(const ResultColumn& col, Cell* cell) {
    if (cell->type == SqlType::kNull) return;
    switch (col.type) {
        case SqlType::kText:
            if (cell->type == SqlType::kNumber) cell->text = NumberText(cell->number, -1);
            else if (cell->type == SqlType::kDate) cell->text = Date::FromJulian(cell->date).ToBr();
            else if (cell->type == SqlType::kBool) cell->text = cell->boolean ? "T" : "F";
            cell->type = SqlType::kText;
            if (col.width > 0 && cell->text.size() > col.width) cell->text.resize(col.width);
            break;
        case SqlType::kNumber:
            if (cell->type == SqlType::kText) {
                double v = 0;
                std::string_view t = Trimmed(cell->text);
                if (t.empty() || ParseLooseNumber(t, &v)) {
                    cell->type = SqlType::kNumber;
                    cell->number = v;
                } else {
                    cell->type = SqlType::kNull;
                }
                cell->text.clear();
            } else if (cell->type != SqlType::kNumber) {
                cell->type = SqlType::kNull;
            }
            break;
        case SqlType::kDate:
            if (cell->type == SqlType::kText) {
                Date d;
                std::string_view t = Trimmed(cell->text);
                if (t.empty()) { cell->type = SqlType::kDate; cell->date = 0; }
                else if (Date::FromBr(t, &d) || Date::FromDtos(t, &d)) { cell->type = SqlType::kDate; cell->date = d.julian(); }
                else cell->type = SqlType::kNull;
                cell->text.clear();
            } else if (cell->type != SqlType::kDate) {
                cell->type = SqlType::kNull;
            }
            break;
        default: break;
    }
}

}  // namespace zv::sql
