#include "dialogs/utiDivParcelasGeral.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/ebotoes2.h"

namespace zv {

namespace {

const QLocale& LocaleBr() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QDate ParaQDate(Date d) { return d.empty() ? QDate() : QDate::fromJulianDay(d.julian()); }
Date DeQDate(const QDate& d) {
    return d.isValid() ? Date::FromJulian(static_cast<int32_t>(d.toJulianDay())) : Date();
}

QDoubleSpinBox* NovoEditorMoeda(QWidget* parent) {
    auto* e = new QDoubleSpinBox(parent);
    e->setLocale(LocaleBr());
    e->setPrefix(QStringLiteral("R$ "));
    e->setDecimals(2);
    e->setRange(0, 999999999999.99);
    e->setGroupSeparatorShown(true);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return e;
}

QDateEdit* NovoEditorData(QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setLocale(LocaleBr());
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

// The instalment count. Its range takes what the operator may type (a
// minus sign, two digits) so that a count outside 1 to 12 reaches the exit
// check and is refused with its reason, instead of the editor dropping the
// keys without a word; the arrows stay within 1 to 12.
class SpinParcelas : public QSpinBox {
public:
    explicit SpinParcelas(QWidget* pai) : QSpinBox(pai) { setRange(-99, 99); }
    void stepBy(int passos) override {
        setValue(std::clamp(value() + passos, DivisorParcelas::kMinParcelas, DivisorParcelas::kMaxParcelas));
        selectAll();
    }

protected:
    StepEnabled stepEnabled() const override {
        StepEnabled e = StepNone;
        if (value() > DivisorParcelas::kMinParcelas) e |= StepDownEnabled;
        if (value() < DivisorParcelas::kMaxParcelas) e |= StepUpEnabled;
        return e;
    }
};

void SomenteLeitura(QAbstractSpinBox* e) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);  // skipped by Tab
    e->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 192);"));
}

}  // namespace

TfrmUtiDivideParcelas::TfrmUtiDivideParcelas(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Dividir Parcelas"));
    setFixedSize(446, 474);
    setLocale(LocaleBr());

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QFrame(this);
    auto* grade_topo = new QGridLayout(topo);
    // No margins of its own inside the dialog's: the total's editor needs
    // the width of "R$ 999.999.999.999,99".
    grade_topo->setContentsMargins(0, 0, 0, 0);
    edtVrTotal = NovoEditorMoeda(topo);
    SomenteLeitura(edtVrTotal);
    edtDTemiss = NovoEditorData(topo);
    edtDTemiss->setCalendarPopup(false);
    edtDTemiss->setButtonSymbols(QAbstractSpinBox::NoButtons);  // read-only: nothing to step
    SomenteLeitura(edtDTemiss);
    spinNroParcelas = new SpinParcelas(topo);
    spinNroParcelas->setValue(DivisorParcelas::kMinParcelas);
    lblDica = new QLabel(
        QStringLiteral("Para alterar data de vencimento e valor selecione a parcela e aperte ENTER."),
        topo);
    lblDica->setWordWrap(true);
    grade_topo->addWidget(new QLabel(QStringLiteral("Valor Total Doc.:"), topo), 0, 0);
    grade_topo->addWidget(edtVrTotal, 0, 1);
    grade_topo->addWidget(new QLabel(QStringLiteral("Dt. Emissão:"), topo), 0, 2);
    grade_topo->addWidget(edtDTemiss, 0, 3);
    grade_topo->addWidget(new QLabel(QStringLiteral("Nro. Parcelas:"), topo), 1, 0);
    grade_topo->addWidget(spinNroParcelas, 1, 1);
    grade_topo->addWidget(lblDica, 2, 0, 1, 4);
    grade_topo->setColumnStretch(1, 1);  // the width left over goes to the total
    raiz->addWidget(topo);

    gridParcelas = new QTableWidget(0, 3, this);
    gridParcelas->setHorizontalHeaderLabels(
        {QStringLiteral("PARCELA"), QStringLiteral("DATA VENCIMENTO"), QStringLiteral("VALOR")});
    gridParcelas->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The three columns share the grid's width: the date and the value take
    // what their widest text needs (so "R$ 33,34" is never cut to
    // "R$ 33,3"), the instalment number the rest. Fixed widths of 135, 151
    // and 148 pixels add up to more than the grid shows inside the dialog.
    gridParcelas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    gridParcelas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    gridParcelas->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    gridParcelas->verticalHeader()->hide();
    gridParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridParcelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridParcelas->setSelectionMode(QAbstractItemView::SingleSelection);
    gridParcelas->setAlternatingRowColors(true);
    gridParcelas->setStyleSheet(
        QStringLiteral("QTableWidget { alternate-background-color: rgb(192, 220, 192); }"));
    // Enter on the grid opens the instalment. A shortcut of the grid is
    // matched before the key reaches the program's Enter-as-Tab filter.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* atalho = new QShortcut(QKeySequence(tecla), gridParcelas);
        atalho->setContext(Qt::WidgetShortcut);
        connect(atalho, &QShortcut::activated, this, &TfrmUtiDivideParcelas::editaParcela);
    }
    raiz->addWidget(gridParcelas, 1);

    auto* rodape = new QHBoxLayout();
    rodape->addStretch(1);
    eBitBtn23 = new TeBitBtn2(this);
    eBitBtn23->setKindPersonalizado(eConfirmar);
    eBitBtn24 = new TeBitBtn2(this);
    eBitBtn24->setCaption(QStringLiteral("Canc&elar"));
    eBitBtn24->setHint(QStringLiteral("Cancela o registro atual. Abandona as Mudanças"));
    rodape->addWidget(eBitBtn23);
    rodape->addWidget(eBitBtn24);
    raiz->addLayout(rodape);

    tabDadParcela = new QFrame(this);
    tabDadParcela->setFrameShape(QFrame::Panel);
    tabDadParcela->setFrameShadow(QFrame::Raised);
    tabDadParcela->setAutoFillBackground(true);
    tabDadParcela->setGeometry((446 - 337) / 2, 150, 337, 185);
    auto* painel = new QGridLayout(tabDadParcela);
    edtVecto = NovoEditorData(tabDadParcela);
    edtValorParc = NovoEditorMoeda(tabDadParcela);
    edtValorParc->setMinimum(-edtValorParc->maximum());  // a typed minus is refused on confirm, with its reason
    eBitBtn21 = new TeBitBtn2(tabDadParcela);
    eBitBtn21->setCaption(QStringLiteral("C&onfirma"));
    eBitBtn21->setHint(QStringLiteral("Confirma a seleção."));
    eBitBtn22 = new TeBitBtn2(tabDadParcela);
    eBitBtn22->setCaption(QStringLiteral("C&ancelar"));
    eBitBtn22->setHint(QStringLiteral("Cancela o registro atual. Abandona as Mudanças"));
    painel->addWidget(new QLabel(QStringLiteral("Vcto. Parcela:"), tabDadParcela), 0, 0);
    painel->addWidget(edtVecto, 0, 1);
    painel->addWidget(new QLabel(QStringLiteral("Vlr. Parcela:"), tabDadParcela), 1, 0);
    painel->addWidget(edtValorParc, 1, 1);
    painel->addWidget(eBitBtn21, 2, 0);
    painel->addWidget(eBitBtn22, 2, 1);
    tabDadParcela->hide();

    setTabOrder(spinNroParcelas, gridParcelas);
    setTabOrder(gridParcelas, eBitBtn23);
    setTabOrder(eBitBtn23, eBitBtn24);
    spinNroParcelas->setFocus();

    connect(spinNroParcelas, &QSpinBox::editingFinished, this,
            &TfrmUtiDivideParcelas::spinNroParcelasExit);
    connect(gridParcelas, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { editaParcela(); });
    connect(edtVecto, &QDateEdit::editingFinished, this, &TfrmUtiDivideParcelas::edtVectoExit);
    connect(eBitBtn21, &QPushButton::clicked, this, &TfrmUtiDivideParcelas::eBitBtn21Click);
    connect(eBitBtn22, &QPushButton::clicked, this, &TfrmUtiDivideParcelas::eBitBtn22Click);
    connect(eBitBtn23, &QPushButton::clicked, this, &TfrmUtiDivideParcelas::eBitBtn23Click);
    connect(eBitBtn24, &QPushButton::clicked, this, &TfrmUtiDivideParcelas::eBitBtn24Click);

    FormCreate();
}

void TfrmUtiDivideParcelas::FormCreate() {
    divisor_.Limpa();
    confirma = false;
    MostraParcelas();
}

void TfrmUtiDivideParcelas::LeEntradas() {
    divisor_.set_total(edtVrTotal->value());
    divisor_.set_emissao(DeQDate(edtDTemiss->date()));
    divisor_.set_numero_parcelas(spinNroParcelas->value());
}

void TfrmUtiDivideParcelas::MostraParcelas() {
    const auto& parcelas = divisor_.parcelas();
    gridParcelas->setRowCount(static_cast<int>(parcelas.size()));
    for (int i = 0; i < static_cast<int>(parcelas.size()); ++i) {
        const Parcela& p = parcelas[i];
        auto* posicao = new QTableWidgetItem(QString::number(p.posicao));
        posicao->setTextAlignment(Qt::AlignCenter);
        auto* vecto = new QTableWidgetItem(QString::fromStdString(p.vecto.ToBr()));
        vecto->setTextAlignment(Qt::AlignCenter);
        auto* valor = new QTableWidgetItem(QStringLiteral("R$ ") + LocaleBr().toString(p.valor, 'f', 2));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridParcelas->setItem(i, 0, posicao);
        gridParcelas->setItem(i, 1, vecto);
        gridParcelas->setItem(i, 2, valor);
    }
}

void TfrmUtiDivideParcelas::spinNroParcelasExit() {
    if (!divisor_.ConfereNumeroParcelas(spinNroParcelas->value())) {
        // Nothing is divided: the count goes back to the instalments shown.
        spinNroParcelas->setValue(divisor_.numero_parcelas());
        spinNroParcelas->setFocus();
        spinNroParcelas->selectAll();
        return;
    }
    LeEntradas();
    divisor_.Divide();
    MostraParcelas();
    if (gridParcelas->rowCount() > 0) gridParcelas->setCurrentCell(0, 0);
    gridParcelas->setFocus();
}

void TfrmUtiDivideParcelas::editaParcela() {
    const int linha = gridParcelas->currentRow();
    if (linha < 0 || linha >= static_cast<int>(divisor_.parcelas().size())) return;
    const Parcela& p = divisor_.parcelas()[linha];
    edtVecto->setDate(ParaQDate(p.vecto));
    checado_ = Date::FromJulian(-1);
    edtValorParc->setValue(p.valor);
    tabDadParcela->show();
    tabDadParcela->raise();
    edtVecto->setFocus();
}

void TfrmUtiDivideParcelas::edtVectoExit() {
    if (!tabDadParcela->isVisible()) return;
    if (DeQDate(edtVecto->date()) == checado_) return;  // already checked on this exit
    Date vecto = DeQDate(edtVecto->date());
    if (!divisor_.ConfereVencimento(&vecto)) edtVecto->setDate(ParaQDate(vecto));
    checado_ = vecto;
}

// The grid takes the focus before the panel hides: hiding a panel that holds
// the focus would hand it to the instalment count, whose exit divides anew
// and would throw the change away. Leaving edtVecto also runs its check.
void TfrmUtiDivideParcelas::eBitBtn21Click() {
    if (!divisor_.ConfereValorParcela(edtValorParc->value())) {
        edtValorParc->setFocus();
        edtValorParc->selectAll();
        return;
    }
    gridParcelas->setFocus();
    edtVectoExit();
    const int linha = gridParcelas->currentRow();
    divisor_.AlteraParcela(linha, DeQDate(edtVecto->date()), edtValorParc->value());
    tabDadParcela->hide();
    MostraParcelas();
    if (linha + 1 < gridParcelas->rowCount()) gridParcelas->setCurrentCell(linha + 1, 0);
}

void TfrmUtiDivideParcelas::eBitBtn22Click() {
    gridParcelas->setFocus();
    tabDadParcela->hide();
}

void TfrmUtiDivideParcelas::eBitBtn23Click() {
    if (tabDadParcela->isVisible()) tabDadParcela->hide();  // an open edit is dropped
    LeEntradas();
    divisor_.Confirma(&VetVencimento, &VetValor);
    MostraParcelas();
    reject();  // same modal result as a cancel; confirma tells them apart
    confirma = true;
}

void TfrmUtiDivideParcelas::eBitBtn24Click() { reject(); }

}  // namespace zv
