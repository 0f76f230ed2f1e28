#include "printing/eEstenso.h"

#include <QLabel>

namespace zv {

TValorPorExtenso::TValorPorExtenso(QObject* owner)
    : QObject(owner), moeda_singular_("REAL"), moeda_plural_("REAIS") {
    GeraExtenso();
}

Status TValorPorExtenso::SetValor(double valor) {
    if (valor == valor_) return Status::OK();
    std::int64_t centavos = 0;
    ZV_RETURN_IF_ERROR(CentavosDoValor(valor, &centavos));
    valor_ = valor;
    centavos_ = centavos;
    GeraExtenso();
    return Status::OK();
}

void TValorPorExtenso::SetMoedaNoSingular(const QString& moeda) {
    if (moeda.compare(moeda_singular_, Qt::CaseInsensitive) == 0) return;
    moeda_singular_ = moeda;
    GeraExtenso();
}

void TValorPorExtenso::SetMoedaNoPlural(const QString& moeda) {
    if (moeda.compare(moeda_plural_, Qt::CaseInsensitive) == 0) return;
    moeda_plural_ = moeda;
    GeraExtenso();
}

void TValorPorExtenso::SetTipoDoTexto(TTipoTexto tipo) {
    if (tipo == tipo_) return;
    tipo_ = tipo;
    GeraExtenso();
}

void TValorPorExtenso::SetLabelAssociado(QLabel* label) {
    if (label == label_.data()) return;
    label_ = label;
    if (label_) label_->setText(texto_);
}

void TValorPorExtenso::GeraExtenso() {
    texto_ = ExtensoDeCentavos(centavos_, moeda_singular_, moeda_plural_, tipo_);
    if (label_) label_->setText(texto_);
}

}  // namespace zv
