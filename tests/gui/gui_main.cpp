// Runs the GUI tests on Qt's off-screen platform.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // The off-screen platform is chosen only when the environment names no platform. A run can
    // still use a real display by setting QT_QPA_PLATFORM.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tintora"));
    QApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
