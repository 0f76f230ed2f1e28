// The search dialog's own statements for tags the fixture company does not
// have (SINF, SINFENT2, SIPVENDA): run on a folder with those tables made
// here, beside FIRMA1's CLIENTES, TIPOMOV and VENDEDOR.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/dbf/dbf_file.h"
#include "data/platform/path.h"
#include "data/table/table.h"
#include "tests/testutil.h"
#include "tools/dbf/sql_command.h"

namespace zv {
namespace {

using Fields = std::vector<DbfFieldSpec>;
using Record = std::map<std::string, std::string>;

// Creates an empty .dbf and closes it before reopening it as a Table with default options, so no
// index files are opened. Values are set as text (day/month/year dates, dot decimals); std::map
// sets the fields in name order, which does not matter here. Deleted numbers count 1-based after
// all appends: {4} removes the fourth record, 000013.
void MakeTable(const test::TempDir& dir, const std::string& name, const Fields& fields,
               const std::vector<Record>& records, const std::vector<int>& deleted = {}) {
    std::unique_ptr<DbfFile> dbf;
    ASSERT_TRUE(DbfFile::Create(JoinPath(dir.str(), name + ".dbf"), 0x03, fields, false, &dbf).ok());
    dbf.reset();
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(dir.str(), name, TableOptions(), &t).ok());
    for (const Record& r : records) {
        ASSERT_TRUE(t->Append().ok());
        for (const auto& [field, value] : r) ASSERT_TRUE(t->SetText(field, value).ok()) << field;
        ASSERT_TRUE(t->Post().ok());
    }
    for (int recno : deleted) {
        ASSERT_TRUE(t->Go(static_cast<uint32_t>(recno)).ok());
        ASSERT_TRUE(t->Delete().ok());
    }
}

class SearchPresetsTest : public ::testing::Test {
protected:
    // CLIENTES is copied with its .cdx and .fpt; TIPOMOV and VENDEDOR only as .dbf.
    void SetUp() override {
        for (const char* f : {"CLIENTES.dbf", "CLIENTES.cdx", "CLIENTES.fpt", "TIPOMOV.dbf", "VENDEDOR.dbf"})
            dir_.CopyFixture(f);
        // Covers one record per case: 000010 is a customer sale, and 000011 has CODFISCAL 1102
        // with supplier 301, so it takes the supplier branch. 000012's customer 777 matches
        // nothing, 000013 is deleted, and 000014's nature 9999 has no TIPOMOV row.
        MakeTable(dir_, "SINF",
                  {{"CODIGO_NF", 'C', 6}, {"SERIE_NF", 'C', 3}, {"DATA_NF", 'D', 8}, {"DT_SAI", 'D', 8},
                   {"HORA", 'C', 5}, {"CODFISCAL", 'C', 5}, {"CODVEND1", 'C', 5}, {"CODTRANS", 'C', 5},
                   {"NATOPER_NF", 'C', 4}, {"VRTOTAL_NF", 'N', 11, 2}, {"BASECAL_NF", 'N', 10, 2},
                   {"FRETE", 'N', 10, 2}, {"PLACA_UF", 'C', 2}, {"NF_CAN", 'C', 1}, {"CODCLI_NF", 'C', 5},
                   {"PLACA_NF", 'C', 8}},
                  {{{"CODIGO_NF", "000010"}, {"SERIE_NF", "1"}, {"DATA_NF", "02/03/2026"}, {"CODFISCAL", "5102"},
                    {"CODVEND1", "00001"}, {"NATOPER_NF", "0101"}, {"VRTOTAL_NF", "100.5"}, {"CODCLI_NF", "  100"}},
                   {{"CODIGO_NF", "000011"}, {"SERIE_NF", "1"}, {"DATA_NF", "03/03/2026"}, {"CODFISCAL", "1102"},
                    {"CODVEND1", "00009"}, {"NATOPER_NF", "5933"}, {"VRTOTAL_NF", "20"}, {"CODCLI_NF", "  301"},
                    {"NF_CAN", "S"}},
                   {{"CODIGO_NF", "000012"}, {"SERIE_NF", "2"}, {"DATA_NF", "04/03/2026"}, {"CODFISCAL", "6102"},
                    {"NATOPER_NF", "0101"}, {"VRTOTAL_NF", "7"}, {"CODCLI_NF", "  777"}},
                   {{"CODIGO_NF", "000013"}, {"SERIE_NF", "1"}, {"CODFISCAL", "5102"}, {"NATOPER_NF", "0101"},
                    {"CODCLI_NF", "  100"}},
                   {{"CODIGO_NF", "000014"}, {"SERIE_NF", "1"}, {"CODFISCAL", "5102"}, {"NATOPER_NF", "9999"},
                    {"CODCLI_NF", "  100"}}},
                  {4});
        MakeTable(dir_, "FORNECED",
                  {{"CODIGO_FOR", 'C', 5}, {"NOME_FOR", 'C', 40}, {"CIDADE_FOR", 'C', 26}, {"ESTADO_FOR", 'C', 2}},
                  {{{"CODIGO_FOR", "  301"}, {"NOME_FOR", "BORRACHAS D'OESTE"}, {"CIDADE_FOR", "BETIM"},
                    {"ESTADO_FOR", "MG"}}});
        // Two rows share CODIGO_NF 000010 but differ in series. Joining on both columns keeps only
        // the series 1 row, so 000010 appears once.
        MakeTable(dir_, "SINFEREG",
                  {{"CODIGO_NF", 'C', 6}, {"SERIE_NF", 'C', 3}, {"CHAVE", 'C', 44}, {"MENSAGEM", 'C', 60}},
                  {{{"CODIGO_NF", "000010"}, {"SERIE_NF", "1"}, {"CHAVE", "3126"}, {"MENSAGEM", "AUTORIZADA"}},
                   {{"CODIGO_NF", "000010"}, {"SERIE_NF", "2"}, {"CHAVE", "9999"}, {"MENSAGEM", "OUTRA SÉRIE"}}});
        // 000020 has a zero total, which the where variant filters out. 000021's supplier 999 is
        // absent and its entry date empty, so those cells come back blank.
        MakeTable(dir_, "SINFENT2",
                  {{"CODIGO_NF", 'C', 6}, {"NUMERO_NF", 'C', 9}, {"MODELO_ENT", 'C', 2}, {"SERIE_NF", 'C', 3},
                   {"DATA_NF", 'D', 8}, {"DT_ENT_NF", 'D', 8}, {"VRTOT_NF", 'N', 11, 2}, {"COD_FOR_NF", 'C', 5},
                   {"TP_MOV_NF", 'C', 4}},
                  {{{"CODIGO_NF", "000020"}, {"NUMERO_NF", "4455"}, {"MODELO_ENT", "55"}, {"SERIE_NF", "1"},
                    {"DATA_NF", "01/03/2026"}, {"DT_ENT_NF", "05/03/2026"}, {"VRTOT_NF", "0"},
                    {"COD_FOR_NF", "  301"}, {"TP_MOV_NF", "0101"}},
                   {{"CODIGO_NF", "000021"}, {"NUMERO_NF", "4456"}, {"MODELO_ENT", "57"}, {"SERIE_NF", "1"},
                    {"DATA_NF", "02/03/2026"}, {"VRTOT_NF", "300"}, {"COD_FOR_NF", "  999"}, {"TP_MOV_NF", "5933"}}});
        // 000002 is cancelled (DAV_CAN 'S') and is removed only by the caller's filter, since its
        // customer and movement both exist.
        MakeTable(dir_, "SIPVENDA",
                  {{"COD_TM_PVE", 'C', 4}, {"VRTOT_PVE", 'N', 11, 2}, {"VRDES_PVE", 'N', 10, 2},
                   {"CDCLI_PVE", 'C', 5}, {"CODIGO_PVE", 'C', 6}, {"DATA_PVE", 'D', 8}, {"DAV_CAN", 'C', 1}},
                  {{{"COD_TM_PVE", "0101"}, {"VRTOT_PVE", "150"}, {"VRDES_PVE", "10.25"}, {"CDCLI_PVE", "   45"},
                    {"CODIGO_PVE", "000001"}, {"DATA_PVE", "10/03/2026"}},
                   {{"COD_TM_PVE", "5933"}, {"VRTOT_PVE", "80"}, {"VRDES_PVE", "0"}, {"CDCLI_PVE", "  100"},
                    {"CODIGO_PVE", "000002"}, {"DATA_PVE", "11/03/2026"}, {"DAV_CAN", "S"}}});
    }

    // Output is tab-separated with a header row. A failing status is reported, but whatever was
    // written is still returned.
    std::string Run(const std::string& sql) {
        std::ostringstream out;
        Status s = RunSqlCommand(dir_.str(), sql, out);
        EXPECT_TRUE(s.ok()) << s.message();
        return out.str();
    }

    test::TempDir dir_;
};

// 000010: first digit 5, so the customer columns are used. 000011: digit 1, so the name comes from
// FORNECED while CODIGO_CLI stays blank. Numbers print with the field's decimals (100.5 → 100.50),
// and an empty number prints as 0.00. Headers keep the alias case as written (nome_cli) and drop
// the table prefix (S.CODIGO_NF → CODIGO_NF).
TEST_F(SearchPresetsTest, Sinf) {
    // Customer or supplier by the first digit of CODFISCAL; the carrier and
    // register joins leave NULL (blank) where nothing matches; the deleted
    // record and the one whose nature is unknown (inner join) are absent.
    EXPECT_EQ(Run("SELECT S.CODIGO_NF,S.SERIE_NF,DATA_NF,DT_SAI,HORA,CODFISCAL,\n"
                  "CODVEND1,CODTRANS,NATOPER_NF,VRTOTAL_NF,BASECAL_NF,s.FRETE,PLACA_UF,NF_CAN,\n"
                  "CODIGO_CLI,iif(SUBSTRING(CODFISCAL,1,1) IN ('5','6','7'),NOME_CLI,nome_for)nome_cli,\n"
                  "iif(SUBSTRING(CODFISCAL,1,1) IN ('5','6','7'),CIDADE_CLI,cidade_for) cidade_cli,\n"
                  "iif(SUBSTRING(CODFISCAL,1,1) IN ('5','6','7'),ESTADO_CLI,estado_for) estado_cli,\n"
                  "NF_CAN ,PLACA_nf, DESC_TM,NOME_VEN,G.CHAVE,G.MENSAGEM\n"
                  "FROM SINF s\n"
                  "left JOIN CLIENTES ON CODIGO_CLI=CODCLI_NF\n"
                  "left JOIN FORNECED ON CODIGO_FOR=CODCLI_NF\n"
                  "INNER JOIN TIPOMOV T ON T.CODIGO_TM=NATOPER_NF\n"
                  "LEFT  JOIN VENDEDOR V ON V.CODIGO_VEN=CODVEND1\n"
                  "LEFT  JOIN SINFEREG G ON G.CODIGO_NF=S.CODIGO_NF AND S.SERIE_NF=G.SERIE_NF\n"
                  "/*order by data_nf MUITO PESADO */\n"
                  "ORDER BY S.CODIGO_NF"),
              "CODIGO_NF\tSERIE_NF\tDATA_NF\tDT_SAI\tHORA\tCODFISCAL\tCODVEND1\tCODTRANS\tNATOPER_NF\t"
              "VRTOTAL_NF\tBASECAL_NF\tFRETE\tPLACA_UF\tNF_CAN\tCODIGO_CLI\tnome_cli\tcidade_cli\testado_cli\t"
              "NF_CAN\tPLACA_nf\tDESC_TM\tNOME_VEN\tCHAVE\tMENSAGEM\n"
              "000010\t1\t02/03/2026\t\t\t5102\t00001\t\t0101\t100.50\t0.00\t0.00\t\t\t  100\t"
              "TRANSPORTADORA SÃO JOÃO LTDA\tBELO HORIZONTE\tMG\t\t\tREFORMA DE PNEUS\tCARLOS ALBERTO MENDES\t"
              "3126\tAUTORIZADA\n"
              "000011\t1\t03/03/2026\t\t\t1102\t00009\t\t5933\t20.00\t0.00\t0.00\t\tS\t\t"
              "BORRACHAS D'OESTE\tBETIM\tMG\tS\t\tPRESTAÇÃO DE SERVIÇO ISS\t\t\t\n"
              "000012\t2\t04/03/2026\t\t\t6102\t\t\t0101\t7.00\t0.00\t0.00\t\t\t\t\t\t\t\t\tREFORMA DE PNEUS\t\t\t\n");
}

// The base text ends in a newline, so either ORDER BY or a where clause can be appended. Column
// names match regardless of case (vrtot_NF).
TEST_F(SearchPresetsTest, Sinfent2WithTheZeroTotalFilter) {
    const std::string sql =
        "SELECT S.CODIGO_NF,NUMERO_NF,MODELO_ENT,S.SERIE_NF,DATA_NF,DT_ENT_NF,\n"
        "VRTOT_NF,CODIGO_FOR,nome_for, cidade_for , estado_for, CODIGO_TM, DESC_TM\n"
        "FROM SINFENT2 s\n"
        "left JOIN FORNECED ON CODIGO_FOR=COD_FOR_NF\n"
        "INNER JOIN TIPOMOV T ON T.CODIGO_TM=TP_MOV_NF\n";
    const std::string header =
        "CODIGO_NF\tNUMERO_NF\tMODELO_ENT\tSERIE_NF\tDATA_NF\tDT_ENT_NF\tVRTOT_NF\tCODIGO_FOR\tnome_for\t"
        "cidade_for\testado_for\tCODIGO_TM\tDESC_TM\n";
    const std::string first =
        "000020\t4455\t55\t1\t01/03/2026\t05/03/2026\t0.00\t  301\tBORRACHAS D'OESTE\tBETIM\tMG\t0101\t"
        "REFORMA DE PNEUS\n";
    const std::string second =
        "000021\t4456\t57\t1\t02/03/2026\t\t300.00\t\t\t\t\t5933\tPRESTAÇÃO DE SERVIÇO ISS\n";
    EXPECT_EQ(Run(sql + "ORDER BY S.CODIGO_NF"), header + first + second);
    EXPECT_EQ(Run(sql + " where \n vrtot_NF<>0 "), header + second);
}

// "where 1=1" lets a caller append any AND clause. TOTAL is 150 - 10.25 = 139.75, printed with two
// decimals.
TEST_F(SearchPresetsTest, SipvendaWithACallersFilter) {
    const std::string sql =
        "SELECT COD_TM_PVE,DESC_TM,VRTOT_PVE-VRDES_PVE TOTAL, CDCLI_PVE,NOME_CLI,CIDADE_CLI,ESTADO_CLI,"
        "CODIGO_PVE,DATA_PVE,DAV_CAN\n"
        "FROM SIPVENDA\n"
        "INNER JOIN CLIENTES ON CDCLI_PVE=CODIGO_CLI\n"
        "INNER JOIN TIPOMOV T ON T.CODIGO_TM=COD_TM_PVE where 1=1\n";
    const std::string header =
        "COD_TM_PVE\tDESC_TM\tTOTAL\tCDCLI_PVE\tNOME_CLI\tCIDADE_CLI\tESTADO_CLI\tCODIGO_PVE\tDATA_PVE\tDAV_CAN\n";
    EXPECT_EQ(Run(sql + " AND DAV_CAN <> 'S'"),
              header + "0101\tREFORMA DE PNEUS\t139.75\t   45\tJOSÉ APARECIDO DE SOUZA\tCONTAGEM\tMG\t000001\t"
                       "10/03/2026\t\n");
}

}  // namespace
}  // namespace zv
