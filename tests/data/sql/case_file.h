// Plain-text statement cases, one file per subject under cases/:
//
//   query <name> [rowsort]       rows as `zaverovod-dbf sql` prints them
//   <statement, any number of lines>
//   ----
//   <header line>
//   <one line per row>
//   ====
//
//   error <name>                 the statement must fail
//   <statement>
//   ----
//   <text the error message must contain>
//   ====
//
// "rowsort" compares the rows sorted (for statements without ORDER BY,
// whose row order is the engine's choice). Lines starting with "#" between
// cases are comments.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zv::test {

struct SqlCase {
    std::string file;
    int line = 0;
    bool error = false;
    bool rowsort = false;
    std::string name;
    std::string sql;
    std::vector<std::string> expected;  // lines
};

inline std::vector<SqlCase> ReadSqlCases(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<SqlCase> out;
    std::string line;
    int n = 0;
    enum { kOutside, kSql, kExpected } state = kOutside;
    SqlCase c;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (state == kOutside) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string kind, opt;
            c = SqlCase();
            c.file = path;
            c.line = n;
            words >> kind >> c.name >> opt;
            c.error = kind == "error";
            c.rowsort = opt == "rowsort";
            state = kSql;
        } else if (state == kSql) {
            if (line == "----") state = kExpected;
            else c.sql += line + "\n";
        } else {
            if (line == "====") {
                out.push_back(c);
                state = kOutside;
            } else {
                c.expected.push_back(line);
            }
        }
    }
    return out;
}

}  // namespace zv::test
