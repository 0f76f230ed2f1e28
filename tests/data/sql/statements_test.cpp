// Runs the statement cases of cases/*.test on the fixture company FIRMA1
// and compares the printed rows (see case_file.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/data/sql/case_file.h"
#include "tests/testutil.h"
#include "tools/dbf/sql_command.h"

namespace zv {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

class SqlCases : public ::testing::TestWithParam<std::string> {};

TEST_P(SqlCases, RowsMatch) {
    std::string folder = test::FixtureDir().string();
    auto cases = test::ReadSqlCases(GetParam());
    ASSERT_FALSE(cases.empty()) << GetParam();
    for (const test::SqlCase& c : cases) {
        SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + " " + c.name);
        std::ostringstream out;
        Status s = RunSqlCommand(folder, c.sql, out);
        if (c.error) {
            ASSERT_FALSE(s.ok()) << out.str();
            std::string want;
            for (const auto& l : c.expected) want += (want.empty() ? "" : "\n") + l;
            EXPECT_NE(s.message().find(want), std::string::npos) << s.message();
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.message();
        std::vector<std::string> got = Lines(out.str());
        std::vector<std::string> want = c.expected;
        if (c.rowsort && got.size() > 1) std::sort(got.begin() + 1, got.end());
        if (c.rowsort && want.size() > 1) std::sort(want.begin() + 1, want.end());
        ASSERT_EQ(got.size(), want.size()) << out.str();
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i;
    }
}

std::vector<std::string> CaseFiles() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(ZV_SQL_CASES_DIR))
        if (e.path().extension() == ".test") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

INSTANTIATE_TEST_SUITE_P(Files, SqlCases, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = std::filesystem::path(info.param).stem().string();
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace zv
