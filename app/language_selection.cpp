// Reading the eleven languages at start-up, and the extension lists of the options.
#include "app/language_selection.h"

#include <QAction>
#include <exception>
#include <string>

#include "app/main_form.h"
#include "base/stream.h"
#include "languages/builtin_languages.h"
#include "languages/extension_lists.h"
#include "parser/tintedit_parser.h"
#include "platform/qt/ansi.h"
#include "platform/settings_store.h"

namespace tintora::app {

namespace {

// The message of a failed read names the component once, whether or not the parser put its name
// in front already.
QString ReadError(const std::string& component, const char* what) {
    // A null message is treated as empty and becomes "Component: ". Example: for "HTMLParser",
    // "bad table" becomes "HTMLParser: bad table", while "HTMLParser: bad table" stays as it is.
    std::string message = what ? what : "";
    const std::string prefix = component + ": ";
    if (message.compare(0, prefix.size(), prefix) != 0) message = prefix + message;
    return qt::FromAnsi(message);
}

}  // namespace

TLanguageValues BuiltinLanguageValues() {
    TLanguageValues values;
    // Tags start at 1 and the array at 0, so each language's built-in data goes into slot Tag - 1.
    for (const TBuiltinLanguage& l : BuiltinLanguages()) values[l.Tag - 1] = {l.Data, l.Size};
    return values;
}

TLanguageParsers::TLanguageParsers(const TLanguageValues& values) {
    for (const TBuiltinLanguage& l : BuiltinLanguages()) {
        const int i = l.Tag - 1;
        // Every language gets a parser object even when its data fails, so Component(tag) always
        // has one to dereference.
        auto parser = std::make_unique<TTintEditParser>(l.Component);
        parser->SetCompile("Compiled");
        parser->SetUseRegistry(false);
        const char* failure = nullptr;
        std::string reason;
        try {
            TMemoryStream in(values[i].data(), values[i].size());
            parser->BeginLoading();
            parser->ReadData(in);
            // usable_ is set only after ReadData returned without an exception; otherwise it keeps
            // its value-initialised false.
            usable_[i] = true;
        } catch (const std::exception& e) {
            reason = e.what();
            // The message is copied into reason because the exception, and with it the text from
            // what(), is gone once the catch block ends.
            failure = reason.c_str();
        }
        // Loaded runs after a success and after a failure alike, so the parser always leaves its
        // loading state before ClearAll empties a half-read one.
        parser->Loaded();
        if (failure) {
            // Tables read up to the fault are no language; nobody gets to scan with them.
            parser->ClearAll();
            errors_ << ReadError(l.Component, failure);
        }
        parsers_[i] = std::move(parser);
    }
}

TLanguageParsers::~TLanguageParsers() = default;

// Example: tag 3 with unreadable data but readable plain text gets the plain-text parser; tag 0 or
// 12 gets nullptr.
TTintEditParser* TLanguageParsers::ForLanguage(int tag) const {
    if (tag < 1 || tag > kBuiltinLanguageCount) return nullptr;
    if (usable_[tag - 1]) return parsers_[tag - 1].get();
    return usable_[kPlainTextTag - 1] ? parsers_[kPlainTextTag - 1].get() : nullptr;
}

TExtensionFields DefaultExtensionFields() {
    TExtensionFields fields;
    const TExtensionLists lists = DefaultExtensionLists();
    // The shipped lists are byte strings and are read as ANSI text to become the fields.
    for (int i = 0; i < kBuiltinLanguageCount; ++i) fields[i] = qt::FromAnsi(lists[i]);
    return fields;
}

void ReadExtensionFields(TSettingsStore& store, TExtensionFields& fields) {
    for (const TBuiltinLanguage& l : BuiltinLanguages())
        if (auto v = store.ReadString(l.RegistryValue)) fields[l.Tag - 1] = qt::FromAnsi(*v);
}

void WriteExtensionFields(TSettingsStore& store, const TExtensionFields& fields) {
    for (const TBuiltinLanguage& l : BuiltinLanguages())
        store.WriteString(l.RegistryValue, qt::ToAnsi(fields[l.Tag - 1]));
}

void ExtToMain(TForm1& form, TExtensionFields& fields) {
    TExtensionLists lists;
    for (int i = 0; i < kBuiltinLanguageCount; ++i) {
        // An empty field is replaced in the caller's array as well, so the options and the form
        // end up showing the same replacement list.
        if (fields[i].isEmpty()) fields[i] = qt::FromAnsi(kEmptyListReplacement);
        lists[i] = qt::ToAnsi(fields[i]);
    }
    for (const TBuiltinLanguage& l : BuiltinLanguages()) {
        form.SetExtensionList(l.Tag, fields[l.Tag - 1]);
        form.LanguageItems[l.Tag - 1]->setText(qt::FromAnsi(LanguageCaption(l, lists[l.Tag - 1])));
    }
    // The filter of the open and save dialogs is built from all eleven lists at once, after every
    // field has been filled.
    form.SetFilter(qt::FromAnsi(BuildFileFilter(lists)));
}

}  // namespace tintora::app
