// In-memory copies: the RPS list (read only, filtered) and the service
// lines of SISERNSV (edited in memory, applied through the table component).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/sql/copy/mem_copy.h"
#include "data/sql/query.h"
#include "data/table/catalog.h"
#include "data/table/table.h"
#include "tests/testutil.h"
#include "tools/dbf/commands.h"

namespace zv::sql {
namespace {

// The statement casts NO_REG to varchar and builds TipoMov and CLIENTE by concatenating with +.
// Those computed columns get their types from DeclareColumn below.
const char* kRpsList =
    "SELECT ser.NFES,SER.NF_CAN,CAST(SER.NO_REG AS SQL_varchar) NO_REG, CODIGO_NF,DATA_NF,"
    "SER.SERIE_NFS SER_PRES,SERIE_NF,tm.codigo_tm+'-'+TM.DESC_TM TipoMov, "
    "CLI.CODIGO_CLI+'-'+CLI.NOME_CLI CLIENTE,VRTOTAL_NF,VR_DESC,SER.CODVEND, PG.NOME_CPG CondPag "
    "FROM SINFSERV SER LEFT JOIN CLIENTES CLI ON CLI.CODIGO_CLI = SER.CODCLI_NF "
    "LEFT JOIN TIPOMOV TM  ON  TM.CODIGO_TM = SER.NATOPER_NF "
    "LEFT JOIN SIESTCPG PG ON  PG.CODIGO_CPG = SER.COD_CPG";

// DeclareColumn gives a column name, type, width and, for numbers, decimals. FromResult copies the
// opened result into a read-only in-memory set.
TEST(MemCopyTest, StatementCopyFiltersAndIsReadOnly) {
    Query q(test::FixtureDir().string());
    q.SetSql(kRpsList);
    q.DeclareColumn({"NO_REG", SqlType::kText, 16});
    q.DeclareColumn({"TipoMov", SqlType::kText, 28});
    q.DeclareColumn({"CLIENTE", SqlType::kText, 56});
    q.DeclareColumn({"VRTOTAL_NF", SqlType::kNumber, 11, 2});
    ASSERT_TRUE(q.Open().ok());
    std::unique_ptr<MemCopy> cds;
    ASSERT_TRUE(MemCopy::FromResult(*q.result(), &cds).ok());
    EXPECT_EQ(cds->RecordCount(), 14u);  // 15 headers, NO_REG 12 deleted
    // The filter text has odd case and extra spaces, and it only takes effect once
    // SetFiltered(true) is called.
    ASSERT_TRUE(cds->SetFilter("nf_can <>  'S' ").ok());
    ASSERT_TRUE(cds->SetFiltered(true).ok());
    EXPECT_EQ(cds->RecordCount(), 13u);  // NO_REG 4 cancelled
    size_t seen = 0;
    for (cds->First(); !cds->Eof(); cds->Next()) {
        std::string can, noreg;
        ASSERT_TRUE(cds->GetText("NF_CAN", &can).ok());
        ASSERT_TRUE(cds->GetText("no_reg", &noreg).ok());
        EXPECT_NE(can, "S");
        EXPECT_NE(noreg, "4");
        ++seen;
    }
    EXPECT_EQ(seen, 13u);
    // While filtering is on, a new filter applies at once. NO_REG is compared as text ('8')
    // because it was declared kText.
    ASSERT_TRUE(cds->SetFilter("no_reg='8'").ok());
    cds->First();
    ASSERT_FALSE(cds->Eof());
    std::string cli, tm;
    double total = 0;
    Date date;
    ASSERT_TRUE(cds->GetText("CLIENTE", &cli).ok());
    ASSERT_TRUE(cds->GetText("TIPOMOV", &tm).ok());
    ASSERT_TRUE(cds->GetNumber("VRTOTAL_NF", &total).ok());
    ASSERT_TRUE(cds->GetDate("DATA_NF", &date).ok());
    EXPECT_EQ(cli, "  101-TRANSPORTES IRMÃOS D'ÁVILA LTDA");
    EXPECT_EQ(tm, "0101-REFORMA DE PNEUS");
    EXPECT_EQ(total, 8665.0);
    EXPECT_EQ(date.ToBr(), "10/03/2026");
    // A copy built from a statement refuses every change with NotSupported.
    EXPECT_TRUE(cds->Edit().IsNotSupported());
    EXPECT_TRUE(cds->Append().IsNotSupported());
    EXPECT_TRUE(cds->Delete().IsNotSupported());
    // An incomplete filter is rejected as InvalidArgument. Turning filtering off then restores all
    // 14 records.
    EXPECT_TRUE(cds->SetFilter("nf_can <> ").IsInvalidArgument());
    ASSERT_TRUE(cds->SetFiltered(false).ok());
    EXPECT_EQ(cds->RecordCount(), 14u);
}

// Each test works on its own temporary copy of the fixtures, so writes never reach the shared
// ones. The copy's key fields NO_REG, CODIGO_NFP and COMPL are what ApplyUpdates uses to find each
// row again.
class LineCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.CopyAllFixtures();
        ASSERT_TRUE(MemCopy::FromTable(dir_.str(), "SISERNSV", {"NO_REG", "CODIGO_NFP", "COMPL"}, &cds_).ok());
        // Here NO_REG stays numeric, so the filter compares with 3 rather than '3'.
        ASSERT_TRUE(cds_->SetFilter("no_reg=3").ok());
        ASSERT_TRUE(cds_->SetFiltered(true).ok());
    }
    // The rows of RPS `no_reg` as the SQL engine reads them from the files.
    std::string LinesOnDisk(int no_reg) {
        // Reads through the SQL engine, independent of the copy, ordered so the text compares
        // stably. Cells are joined with '|' and each row ends in '\n'.
        std::unique_ptr<ResultSet> rs;
        Status s = ExecuteSql(dir_.str(),
                              "SELECT CODIGO_NFP, QTDE, VALOR, COMPL FROM SISERNSV WHERE NO_REG = " +
                                  std::to_string(no_reg) + " ORDER BY CODIGO_NFP, COMPL",
                              {}, &rs);
        EXPECT_TRUE(s.ok()) << s.message();
        std::string out;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            for (size_t i = 0; i < rs->columns().size(); ++i)
                out += rs->TextOf(i, rs->CellAt(i)) + (i + 1 < rs->columns().size() ? "|" : "\n");
        }
        return out;
    }
    // Only the returned status matters; the written report is discarded.
    Status VerifySisernsv() {
        std::ostringstream out;
        return VerifyIndexes(dir_.str(), "SISERNSV", out);
    }
    test::TempDir dir_;
    std::unique_ptr<MemCopy> cds_;
};

TEST_F(LineCopyTest, EditInsertDeleteApplyThroughTheTable) {
    const std::string before = LinesOnDisk(3);
    ASSERT_EQ(cds_->RecordCount(), 4u);
    // Change the first line's quantity, remove the second, add one.
    cds_->First();
    std::string first_item;
    ASSERT_TRUE(cds_->GetText("CODIGO_NFP", &first_item).ok());
    // Three logged changes (one edit, one delete, one insert) leave RecordCount at 4 (4 - 1 + 1).
    ASSERT_TRUE(cds_->Edit().ok());
    ASSERT_TRUE(cds_->SetText("QTDE", "7").ok());
    ASSERT_TRUE(cds_->SetText("COMPL", "NOVO COMPLEMENTO Nº 1").ok());
    ASSERT_TRUE(cds_->Post().ok());
    cds_->Next();
    ASSERT_TRUE(cds_->Delete().ok());
    ASSERT_TRUE(cds_->Append().ok());
    ASSERT_TRUE(cds_->SetNumber("NO_REG", 3).ok());
    ASSERT_TRUE(cds_->SetNumber("TIPO_REG", 16).ok());
    ASSERT_TRUE(cds_->SetText("CODIGO_NFP", "    2").ok());
    // The comma decimal is accepted and reads back from disk as 1.5000.
    ASSERT_TRUE(cds_->SetText("QTDE", "1,5").ok());
    ASSERT_TRUE(cds_->SetNumber("VALOR", 25).ok());
    ASSERT_TRUE(cds_->Post().ok());
    EXPECT_EQ(cds_->ChangeCount(), 3u);
    EXPECT_EQ(cds_->RecordCount(), 4u);
    // All changes are held in memory until ApplyUpdates.
    EXPECT_EQ(LinesOnDisk(3), before);  // nothing written yet

    ApplyReport report;
    Status s = cds_->ApplyUpdates(&report);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(report.applied, 3u);
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(cds_->ChangeCount(), 0u);

    std::string after = LinesOnDisk(3);
    // QTDE reads back with four decimals (7.0000) because the field is N 10,4.
    EXPECT_NE(after.find(first_item + "|7.0000|"), std::string::npos) << after;
    EXPECT_NE(after.find("|NOVO COMPLEMENTO Nº 1\n"), std::string::npos) << after;
    EXPECT_NE(after.find("    2|1.5000|25.0000|"), std::string::npos) << after;
    size_t lines = std::count(after.begin(), after.end(), '\n');
    EXPECT_EQ(lines, 4u);
    // The index SICDSNSV was kept current: every key matches its record.
    Status v = VerifySisernsv();
    EXPECT_TRUE(v.ok()) << v.message();
}

TEST_F(LineCopyTest, DiscardForgetsEveryChange) {
    const std::string before = LinesOnDisk(3);
    cds_->First();
    // The record is edited and then deleted, so one row collects two changes before the discard.
    ASSERT_TRUE(cds_->Edit().ok());
    ASSERT_TRUE(cds_->SetNumber("QTDE", 99).ok());
    ASSERT_TRUE(cds_->Post().ok());
    ASSERT_TRUE(cds_->Delete().ok());
    ASSERT_TRUE(cds_->Append().ok());
    ASSERT_TRUE(cds_->SetNumber("NO_REG", 3).ok());
    ASSERT_TRUE(cds_->Post().ok());
    cds_->DiscardUpdates();
    EXPECT_EQ(cds_->ChangeCount(), 0u);
    EXPECT_EQ(cds_->RecordCount(), 4u);
    cds_->First();
    double q = 0;
    ASSERT_TRUE(cds_->GetNumber("QTDE", &q).ok());
    EXPECT_NE(q, 99);
    // With nothing pending, ApplyUpdates succeeds, accepts a null report and writes nothing.
    ASSERT_TRUE(cds_->ApplyUpdates(nullptr).ok());
    EXPECT_EQ(LinesOnDisk(3), before);
}

TEST_F(LineCopyTest, RefusedValuesNeverReachTheLog) {
    cds_->First();
    ASSERT_TRUE(cds_->Edit().ok());
    // Every refused value must leave the edit buffer and the change log unchanged. CODIGO_NFP
    // holds 5 characters, so 6 is too many. 1e12 does not fit N 10,4. COMPL refuses text it cannot
    // hold. An unknown field gives NotFound.
    EXPECT_TRUE(cds_->SetText("CODIGO_NFP", "123456").IsInvalidArgument());  // C 5
    EXPECT_TRUE(cds_->SetText("QTDE", "abc").IsInvalidArgument());
    EXPECT_TRUE(cds_->SetNumber("QTDE", 1e12).IsInvalidArgument());         // N 10,4
    EXPECT_TRUE(cds_->SetText("COMPL", "日本").IsInvalidArgument());
    EXPECT_TRUE(cds_->SetText("NAO_EXISTE", "x").IsNotFound());
    // Cancelling after only refused sets leaves no change behind.
    cds_->Cancel();
    EXPECT_EQ(cds_->ChangeCount(), 0u);
}

// A row another program removed (or whose key it changed) cannot be
// found: that change is reported with the reason and stays pending; the
// others are written.
TEST_F(LineCopyTest, FailedChangesAreReportedAndKept) {
    cds_->First();
    ASSERT_TRUE(cds_->Edit().ok());
    ASSERT_TRUE(cds_->SetNumber("QTDE", 11).ok());
    ASSERT_TRUE(cds_->Post().ok());
    std::string gone_item;
    // Captured after Post, so this is the first line's code as the copy holds it.
    ASSERT_TRUE(cds_->GetText("CODIGO_NFP", &gone_item).ok());
    cds_->Next();
    ASSERT_TRUE(cds_->Edit().ok());
    ASSERT_TRUE(cds_->SetNumber("QTDE", 12).ok());
    ASSERT_TRUE(cds_->Post().ok());

    {  // Another program changes the first line's key.
        std::unique_ptr<Table> t;
        TableOptions o;
        // Opening with the index files keeps the index current with the outside edit.
        o.index_files = IndexFilesFor("SISERNSV");
        ASSERT_TRUE(Table::Open(dir_.str(), "SISERNSV", o, &t).ok());
        bool found = false;
        ASSERT_TRUE(t->Locate("NO_REG", Value::Number(3), &found).ok());
        ASSERT_TRUE(found);
        ASSERT_TRUE(t->Edit().ok());
        // COMPL is one of the copy's key fields, so after this edit the copy's lookup of the first
        // line finds no row.
        ASSERT_TRUE(t->SetText("COMPL", "MUDADO POR OUTRO PROGRAMA").ok());
        ASSERT_TRUE(t->Post().ok());
    }
    ApplyReport report;
    Status s = cds_->ApplyUpdates(&report);
    // The overall status is NotFound, yet the other change is written: applied is 1 and one
    // kModify failure names the key values used for the lookup.
    EXPECT_TRUE(s.IsNotFound()) << s.message();
    EXPECT_EQ(report.applied, 1u);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].kind, ApplyFailure::Kind::kModify);
    EXPECT_NE(report.failures[0].key.find("NO_REG=3"), std::string::npos) << report.failures[0].key;
    EXPECT_NE(report.failures[0].key.find("CODIGO_NFP='" + gone_item + "'"), std::string::npos);
    EXPECT_NE(report.failures[0].status.message().find("não encontrado"), std::string::npos);
    EXPECT_EQ(cds_->ChangeCount(), 1u);  // the failed one stays pending
    // The second line's 12 reached disk; the first line's 11 did not.
    EXPECT_NE(LinesOnDisk(3).find("|12.0000|"), std::string::npos);
    EXPECT_EQ(LinesOnDisk(3).find("|11.0000|"), std::string::npos);
}

}  // namespace
}  // namespace zv::sql
