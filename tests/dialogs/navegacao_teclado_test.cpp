#include "dialogs/navegacao_teclado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace zv {
namespace {

class NavegacaoTecladoTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstalaNavegacaoTeclado(QCoreApplication::instance());
        auto* layout = new QVBoxLayout(&window_);
        for (QWidget* w : std::initializer_list<QWidget*>{edt1_, chk_, cmb_, lst_, edt2_, btn_})
            layout->addWidget(w);
        cmb_->addItems({"a", "b", "c"});
        lst_->addItems({"1", "2", "3"});
        lst_->setCurrentRow(0);
        window_.show();
        QApplication::setActiveWindow(&window_);
    }

    void Focus(QWidget* w) {
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    QWidget window_;
    QLineEdit* edt1_ = new QLineEdit;
    QCheckBox* chk_ = new QCheckBox(QStringLiteral("&Marcar"));
    QComboBox* cmb_ = new QComboBox;
    QListWidget* lst_ = new QListWidget;
    QLineEdit* edt2_ = new QLineEdit;
    QPushButton* btn_ = new QPushButton(QStringLiteral("&Ok"));
};

TEST_F(NavegacaoTecladoTest, EnterAndDownMoveToTheNextControlUpToThePrevious) {
    struct Step {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    };
    const Step steps[] = {
        {edt1_, Qt::Key_Return, chk_}, {chk_, Qt::Key_Enter, cmb_}, {cmb_, Qt::Key_Return, lst_},
        {lst_, Qt::Key_Return, edt2_}, {edt1_, Qt::Key_Down, chk_}, {chk_, Qt::Key_Down, cmb_},
        {edt2_, Qt::Key_Up, lst_},     {cmb_, Qt::Key_Up, chk_},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.from->metaObject()->className() + std::string(" key ") + std::to_string(s.key));
        Focus(s.from);
        QTest::keyClick(s.from, s.key);
        EXPECT_EQ(QApplication::focusWidget(), s.to);
    }
    EXPECT_EQ(cmb_->currentIndex(), 0) << "the arrows moved the focus, not the choice";
}

TEST_F(NavegacaoTecladoTest, ArrowsInsideAGridMoveBetweenItsRows) {
    Focus(lst_);
    QTest::keyClick(lst_, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), lst_);
    EXPECT_EQ(lst_->currentRow(), 1);
    QTest::keyClick(lst_, Qt::Key_Up);
    EXPECT_EQ(lst_->currentRow(), 0);
}

TEST_F(NavegacaoTecladoTest, EnterOnAButtonPressesIt) {
    Focus(btn_);
    QTest::keyClick(btn_, Qt::Key_Return);
    EXPECT_TRUE(btn_->isDown());
    EXPECT_EQ(QApplication::focusWidget(), btn_);
}

TEST_F(NavegacaoTecladoTest, FocusedTextFieldIsPaleYellow) {
    const QColor normal = edt2_->palette().color(QPalette::Base);
    ASSERT_NE(normal, kCorFoco);
    Focus(edt1_);
    EXPECT_EQ(edt1_->palette().color(QPalette::Base), QColor(255, 254, 236));
    EXPECT_EQ(edt2_->palette().color(QPalette::Base), normal);
    QTest::keyClick(edt1_, Qt::Key_Return);
    EXPECT_EQ(edt1_->palette().color(QPalette::Base), normal);
    Focus(edt2_);
    EXPECT_EQ(edt2_->palette().color(QPalette::Base), kCorFoco);
}

}  // namespace
}  // namespace zv
