#include "sessao/modelos_impressao.h"

#include <QString>

#include "sessao/ini_file.h"
#include "dialogs/caixa_mensagem.h"

namespace zv {

namespace {

const char* const kNomes[kModelosImpressao] = {
    "LASER",
    "REDE VELTA 2010 (M)",
    "REDE VELTA 2010 MOD.2 (M)",
    "BORRACHARIA TORVENA (M)",
    "REDE VELTA 2011 (M)",
    "KALMERO INFORMÁTICA (M)",
};

std::string TrimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

const char* const kTituloConfiguracao = "VUZUZORIR CONFIGURAÇÃO ";
const char* const kPerguntaModelo =
    "Qual modelo de impressão ?\n\r"
    "1 ==>  LASER \n\r"
    "2 ==>  Rede Velta 2010 (M)\n\r"
    "3 ==>  Rede Velta 2010 MOD.2 (M)\n\r"
    "4 ==>  Borracharia Torvena (M)\n\r"
    "5 ==>  Rede Velta 2011 (M)\n\r"
    "6 ==>  Kalmero Informática (M) ";

const char* NomeModelo(int numero) {
    return numero >= 1 && numero <= kModelosImpressao ? kNomes[numero - 1] : "";
}

std::string MaiusculasAZ(const std::string& texto) {
    std::string out = texto;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

int ModeloDesignado(const std::string& valor) {
    const std::string numero = TrimBlanks(valor);
    if (numero.size() == 1 && numero[0] >= '1' && numero[0] <= '0' + kModelosImpressao)
        return numero[0] - '0';
    const std::string upper = MaiusculasAZ(valor);
    for (int k = 1; k <= kModelosImpressao; ++k)
        if (upper == kNomes[k - 1]) return k;
    return 0;
}

Status PerguntaModeloImpressao(IniFile* ini, MessageBoxes* boxes, std::string* modelo) {
    const QString padrao = QString::fromStdString(ini->ReadString("RPS", "MODELO"));
    std::string resposta;
    for (;;) {
        QString texto = padrao;
        if (!boxes->InputText(QString::fromUtf8(kTituloConfiguracao), QString::fromUtf8(kPerguntaModelo),
                              padrao, &texto)) {
            texto = padrao;
        }
        resposta = texto.toStdString();
        if (!resposta.empty() && ModeloDesignado(resposta) != 0) break;
    }
    ZV_RETURN_IF_ERROR(ini->WriteString("RPS", "MODELO", resposta));
    *modelo = resposta;
    return Status::OK();
}

}  // namespace zv
