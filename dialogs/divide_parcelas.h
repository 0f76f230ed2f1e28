// DivisorParcelas: the logic of the instalment divider, apart from its
// window. It splits a document total into 1 to 12 instalments falling due
// every 30 days after the issue date, lets single instalments be changed,
// checks due dates against the issue date and, on confirm, closes the sum
// on the first instalment and hands the result back.
//
// Rules:
//   - Divide() resizes the working list to the instalment count (rows are
//     removed from the end or appended with the next position number) and
//     recomputes every due date and amount: amount a = T / n rounded with
//     Arredonda to 2 decimals; due date k = issue date + 30 * k days; the
//     first instalment takes the whole rounding difference T - a * n.
//   - With no issue date the due dates stay empty (there is nothing to
//     count from).
//   - A due date earlier than the issue date is corrected to the issue date
//     with a warning; the issue date itself is accepted.
//   - Confirm: when the instalments add up to less than the total (compared
//     in whole cents, so that the noise of double arithmetic never counts as
//     a difference) the difference goes to the first instalment with an
//     information message; a sum equal to or above the total is handed back
//     unchanged. A list whose size does not match the instalment count (the
//     count changed and nothing divided yet) is divided first.
#pragma once

#include <QString>

#include <array>
#include <vector>

#include "data/util/date.h"

namespace zv {

struct Parcela {
    int posicao = 0;   // instalment number, from 1
    Date vecto;        // due date
    double valor = 0;  // amount
};

// Title of the divider's message boxes.
inline QString TituloDivideParcelas() { return QStringLiteral("QZTAVU INFORMA!"); }
// The warning of the due-date check.
QString MensagemVencimentoAnterior();
// The information of the confirm when the sum fell short of the total.
QString MensagemDiferencaPrimeiraParcela();
// The warning for a typed instalment count outside 1 to 12.
QString MensagemNumeroParcelasInvalido(int digitado);
// The warning for a negative instalment amount.
QString MensagemValorParcelaNegativo();

class DivisorParcelas {
public:
    static constexpr int kMinParcelas = 1;
    static constexpr int kMaxParcelas = 12;
    static constexpr int kDiasEntreParcelas = 30;

    // Entry k - 1 holds instalment k; entries past the count are zero.
    using Vencimentos = std::array<Date, kMaxParcelas>;
    using Valores = std::array<double, kMaxParcelas>;

    double total() const { return total_; }
    void set_total(double total) { total_ = total; }
    Date emissao() const { return emissao_; }
    void set_emissao(Date emissao) { emissao_ = emissao; }

    int numero_parcelas() const { return numero_parcelas_; }
    // Clamped to 1..12.
    void set_numero_parcelas(int n);

    const std::vector<Parcela>& parcelas() const { return parcelas_; }

    // Empties the working list (as at the window's creation).
    void Limpa() { parcelas_.clear(); }

    // Resizes the list to the instalment count and recomputes all dates and
    // amounts, discarding earlier changes.
    void Divide();

    // Stores a changed instalment at `indice` (0-based). A due date earlier
    // than the issue date is stored as the issue date. False when there is
    // no such row.
    bool AlteraParcela(int indice, Date vecto, double valor);

    // The due-date check: when *vecto is earlier than the issue date sets it
    // to the issue date, warns and returns false; true when it is accepted.
    bool ConfereVencimento(Date* vecto) const;

    // Checks a count typed by the operator: outside 1 to 12 it warns with
    // MensagemNumeroParcelasInvalido and returns false.
    bool ConfereNumeroParcelas(int n) const;

    // Checks an amount typed for an instalment: a negative one is refused
    // with MensagemValorParcelaNegativo (false); zero is accepted.
    bool ConfereValorParcela(double valor) const;

    // Closes the sum on the first instalment when it falls short (with the
    // information message) and fills the arrays. Always succeeds.
    void Confirma(Vencimentos* vencimentos, Valores* valores);

private:
    double total_ = 0;
    Date emissao_;
    int numero_parcelas_ = kMinParcelas;
    std::vector<Parcela> parcelas_;
};

}  // namespace zv
