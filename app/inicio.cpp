#include "app/inicio.h"

#include <QString>

#include <filesystem>
#include <memory>

#include "sessao/sessao.h"
#include "sessao/tabelas.h"
#include "data/platform/path.h"
#include "dialogs/caixa_mensagem.h"

namespace zv {

namespace {

std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The first `n` characters of a UTF-8 text (whole characters).
std::string Prefix(const std::string& s, size_t n) {
    size_t i = 0;
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --n;
    }
    return s.substr(0, i);
}

// The folder with "." and ".." resolved inside its drive ("D:\..\X\" is
// D:\X\), so that every later use (tables, logo, the transmitter's
// argument, messages) names the folder actually opened. A path the path
// layer refuses is kept as given: connecting then fails with the reason.
std::string PastaResolvida(const std::string& pasta) {
    std::string resolvida;
    return NormalizePath(pasta, &resolvida).ok() ? resolvida : pasta;
}

void Mostra(MessageBoxes* boxes, const Status& s) {
    boxes->Error(ErrorBoxTitle(), QString::fromStdString(s.message()));
}

}  // namespace

ModoInicio DecideModoInicio(const std::string& parametro1, const std::string& parametro2) {
    if (parametro1.empty() || parametro2.empty()) return ModoInicio::kInterativoIni;
    if (Upper(parametro2) == "RELATORIO") return ModoInicio::kInterativoPasta;
    return ModoInicio::kImprimeEEncerra;
}

std::string UnidadePrograma(const std::string& programa) { return Prefix(programa, 2); }

std::string CaminhoIni(const std::string& programa) { return Prefix(programa, 7) + "QZTAVU.ini"; }

std::string CaminhoLogo(const std::string& pastaEmpresa) {
    return Prefix(pastaEmpresa, 3) + "qz\\logocliente.bmp";
}

ResultadoInicio IniciaPrograma(const std::string& programa, const std::array<std::string, 6>& parametros,
                               Sessao* sessao, MessageBoxes* boxes, const PassosInicio& passos) {
    ResultadoInicio r;

    // 1-2. The path can only be set on a closed connection.
    sessao->con1.Desconecta();
    sessao->programa = programa;
    sessao->parametros = parametros;
    sessao->unidadePrograma = UnidadePrograma(programa);

    // 3. The INI file stays open (as an object) until the main window closes.
    sessao->ini = std::make_unique<IniFile>(CaminhoIni(programa));

    // 4. The company folder.
    const ModoInicio modo = DecideModoInicio(parametros[0], parametros[1]);
    if (modo == ModoInicio::kInterativoIni)
        sessao->pastaEmpresa = PastaResolvida(sessao->ini->ReadString("CONECCAO", "BDNome"));
    else
        sessao->pastaEmpresa = PastaResolvida(sessao->unidadePrograma + parametros[0]);
    sessao->con1.SetPath(sessao->pastaEmpresa);

    // 5. A missing logo is no error.
    std::filesystem::path logo;
    std::error_code ec;
    if (!sessao->pastaEmpresa.empty() && HostPath(CaminhoLogo(sessao->pastaEmpresa), &logo).ok() &&
        std::filesystem::is_regular_file(logo, ec)) {
        r.logo = logo;
    }

    auto falha = [&](const Status& s) {
        sessao->con1.Desconecta();
        r.erro = s;
        Mostra(boxes, s);
        return r;
    };

    // 6. Connect; make sure a print model is stored.
    Status s = sessao->con1.Conecta();
    if (!s.ok()) return falha(s);
    if (Trim(sessao->ini->ReadString("RPS", "MODELO")).empty()) {
        Status w = sessao->ini->WriteString("RPS", "MODELO", "LASER");
        if (!w.ok()) {
            // The run still prints on the laser model; the user learns that
            // the choice was not kept.
            Mostra(boxes, w);
            sessao->MODELO = "LASER";
        } else {
            sessao->MODELO = sessao->ini->ReadString("RPS", "MODELO");
        }
    } else {
        sessao->MODELO = sessao->ini->ReadString("RPS", "MODELO");
    }
    sessao->TABELA_CARACTERES = sessao->ini->ReadString("RPS", "TABELA_CARACTERES");

    // 7. Company data.
    s = passos.carregaDadosEmpresa ? passos.carregaDadosEmpresa()
                                   : LeDadosEmpresa(sessao->pastaEmpresa, &sessao->dadosEmpresa);
    if (!s.ok()) return falha(s);
    r.dados_carregados = true;

    // 8. Print-and-end: the RPS is printed during start-up.
    if (modo == ModoInicio::kImprimeEEncerra) {
        s = passos.imprime ? passos.imprime(*sessao)
                    : Status::NotSupported("A impressão pela linha de comando não está disponível.");
        if (!s.ok()) return falha(s);
    }

    // 9. SINFSERV's physical record count, deleted records included.
    {
        std::unique_ptr<Table> sinfserv;  // IBDSinfServ
        s = AbreSinfServ(sessao->pastaEmpresa, &sinfserv);
        if (!s.ok()) return falha(s);
        uint32_t total = 0;
        s = sinfserv->PhysicalRecordCount(&total);
        if (!s.ok()) return falha(s);
        sessao->totalRegistrosRPS = total;
    }

    // 10. Closed until an operation needs it.
    sessao->con1.Desconecta();

    // 11. The program ends once the RPS of the command line is printed.
    r.encerrar = modo == ModoInicio::kImprimeEEncerra;
    return r;
}

}  // namespace zv
