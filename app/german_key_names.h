// Key names in menus as a German system shows them ("Strg+N").
#pragma once

#include <QTranslator>

namespace tintora::app {

class TGermanKeyNames final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs the translator once for the whole application.
void InstallGermanKeyNames();
// Qt's German translations and the key names, once for the whole application; false when Qt's
// translations are not installed (Debian's qt6-translations-l10n), and Qt's dialogs stay English.
bool InstallGermanTranslations();

}  // namespace tintora::app
