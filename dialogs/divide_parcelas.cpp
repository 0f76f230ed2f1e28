#include "dialogs/divide_parcelas.h"

#include <algorithm>
#include <cmath>

#include "data/helpers/helpers.h"
#include "dialogs/caixa_mensagem.h"

namespace zv {

namespace {

long long EmCentavos(double valor) { return std::llround(valor * 100.0); }

Date Soma(Date data, int dias) {
    if (data.empty()) return Date();
    return Date::FromJulian(data.julian() + dias);
}

}  // namespace

QString MensagemVencimentoAnterior() {
    return QStringLiteral("O vencimento deve ser maior ou igual a data do Documento!");
}

QString MensagemDiferencaPrimeiraParcela() {
    return QStringLiteral(
        "O total das parcelas não estava fechando com o total das mercadorias, a diferença foi "
        "adicionada na 1º parcela");
}

QString MensagemNumeroParcelasInvalido(int digitado) {
    return QStringLiteral("Nro. Parcelas: informe de %1 a %2 parcelas (foi digitado %3).")
        .arg(DivisorParcelas::kMinParcelas)
        .arg(DivisorParcelas::kMaxParcelas)
        .arg(digitado);
}

QString MensagemValorParcelaNegativo() {
    return QStringLiteral("Vlr. Parcela: o valor de uma parcela não pode ser negativo.");
}

void DivisorParcelas::set_numero_parcelas(int n) {
    numero_parcelas_ = std::clamp(n, kMinParcelas, kMaxParcelas);
}

void DivisorParcelas::Divide() {
    const int n = numero_parcelas_;
    if (static_cast<int>(parcelas_.size()) > n) parcelas_.resize(n);
    while (static_cast<int>(parcelas_.size()) < n) {
        Parcela p;
        p.posicao = static_cast<int>(parcelas_.size()) + 1;
        parcelas_.push_back(p);
    }
    const double a = Arredonda(2, total_ / n * 100 / 100);
    for (int k = 1; k <= n; ++k) {
        Parcela& p = parcelas_[k - 1];
        p.vecto = Soma(emissao_, kDiasEntreParcelas * k);
        p.valor = a;
        if (k == 1 && a * n != total_) p.valor = a + (total_ - a * n);
    }
}

bool DivisorParcelas::AlteraParcela(int indice, Date vecto, double valor) {
    if (indice < 0 || indice >= static_cast<int>(parcelas_.size())) return false;
    if (vecto < emissao_) vecto = emissao_;
    parcelas_[indice].vecto = vecto;
    parcelas_[indice].valor = valor;
    return true;
}

bool DivisorParcelas::ConfereVencimento(Date* vecto) const {
    if (!(*vecto < emissao_)) return true;
    *vecto = emissao_;
    Messages().Warning(TituloDivideParcelas(), MensagemVencimentoAnterior());
    return false;
}

bool DivisorParcelas::ConfereNumeroParcelas(int n) const {
    if (n >= kMinParcelas && n <= kMaxParcelas) return true;
    Messages().Warning(TituloDivideParcelas(), MensagemNumeroParcelasInvalido(n));
    return false;
}

bool DivisorParcelas::ConfereValorParcela(double valor) const {
    if (!(valor < 0)) return true;
    Messages().Warning(TituloDivideParcelas(), MensagemValorParcelaNegativo());
    return false;
}

void DivisorParcelas::Confirma(Vencimentos* vencimentos, Valores* valores) {
    if (static_cast<int>(parcelas_.size()) != numero_parcelas_) Divide();
    double soma = 0;
    for (const Parcela& p : parcelas_) soma += p.valor;
    if (EmCentavos(soma) < EmCentavos(total_)) {
        parcelas_.front().valor += total_ - soma;
        Messages().Information(TituloDivideParcelas(), MensagemDiferencaPrimeiraParcela());
    }
    vencimentos->fill(Date());
    valores->fill(0.0);
    for (int k = 0; k < numero_parcelas_; ++k) {
        (*vencimentos)[k] = parcelas_[k].vecto;
        (*valores)[k] = parcelas_[k].valor;
    }
}

}  // namespace zv
