// TValorPorExtenso: an amount of money kept together with its text in words
// (see printing/extenso.h for the words themselves), optionally mirrored into
// a text label.
//
// The text always matches the state: every effective change of Valor, of a
// currency name or of TipoDoTexto recomputes it before the setter returns and
// pushes it to the associated label. A change that is no change (the same
// amount, a currency name equal but for case, the same letter case) does
// nothing at all, not even to the label.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include "data/util/status.h"
#include "printing/extenso.h"


namespace zv {

class TValorPorExtenso : public QObject {
    Q_OBJECT

public:
    // Defaults: Valor 0, "REAL", "REAIS", no label, ttMaiuscula; the text is
    // ZERO REAIS. `owner` deletes the object, as with any QObject parent.
    explicit TValorPorExtenso(QObject* owner = nullptr);

    double Valor() const { return valor_; }
    // Fails with "O valor deve ser sempre maior ou igual a 0,00" for a negative
    // amount, and with InvalidArgument for a non-number or an amount from one
    // trillion up; on failure the amount, the text and the label keep what
    // they had.
    Status SetValor(double valor);

    const QString& MoedaNoSingular() const { return moeda_singular_; }
    void SetMoedaNoSingular(const QString& moeda);
    const QString& MoedaNoPlural() const { return moeda_plural_; }
    void SetMoedaNoPlural(const QString& moeda);

    TTipoTexto TipoDoTexto() const { return tipo_; }
    void SetTipoDoTexto(TTipoTexto tipo);

    // The label is not owned. When it is destroyed the reference becomes
    // null by itself. Setting a different, non-null label shows the current
    // text on it at once.
    QLabel* LabelAssociado() const { return label_.data(); }
    void SetLabelAssociado(QLabel* label);

    // The current text in words.
    const QString& Texto() const { return texto_; }

protected:
    // Recomputes the text from the state and pushes it to the label.
    virtual void GeraExtenso();

private:
    double valor_ = 0;
    std::int64_t centavos_ = 0;
    QString moeda_singular_;
    QString moeda_plural_;
    TTipoTexto tipo_ = ttMaiuscula;
    QPointer<QLabel> label_;
    QString texto_;
};

}  // namespace zv
