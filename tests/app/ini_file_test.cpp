#include "sessao/ini_file.h"

#include <gtest/gtest.h>

#include "tests/app/empresa_teste.h"
#include "tests/testutil.h"

namespace zv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class IniFileTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir_.path() / "QZTAVU.ini"; }
    IniFile Ini() const { return IniFile(File().string()); }
    TempDir dir_;
};

TEST_F(IniFileTest, ReadsWithoutRegardToCaseAndBlanksAroundNamesAndValues) {
    WriteFile(File(),
              "; configuracao\r\n"
              "[Coneccao]\r\n"
              "  bdnome =  D:\\SIS\\FIRMA1\\  \r\n"
              "[rps]\r\n"
              "Modelo=\"REDE VELTA 2011 (M)\"\r\n"
              "vazio=\r\n"
              "[RPS]\r\n"
              "MODELO=ignored, the first section wins\r\n");
    IniFile ini = Ini();
    EXPECT_EQ(ini.ReadString("CONECCAO", "BDNome"), "D:\\SIS\\FIRMA1\\");
    EXPECT_EQ(ini.ReadString("RPS", "MODELO"), "REDE VELTA 2011 (M)");
    EXPECT_EQ(ini.ReadString("RPS", "vazio"), "");
    EXPECT_EQ(ini.ReadString("RPS", "OUTRA"), "");
    EXPECT_EQ(ini.ReadString("NENHUMA", "MODELO"), "");
    EXPECT_EQ(ini.ReadString("CONECCAO", "; configuracao"), "");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndAWriteCreatesIt) {
    IniFile ini = Ini();
    EXPECT_EQ(ini.ReadString("RPS", "MODELO"), "");
    ASSERT_TRUE(ini.WriteString("RPS", "MODELO", "LASER").ok());
    EXPECT_EQ(ReadFile(File()), "[RPS]\r\nMODELO=LASER\r\n");
    EXPECT_EQ(ini.ReadString("rps", "modelo"), "LASER");
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLine) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        {"existing key keeps its spelling and neighbours",
         "; x\r\n[CONECCAO]\r\nBDNome=D:\\A\\\r\n[rps]\r\nmodelo=1\r\nOUTRA=z\r\n", "RPS", "MODELO", " 3 ",
         "; x\r\n[CONECCAO]\r\nBDNome=D:\\A\\\r\n[rps]\r\nmodelo= 3 \r\nOUTRA=z\r\n"},
        {"new key goes after the section's last line, before blank lines",
         "[RPS]\nA=1\n\n[OUTRA]\nB=2\n", "rps", "MODELO", "LASER",
         "[RPS]\nA=1\nMODELO=LASER\n\n[OUTRA]\nB=2\n"},
        {"new section at the end of a file without final line break", "[CONECCAO]\r\nBDNome=x",
         "RPS", "MODELO", "LASER", "[CONECCAO]\r\nBDNome=x\r\n[RPS]\r\nMODELO=LASER\r\n"},
        {"empty section header only", "[RPS]", "RPS", "MODELO", "2", "[RPS]\r\nMODELO=2\r\n"},
        {"a key of another section is not touched", "[A]\nMODELO=1\n[RPS]\n", "RPS", "MODELO", "4",
         "[A]\nMODELO=1\n[RPS]\nMODELO=4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File(), c.before);
        IniFile ini = Ini();
        ASSERT_TRUE(ini.WriteString(c.section, c.key, c.value).ok());
        EXPECT_EQ(ReadFile(File()), c.after);
    }
}

// Whatever a write accepts, a read of the same names finds, and a second
// write changes the same line.
TEST_F(IniFileTest, NamesWithBlanksAroundThemAreWrittenAsTheyAreRead) {
    WriteFile(File(), "[RPS]\r\nMODELO=1\r\n");
    IniFile ini = Ini();
    ASSERT_TRUE(ini.WriteString(" RPS\t", " MODELO ", "2").ok());
    ASSERT_TRUE(ini.WriteString("RPS", "\tNOVA ", "3").ok());
    ASSERT_TRUE(ini.WriteString("RPS", "\tNOVA ", "4").ok());
    EXPECT_EQ(ReadFile(File()), "[RPS]\r\nMODELO=2\r\nNOVA=4\r\n");
    EXPECT_EQ(ini.ReadString(" RPS ", " nova"), "4");
    EXPECT_EQ(ini.ReadString("RPS", "MODELO "), "2");
}

TEST_F(IniFileTest, ValuesAreWindows1252InTheFile) {
    IniFile ini = Ini();
    ASSERT_TRUE(ini.WriteString("RPS", "MODELO", "KALMERO INFORMÁTICA (M)").ok());
    EXPECT_EQ(ReadFile(File()), "[RPS]\r\nMODELO=KALMERO INFORM\xC1TICA (M)\r\n");
    EXPECT_EQ(ini.ReadString("RPS", "MODELO"), "KALMERO INFORMÁTICA (M)");
}

TEST_F(IniFileTest, RefusedWritesLeaveTheFileAsItWas) {
    WriteFile(File(), "[RPS]\r\nMODELO=1\r\n");
    IniFile ini = Ini();
    Status s = ini.WriteString("RPS", "MODELO", "1\r\n[CONECCAO]\r\nBDNome=C:\\");
    EXPECT_TRUE(s.IsInvalidArgument());
    EXPECT_TRUE(ini.WriteString("RPS", "MODELO", "日本").IsInvalidArgument());
    // A key line starting with ';' is a comment: it could never be read.
    EXPECT_TRUE(ini.WriteString("RPS", " ;MODELO", "2").IsInvalidArgument());
    EXPECT_EQ(ReadFile(File()), "[RPS]\r\nMODELO=1\r\n");

    IniFile nowhere((dir_.path() / "nao" / "existe" / "QZTAVU.ini").string());
    s = nowhere.WriteString("RPS", "MODELO", "LASER");
    EXPECT_TRUE(s.IsIOError());
    EXPECT_NE(s.message().find("QZTAVU.ini"), std::string::npos);
}

TEST(IniFileDriveTest, WindowsFormPathReachesTheMappedDrive) {
    ZV_SKIP_SEM_MAPEAMENTO();
    test::EmpresaTeste empresa;
    IniFile ini("D:\\sis\\qztavu.INI");
    empresa.WriteIni("[CONECCAO]\r\nBDNome=D:\\SIS\\FIRMA1\\\r\n");
    EXPECT_EQ(ini.ReadString("CONECCAO", "BDNome"), "D:\\SIS\\FIRMA1\\");
    ASSERT_TRUE(ini.WriteString("RPS", "MODELO", "LASER").ok());
    EXPECT_EQ(empresa.IniText(), "[CONECCAO]\r\nBDNome=D:\\SIS\\FIRMA1\\\r\n[RPS]\r\nMODELO=LASER\r\n");
}

// A refused write is told in Portuguese and names the file as the program
// names it, never its host path. A file marked read-only is refused even
// for root, whom permission bits do not stop.
TEST(IniFileDriveTest, RefusedWritesAreToldInPortugueseWithTheProgramsPath) {
    ZV_SKIP_SEM_MAPEAMENTO();
    test::EmpresaTeste empresa;
    const std::string before = "[RPS]\r\nMODELO=1\r\n";
    empresa.WriteIni(before);
    std::filesystem::permissions(empresa.Ini(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"D:\\SIS\\QZTAVU.ini", "Não foi possível gravar D:\\SIS\\QZTAVU.ini: o arquivo está marcado como somente leitura"},
        {"D:\\NAO\\QZTAVU.ini", "Não foi possível gravar D:\\NAO\\QZTAVU.ini: a pasta não existe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        IniFile ini(c.path);
        Status s = ini.WriteString("RPS", "MODELO", "LASER");
        EXPECT_TRUE(s.IsIOError());
        EXPECT_EQ(s.message(), c.message);
        EXPECT_EQ(s.message().find(empresa.Root().string()), std::string::npos);
    }
    EXPECT_EQ(empresa.IniText(), before);
}

}  // namespace
}  // namespace zv
