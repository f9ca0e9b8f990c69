// main() of the GUI tests: one offscreen application for all tests of the program.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps what its dialogs remember (QtProject.conf) in the config folder: a folder of the tests' own,
    // never the one of whoever runs them.
    const zet::test::TempDir qtConfig;
    setenv("XDG_CONFIG_HOME", qtConfig.path().c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
