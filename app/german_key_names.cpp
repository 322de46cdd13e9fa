// Key names in menus as a German system shows them.
#include "app/german_key_names.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstring>

namespace tintora::app {

QString TGermanKeyNames::translate(const char* context, const char* sourceText, const char*, int) const {
    // Only texts in the "QShortcut" context, which Qt uses for key names in shortcut texts, are
    // answered. An empty result lets Qt ask the next translator or keep the English name.
    if (!context || !sourceText || std::strcmp(context, "QShortcut") != 0) return QString();
    static const struct {
        const char* en;
        const char* de;
    } names[] = {
        {"Ctrl", "Strg"},           {"Shift", "Umschalt"}, {"Del", "Entf"},        {"Ins", "Einfg"},
        {"Backspace", "Rücktaste"}, {"Esc", "Esc"},        {"PgUp", "Bild auf"},   {"PgDown", "Bild ab"},
        {"Home", "Pos1"},           {"End", "Ende"},       {"Space", "Leertaste"}, {"Return", "Eingabe"},
    };
    // The names are compared exactly over all twelve pairs, so "Ctrl" gives "Strg" but "ctrl" is
    // not translated.
    for (const auto& n : names)
        if (std::strcmp(sourceText, n.en) == 0) return QString::fromUtf8(n.de);
    return QString();
}

void InstallGermanKeyNames() {
    // The static pointer makes every call after the first do nothing. The translator's parent is
    // the application, which deletes it. Without an application object nothing is installed, and a
    // later call tries again.
    static TGermanKeyNames* installed = nullptr;
    if (installed || !QCoreApplication::instance()) return;
    installed = new TGermanKeyNames(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

}  // namespace tintora::app

namespace tintora::app {

bool InstallGermanTranslations() {
    // tried allows one load per run even when it fails, and every later call returns the
    // remembered result.
    static bool tried = false, loaded = false;
    if (!QCoreApplication::instance()) return false;
    if (!tried) {
        tried = true;
        // Qt's own dialogs (open, save, overwrite, message boxes) speak the program's language,
        // whatever language the system is set to.
        auto* qtGerman = new QTranslator(QCoreApplication::instance());
        // load looks for "qtbase_" followed by the parts of the German locale's name, from the
        // most specific to the least, in Qt's own translations directory.
        loaded = qtGerman->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                                QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (loaded)
            QCoreApplication::installTranslator(qtGerman);
        else
            delete qtGerman;
    }
    InstallGermanKeyNames();
    return loaded;
}

}  // namespace tintora::app
