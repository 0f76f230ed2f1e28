#include "tools/dbf/sql_command.h"

#include <sstream>

#include "data/sql/query.h"
#include "tools/dbf/commands.h"

namespace zv {

Status RunSqlCommand(const std::string& folder, std::string_view sql, std::ostream& out) {
    std::unique_ptr<sql::ResultSet> rs;
    ZV_RETURN_IF_ERROR(sql::ExecuteSql(folder, sql, {}, &rs));
    std::ostringstream text;
    const auto& cols = rs->columns();
    for (size_t i = 0; i < cols.size(); ++i) text << (i ? "\t" : "") << EscapeTsv(cols[i].name);
    text << '\n';
    for (rs->First(); !rs->Eof(); rs->Next()) {
        for (size_t i = 0; i < cols.size(); ++i)
            text << (i ? "\t" : "") << EscapeTsv(rs->TextOf(i, rs->CellAt(i)));
        text << '\n';
    }
    out << text.str();
    return Status::OK();
}

}  // namespace zv
