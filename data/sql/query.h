// The SQL layer's entry points: run one read-only statement of the suite's
// dialect on a company folder and get its rows.
//
//   zv::sql::Query q(folder);
//   q.SetSql("SELECT ... FROM SINFSERV SER ... WHERE " + ...);
//   q.DeclareColumn({"faturas", SqlType::kText, 250});
//   ZV_RETURN_IF_ERROR(q.Open());
//   for (q.First(); !q.Eof(); q.Next()) { q.AsText("NO_REG", &s); ... }
//   q.Close();
//
// Every failure comes back as a Status (Portuguese message): syntax errors
// name the position and the offending token ("Erro de sintaxe na posição
// 37: 'FROMM' inesperado"), unknown or ambiguous columns name the column,
// file errors name the file. Nothing throws out of this layer.
//
// Each Open() reads the files as they are at that moment (the statement
// opens the tables and index files it needs and closes them at its end);
// the rows are then held in memory until Close().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/sql/result/result_set.h"
#include "data/util/status.h"

namespace zv::sql {

// Runs `sql` on the tables of `folder`. *out is set only on success.
Status ExecuteSql(const std::string& folder, std::string_view sql,
                  const std::vector<ColumnDeclaration>& declared, std::unique_ptr<ResultSet>* out);

// How a statement is read (one line per table), for tests and support.
Status ExplainSql(const std::string& folder, std::string_view sql, std::vector<std::string>* out);

// A statement component: text, declared columns, open/close, navigation.
class Query {
public:
    explicit Query(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    // Replaces the text; closes the query.
    void SetSql(std::string sql) {
        Close();
        sql_ = std::move(sql);
    }
    const std::string& sql() const { return sql_; }
    // Fixes a result column's type and width before Open().
    void DeclareColumn(ColumnDeclaration decl) { declared_.push_back(std::move(decl)); }
    void ClearDeclarations() { declared_.clear(); }

    Status Open();
    void Close() { result_.reset(); }
    bool active() const { return result_ != nullptr; }

    // REQUIRES for the rest: active().
    void First() { result_->First(); }
    void Next() { result_->Next(); }
    bool Eof() const { return result_->Eof(); }
    size_t RecordCount() const { return result_->RowCount(); }
    Status AsText(std::string_view column, std::string* out) const { return result_->AsText(column, out); }
    Status AsFloat(std::string_view column, double* out) const { return result_->AsFloat(column, out); }
    Status AsDate(std::string_view column, Date* out) const { return result_->AsDate(column, out); }
    Status AsValue(std::string_view column, Value* out) const { return result_->AsValue(column, out); }
    const ResultSet* result() const { return result_.get(); }
    ResultSet* result() { return result_.get(); }

private:
    std::string folder_;
    std::string sql_;
    std::vector<ColumnDeclaration> declared_;
    std::unique_ptr<ResultSet> result_;
};

}  // namespace zv::sql
