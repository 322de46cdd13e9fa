// Tintora: the program's entry point.
#include <QApplication>

#include "app/form_dialogs.h"
#include "app/german_key_names.h"
#include "app/main_form.h"
#include "platform/qt/qt_settings_store.h"
#include "script/compile_script.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tintora"));
    QApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    // Ties the window to the installed desktop entry (its icon and name in the desktop's lists).
    QGuiApplication::setDesktopFileName(QStringLiteral("tintora"));
    tintora::app::InstallGermanTranslations();

    // Parsers recompile their scripts through the compiler when asked to reload them.
    tintora::InstallScriptCompiler();

    tintora::qt::TQtSettingsStore settings;
    tintora::app::TQtFormDialogs dialogs;
    tintora::app::TForm1 form(settings, dialogs);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    form.SetCommandLine(args);
    form.show();
    return app.exec();
}
