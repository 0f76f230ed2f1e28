// Verifying and repairing index files with the maintenance tool, and
// building new ones by bulk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/cdx/cdx_file.h"
#include "data/cdx/cdx_tag.h"
#include "data/table/catalog.h"
#include "data/table/index_build.h"
#include "data/table/table.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"
#include "tools/dbf/sql_command.h"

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

// Every file of a folder, by name.
std::map<std::string, std::string> Folder(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out[e.path().filename().string()] = test::ReadFile(e.path());
    return out;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An index file of the suite whose tags are not those of its definition:
// a zeroed tag directory (its key count, two bytes at offset 1026, as a
// torn write or another tool leaves it), a tag with another key or FOR
// expression, a tag too many. Writers refuse with nothing written, naming
// the file; the verifier reports it; reading (the table component and SQL)
// goes on with the same results; "reindexar" writes the file anew, after
// which writers work and the verifier passes.
TEST_F(IndexToolTest, IndexFilesWhoseTagsDifferFromTheirDefinitionAreRefusedToWritersReportedAndWrittenAnew) {
    struct Case {
        const char* name;
        const char* table;
        const char* file;                // as IndexFilesFor() names it
        std::vector<TagToBuild> rebuilt;  // the file written with these tags; empty: directory zeroed
        const char* said;                 // what the message says of the difference
        const char* field;                // a field an append writes
        const char* value;
        const char* query;                // a statement that reads the table by that index's key
    } cases[] = {
        {"CODMOV directory zeroed", "MOVIM", "CODMOV.CDX", {}, "falta a tag CODMOV (chave \"CODIGO_MOV\"); o arquivo não tem nenhuma tag",
         "CODIGO_MOV", "99999", "SELECT CODIGO_MOV, NF FROM MOVIM WHERE CODIGO_MOV = '  5000'"},
        {"CODITEM directory zeroed", "ITEM", "CODITEM.CDX", {}, "falta a tag CODITEM", "CODITEM", "  999",
         "SELECT CODITEM, DESCRICAO FROM ITEM WHERE CODITEM = '  101'"},
        {"SICDSNSV directory zeroed", "SISERNSV", "SICDSNSV.CDX", {}, "falta a tag SICDSNSV", "NO_REG", "99",
         "SELECT NO_REG, CODIGO_NFP FROM SISERNSV WHERE NO_REG = 3"},
        {"CODITEM keyed on another expression", "ITEM", "CODITEM.CDX", {{"CODITEM", "UPPER(CODITEM)", ""}},
         "a tag CODITEM tem a chave \"UPPER(CODITEM)\" em vez de \"CODITEM\"", "CODITEM", "  999",
         "SELECT CODITEM, DESCRICAO FROM ITEM WHERE CODITEM = '  101'"},
        {"SICDSNSV with a FOR clause", "SISERNSV", "SICDSNSV.CDX", {{"SICDSNSV", "NO_REG", "TIPO_REG = 16"}},
         "a tag SICDSNSV tem a condição FOR \"TIPO_REG = 16\" em vez de nenhuma", "NO_REG", "99",
         "SELECT NO_REG, CODIGO_NFP FROM SISERNSV WHERE NO_REG = 3"},
        {"CODMOV with a tag too many", "MOVIM", "CODMOV.CDX", {{"CODMOV", "CODIGO_MOV", ""}, {"NF", "NF", ""}},
         "a tag NF (chave \"NF\") não faz parte deste índice", "CODIGO_MOV", "99999",
         "SELECT CODIGO_MOV, NF FROM MOVIM WHERE CODIGO_MOV = '  5000'"},
        {"CODMOV with a tag missing and another in its place", "MOVIM", "CODMOV.CDX", {{"OUTRA", "CODIGO_MOV", ""}},
         "falta a tag CODMOV (chave \"CODIGO_MOV\")", "CODIGO_MOV", "99999",
         "SELECT CODIGO_MOV, NF FROM MOVIM WHERE CODIGO_MOV = '  5000'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        dir.CopyAllFixtures();
        std::ostringstream lido_antes;
        ASSERT_TRUE(RunSqlCommand(dir.str(), c.query, lido_antes).ok());
        const std::filesystem::path cdx = dir.path() / (std::string(c.file, std::strlen(c.file) - 4) + ".cdx");
        if (c.rebuilt.empty()) {
            std::string bytes = test::ReadFile(cdx);
            ASSERT_GT(bytes.size(), 1028u);
            bytes[1026] = bytes[1027] = 0;
            test::WriteFile(cdx, bytes);
        } else {
            std::filesystem::remove(cdx);
            std::unique_ptr<DbfFile> dbf;
            ASSERT_TRUE(DbfFile::Open((dir.path() / (std::string(c.table) + ".dbf")).string(), &dbf).ok());
            Status s = CreateIndexFile(dbf.get(), cdx.string(), c.rebuilt);
            ASSERT_TRUE(s.ok()) << s.message();
        }
        const std::string differs = std::string(" não corresponde à sua definição: ") + c.said;

        // The verifier reports it, naming the file.
        std::ostringstream relatorio;
        Status s = VerifyIndexes(dir.str(), c.table, relatorio);
        EXPECT_FALSE(s.ok()) << relatorio.str();
        EXPECT_NE(Upper(relatorio.str()).find(c.file), std::string::npos) << relatorio.str();
        EXPECT_NE(relatorio.str().find(differs), std::string::npos) << relatorio.str();

        // Writers refuse before writing anything: the table component's
        // append, edit and delete, and the maintenance tool's batch.
        const auto antes = Folder(dir.path());
        {
            TableOptions o;
            o.index_files = IndexFilesFor(c.table);
            std::unique_ptr<Table> t;
            s = Table::Open(dir.str(), c.table, o, &t);
            ASSERT_TRUE(s.ok()) << s.message();
            s = t->Append();
            EXPECT_TRUE(s.IsCorruption()) << s.message();
            EXPECT_NE(Upper(s.message()).find(c.file), std::string::npos) << s.message();
            EXPECT_NE(s.message().find("não pode ser alterada"), std::string::npos) << s.message();
            EXPECT_NE(s.message().find(differs), std::string::npos) << s.message();
            ASSERT_TRUE(t->First().ok());
            ASSERT_FALSE(t->Eof());  // reading goes on
            EXPECT_TRUE(t->Edit().IsCorruption());
            EXPECT_TRUE(t->Delete().IsCorruption());
        }
        const std::filesystem::path lote = dir.path() / "lote.tsv";
        {
            std::ofstream out(lote, std::ios::binary);
            out << "append\t" << c.table << "\t\t" << c.field << "=" << c.value << "\n";
        }
        std::ostringstream log;
        s = ApplyBatch(dir.str(), lote.string(), log);
        EXPECT_TRUE(s.IsCorruption()) << s.message();
        EXPECT_NE(Upper(s.message()).find(c.file), std::string::npos) << s.message();
        std::filesystem::remove(lote);
        EXPECT_TRUE(Folder(dir.path()) == antes) << "a refused change wrote to the folder";

        // Reading by SQL gives what it gave before the damage.
        std::ostringstream lido;
        s = RunSqlCommand(dir.str(), c.query, lido);
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(lido.str(), lido_antes.str());

        // The repair writes the file anew from its definition.
        std::ostringstream reparo;
        s = ReindexCommand(dir.str(), c.table, reparo);
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_NE(reparo.str().find("com tags diferentes da sua definição; criado de novo"), std::string::npos)
            << reparo.str();
        std::ostringstream de_novo;
        s = VerifyIndexes(dir.str(), c.table, de_novo);
        EXPECT_TRUE(s.ok()) << de_novo.str();
        std::ostringstream log2;
        {
            std::ofstream out(lote, std::ios::binary);
            out << "append\t" << c.table << "\t\t" << c.field << "=" << c.value << "\n";
        }
        s = ApplyBatch(dir.str(), lote.string(), log2);
        EXPECT_TRUE(s.ok()) << s.message();
        std::ostringstream depois;
        s = VerifyIndexes(dir.str(), c.table, depois);
        EXPECT_TRUE(s.ok()) << depois.str();
    }
}

// The suite's files as other programs write them: expressions that differ
// only in letter case and blanks are the definition's.
TEST_F(IndexToolTest, ExpressionsDifferingOnlyInCaseAndBlanksMatchTheirDefinition) {
    std::filesystem::remove(dir_.path() / "SICODNSV.cdx");
    std::filesystem::remove(dir_.path() / "CLIENTES.cdx");
    {
        std::unique_ptr<DbfFile> dbf;
        ASSERT_TRUE(DbfFile::Open((dir_.path() / "SINFSERV.dbf").string(), &dbf).ok());
        ASSERT_TRUE(CreateIndexFile(dbf.get(), (dir_.path() / "SICODNSV.cdx").string(), {{"sicodnsv", "no_reg ", ""}}).ok());
        ASSERT_TRUE(DbfFile::Open((dir_.path() / "CLIENTES.dbf").string(), &dbf).ok());
        ASSERT_TRUE(CreateIndexFile(dbf.get(), (dir_.path() / "CLIENTES.cdx").string(),
                                    {{"CODIGO", "codigo_cli", ""},
                                     {"NOME", "upper( NOME_CLI )", ""},
                                     {"ATIVOS", "CODIGO_CLI", "status_cli<>\"I\""}})
                        .ok());
    }
    bool ok;
    std::string report = Verify("", &ok);
    EXPECT_TRUE(ok) << report;
    std::unique_ptr<Table> t;
    TableOptions o;
    o.index_files = IndexFilesFor("SINFSERV");
    ASSERT_TRUE(Table::Open(dir_.str(), "SINFSERV", o, &t).ok());
    ASSERT_TRUE(t->Append().ok());
    ASSERT_TRUE(t->SetText("NO_REG", "99").ok());
    Status s = t->Post();
    EXPECT_TRUE(s.ok()) << s.message();
    // A quoted text keeps its case: "i" is not the definition's "I".
    std::filesystem::remove(dir_.path() / "CLIENTES.cdx");
    {
        std::unique_ptr<DbfFile> dbf;
        ASSERT_TRUE(DbfFile::Open((dir_.path() / "CLIENTES.dbf").string(), &dbf).ok());
        ASSERT_TRUE(CreateIndexFile(dbf.get(), (dir_.path() / "CLIENTES.cdx").string(),
                                    {{"CODIGO", "CODIGO_CLI", ""},
                                     {"NOME", "UPPER(NOME_CLI)", ""},
                                     {"ATIVOS", "CODIGO_CLI", "STATUS_CLI <> \"i\""}})
                        .ok());
    }
    report = Verify("CLIENTES", &ok);
    EXPECT_FALSE(ok) << report;
    EXPECT_NE(report.find("a tag ATIVOS tem a condição FOR"), std::string::npos) << report;
}

}  // namespace
}  // namespace zv
