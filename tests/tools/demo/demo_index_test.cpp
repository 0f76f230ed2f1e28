// A demo company with its index files: every tag verifies against the
// tables, and the structural ones are flagged in their tables' headers.
#include <gtest/gtest.h>

#include <sstream>

#include "data/dbf/dbf_file.h"
#include "data/table/index_build.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"
#include "tools/demo/demo_company.h"

namespace zv {
namespace {

// Generates a 300-RPS company whose after_table hook builds the standard indexes of each table as
// soon as it is written, then verifies every index in the folder. The verification report goes to
// out and is searched for the expected tag count of each indexed table.
TEST(DemoIndexTest, EveryIndexOfTheDemoCompanyVerifies) {
    test::TempDir dir;
    DemoOptions options;
    options.folder = (dir.path() / "firma").string();
    options.rps = 300;
    options.after_table = [](const TableSchema& schema, const std::string& path) {
        return BuildStandardIndexes(path, schema.name);
    };
    DemoReport report;
    Status s = GenerateDemoCompany(options, &report);
    ASSERT_TRUE(s.ok()) << s.message();
    std::ostringstream out;
    s = VerifyIndexes(options.folder, "", out);
    EXPECT_TRUE(s.ok()) << s.message() << "\n" << out.str();
    for (const char* expect : {"MOVIM.dbf: 5 tag(s)", "SIRBMOV.dbf: 5 tag(s)", "ITEM.dbf: 3 tag(s)",
                               "CLIENTES.dbf: 3 tag(s)", "SIFATURA.dbf: 2 tag(s)",
                               "COBRANCA.dbf: 1 tag(s)", "SINFSERV.dbf: 1 tag(s)",
                               "SISERNSV.dbf: 1 tag(s)"})
        EXPECT_NE(out.str().find(expect), std::string::npos) << expect << "\n" << out.str();
    // CLIENTES must flag a structural CDX in its DBF header while MOVIM must not, although both
    // tables have tags.
    std::unique_ptr<DbfFile> dbf;
    ASSERT_TRUE(DbfFile::OpenReadOnly(options.folder + "/CLIENTES.dbf", &dbf).ok());
    EXPECT_TRUE(dbf->has_structural_cdx());
    ASSERT_TRUE(DbfFile::OpenReadOnly(options.folder + "/MOVIM.dbf", &dbf).ok());
    EXPECT_FALSE(dbf->has_structural_cdx());
}

}  // namespace
}  // namespace zv
