// TfrmUtiDivideParcelas: the modal "Dividir Parcelas" dialog over
// DivisorParcelas. A caller puts the document total into edtVrTotal and the
// issue date into edtDTemiss, shows the dialog modally and, when confirma is
// true afterwards, reads VetVencimento and VetValor. The program creates one
// hidden instance at start-up; nothing in it shows the dialog.
#pragma once

#include <QDialog>

#include "dialogs/divide_parcelas.h"

class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace zv {

class TeBitBtn2;

class TfrmUtiDivideParcelas : public QDialog {
    Q_OBJECT

public:
    explicit TfrmUtiDivideParcelas(QWidget* owner = nullptr);

    // Entry k - 1 holds instalment k (0 / empty past the count).
    DivisorParcelas::Vencimentos VetVencimento{};
    DivisorParcelas::Valores VetValor{};
    // True only after a successful confirm; nothing here resets it later.
    bool confirma = false;

    QDoubleSpinBox* edtVrTotal;
    QDateEdit* edtDTemiss;
    QSpinBox* spinNroParcelas;
    QLabel* lblDica;
    QTableWidget* gridParcelas;
    TeBitBtn2* eBitBtn23;
    TeBitBtn2* eBitBtn24;
    QFrame* tabDadParcela;
    QDateEdit* edtVecto;
    QDoubleSpinBox* edtValorParc;
    TeBitBtn2* eBitBtn21;
    TeBitBtn2* eBitBtn22;

    // The working list behind the grid.
    const DivisorParcelas& divisor() const { return divisor_; }

    void FormCreate();
    void spinNroParcelasExit();
    void editaParcela();
    void edtVectoExit();
    void eBitBtn21Click();
    void eBitBtn22Click();
    void eBitBtn23Click();
    void eBitBtn24Click();

private:
    void LeEntradas();
    void MostraParcelas();

    DivisorParcelas divisor_;
    // The due date the check last passed or set, so one exit warns once.
    Date checado_;
};

}  // namespace zv
