// Key names in menus as a German system shows them.
#include "app/german_key_names.h"

#include <QCoreApplication>
#include <cstring>

namespace tintora::app {

QString TGermanKeyNames::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!context || !sourceText || std::strcmp(context, "QShortcut") != 0) return QString();
    static const struct {
        const char* en;
        const char* de;
    } names[] = {
        {"Ctrl", "Strg"},           {"Shift", "Umschalt"}, {"Del", "Entf"},        {"Ins", "Einfg"},
        {"Backspace", "Rücktaste"}, {"Esc", "Esc"},        {"PgUp", "Bild auf"},   {"PgDown", "Bild ab"},
        {"Home", "Pos1"},           {"End", "Ende"},       {"Space", "Leertaste"}, {"Return", "Eingabe"},
    };
    for (const auto& n : names)
        if (std::strcmp(sourceText, n.en) == 0) return QString::fromUtf8(n.de);
    return QString();
}

void InstallGermanKeyNames() {
    static TGermanKeyNames* installed = nullptr;
    if (installed || !QCoreApplication::instance()) return;
    installed = new TGermanKeyNames(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

}  // namespace tintora::app
