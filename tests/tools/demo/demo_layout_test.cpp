// The demo generator's files as files: field lists against the fixture
// company, header bytes, reproducibility, the folder it refuses, the hook
// after each table, the command line.
#include <filesystem>
#include <memory>

#include "data/dbf/dbf_file.h"
#include "tests/tools/demo/demo_test_util.h"
#include "tools/demo/cli.h"
#include "tools/demo/schemas.h"

namespace zv::test {
namespace {

namespace fs = std::filesystem;

// One 120-RPS company shared by the suite; TearDownTestSuite deletes it and resets the pointer.
class DemoLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        Status s = Generate(dir_->str(), 120, 3);
        ASSERT_TRUE(s.ok()) << s.message();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static TempDir* dir_;
};
TempDir* DemoLayoutTest::dir_ = nullptr;

TEST_F(DemoLayoutTest, EveryTableHasTheFixtureFieldsAndHeaderConventions) {
    // Every generated table is compared with the file of the same name in the fixture company,
    // ignoring the memo fields.
    for (const TableSchema* schema : DemoTables()) {
        SCOPED_TRACE(schema->name);
        const std::string path = dir_->str() + "/" + schema->name + ".dbf";
        std::unique_ptr<DbfFile> got, want;
        ASSERT_TRUE(DbfFile::OpenReadOnly(path, &got).ok());
        Status s = DbfFile::OpenReadOnly((FixtureDir() / (schema->name + ".dbf")).string(), &want);
        ASSERT_TRUE(s.ok()) << s.message();

        std::vector<DbfField> expected;
        for (const DbfField& f : want->fields())
            if (f.type != 'M') expected.push_back(f);  // no memo files are written
        ASSERT_EQ(got->fields().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(got->fields()[i].name, expected[i].name);
            EXPECT_EQ(got->fields()[i].type, expected[i].type) << expected[i].name;
            EXPECT_EQ(got->fields()[i].length, expected[i].length) << expected[i].name;
            EXPECT_EQ(got->fields()[i].decimals, expected[i].decimals) << expected[i].name;
        }

        const std::string bytes = ReadFile(path);
        ASSERT_GE(bytes.size(), 33u);
        // The first byte must be 0x03.
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x03);
        // Header date 2026-03-31 from the data, whatever day the test runs.
        EXPECT_EQ(bytes.substr(1, 3), std::string("\x7E\x03\x1F", 3));
        // 32 header bytes, 32 per field, then 2 more; the first of these two must be the 0x0D
        // terminator.
        EXPECT_EQ(got->header_length(), 32 + 32 * expected.size() + 2);
        EXPECT_EQ(bytes[got->header_length() - 2], '\x0D');
        // The file holds the header, every record and exactly one trailing byte, which must be
        // 0x1A.
        EXPECT_EQ(bytes.size(),
                  got->header_length() + uint64_t{got->record_count()} * got->record_length() + 1);
        EXPECT_EQ(bytes.back(), '\x1A');
    }
}

// The per-table enums index the schemas; one that drifted would write a
// value into the neighbouring field.
TEST(DemoSchemaTest, FieldEnumsNameTheirSchemaFields) {
    struct Case {
        const TableSchema* schema;
        int count, index;
        const char* name;
    };
    const Case cases[] = {
        {&kDadossis, dadossis::kFieldCount, dadossis::CFG_NFESV, "CFG_NFESV"},
        {&kSinfserv, sinfserv::kFieldCount, sinfserv::MOT_CAN, "MOT_CAN"},
        {&kSinfserv, sinfserv::kFieldCount, sinfserv::VR_REFORMA, "VR_REFORMA"},
        {&kSisernsv, sisernsv::kFieldCount, sisernsv::VR_TOTAL, "VR_TOTAL"},
        {&kSisernsv, sisernsv::kFieldCount, sisernsv::TRIBUTACAO, "TRIBUTACAO"},
        {&kMovim, movim::kFieldCount, movim::CUSTUNIT, "CUSTUNIT"},
        {&kSirbmov, sirbmov::kFieldCount, sirbmov::VALOR, "VALOR"},
        {&kSifatura, sifatura::kFieldCount, sifatura::VENCTO, "VENCTO"},
        {&kCobranca, cobranca::kFieldCount, cobranca::NOSSO_NUME, "NOSSO_NUME"},
        {&kItem, item::kFieldCount, item::ORIGEM, "ORIGEM"},
        {&kSigrupo, sigrupo::kFieldCount, sigrupo::DESC_GRU, "DESC_GRU"},
        {&kClientes, clientes::kFieldCount, clientes::INSEST_CLI, "INSEST_CLI"},
        {&kVendedor, vendedor::kFieldCount, vendedor::EMAIL, "EMAIL"},
        {&kSiestcpg, siestcpg::kFieldCount, siestcpg::DIA4_CPG, "DIA4_CPG"},
        {&kTipomov, tipomov::kFieldCount, tipomov::CST_IPI, "CST_IPI"},
        {&kSiesttra, siesttra::kFieldCount, siesttra::INSC_TRA, "INSC_TRA"},
    };
    for (const Case& c : cases) {
        // The enum's count must equal the schema's field count, and its index must name the
        // expected field.
        EXPECT_EQ(static_cast<size_t>(c.count), c.schema->fields.size()) << c.schema->name;
        EXPECT_EQ(c.schema->fields[c.index].name, c.name) << c.schema->name;
    }
}

// Reads every file in the folder into a map keyed by file name, so map equality compares the names
// and the contents of the files.
std::map<std::string, std::string> ReadFolder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = ReadFile(e.path());
    return files;
}

TEST(DemoReproducibilityTest, SameSeedSameBytesOtherSeedOtherData) {
    TempDir a, b, c;
    ASSERT_TRUE(Generate(a.str(), 300, 42).ok());
    ASSERT_TRUE(Generate(b.str(), 300, 42).ok());
    ASSERT_TRUE(Generate(c.str(), 300, 43).ok());
    auto fa = ReadFolder(a.path()), fb = ReadFolder(b.path()), fc = ReadFolder(c.path());
    // Exactly one file per schema is written, nothing more.
    ASSERT_EQ(fa.size(), DemoTables().size());
    // The same RPS count and seed must give byte-identical folders.
    EXPECT_TRUE(fa == fb);
    // A different seed must change the contents of these tables.
    for (const char* name : {"CLIENTES.dbf", "SINFSERV.dbf", "SISERNSV.dbf", "MOVIM.dbf"})
        EXPECT_NE(fa[name], fc[name]) << name;
}

TEST(DemoFolderTest, RefusesAFolderThatHoldsTables) {
    TempDir dir;
    // The table name differs from SINFSERV.dbf only in case and extension, and it must still block
    // generation.
    WriteFile(dir.path() / "Sinfserv.DBF", "not ours");
    Status s = Generate(dir.str(), 10, 1);
    EXPECT_TRUE(s.IsInvalidArgument()) << s.message();
    // The message names the offending file, and the folder is left with only that file, unchanged.
    EXPECT_NE(s.message().find("Sinfserv.DBF"), std::string::npos) << s.message();
    auto files = ReadFolder(dir.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files["Sinfserv.DBF"], "not ours");
}

TEST(DemoFolderTest, CreatesAMissingFolderAndAcceptsOneWithoutTables) {
    TempDir dir;
    const fs::path nested = dir.path() / "nova" / "EMPRESA";
    // Missing intermediate folders are created.
    ASSERT_TRUE(Generate(nested.string(), 5, 1).ok());
    EXPECT_TRUE(fs::exists(nested / "SINFSERV.dbf"));

    TempDir other;
    WriteFile(other.path() / "leia-me.txt", "x");
    // Files that are not tables do not stop generation.
    EXPECT_TRUE(Generate(other.str(), 5, 1).ok());
}

TEST(DemoFolderTest, RefusesAPathThatIsAFile) {
    TempDir dir;
    WriteFile(dir.path() / "arquivo", "x");
    // A path that is an existing file is rejected as an invalid argument.
    EXPECT_TRUE(Generate((dir.path() / "arquivo").string(), 5, 1).IsInvalidArgument());
}

// The hook runs after each table in DemoTables order; an error returned from it stops generation
// with that same status, and later tables are never written.
TEST(DemoHookTest, RunsAfterEachTableAndStopsOnItsFailure) {
    TempDir dir;
    DemoOptions o;
    o.folder = dir.str();
    o.rps = 20;
    std::vector<std::string> seen;
    o.after_table = [&](const TableSchema& schema, const std::string& path) {
        seen.push_back(schema.name);
        // The table is complete and closed: it opens and holds its rows.
        std::unique_ptr<DbfFile> f;
        // Opening the file inside the hook shows the table is complete when the hook runs.
        Status s = DbfFile::OpenReadOnly(path, &f);
        if (!s.ok()) return s;
        if (schema.name == "ITEM") return Status::IOError("falha simulada");
        return Status::OK();
    };
    DemoReport report;
    Status s = GenerateDemoCompany(o, &report);
    EXPECT_TRUE(s.IsIOError());
    EXPECT_EQ(s.message(), "falha simulada");
    // ITEM is the third table written, so generation stops there and CLIENTES, which comes later,
    // does not exist.
    EXPECT_EQ(seen, (std::vector<std::string>{"DADOSSIS", "SIGRUPO", "ITEM"}));
    EXPECT_FALSE(fs::exists(dir.path() / "CLIENTES.dbf"));

    TempDir all;
    o.folder = all.str();
    seen.clear();
    // With a hook that always succeeds, every table reaches it, in DemoTables order.
    o.after_table = [&](const TableSchema& schema, const std::string&) {
        seen.push_back(schema.name);
        return Status::OK();
    };
    ASSERT_TRUE(GenerateDemoCompany(o, &report).ok());
    std::vector<std::string> expected;
    for (const TableSchema* t : DemoTables()) expected.push_back(t->name);
    EXPECT_EQ(seen, expected);
}

TEST(DemoCliTest, ParsesOptionsAndRejectsBadOnes) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        uint64_t rps, seed;
        const char* folder;
        // Sizes default to 0, which these cases treat as unset.
        uint32_t customers = 0, items = 0;
        uint64_t history = 0;
    };
    // A folder alone gives 50 RPS and seed 1; options may come before or after the folder. The
    // cases accept 20 and reject 19 customers, and accept 30000 and reject 30001 items.
    const Case cases[] = {
        {{"/tmp/x"}, true, 50, 1, "/tmp/x"},
        {{"/tmp/x", "--rps", "2000", "--semente", "9"}, true, 2000, 9, "/tmp/x"},
        {{"--semente", "0", "--rps", "1", "D:\\EMPRESA"}, true, 1, 0, "D:\\EMPRESA"},
        {{}, false, 0, 0, ""},
        {{"--rps", "10"}, false, 0, 0, ""},
        {{"/tmp/x", "--rps"}, false, 0, 0, ""},
        {{"/tmp/x", "--rps", "0"}, false, 0, 0, ""},
        {{"/tmp/x", "--rps", "12x"}, false, 0, 0, ""},
        {{"/tmp/x", "--rps", "-5"}, false, 0, 0, ""},
        {{"/tmp/x", "--rps", "99999999"}, false, 0, 0, ""},
        {{"/tmp/x", "--linhas", "3"}, false, 0, 0, ""},
        {{"/tmp/x", "/tmp/y"}, false, 0, 0, ""},
        {{"/tmp/x", "--clientes", "50000", "--itens", "5000", "--historico", "400927"},
         true, 50, 1, "/tmp/x", 50000, 5000, 400927},
        {{"/tmp/x", "--clientes", "20", "--itens", "30000"}, true, 50, 1, "/tmp/x", 20, 30000, 0},
        {{"/tmp/x", "--clientes", "19"}, false, 0, 0, ""},
        {{"/tmp/x", "--clientes", "99001"}, false, 0, 0, ""},
        {{"/tmp/x", "--itens", "15"}, false, 0, 0, ""},
        {{"/tmp/x", "--itens", "30001"}, false, 0, 0, ""},
        {{"/tmp/x", "--historico", "0"}, false, 0, 0, ""},
        {{"/tmp/x", "--historico"}, false, 0, 0, ""},
        {{"/tmp/x", "--itens", "1e3"}, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        DemoOptions o;
        // Set to true first so that the parser has to clear it for ordinary arguments.
        bool help = true;
        Status s = ParseDemoArgs(c.args, &o, &help);
        EXPECT_FALSE(help);
        ASSERT_EQ(s.ok(), c.ok) << s.message();
        if (!c.ok) {
            EXPECT_TRUE(s.IsInvalidArgument());
            EXPECT_FALSE(s.message().empty());
            continue;
        }
        EXPECT_EQ(o.rps, c.rps);
        EXPECT_EQ(o.seed, c.seed);
        EXPECT_EQ(o.folder, c.folder);
        EXPECT_EQ(o.customers, c.customers);
        EXPECT_EQ(o.items, c.items);
        EXPECT_EQ(o.history_movements, c.history);
    }
    // Each help spelling succeeds on its own and sets help.
    for (const char* h : {"--help", "--ajuda", "-h"}) {
        DemoOptions o;
        bool help = false;
        EXPECT_TRUE(ParseDemoArgs({h}, &o, &help).ok());
        EXPECT_TRUE(help);
    }
}

}  // namespace
}  // namespace zv::test
