// gtest entry with a QApplication, which widget tests need.
#include <gtest/gtest.h>

#include <QApplication>

#include "dialogs/fontes.h"
#include "dialogs/idioma.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // As the program runs: Portuguese whatever LANG says, and Tahoma's
    // stand-in where Tahoma is missing (the fixed panels are sized for it).
    zv::InstalaPortugues(&app);
    zv::SubstituiFonteTahoma();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
