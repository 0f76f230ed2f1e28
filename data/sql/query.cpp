#include "data/sql/query.h"

#include <new>

#include "data/sql/binder/binder.h"
#include "data/sql/executor/executor.h"
#include "data/sql/parser/parser.h"
#include "data/sql/planner/planner.h"
#include "data/sql/sql_error.h"

namespace zv::sql {

Status ExecuteSql(const std::string& folder, std::string_view sql,
                  const std::vector<ColumnDeclaration>& declared, std::unique_ptr<ResultSet>* out) {
    try {
        SelectStatement parsed = ParseSelect(sql);
        BoundStatement bound = Bind(parsed, folder);
        Plan plan = MakePlan(&bound);
        *out = Execute(&bound, &plan, declared);
        return Status::OK();
    } catch (const SqlError& e) {
        return e.status;
    } catch (const std::bad_alloc&) {
        return Status::IOError("Memória insuficiente para executar a instrução SQL");
    }
}

Status ExplainSql(const std::string& folder, std::string_view sql, std::vector<std::string>* out) {
    try {
        SelectStatement parsed = ParseSelect(sql);
        BoundStatement bound = Bind(parsed, folder);
        Plan plan = MakePlan(&bound);
        *out = plan.explain;
        return Status::OK();
    } catch (const SqlError& e) {
        return e.status;
    }
}

Status Query::Open() {
    Close();
    std::unique_ptr<ResultSet> rs;
    ZV_RETURN_IF_ERROR(ExecuteSql(folder_, sql_, declared_, &rs));
    result_ = std::move(rs);
    return Status::OK();
}

}  // namespace zv::sql
