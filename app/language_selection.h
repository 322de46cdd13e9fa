// The eleven parser components of the main window and the extension lists of the options:
// loading the languages at start-up, and rebuilding the language menu captions and the file
// dialogs' filters from the lists.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "languages/builtin_languages.h"

namespace tintora {
class TSettingsStore;
class TTintEditParser;
}  // namespace tintora

namespace tintora::app {

class TForm1;

// The stored value of each language by Tag - 1; normally the ones built into the program.
using TLanguageValues = std::array<std::span<const unsigned char>, kBuiltinLanguageCount>;
TLanguageValues BuiltinLanguageValues();

// One parser component per language, named as on the form ("HTMLParser", ...). A value that
// cannot be read leaves its language on the plain-text parser, so choosing it never shows a
// half-read definition; the reason is kept for the shell to show once.
class TLanguageParsers {
public:
    explicit TLanguageParsers(const TLanguageValues& values);
    ~TLanguageParsers();
    TLanguageParsers(const TLanguageParsers&) = delete;
    TLanguageParsers& operator=(const TLanguageParsers&) = delete;

    // The parser to install for a language: its own, plain text when its own could not be
    // read, nullptr when plain text could not be read either (the control then keeps its look).
    TTintEditParser* ForLanguage(int tag) const;
    // The component itself, read or not.
    TTintEditParser& Component(int tag) const { return *parsers_[tag - 1]; }
    bool Usable(int tag) const { return usable_[tag - 1]; }
    // "<component>: <reason>" for every value that could not be read, in Tag order.
    const QStringList& Errors() const { return errors_; }

private:
    std::array<std::unique_ptr<TTintEditParser>, kBuiltinLanguageCount> parsers_;
    std::array<bool, kBuiltinLanguageCount> usable_{};
    QStringList errors_;
};

// The extension fields of the options, by Tag - 1.
using TExtensionFields = std::array<QString, kBuiltinLanguageCount>;

// The shipped lists ("*.htm;*.html", ...).
TExtensionFields DefaultExtensionFields();
// Sets each field whose value ("ExtHTML", ...) is in the store; absent values keep the field.
// The store must have the application key open.
void ReadExtensionFields(TSettingsStore& store, TExtensionFields& fields);
// Writes the eleven values in Tag order.
void WriteExtensionFields(TSettingsStore& store, const TExtensionFields& fields);

// Empty fields become "*.*"; then the lists, the language menu captions and the filter of the
// open and save dialogs of the form follow the fields.
void ExtToMain(TForm1& form, TExtensionFields& fields);

}  // namespace tintora::app
