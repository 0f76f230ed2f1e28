#include "rps/postagem_estoque.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "data/helpers/helpers.h"
#include "rps/portas_ajuste.h"
#include "rps/tabelas_rps.h"

namespace zv {

std::string UsuarioMovimento(Date hoje) {
    int ano = 0, mes = 0, dia = 0;
    hoje.ToYmd(&ano, &mes, &dia);
    return StrZero(dia, 2, 0) + StrZero(mes, 2, 0) + "QZSERV";
}

namespace {

// CODIGO_MOV as a whole number: digits, blanks around them allowed; false
// for anything else (empty, a sign, a point, letters).
bool LeCodigoMovimento(const std::string& texto, long long* out) {
    size_t a = texto.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    size_t b = texto.find_last_not_of(' ');
    if (b - a + 1 > 18) return false;
    long long v = 0;
    for (size_t i = a; i <= b; ++i) {
        if (texto[i] < '0' || texto[i] > '9') return false;
        v = v * 10 + (texto[i] - '0');
    }
    *out = v;
    return true;
}

const char* const kCamposMovim[] = {"CODIGO_MOV", "NO_REG",   "NF",       "CODITM_MOV", "DATMOV",  "CODFOR",
                                    "QTDE",       "TIPOMOV",  "CUSTUNIT", "VENDEDOR",   "USUARIO", "TIPO_REG"};

Status AbreMovim(const std::string& pasta, std::unique_ptr<Table>* movim) {
    return AbreTabelaRps(pasta, "MOVIM", {std::begin(kCamposMovim), std::end(kCamposMovim)}, movim);
}

// The filter of the movements of RPS `numero` (its text form).
std::string FiltroMovimentos(const std::string& numero) { return "NO_REG=" + numero + " .AND. TIPO_REG=16"; }

// Whether RPS `numero` has movements. Leaves `movim` unfiltered.
Status TemMovimentos(Table* movim, const std::string& numero, bool* tem) {
    ZV_RETURN_IF_ERROR(movim->SetFilter(FiltroMovimentos(numero)));
    ZV_RETURN_IF_ERROR(movim->SetFiltered(true));
    ZV_RETURN_IF_ERROR(movim->First());
    *tem = !movim->Eof();
    ZV_RETURN_IF_ERROR(movim->SetFiltered(false));
    return movim->SetFilter("");
}

// Movement numbers are written right-aligned in six characters (fewer when
// the field is narrower).
constexpr uint32_t kLarguraCodigo = 6;

// The base of the numbering: CODIGO_MOV of the last live MOVIM record in
// physical order; the width numbers are written in, and the largest number
// it holds (999999). InvalidArgument when MOVIM has no live record or that
// CODIGO_MOV is no whole number. REQUIRES: `movim` unfiltered.
Status LeBase(Table* movim, long long* base, uint32_t* largura, long long* maximo) {
    const int campo = movim->dbf()->FieldIndex("CODIGO_MOV");
    if (campo < 0) return Status::InvalidArgument("MOVIM não tem o campo CODIGO_MOV");
    *largura = std::min<uint32_t>(kLarguraCodigo, movim->dbf()->fields()[static_cast<size_t>(campo)].length);
    *maximo = 1;
    for (uint32_t i = 0; i < *largura; ++i) *maximo *= 10;
    --*maximo;
    ZV_RETURN_IF_ERROR(movim->Last());
    if (movim->RecNo() == 0)  // Last() leaves Eof set; no record leaves no number
        return Status::InvalidArgument(
            "MOVIM não tem nenhum movimento, então não há CODIGO_MOV de onde numerar os movimentos de estoque.");
    std::string ultimo;
    ZV_RETURN_IF_ERROR(movim->GetText("CODIGO_MOV", &ultimo));
    if (!LeCodigoMovimento(ultimo, base))
        return Status::InvalidArgument("O último movimento de MOVIM (registro " + std::to_string(movim->RecNo()) +
                                       ") tem CODIGO_MOV '" + ultimo + "', que não é um número.");
    return Status::OK();
}

// InvalidArgument when `novos` numbers after `base` do not all fit.
Status CabeNumeracao(long long base, long long maximo, size_t novos) {
    if (novos == 0 || base + static_cast<long long>(novos) <= maximo) return Status::OK();
    return Status::InvalidArgument(
        "A numeração dos movimentos de estoque da empresa (MOVIM.CODIGO_MOV) se esgotou: o último é " +
        std::to_string(base) + (novos == 1 ? " e o movimento desta RPS passaria de "
                                          : " e os " + std::to_string(novos) + " movimentos desta RPS passariam de ") +
        std::to_string(maximo) + ".");
}

}  // namespace

Status PostagemEstoque::ConfereNumeracao(double no_reg, size_t linhas) {
    std::unique_ptr<Table> movim;
    ZV_RETURN_IF_ERROR(AbreMovim(pasta_, &movim));
    long long base = 0, maximo = 0;
    uint32_t largura = 0;
    Status s = LeBase(movim.get(), &base, &largura, &maximo);
    if (s.ok() && linhas > 0) {
        bool tem = false;
        ZV_RETURN_IF_ERROR(TemMovimentos(movim.get(), NumeroRegistro(no_reg), &tem));
        if (tem) s = CabeNumeracao(base, maximo, linhas);
    }
    if (!s.ok()) return Status::InvalidArgument(s.message() + " Nada foi gravado.");
    return Status::OK();
}

Status PostagemEstoque::IBDSinfServAfterPost(double no_reg) {
    const std::string numero = NumeroRegistro(no_reg);

    std::unique_ptr<Table> nota;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(pasta_, "SINFSERV",
                                     {"NO_REG", "CODIGO_NF", "CODCLI_NF", "NATOPER_NF", "CODVEND"}, &nota));
    bool achou = false;
    ZV_RETURN_IF_ERROR(nota->Locate("NO_REG", Value::Number(no_reg), &achou));
    if (!achou) return Status::NotFound("RPS " + numero + " não encontrada em SINFSERV");
    std::string codigo_nf, cliente, natureza, vendedor;
    ZV_RETURN_IF_ERROR(nota->GetText("CODIGO_NF", &codigo_nf));
    ZV_RETURN_IF_ERROR(nota->GetText("CODCLI_NF", &cliente));
    ZV_RETURN_IF_ERROR(nota->GetText("NATOPER_NF", &natureza));
    ZV_RETURN_IF_ERROR(nota->GetText("CODVEND", &vendedor));
    nota.reset();

    // The base is read first, whether or not the RPS has movements: a last
    // number that is no number is told on every save.
    std::unique_ptr<Table> movim;
    ZV_RETURN_IF_ERROR(AbreMovim(pasta_, &movim));
    long long base = 0, maximo = 0;
    uint32_t largura = 0;
    ZV_RETURN_IF_ERROR(LeBase(movim.get(), &base, &largura, &maximo));

    // The old movements are marked deleted after the new ones are written
    // (see the header), so their numbers are taken now.
    std::vector<uint32_t> antigos;
    ZV_RETURN_IF_ERROR(movim->SetFilter(FiltroMovimentos(numero)));
    ZV_RETURN_IF_ERROR(movim->SetFiltered(true));
    ZV_RETURN_IF_ERROR(movim->First());
    while (!movim->Eof()) {
        antigos.push_back(movim->RecNo());
        ZV_RETURN_IF_ERROR(movim->Next());
    }
    ZV_RETURN_IF_ERROR(movim->SetFiltered(false));
    ZV_RETURN_IF_ERROR(movim->SetFilter(""));
    if (antigos.empty()) return Status::OK();

    std::unique_ptr<Table> linhas;
    ZV_RETURN_IF_ERROR(AbreTabelaRps(pasta_, "SISERNSV", {"NO_REG", "CODIGO_NFP", "QTDE", "VALOR"}, &linhas));
    ZV_RETURN_IF_ERROR(linhas->SetFilter("NO_REG=" + numero));
    ZV_RETURN_IF_ERROR(linhas->SetFiltered(true));
    // Every number is known to fit before the first is written: none is
    // cut to six characters, none given twice.
    size_t quantas = 0;
    ZV_RETURN_IF_ERROR(linhas->First());
    while (!linhas->Eof()) {
        ++quantas;
        ZV_RETURN_IF_ERROR(linhas->Next());
    }
    Status cabe = CabeNumeracao(base, maximo, quantas);
    if (!cabe.ok())
        return Status::InvalidArgument(cabe.message() + " Os movimentos de estoque da RPS " + numero +
                                       " não foram regravados.");
    ZV_RETURN_IF_ERROR(linhas->First());

    const Date hoje = relogio_->Hoje();
    const std::string usuario = UsuarioMovimento(hoje);
    long long n = 0;
    for (; !linhas->Eof();) {
        std::string item;
        double qtde = 0, valor = 0;
        ZV_RETURN_IF_ERROR(linhas->GetText("CODIGO_NFP", &item));
        ZV_RETURN_IF_ERROR(linhas->GetNumber("QTDE", &qtde));
        ZV_RETURN_IF_ERROR(linhas->GetNumber("VALOR", &valor));
        ++n;
        ZV_RETURN_IF_ERROR(movim->Append());
        Status s = movim->SetText("CODIGO_MOV", padl(std::to_string(base + n), static_cast<int>(largura)));
        if (s.ok()) s = movim->SetNumber("NO_REG", no_reg);
        if (s.ok()) s = movim->SetText("NF", codigo_nf);
        if (s.ok()) s = movim->SetText("CODITM_MOV", item);
        if (s.ok()) s = movim->SetDate("DATMOV", hoje);
        if (s.ok()) s = movim->SetText("CODFOR", cliente);
        if (s.ok()) s = movim->SetNumber("QTDE", qtde);
        if (s.ok()) s = movim->SetText("TIPOMOV", natureza);
        if (s.ok()) s = movim->SetNumber("CUSTUNIT", valor);
        if (s.ok()) s = movim->SetText("VENDEDOR", vendedor);
        if (s.ok()) s = movim->SetText("USUARIO", usuario);
        if (s.ok()) s = movim->SetNumber("TIPO_REG", 16);
        if (s.ok()) s = movim->Post();
        if (!s.ok()) {
            movim->Cancel();
            return s;
        }
        ZV_RETURN_IF_ERROR(linhas->Next());
    }
    for (uint32_t recno : antigos) {
        // One that another program deleted meanwhile is gone already.
        Status s = movim->Go(recno);
        if (s.IsNotFound()) continue;
        ZV_RETURN_IF_ERROR(s);
        ZV_RETURN_IF_ERROR(movim->Delete());
    }
    return Status::OK();
}

}  // namespace zv
