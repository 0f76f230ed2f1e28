#include "app/inicio.h"

#include <gtest/gtest.h>

#include <QImage>

#include "app/linha_comando.h"
#include "sessao/sessao.h"
#include "tests/app/empresa_teste.h"
#include "tests/dialogs/scripted_message_boxes.h"

namespace zv {
namespace {

using test::EmpresaTeste;
using test::kPrograma;
using Params = std::array<std::string, 6>;

TEST(InicioTest, StartModes) {
    const struct {
        const char* p1;
        const char* p2;
        ModoInicio modo;
    } cases[] = {
        {"", "", ModoInicio::kInterativoIni},
        {"\\SIS\\FIRMA1\\", "", ModoInicio::kInterativoIni},
        {"", "5334", ModoInicio::kInterativoIni},
        {"\\SIS\\FIRMA1\\", "relatorio", ModoInicio::kInterativoPasta},
        {"\\SIS\\FIRMA1\\", "RELATORIO", ModoInicio::kInterativoPasta},
        {"\\SIS\\FIRMA1\\", "Relatorio", ModoInicio::kInterativoPasta},
        {"\\SIS\\FIRMA1\\", "5334", ModoInicio::kImprimeEEncerra},
        {"\\SIS\\FIRMA1\\", "RELATORIOS", ModoInicio::kImprimeEEncerra},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.p1) + " | " + c.p2);
        EXPECT_EQ(DecideModoInicio(c.p1, c.p2), c.modo);
    }
}

TEST(InicioTest, PathsFromTheProgramAndTheFolder) {
    EXPECT_EQ(UnidadePrograma("D:\\SIS\\VUZUZORIR.exe"), "D:");
    EXPECT_EQ(CaminhoIni("D:\\SIS\\VUZUZORIR.exe"), "D:\\SIS\\QZTAVU.ini");
    EXPECT_EQ(CaminhoIni("C:\\Program Files\\X\\VUZUZORIR.exe"), "C:\\ProgQZTAVU.ini");
    EXPECT_EQ(CaminhoIni("C:\\A.exe"), "C:\\A.exQZTAVU.ini");
    EXPECT_EQ(CaminhoLogo("D:\\SIS\\FIRMA1\\"), "D:\\qz\\logocliente.bmp");
    EXPECT_EQ(CaminhoLogo("E:\\"), "E:\\qz\\logocliente.bmp");
    // Characters, not bytes.
    EXPECT_EQ(CaminhoIni("D:\\SÃO\\X.exe"), "D:\\SÃO\\QZTAVU.ini");
}

TEST(InicioTest, CommandLineParameters) {
    EXPECT_EQ(ParametrosLinhaComando({"prog"}), (Params{}));
    EXPECT_EQ(ParametrosLinhaComando({"prog", "\\SIS\\FIRMA1\\", "5334"}),
              (Params{"\\SIS\\FIRMA1\\", "5334", "", "", "", ""}));
    EXPECT_EQ(ParametrosLinhaComando({"prog", "1", "2", "3", "4", "5", "6", "7"}),
              (Params{"1", "2", "3", "4", "5", "6"}));
}

#ifndef _WIN32
TEST(InicioTest, ProgramPathOnHostsWithoutDriveLetters) {
    const QByteArray old = qgetenv("ZAVEROVOD_PROGRAMA");
    qunsetenv("ZAVEROVOD_PROGRAMA");
    EXPECT_EQ(CaminhoPrograma(), "D:\\SIS\\VUZUZORIR.exe");
    qputenv("ZAVEROVOD_PROGRAMA", "C:\\Program Files\\X\\VUZUZORIR.exe");
    EXPECT_EQ(CaminhoPrograma(), "C:\\Program Files\\X\\VUZUZORIR.exe");
    EXPECT_EQ(CaminhoIni(CaminhoPrograma()), "C:\\ProgQZTAVU.ini");
    // Dots are resolved inside the drive before the INI file's place is taken.
    qputenv("ZAVEROVOD_PROGRAMA", "D:\\..\\SIS\\.\\VUZUZORIR.exe");
    EXPECT_EQ(CaminhoPrograma(), "D:\\SIS\\VUZUZORIR.exe");
    EXPECT_EQ(CaminhoIni(CaminhoPrograma()), "D:\\SIS\\QZTAVU.ini");
    if (old.isNull())
        qunsetenv("ZAVEROVOD_PROGRAMA");
    else
        qputenv("ZAVEROVOD_PROGRAMA", old);
}
#endif

class InicioEmpresaTest : public ::testing::Test {
protected:
    void SetUp() override { ZV_SKIP_SEM_MAPEAMENTO(); }

    ResultadoInicio Inicia(const Params& p, const std::string& programa = kPrograma) {
        return IniciaPrograma(programa, p, &SessaoPrograma(), &boxes_, passos_);
    }

    EmpresaTeste empresa_;
    test::ScriptedMessageBoxes boxes_;
    PassosInicio passos_;
};

TEST_F(InicioEmpresaTest, ModesChooseTheFolderAndWhetherToPrintAndEnd) {
    struct Case {
        const char* name;
        Params params;
        const char* bdnome;
        const char* pasta;
        bool prints;
    };
    const Case cases[] = {
        {"no parameters", {}, "D:\\SIS\\FIRMA1\\", "D:\\SIS\\FIRMA1\\", false},
        {"folder and relatorio", {"\\SIS\\FIRMA1\\", "relatorio"}, "D:\\SIS\\OUTRA\\", "D:\\SIS\\FIRMA1\\", false},
        {"only parameter 1", {"\\SIS\\OUTRA\\"}, "D:\\SIS\\FIRMA1\\", "D:\\SIS\\FIRMA1\\", false},
        {"folder and number", {"\\SIS\\FIRMA1\\", "5334", "", "", "N", "S"}, "D:\\SIS\\OUTRA\\",
         "D:\\SIS\\FIRMA1\\", true},
        // Dots resolve inside the drive, never above its root.
        {"dots in BDNome", {}, "D:\\..\\SIS\\.\\OUTRA\\..\\FIRMA1\\", "D:\\SIS\\FIRMA1\\", false},
        {"dots in parameter 1", {"\\..\\..\\SIS/./FIRMA1\\", "relatorio"}, "D:\\SIS\\OUTRA\\",
         "D:\\SIS\\FIRMA1\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessaoPrograma() = Sessao();
        empresa_.WriteIni(std::string("[CONECCAO]\r\nBDNome=") + c.bdnome + "\r\n");
        int impressoes = 0;
        passos_.imprime = [&](Sessao& s) {
            ++impressoes;
            // The print sees the loaded company and the parameters.
            EXPECT_EQ(s.Parametro(2), "5334");
            EXPECT_EQ(s.Parametro(5), "N");
            EXPECT_EQ(s.dadosEmpresa.CIDADE, "CONTAGEM");
            EXPECT_TRUE(s.con1.Conectada());
            return Status::OK();
        };

        ResultadoInicio r = Inicia(c.params);

        const Sessao& s = SessaoPrograma();
        EXPECT_TRUE(r.erro.ok()) << r.erro.message();
        EXPECT_TRUE(boxes_.shown.empty());
        EXPECT_EQ(s.unidadePrograma, "D:");
        EXPECT_EQ(s.pastaEmpresa, c.pasta);
        EXPECT_EQ(s.con1.Path(), c.pasta);
        EXPECT_FALSE(s.con1.Conectada());
        EXPECT_EQ(s.MODELO, "LASER");
        EXPECT_TRUE(r.dados_carregados);
        EXPECT_EQ(s.dadosEmpresa.EMPRESA, "RECAUCHUTADORA ALTEROSA DE PNEUS LTDA");
        EXPECT_EQ(s.totalRegistrosRPS, 15u);  // one of them marked as deleted
        EXPECT_EQ(impressoes, c.prints ? 1 : 0);
        EXPECT_EQ(r.encerrar, c.prints);
        ASSERT_NE(s.ini, nullptr);
        EXPECT_EQ(s.ini->path(), "D:\\SIS\\QZTAVU.ini");
    }
}

TEST_F(InicioEmpresaTest, BlankModelIsStoredAsLaserAndAStoredOneIsKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "LASER"}, {"MODELO=\r\n", "LASER"}, {"MODELO=   \r\n", "LASER"}, {"modelo=3\r\n", "3"},
        {"MODELO=qualquer\r\n", "qualquer"},
    };
    for (const auto& [linha, modelo] : cases) {
        SCOPED_TRACE(linha);
        SessaoPrograma() = Sessao();
        const std::string before = std::string("[CONECCAO]\r\nBDNome=D:\\SIS\\FIRMA1\\\r\n[RPS]\r\n") + linha;
        empresa_.WriteIni(before);
        Inicia({});
        EXPECT_EQ(SessaoPrograma().MODELO, modelo);
        if (std::string(modelo) == "LASER")
            EXPECT_EQ(empresa_.IniText(),
                      "[CONECCAO]\r\nBDNome=D:\\SIS\\FIRMA1\\\r\n[RPS]\r\nMODELO=LASER\r\n");
        else
            EXPECT_EQ(empresa_.IniText(), before);
    }
}

TEST_F(InicioEmpresaTest, UnwritableIniIsToldAndTheRunUsesLaser) {
    // The INI file D:\NAO\QZTAVU.ini lies in a folder that does not exist.
    ResultadoInicio r = Inicia({"\\SIS\\FIRMA1\\", "RELATORIO"}, "D:\\NAO\\X\\VUZUZORIR.exe");
    ASSERT_EQ(boxes_.Kinds(), QStringList{"error"});
    EXPECT_TRUE(boxes_.shown[0].text.contains(QStringLiteral("QZTAVU.ini")));
    EXPECT_EQ(SessaoPrograma().MODELO, "LASER");
    EXPECT_TRUE(r.dados_carregados);
    EXPECT_EQ(SessaoPrograma().totalRegistrosRPS, 15u);
}

TEST_F(InicioEmpresaTest, LogoIsLookedForAtTheRootOfTheFoldersDrive) {
    ResultadoInicio r = Inicia({"\\SIS\\FIRMA1\\", "RELATORIO"});
    EXPECT_TRUE(r.logo.empty());
    std::filesystem::create_directories(empresa_.Root() / "QZ");
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString((empresa_.Root() / "QZ" / "LogoCliente.bmp").string()), "BMP"));
    SessaoPrograma() = Sessao();
    r = Inicia({"\\SIS\\FIRMA1\\", "RELATORIO"});
    EXPECT_EQ(r.logo, empresa_.Root() / "QZ" / "LogoCliente.bmp");
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(InicioEmpresaTest, FailuresAreShownAndSkipTheRestOfTheStartUp) {
    struct Case {
        const char* name;
        Params params;
        const char* ini;
        std::function<void(EmpresaTeste&)> prepare;
        std::function<Status(Sessao&)> imprime;
        const char* message_part;
        bool dados;
        bool modelo_read;
    };
    const Case cases[] = {
        {"missing folder", {"\\SIS\\NAOEXISTE\\", "RELATORIO"}, "", nullptr, nullptr,
         "D:\\SIS\\NAOEXISTE\\", false, false},
        {"empty BDNome", {}, "[CONECCAO]\r\nBDNome=\r\n", nullptr, nullptr, "não foi informada", false, false},
        {"unmapped drive", {}, "[CONECCAO]\r\nBDNome=Q:\\SIS\\FIRMA1\\\r\n", nullptr, nullptr, "Q:", false,
         false},
        {"SINFSERV without NFES", {"\\SIS\\FIRMA1\\", "RELATORIO"}, "",
         [](EmpresaTeste& e) { e.SinfServSem("NFES"); }, nullptr, "NFES", true, true},
        {"missing DADOSSIS", {"\\SIS\\FIRMA1\\", "RELATORIO"}, "",
         [](EmpresaTeste& e) { std::filesystem::remove(e.Firma() / "DADOSSIS.dbf"); }, nullptr, "DADOSSIS",
         false, true},
        {"print fails", {"\\SIS\\FIRMA1\\", "5334"}, "", nullptr,
         [](Sessao&) { return Status::NotFound("RPS 5334 não encontrada"); }, "RPS 5334 não encontrada", true,
         true},
        {"print not available", {"\\SIS\\FIRMA1\\", "5334"}, "", nullptr, nullptr, "não está disponível", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmpresaTeste empresa;
        test::ScriptedMessageBoxes boxes;
        empresa.WriteIni(c.ini);
        if (c.prepare) c.prepare(empresa);
        PassosInicio passos;
        passos.imprime = c.imprime;

        ResultadoInicio r = IniciaPrograma(kPrograma, c.params, &SessaoPrograma(), &boxes, passos);

        ASSERT_EQ(boxes.Kinds(), QStringList{"error"});
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("VUZUZORIR"));
        EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8(c.message_part)))
            << boxes.shown[0].text.toStdString();
        EXPECT_EQ(boxes.shown[0].text.toStdString(), r.erro.message());
        EXPECT_FALSE(r.encerrar) << "the program stays open";
        EXPECT_EQ(r.dados_carregados, c.dados);
        EXPECT_EQ(SessaoPrograma().dadosEmpresa.EMPRESA.empty(), !c.dados);
        EXPECT_EQ(SessaoPrograma().MODELO.empty(), !c.modelo_read);
        EXPECT_EQ(SessaoPrograma().totalRegistrosRPS, 0u);
        EXPECT_FALSE(SessaoPrograma().con1.Conectada());
    }
}

}  // namespace
}  // namespace zv
