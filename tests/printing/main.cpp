// gtest entry with a QApplication: labels, fonts and painting need one.
#include <gtest/gtest.h>

#include <QApplication>

#include "dialogs/idioma.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zv::InstalaPortugues(&app);  // as the program runs, whatever LANG says
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
