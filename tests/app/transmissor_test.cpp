#include "sessao/transmissor.h"

#include <gtest/gtest.h>

#include "sessao/sessao.h"

namespace zv {
namespace {

class Gravador : public IniciadorProcesso {
public:
    Gravador() { SetIniciador(this); }
    ~Gravador() override { SetIniciador(nullptr); }
    void Inicia(const ComandoTransmissor& c) override { iniciados.push_back(c); }
    std::vector<ComandoTransmissor> iniciados;
};

Sessao Empresa(const std::string& unidade, const std::string& pasta, const std::string& cfg) {
    Sessao s;
    s.unidadePrograma = unidade;
    s.pastaEmpresa = pasta;
    s.dadosEmpresa.cfg_nfesv = cfg;
    return s;
}

TEST(TransmissorTest, CommandLines) {
    struct Case {
        const char* name;
        const char* pasta;
        const char* nota;
        bool cancelamento;
        std::vector<std::string> args;
        const char* linha;
    };
    const Case cases[] = {
        {"print", "D:\\SIS\\FIRMA1\\", "005334", false, {"\\SIS\\FIRMA1\\", "005334"},
         "D:\\QZ\\NFSe\\DEZIRi.exe \\SIS\\FIRMA1\\ 005334"},
        {"cancel", "D:\\SIS\\FIRMA1\\", "5334", true, {"\\SIS\\FIRMA1\\", "5334", "C"},
         "D:\\QZ\\NFSe\\DEZIRi.exe \\SIS\\FIRMA1\\ 5334 C"},
        // Arguments with blanks stay one argument each.
        {"folder with blanks", "D:\\MEUS DADOS\\FIRMA 1\\", "000001", false,
         {"\\MEUS DADOS\\FIRMA 1\\", "000001"},
         "D:\\QZ\\NFSe\\DEZIRi.exe \"\\MEUS DADOS\\FIRMA 1\\\\\" 000001"},
        // Nothing in an argument can run as a command or split it.
        {"hostile number", "D:\\SIS\\FIRMA1\\", "1 & del /q *\" x", false,
         {"\\SIS\\FIRMA1\\", "1 & del /q *\" x"},
         "D:\\QZ\\NFSe\\DEZIRi.exe \\SIS\\FIRMA1\\ \"1 & del /q *\\\" x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cmd = MontaComandoNFSe(Empresa("D:", c.pasta, "S"), c.nota, c.cancelamento);
        ASSERT_TRUE(cmd.has_value());
        EXPECT_EQ(cmd->programa, "D:\\QZ\\NFSe\\DEZIRi.exe");
        EXPECT_EQ(cmd->argumentos, c.args);
        EXPECT_EQ(cmd->linha_comando, c.linha);
    }
}

TEST(TransmissorTest, OnlyCompaniesThatIssueNfseStartIt) {
    const std::pair<const char*, bool> cases[] = {{"S", true}, {"", false}, {"N", false}, {"SS", false}};
    for (const auto& [cfg, starts] : cases) {
        SCOPED_TRACE(cfg);
        SessaoPrograma() = Empresa("D:", "D:\\SIS\\FIRMA1\\", cfg);
        Gravador gravador;
        chamaNFSe("005334");
        chamaNFSeCancelamento("5334");
        ASSERT_EQ(gravador.iniciados.size(), starts ? 2u : 0u);
        if (starts) {
            EXPECT_EQ(gravador.iniciados[0].linha_comando, "D:\\QZ\\NFSe\\DEZIRi.exe \\SIS\\FIRMA1\\ 005334");
            EXPECT_EQ(gravador.iniciados[1].linha_comando, "D:\\QZ\\NFSe\\DEZIRi.exe \\SIS\\FIRMA1\\ 5334 C");
        }
    }
    SessaoPrograma() = Sessao();
}

}  // namespace
}  // namespace zv
