// Result interface, declared columns and the planner's use of indexes.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <functional>
#include <iostream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/platform/path.h"
#include "data/sql/query.h"
#include "data/sql/result/program_columns.h"
#include "data/table/catalog.h"
#include "data/table/table.h"
#include "tests/testutil.h"

namespace zv::sql {
namespace {

std::string Folder() { return test::FixtureDir().string(); }

TEST(QueryTest, NavigationAndTypedAccess) {
    Query q(Folder());
    q.SetSql("SELECT SER.no_reg numReg, SER.CODIGO_NF NO_REG, SER.DATA_NF, SER.VRTOTAL_NF, nf_can "
             "FROM SINFSERV SER WHERE SER.NO_REG IN (3, 4) ORDER BY numReg");
    ASSERT_TRUE(q.Open().ok());
    ASSERT_EQ(q.RecordCount(), 2u);
    q.First();
    std::string text;
    double number = 0;
    Date date;
    Value value;
    ASSERT_TRUE(q.AsText("no_reg", &text).ok());  // by alias, any case
    EXPECT_EQ(text, "000343");
    ASSERT_TRUE(q.AsFloat("NUMREG", &number).ok());
    EXPECT_EQ(number, 3);
    ASSERT_TRUE(q.AsFloat("NO_REG", &number).ok());  // a text of digits reads as a number
    EXPECT_EQ(number, 343);
    ASSERT_TRUE(q.AsDate("DATA_NF", &date).ok());
    EXPECT_EQ(date.ToBr(), "03/03/2026");
    ASSERT_TRUE(q.AsText("DATA_NF", &text).ok());
    EXPECT_EQ(text, "03/03/2026");
    ASSERT_TRUE(q.AsText("VRTOTAL_NF", &text).ok());
    EXPECT_EQ(text, "3565.00");
    ASSERT_TRUE(q.AsValue("VRTOTAL_NF", &value).ok());
    EXPECT_EQ(value.kind(), Value::Kind::kNumber);
    EXPECT_EQ(value.number(), 3565);
    ASSERT_TRUE(q.AsValue("nf_can", &value).ok());
    EXPECT_EQ(value.kind(), Value::Kind::kText);
    EXPECT_EQ(value.text(), "");
    EXPECT_TRUE(q.AsText("NAO_EXISTE", &text).IsNotFound());
    EXPECT_TRUE(q.AsDate("NO_REG", &date).IsInvalidArgument());
    q.Next();
    ASSERT_TRUE(q.AsText("nf_can", &text).ok());
    EXPECT_EQ(text, "S");
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.AsText("NO_REG", &text).IsInvalidArgument());
    q.Close();
    EXPECT_FALSE(q.active());
}

TEST(QueryTest, FailedOpenLeavesNoResult) {
    Query q(Folder());
    q.SetSql("SELECT * FROMM SINFSERV");
    Status s = q.Open();
    EXPECT_TRUE(s.IsInvalidArgument());
    EXPECT_EQ(s.message(), "Erro de sintaxe na posição 10: 'FROMM' inesperado");
    EXPECT_FALSE(q.active());
    Query missing("/nao/existe/pasta");
    missing.SetSql("SELECT * FROM SINFSERV");
    s = missing.Open();
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("SINFSERV"), std::string::npos) << s.message();
}

// The program declares some columns (types and widths the layouts rely
// on); undeclared ones take the type of their expression.
TEST(QueryTest, DeclaredColumnsKeepTypeAndWidth) {
    Query q(Folder());
    q.SetSql("SELECT CAST(SER.NO_REG AS SQL_varchar) NO_REG, SER.OBS + SER.OBS + SER.OBS faturas, "
             "SER.VRTOTAL_NF, SER.DATA_NF, CODIGO_NF FROM SINFSERV SER WHERE SER.NO_REG = 5");
    q.DeclareColumn({"NO_REG", SqlType::kText, 16});
    q.DeclareColumn({"FATURAS", SqlType::kText, 250});
    q.DeclareColumn({"VRTOTAL_NF", SqlType::kNumber, 11, 2});
    q.DeclareColumn({"DATA_NF", SqlType::kText, 10});
    q.DeclareColumn({"CODIGO_NF", SqlType::kNumber, 6, 0});
    ASSERT_TRUE(q.Open().ok());
    ASSERT_EQ(q.RecordCount(), 1u);
    const ResultSet* rs = q.result();
    const ResultColumn& fat = rs->columns()[size_t(rs->ColumnIndex("faturas"))];
    EXPECT_EQ(fat.type, SqlType::kText);
    EXPECT_EQ(fat.width, 250u);
    std::string text;
    ASSERT_TRUE(q.AsText("faturas", &text).ok());
    // OBS is C 100: three of them are 300 characters; the declared 250 cut.
    EXPECT_LE(text.size(), 260u);  // UTF-8 may take more bytes than characters
    EXPECT_EQ(rs->CellAt(size_t(rs->ColumnIndex("faturas"))).text.size(), 250u);
    ASSERT_TRUE(q.AsText("NO_REG", &text).ok());
    EXPECT_EQ(text, "5");
    ASSERT_TRUE(q.AsText("DATA_NF", &text).ok());
    EXPECT_EQ(text, "05/03/2026");
    double n = 0;
    ASSERT_TRUE(q.AsFloat("CODIGO_NF", &n).ok());
    EXPECT_EQ(n, 345);
    ASSERT_TRUE(q.AsText("CODIGO_NF", &text).ok());
    EXPECT_EQ(text, "345");
    Value v;
    ASSERT_TRUE(q.AsValue("CODIGO_NF", &v).ok());
    EXPECT_EQ(v.kind(), Value::Kind::kNumber);
}

// The program's own declarations: calculated columns start empty and take
// the caller's values cut to their width; selected columns keep the
// declared types.
TEST(QueryTest, ProgramColumnsAndCalculatedColumns) {
    Query q(Folder());
    q.SetSql("SELECT SER.no_reg numReg, SER.CODIGO_NF NO_REG, NSV.QTDE, "
             "(NSV.VRDESCONTO + NSV.VRDES_PRO) DESCONTO, SER.DATA_NF, "
             "iif(trim(CGC_CLI) <> '', CGC_CLI, CPF_CLI) CGC_CLI "
             "FROM SINFSERV SER INNER JOIN SISERNSV NSV ON NSV.NO_REG = SER.NO_REG "
             "INNER JOIN CLIENTES C ON C.CODIGO_CLI = SER.CODCLI_NF "
             "WHERE CAST(SER.NO_REG AS SQL_FLOAT) = cast( 2 as sql_FLOAT)");
    for (const ColumnDeclaration& d : LaserRpsColumns()) q.DeclareColumn(d);
    ASSERT_TRUE(q.Open().ok());
    ASSERT_EQ(q.RecordCount(), 2u);
    ResultSet* rs = q.result();
    ASSERT_GE(rs->ColumnIndex("faturas"), 0);
    EXPECT_GE(rs->ColumnIndex("NOME_CPG"), 0);  // declared, not selected: calculated
    std::string text;
    ASSERT_TRUE(q.AsText("faturas", &text).ok());
    EXPECT_EQ(text, "");
    std::string long_text;
    for (int i = 0; i < 30; ++i) long_text += "000342/1-" + std::to_string(i % 10);  // 300 characters
    ASSERT_TRUE(rs->SetValue("FATURAS", Value::Text(long_text + "ção")).ok());
    ASSERT_TRUE(q.AsText("faturas", &text).ok());
    EXPECT_EQ(text, long_text.substr(0, 250));
    ASSERT_TRUE(q.AsText("numReg", &text).ok());
    EXPECT_EQ(text, "2");
    ASSERT_TRUE(q.AsText("QTDE", &text).ok());  // no decimals declared: the field's
    EXPECT_NE(text.find('.'), std::string::npos);
    ASSERT_TRUE(q.AsText("DESCONTO", &text).ok());
    EXPECT_EQ(text.substr(text.find('.')), ".00");
    ASSERT_TRUE(q.AsText("CGC_CLI", &text).ok());
    EXPECT_EQ(text, "12345678909");  // customer    45 has only a CPF
    q.Next();
    ASSERT_TRUE(q.AsText("faturas", &text).ok());
    EXPECT_EQ(text, "");  // set per row
    EXPECT_TRUE(rs->SetValue("NAO_EXISTE", Value::Text("x")).IsNotFound());
    EXPECT_TRUE(rs->SetValue("faturas", Value::Text("日")).IsInvalidArgument());

    q.SetSql("SELECT CAST(SER.NO_REG AS SQL_varchar) NO_REG, DATA_NF, VRTOTAL_NF FROM SINFSERV SER "
             "WHERE CAST(no_reg as sql_integer )BETWEEN 8 and 8");
    q.ClearDeclarations();
    for (const ColumnDeclaration& d : RpsListColumns()) q.DeclareColumn(d);
    ASSERT_TRUE(q.Open().ok());
    ASSERT_EQ(q.RecordCount(), 1u);
    ASSERT_TRUE(q.AsText("NO_REG", &text).ok());
    EXPECT_EQ(text, "8");
    ASSERT_TRUE(q.AsText("VRTOTAL_NF", &text).ok());
    EXPECT_EQ(text, "8665.00");
    Date d;
    ASSERT_TRUE(q.AsDate("DATA_NF", &d).ok());
    EXPECT_EQ(d.ToBr(), "10/03/2026");
    EXPECT_EQ(ContinuousFormColumns().back().name, "OBSadd");
}

TEST(QueryTest, TextOfCharFieldsKeepsPaddingInsideExpressions) {
    std::unique_ptr<ResultSet> rs;
    ASSERT_TRUE(ExecuteSql(Folder(),
                           "SELECT C.CODIGO_CLI + ' - ' + C.NOME_CLI X, C.NOME_CLI + '|' Y "
                           "FROM CLIENTES C WHERE C.CODIGO_CLI = '  999'",
                           {}, &rs).ok());
    std::string x, y;
    ASSERT_TRUE(rs->AsText("X", &x).ok());
    ASSERT_TRUE(rs->AsText("Y", &y).ok());
    EXPECT_EQ(x, "  999 - CONSUMIDOR FINAL");
    EXPECT_EQ(y, "CONSUMIDOR FINAL" + std::string(50 - 16, ' ') + "|");
}

// How each statement reads its tables: by the tags whose key is the
// predicate or join key, hash joins otherwise; the driver of a single RPS
// is never read whole.
TEST(PlannerTest, IndexesForPredicatesAndJoinKeys) {
    struct Case { std::string sql; std::vector<std::string> plan; };
    const std::string laser =
        "SELECT SER.no_reg FROM SINFSERV SER "
        "INNER JOIN SISERNSV NSV ON NSV.NO_REG = SER.NO_REG "
        "INNER JOIN ITEM I ON I.CODITEM = NSV.CODIGO_NFP "
        "INNER JOIN CLIENTES C ON C.CODIGO_CLI = SER.CODCLI_NF "
        "INNER JOIN SIESTCPG CP ON CP.CODIGO_CPG = SER.COD_CPG "
        "WHERE 1 = 1 and nf_can <> 'S' AND ";
    for (const Case& c : {
             Case{laser + "CAST(SER.NO_REG AS SQL_FLOAT) = cast( 5 as sql_FLOAT)",
                  {"SINFSERV: índice SICODNSV", "SISERNSV: índice SICDSNSV", "ITEM: índice CODITEM",
                   "CLIENTES: índice CODIGO", "SIESTCPG: hash"}},
             Case{"SELECT NO_REG FROM SINFSERV SER WHERE CAST(SER.NO_REG AS SQL_FLOAT) between "
                  "cast( 1 as sql_FLOAT) and cast( 50 as sql_FLOAT)",
                  {"SINFSERV: índice SICODNSV"}},
             Case{"SELECT NO_REG FROM SINFSERV WHERE CAST(no_reg as sql_integer )BETWEEN 000001 and 999999",
                  {"SINFSERV: índice SICODNSV"}},
             Case{"SELECT NO_REG FROM SINFSERV WHERE NO_REG IN (1, 2)", {"SINFSERV: índice SICODNSV"}},
             Case{"SELECT NO_REG FROM SINFSERV WHERE CAST(NO_REG AS SQL_VARCHAR) = '1'",
                  {"SINFSERV: leitura completa"}},
             Case{"SELECT ser.no_reg FROM sinfserv ser INNER JOIN clientes c ON c.codigo_cli = ser.codcli_nf "
                  "INNER JOIN vendedor v ON v.codigo_ven = ser.codvend "
                  "WHERE ser.data_nf BETWEEN '01/03/2026' AND '31/03/2026'",
                  {"SINFSERV: leitura completa", "CLIENTES: índice CODIGO", "VENDEDOR: hash"}},
             Case{"SELECT NUM_DUP FROM COBRANCA INNER JOIN CLIENTES ON CODCLI_DUP=CAST(CODIGO_CLI as SQL_INTEGER)",
                  {"COBRANCA: leitura completa", "CLIENTES: hash"}},
             Case{"SELECT a.CODIGO_TM FROM TIPOMOV a INNER JOIN TIPOMOV b ON a.SOMA_FAT <> b.SOMA_FAT",
                  {"TIPOMOV: leitura completa", "TIPOMOV: laço"}},
             // Instalments: compound keys STR(NO_REG,10)+STR(TIPO_REG,2) and
             // the leading part of STR(NO_REG,10)+NUMFAT.
             Case{"select SER.NO_REG NO_REG, numero_doc, dt_venc, valor from sinfserv ser "
                  "inner join sirbmov rbm on ser.no_reg = rbm.no_reg and rbm.tipo_reg = 16 "
                  "where CAST(SER.NO_REG AS SQL_FLOAT) = 8",
                  {"SINFSERV: índice SICODNSV", "SIRBMOV: índice SIRBNUM"}},
             Case{"select SER.CODIGO_NF NO_REG, numfat numero_doc, vencto dt_venc, valor from sinfserv ser "
                  "inner join sifatura rbm on ser.no_reg = rbm.no_reg and rbm.tipo_reg = 16 "
                  "where CAST(SER.NO_REG AS SQL_FLOAT) = 8",
                  {"SINFSERV: índice SICODNSV", "SIFATURA: índice FATNUM (início da chave)"}},
         }) {
        std::vector<std::string> plan;
        Status s = ExplainSql(Folder(), c.sql, &plan);
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(plan, c.plan) << c.sql;
    }
}

std::vector<std::string> SortedRows(const std::string& folder, const std::string& sql) {
    std::unique_ptr<ResultSet> rs;
    Status s = ExecuteSql(folder, sql, {}, &rs);
    EXPECT_TRUE(s.ok()) << s.message() << "\n" << sql;
    std::vector<std::string> rows;
    if (!s.ok()) return rows;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string line;
        for (size_t i = 0; i < rs->columns().size(); ++i) line += rs->TextOf(i, rs->CellAt(i)) + "|";
        rows.push_back(line);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Reading through a tag gives exactly the rows a full read gives: the same
// statement with the key column wrapped (so no tag matches) is the oracle.
TEST(PlannerTest, IndexReadsEqualFullReads) {
    struct Case { const char* indexed; const char* scanned; size_t at_least; };
    for (const Case& c : {
             Case{"SELECT CODIGO_MOV, NF FROM MOVIM WHERE CODIGO_MOV BETWEEN '   10' AND '  400'",
                  "SELECT CODIGO_MOV, NF FROM MOVIM WHERE CODIGO_MOV + '' BETWEEN '   10' AND '  400'", 300},
             Case{"SELECT CODIGO_MOV FROM MOVIM WHERE CODIGO_MOV IN ('   245', '  5892', '  5891', '   245', '  5890', 'x')",
                  "SELECT CODIGO_MOV FROM MOVIM WHERE CODIGO_MOV + '' IN ('   245', '  5892', '  5891', '   245', '  5890', 'x')", 2},
             Case{"SELECT S.NO_REG, N.CODIGO_NFP, N.COMPL FROM SINFSERV S INNER JOIN SISERNSV N ON N.NO_REG = S.NO_REG",
                  "SELECT S.NO_REG, N.CODIGO_NFP, N.COMPL FROM SINFSERV S INNER JOIN SISERNSV N ON N.NO_REG + 0 = S.NO_REG", 70},
             Case{"SELECT M.CODIGO_MOV, S.CODIGO_NF FROM MOVIM M LEFT JOIN SINFSERV S ON S.NO_REG = M.NO_REG WHERE M.TIPO_REG = 16",
                  "SELECT M.CODIGO_MOV, S.CODIGO_NF FROM MOVIM M LEFT JOIN SINFSERV S ON S.NO_REG + 0 = M.NO_REG WHERE M.TIPO_REG = 16", 5000},
             Case{"SELECT F.NUMFAT, V.VALOR FROM SIFATURA F INNER JOIN SIFATURA V ON V.VENCTO = F.VENCTO",
                  "SELECT F.NUMFAT, V.VALOR FROM SIFATURA F INNER JOIN SIFATURA V ON V.VENCTO + 0 = F.VENCTO", 11},
             Case{"SELECT S.NO_REG, R.NUMERO_DOC, R.VALOR FROM SINFSERV S INNER JOIN SIRBMOV R ON S.NO_REG = R.NO_REG AND R.TIPO_REG = 16",
                  "SELECT S.NO_REG, R.NUMERO_DOC, R.VALOR FROM SINFSERV S INNER JOIN SIRBMOV R ON S.NO_REG = R.NO_REG + 0 AND R.TIPO_REG = 16", 14},
             Case{"SELECT S.NO_REG, R.NUMERO_DOC FROM SINFSERV S LEFT JOIN SIRBMOV R ON S.NO_REG = R.NO_REG AND R.TIPO_REG = 10",
                  "SELECT S.NO_REG, R.NUMERO_DOC FROM SINFSERV S LEFT JOIN SIRBMOV R ON S.NO_REG = R.NO_REG + 0 AND R.TIPO_REG = 10", 14},
             Case{"SELECT S.NO_REG, F.NUMFAT, F.TIPO_REG FROM SINFSERV S INNER JOIN SIFATURA F ON F.NO_REG = S.NO_REG",
                  "SELECT S.NO_REG, F.NUMFAT, F.TIPO_REG FROM SINFSERV S INNER JOIN SIFATURA F ON F.NO_REG + 0 = S.NO_REG", 11},
             Case{"SELECT M.NO_REG, F.NUMFAT FROM MOVIM M INNER JOIN SIFATURA F ON F.NO_REG = M.NO_REG AND F.TIPO_REG = M.TIPO_REG",
                  "SELECT M.NO_REG, F.NUMFAT FROM MOVIM M INNER JOIN SIFATURA F ON F.NO_REG + 0 = M.NO_REG AND F.TIPO_REG = M.TIPO_REG", 11},
             Case{"SELECT I.CODITEM, N.NO_REG FROM SISERNSV N INNER JOIN ITEM I ON I.CODITEM = N.CODIGO_NFP",
                  "SELECT I.CODITEM, N.NO_REG FROM SISERNSV N INNER JOIN ITEM I ON I.CODITEM = N.CODIGO_NFP + ''", 70},
         }) {
        std::vector<std::string> a = SortedRows(Folder(), c.indexed);
        std::vector<std::string> b = SortedRows(Folder(), c.scanned);
        EXPECT_GE(a.size(), c.at_least) << c.indexed;
        EXPECT_EQ(a, b) << c.indexed;
        std::vector<std::string> plan;
        ASSERT_TRUE(ExplainSql(Folder(), c.indexed, &plan).ok());
        std::string joined;
        for (const auto& p : plan) joined += p + ";";
        EXPECT_NE(joined.find("índice"), std::string::npos) << joined;
    }
}

// A tag with a FOR clause holds only some records: never used for a lookup.
TEST(PlannerTest, FilteredTagIsNotUsed) {
    std::unique_ptr<ResultSet> rs;
    ASSERT_TRUE(ExecuteSql(Folder(), "SELECT CODIGO_CLI FROM CLIENTES WHERE CODIGO_CLI = '  230'", {},
                           &rs).ok());
    EXPECT_EQ(rs->RowCount(), 1u);  // STATUS_CLI 'I': not in tag ATIVOS
}

TEST(QueryTest, ReadsTheFilesAsTheyAreAtOpen) {
    test::TempDir dir;
    dir.CopyAllFixtures();
    Query q(dir.str());
    q.SetSql("SELECT NO_REG FROM SINFSERV WHERE NO_REG = 5");
    ASSERT_TRUE(q.Open().ok());
    EXPECT_EQ(q.RecordCount(), 1u);
    // Another program deletes the record (the '*' flag at byte 0).
    std::string bytes = test::ReadFile(dir.path() / "SINFSERV.dbf");
    uint32_t header = uint8_t(bytes[8]) | (uint8_t(bytes[9]) << 8);
    uint32_t reclen = uint8_t(bytes[10]) | (uint8_t(bytes[11]) << 8);
    bytes[header + 4 * reclen] = '*';  // physical record 5 holds NO_REG 5
    test::WriteFile(dir.path() / "SINFSERV.dbf", bytes);
    EXPECT_EQ(q.RecordCount(), 1u);  // rows held until reopened
    ASSERT_TRUE(q.Open().ok());
    EXPECT_EQ(q.RecordCount(), 0u);
}

// Tables are found without regard to case, and a table file that appears
// in the folder after a statement ran is found by the next statement.
TEST(QueryTest, FindsTablesAddedToTheFolder) {
    test::TempDir dir;
    dir.CopyFixture("DADOSSIS.dbf");
    std::unique_ptr<ResultSet> rs;
    ASSERT_TRUE(ExecuteSql(dir.str(), "SELECT * FROM dadosSIS", {}, &rs).ok());
    Status s = ExecuteSql(dir.str(), "SELECT * FROM VENDEDOR", {}, &rs);
    EXPECT_NE(s.message().find("tabela 'VENDEDOR' não encontrada"), std::string::npos) << s.message();
    std::filesystem::copy_file(test::FixtureDir() / "VENDEDOR.dbf", dir.path() / "vendedor.DBF");
    s = ExecuteSql(dir.str(), "SELECT * FROM VENDEDOR", {}, &rs);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(rs->RowCount(), 3u);
}

// A table file that is there but cannot be read is not "não encontrada":
// the message names the table and its file and says why. Root reads files
// whatever their permission bits, so the permission case runs only for
// other users; the other cases fail for root as well. POSIX only: the
// damages are symbolic links and permission bits.
#ifndef _WIN32
TEST(QueryTest, TableThatCannotBeReadSaysWhy) {
    struct Caso {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
        const char* why;
        bool needs_non_root;
    };
    const Caso cases[] = {
        {"folder in the file's place",
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
         },
         "é uma pasta", false},
        {"link to itself",
         [](const std::filesystem::path& f) {
             std::filesystem::remove(f);
             std::filesystem::create_symlink(f.filename(), f);
         },
         "ligações simbólicas em ciclo", false},
        {"no read permission",
         [](const std::filesystem::path& f) { std::filesystem::permissions(f, std::filesystem::perms::none); },
         "permissão negada", true},
    };
    for (const Caso& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_non_root && geteuid() == 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": root reads files whatever their permissions\n";
            continue;
        }
        test::TempDir dir;
        dir.CopyAllFixtures();
        c.damage(dir.path() / "SINFSERV.dbf");
        std::unique_ptr<ResultSet> rs;
        Status s = ExecuteSql(dir.str(), "SELECT NO_REG FROM SINFSERV", {}, &rs);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.message().find("não encontrada"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find("tabela 'SINFSERV' não pode ser lida"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find((dir.path() / "SINFSERV.dbf").string()), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(c.why), std::string::npos) << s.message();
        // The table component says the same.
        std::unique_ptr<Table> t;
        s = Table::Open(dir.str(), "SINFSERV", TableOptions(), &t);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find("SINFSERV.dbf"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(c.why), std::string::npos) << s.message();
    }
}

#endif

// A field name damaged in a table's header: the statement that names the
// field is refused with the column, the table and its file.
TEST(QueryTest, MissingColumnNamesTheTableAndItsFile) {
    test::TempDir dir;
    dir.CopyAllFixtures();
    std::string bytes = test::ReadFile(dir.path() / "SINFSERV.dbf");
    size_t at = bytes.find(std::string("NO_REG\0", 7));
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, size_t(uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8));  // in the header
    bytes[at + 1] = 'X';  // NO_REG -> NX_REG
    test::WriteFile(dir.path() / "SINFSERV.dbf", bytes);

    const std::string file = JoinPath(dir.str(), "SINFSERV.dbf");
    const struct {
        const char* sql;
        const char* column;
        std::vector<std::string> tables;
    } cases[] = {
        {"SELECT NO_REG FROM SINFSERV", "coluna 'NO_REG' não encontrada em ", {"SINFSERV (" + file + ")"}},
        {"SELECT SER.NO_REG FROM SINFSERV SER", "coluna 'SER.NO_REG' não encontrada em ",
         {"SINFSERV (" + file + ")"}},
        {"SELECT S.CODIGO_NF FROM SINFSERV S JOIN SISERNSV N ON N.NO_REG = S.NO_REG",
         "coluna 'S.NO_REG' não encontrada em ", {"SINFSERV (" + file + ")"}},
        {"SELECT CODIGO_NF FROM SINFSERV S JOIN DADOSSIS D ON D.CIDADE = S.OBS WHERE NO_REG = 1",
         "coluna 'NO_REG' não encontrada em ",
         {"SINFSERV (" + file + ")", "DADOSSIS (" + JoinPath(dir.str(), "DADOSSIS.dbf") + ")"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        std::unique_ptr<ResultSet> rs;
        Status s = ExecuteSql(dir.str(), c.sql, {}, &rs);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find(c.column), std::string::npos) << s.message();
        for (const std::string& t : c.tables) EXPECT_NE(s.message().find(t), std::string::npos) << s.message();
    }
}

// A movement appended through the table component is found at once by a
// statement that seeks it through its tag (CODMOV) and by one that scans.
TEST(QueryTest, AppendedRecordIsSeenByIndexAndScan) {
    test::TempDir dir;
    dir.CopyAllFixtures();
    {
        std::unique_ptr<Table> t;
        TableOptions o;
        o.index_files = IndexFilesFor("MOVIM");
        ASSERT_TRUE(Table::Open(dir.str(), "MOVIM", o, &t).ok());
        ASSERT_TRUE(t->Append().ok());
        ASSERT_TRUE(t->SetText("CODIGO_MOV", "  5893").ok());
        ASSERT_TRUE(t->SetText("NF", "000999").ok());
        ASSERT_TRUE(t->SetText("CODITM_MOV", "   10").ok());
        ASSERT_TRUE(t->SetText("DATMOV", "20/03/2026").ok());
        ASSERT_TRUE(t->SetText("TIPOMOV", "0101").ok());
        ASSERT_TRUE(t->SetNumber("TIPO_REG", 16).ok());
        ASSERT_TRUE(t->Post().ok());
    }
    for (const char* sql : {"SELECT NF FROM MOVIM WHERE CODIGO_MOV = '  5893'",
                            "SELECT NF FROM MOVIM WHERE NF = '000999' AND TIPO_REG = 16",
                            "SELECT NF FROM MOVIM WHERE DATMOV = '20/03/2026'"}) {
        std::unique_ptr<ResultSet> rs;
        ASSERT_TRUE(ExecuteSql(dir.str(), sql, {}, &rs).ok()) << sql;
        ASSERT_EQ(rs->RowCount(), 1u) << sql;
        std::string nf;
        ASSERT_TRUE(rs->AsText("NF", &nf).ok());
        EXPECT_EQ(nf, "000999");
    }
    std::vector<std::string> plan;
    ASSERT_TRUE(ExplainSql(dir.str(), "SELECT NF FROM MOVIM WHERE CODIGO_MOV = '  5893'", &plan).ok());
    EXPECT_EQ(plan, std::vector<std::string>{"MOVIM: índice CODMOV"});
}

}  // namespace
}  // namespace zv::sql
