#include "sessao/dados_empresa.h"

#include <gtest/gtest.h>

#include "data/dbf/dbf_file.h"
#include "tests/testutil.h"

namespace zv {
namespace {

TEST(DadosEmpresaTest, AddressLine) {
    EXPECT_EQ(MontaEndereco("Rua A", "10", "Centro", "35500-000"),
              "Rua A  10, Bairro : Centro -  CEP : 35500-000");
    EXPECT_EQ(MontaEndereco("", "", "", ""), "  , Bairro :  -  CEP : ");
}

TEST(DadosEmpresaTest, ReadsTheFirstRecordWithTheSwitchInUpperCase) {
    DadosEmpresa d;
    ASSERT_TRUE(LeDadosEmpresa(test::FixtureDir().string(), &d).ok());
    EXPECT_EQ(d.EMPRESA, "RECAUCHUTADORA ALTEROSA DE PNEUS LTDA");
    EXPECT_EQ(d.CGC, "07354812000184");
    EXPECT_EQ(d.endereco, "RUA DAS ACÁCIAS  1250, Bairro : JARDIM INDUSTRIAL -  CEP : 32235-030");
    EXPECT_EQ(d.CIDADE, "CONTAGEM");
    EXPECT_EQ(d.UF, "MG");
    EXPECT_EQ(d.INS_MUN, "0458721003");
    EXPECT_EQ(d.TIPONF, "SINF001");
    EXPECT_EQ(d.cfg_nfesv, "S");  // stored as a small s
}

TEST(DadosEmpresaTest, EmptyTableGivesAnEmptyCompany) {
    test::TempDir dir;
    std::unique_ptr<DbfFile> f;
    std::vector<DbfFieldSpec> fields;
    for (const char* n : {"EMPRESA", "CGC", "END", "NUMERO", "BAIRRO", "CEP", "CIDADE", "UF", "INS_MUN",
                          "TIPONF", "CFG_NFESV"})
        fields.push_back({n, 'C', 10, 0});
    ASSERT_TRUE(DbfFile::Create((dir.path() / "DADOSSIS.dbf").string(), 0x03, fields, false, &f).ok());
    f.reset();
    DadosEmpresa d;
    d.EMPRESA = "antes";
    ASSERT_TRUE(LeDadosEmpresa(dir.str(), &d).ok());
    EXPECT_EQ(d.EMPRESA, "");
    EXPECT_EQ(d.cfg_nfesv, "");
}

TEST(DadosEmpresaTest, MissingTableOrFieldIsAnErrorAndLeavesTheRecord) {
    test::TempDir dir;
    DadosEmpresa d;
    d.EMPRESA = "antes";
    EXPECT_FALSE(LeDadosEmpresa(dir.str(), &d).ok());

    std::unique_ptr<DbfFile> f;
    ASSERT_TRUE(DbfFile::Create((dir.path() / "DADOSSIS.dbf").string(), 0x03, {{"EMPRESA", 'C', 10, 0}},
                                false, &f)
                    .ok());
    f.reset();
    Status s = LeDadosEmpresa(dir.str(), &d);
    EXPECT_TRUE(s.IsNotFound());
    EXPECT_NE(s.message().find("CGC"), std::string::npos) << s.message();
    EXPECT_EQ(d.EMPRESA, "antes");
}

}  // namespace
}  // namespace zv
