// Verifying and repairing index files with the maintenance tool, and
// building new ones by bulk.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_tag.h"
#include "data/table/catalog.h"
#include "data/table/index_build.h"
#include "data/table/table.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"

namespace zv {
namespace {

TEST(IndexBuildTest, BulkBuiltTagsEqualTheTagsTheOtherEngineGrewByInserts) {
    test::TempDir dir;
    for (const IndexTagDef& d : StandardIndexTags()) {
        SCOPED_TRACE(d.tag);
        std::unique_ptr<DbfFile> dbf;
        ASSERT_TRUE(DbfFile::OpenReadOnly((test::FixtureDir() / (std::string(d.table) + ".dbf")).string(), &dbf).ok());
        std::string built = (dir.path() / (std::string(d.tag) + ".cdx")).string();
        Status s = CreateIndexFile(dbf.get(), built, {{d.tag, d.key, d.for_clause}});
        ASSERT_TRUE(s.ok()) << s.message();
        std::string fixture_file = d.structural ? std::string(d.table) + ".cdx"
                                                : std::string(d.tag) + ".cdx";
        std::unique_ptr<CdxFile> ours, theirs;
        ASSERT_TRUE(CdxFile::Open(built, &ours).ok());
        ASSERT_TRUE(CdxFile::Open((test::FixtureDir() / fixture_file).string(), &theirs).ok());
        std::vector<CdxTagInfo> a, b;
        ASSERT_TRUE(ours->ListTags(&a).ok());
        ASSERT_TRUE(theirs->ListTags(&b).ok());
        const CdxTagInfo* want = nullptr;
        for (const CdxTagInfo& i : b)
            if (i.name == d.tag) want = &i;
        ASSERT_NE(want, nullptr);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].key_length, want->key_length);
        EXPECT_EQ(a[0].key_expr, want->key_expr);
        EXPECT_EQ(a[0].for_expr, want->for_expr);
        std::unique_ptr<Expression> key;
        ASSERT_TRUE(Expression::Compile(d.key, dbf->fields(), &key).ok());
        CdxKeyKind kind =
            key->type() == ExprType::kText ? CdxKeyKind::kCharacter : CdxKeyKind::kBinary;
        std::unique_ptr<CdxTag> ta, tb;
        ASSERT_TRUE(ours->GetTag(d.tag, kind, &ta).ok());
        ASSERT_TRUE(theirs->GetTag(d.tag, kind, &tb).ok());
        std::vector<CdxEntry> ea, eb;
        ASSERT_TRUE(ta->Entries(&ea).ok());
        ASSERT_TRUE(tb->Entries(&eb).ok());
        EXPECT_EQ(ea, eb);
        EXPECT_TRUE(ta->Verify().ok());
    }
}

class IndexToolTest : public ::testing::Test {
protected:
    void SetUp() override { dir_.CopyAllFixtures(); }
    std::string Verify(const std::string& table, bool* ok) {
        std::ostringstream out;
        Status s = VerifyIndexes(dir_.str(), table, out);
        *ok = s.ok();
        return out.str() + s.message();
    }
    test::TempDir dir_;
};

TEST_F(IndexToolTest, AStaleKeyIsReportedAndTheRebuildRepairsIt) {
    // Change a key field behind the indexes' back, as a careless program
    // would.
    {
        std::unique_ptr<DbfFile> dbf;
        ASSERT_TRUE(DbfFile::Open((dir_.path() / "SINFSERV.dbf").string(), &dbf).ok());
        std::vector<char> rec(dbf->record_length());
        ASSERT_TRUE(dbf->ReadRecord(1, rec.data()).ok());
        std::memcpy(rec.data() + dbf->fields()[0].offset, "       777", 10);
        ASSERT_TRUE(dbf->LockRecord(1, 100).ok());
        ASSERT_TRUE(dbf->WriteRecord(1, rec.data()).ok());
        dbf->UnlockRecord(1);
    }
    bool ok;
    std::string report = Verify("SINFSERV", &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(report.find("SICODNSV"), std::string::npos) << report;
    EXPECT_NE(report.find("registro 1"), std::string::npos) << report;

    std::ostringstream out;
    Status s = ReindexCommand(dir_.str(), "SINFSERV", out);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_NE(out.str().find("reconstruído"), std::string::npos);
    report = Verify("", &ok);
    EXPECT_TRUE(ok) << report;
}

TEST_F(IndexToolTest, DamagedIndexFilesAreReportedAndWrittenAnew) {
    struct Case {
        const char* file;
        const char* table;
        size_t keep;  // bytes kept by the truncation
    } cases[] = {
        {"SIMOVITM.cdx", "MOVIM", 700},      // header only: tag list unreadable
        {"CLIENTES.cdx", "CLIENTES", 2000},  // structural file cut inside a tag
        {"SIMOVCLI.cdx", "MOVIM", 20000},    // cut inside the tree
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes = test::ReadFile(dir_.path() / c.file);
        bytes.resize(c.keep);
        test::WriteFile(dir_.path() / c.file, bytes);
        bool ok;
        std::string report = Verify(c.table, &ok);
        EXPECT_FALSE(ok) << report;
        std::ostringstream out;
        Status s = ReindexCommand(dir_.str(), c.table, out);
        ASSERT_TRUE(s.ok()) << s.message();
        report = Verify(c.table, &ok);
        EXPECT_TRUE(ok) << report;
    }
}

}  // namespace
}  // namespace zv
