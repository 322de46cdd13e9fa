// The languages of the main window against the real control: the parser a loaded file gets, the
// captions and filters built from the extension lists, the look each language brings and what
// happens when a language cannot be read.
#include "tests/gui/test_files.h"
#include "app/language_selection.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <vector>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "parser/tintedit_parser.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"

using namespace tintora;
using namespace tintora::app;

namespace {

// The settings key that StoreList writes extension lists under. The form reads them when it is
// constructed, so a test must store them before calling Create.
const char* const kKey = "Software\\Kelvaro\\Tintora";

// Answers the file dialogs from queues and keeps every error shown.
class TQueuedDialogs final : public TFormDialogs {
public:
    // Every save question is answered No. Loading another file therefore discards changes without
    // failing the test.
    TSaveAnswer AskSaveChanges(QWidget*) override { return TSaveAnswer::No; }
    // Keeps the request so tests can compare the filter and index with what the Save as dialog was
    // given. Then it hands out the next queued name.
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest& r) override {
        lastOpen = r;
        return Next(openNames);
    }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest& r) override {
        lastSave = r;
        return Next(saveNames);
    }
    // Every message is kept. The tests for unreadable languages count on exactly one report, made
    // after the window is shown.
    void ShowError(QWidget*, const QString& message) override { errors << message; }

    std::deque<QString> openNames, saveNames;
    QStringList errors;
    TFileDialogRequest lastOpen, lastSave;

private:
    // Names are handed out first in, first out. An empty queue returns nullopt, which the form
    // sees as a cancelled dialog.
    static std::optional<QString> Next(std::deque<QString>& q) {
        if (q.empty()) return std::nullopt;
        QString v = q.front();
        q.pop_front();
        return v;
    }
};

// Three rounds let events posted while earlier ones were handled run as well, such as the error
// report that appears only after the window is shown.
void ProcessEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The label of a 1-based filter index in a "label|patterns|..." filter.
QString FilterLabel(const QString& filter, int index) { return filter.split('|').value((index - 1) * 2); }

class Languages : public ::testing::Test {
protected:
    // The form is not built here. Each test calls Create itself, so it can first store extension
    // lists or pass damaged language values.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The language values are read when the form is constructed. Changing them later has no effect
    // on that form.
    void Create(const TLanguageValues& values = BuiltinLanguageValues()) {
        form = std::make_unique<TForm1>(store, dialogs, values);
    }

    // Opens the key, creating it if needed, before each write, so the first StoreList of a test
    // also sets up the key.
    void StoreList(const char* value, const char* list) {
        store.OpenKey(kKey, true);
        store.WriteString(value, list);
    }

    QString MakeFile(const QString& name, const QByteArray& bytes) { return tintora::testing::MakeTestFile(dir, name, bytes); }

    // No events are processed. The tests check the result right after the trigger, so the load is
    // complete by the time the trigger returns.
    void Open(const QString& path) {
        dialogs.openNames.push_back(path);
        form->ffnen1->trigger();
    }

    // The parser the control uses, by the component's name ("" for none).
    std::string Installed() const {
        // No parser may be installed at all, which is the case when every language failed to read.
        // The empty string then stands for "none".
        TTintEditParser* p = form->TintEdit1->Parser1();
        return p ? p->Name() : std::string();
    }

    QTemporaryDir dir;
    TMemorySettingsStore store;
    TQueuedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(Languages, EveryLanguageIsReadAndNamedAsItsComponent) {
    Create();
    for (int tag = 1; tag <= kBuiltinLanguageCount; ++tag) {
        EXPECT_TRUE(form->LanguageParsers().Usable(tag)) << tag;
        // A usable language is compared by address with its own component. Unusable ones instead
        // map to component 11, as the test for unreadable languages shows.
        EXPECT_EQ(form->LanguageParsers().ForLanguage(tag), &form->LanguageParsers().Component(tag));
        EXPECT_EQ(form->LanguageParsers().Component(tag).Name(), BuiltinLanguages()[tag - 1].Component);
        EXPECT_EQ(form->LanguageParsers().Component(tag).Compile(), "Compiled");
    }
    EXPECT_TRUE(form->LanguageParsers().Errors().isEmpty());
    // A new form starts with the plain-text parser installed, before any file is loaded.
    EXPECT_EQ(Installed(), "PlainTextParser");
    EXPECT_EQ(form->LanguageParsers().Component(8).Settings().LanguageName(), "ANSI C");
}

TEST_F(Languages, OpeningAFileSelectsTheLanguageOfItsExtension) {
    Create();
    struct Case {
        const char* name;
        int tag;
        const char* parser;
        const char* defaultExt;
    } cases[] = {
        {"main.c", 8, "C_Parser", "c"},
        {"page.html", 1, "HTMLParser", "htm"},
        {"INDEX.HTML", 1, "HTMLParser", "htm"},
        {"notes.ems", 10, "EMailScriptParser", "ems"},
        {"query.Sql", 5, "SQLParser", "sql"},
        {"x.h", 9, "Cpp_Parser", "h"},
        // Neither picks a language: the plain text chosen before the test stays.
        {"letter.doc", 11, "PlainTextParser", "txt"},
        {"Makefile", 11, "PlainTextParser", "txt"},
        {"archive.tar.c.bak", 11, "PlainTextParser", "txt"},
    };
    for (const Case& c : cases) {
        // From another language each time, so that plain text must be chosen, not kept.
        form->LanguageItems[6]->trigger();
        // LanguageItems counts from 0, so item 6 is tag 7. The assertion stops the loop if that
        // language's parser was not installed.
        ASSERT_EQ(Installed(), "VisualBasicParser");
        Open(MakeFile(c.name, "text\n"));
        // The expected name is rebuilt from the directory and the case's name. This checks that
        // the file just made is the one loaded, including mixed-case names such as "INDEX.HTML".
        EXPECT_EQ(form->FileName(), dir.filePath(c.name)) << c.name;
        EXPECT_EQ(form->CurrentLanguage(), c.tag) << c.name;
        // The checked menu item is item tag - 1; for example, "main.c" with tag 8 checks
        // LanguageItems[7].
        EXPECT_TRUE(form->LanguageItems[c.tag - 1]->isChecked()) << c.name;
        EXPECT_EQ(Installed(), c.parser) << c.name;
        EXPECT_EQ(form->SaveDialogDefaultExt(), c.defaultExt) << c.name;
        // Filter entry 1 is "Alle Dateien (*.*)", so tag t is entry t + 1. For example, "x.h" with
        // tag 9 is entry 10 and "letter.doc" with tag 11 is entry 12.
        EXPECT_EQ(form->SaveDialogFilterIndex(), c.tag + 1) << c.name;
    }
}

TEST_F(Languages, SaveAsOffersTheLanguagesExtensionAndFilterEntry) {
    Create();
    QString header = MakeFile("x.h", "int f();\n");
    Open(header);
    form->Speichernunter1->trigger();
    EXPECT_EQ(dialogs.lastSave.DefaultExt, "h");
    // "x.h" picks C++, which is tag 9, so Save as preselects entry 10. FilterLabel reads field (10
    // - 1) * 2 = 18 of the split filter.
    EXPECT_EQ(dialogs.lastSave.FilterIndex, 10);
    EXPECT_EQ(FilterLabel(dialogs.lastSave.Filter, dialogs.lastSave.FilterIndex), "C++-Files (*.h)");
    // Open and Save as receive the same filter string. Only the index differs: Open starts at
    // entry 1.
    EXPECT_EQ(dialogs.lastSave.Filter, dialogs.lastOpen.Filter);
    EXPECT_EQ(FilterLabel(dialogs.lastOpen.Filter, 1), "Alle Dateien (*.*)");
    EXPECT_EQ(dialogs.lastOpen.FilterIndex, 1);
}

TEST_F(Languages, CaptionsFiltersAndTheExtensionTestFollowTheStoredLists) {
    StoreList("ExtC", "*.c;*.h");
    StoreList("ExtPascal", "");
    StoreList("ExtHTML", "*.XHTML; *.htm;htm");
    // The lists are stored before the form is built, because captions, filters and extension
    // matching are read at construction.
    Create();
    const QList<QAction*> items = form->SyntaxHighlighting1->actions();
    // A stored list goes into the caption exactly as written, spaces and the entry without "*."
    // included.
    EXPECT_EQ(items[0]->text(), "HTML (*.XHTML; *.htm;htm)");
    // An empty stored list is shown as "*.*" in both the caption and the filter.
    EXPECT_EQ(items[1]->text(), "Pascal (*.*)");
    EXPECT_EQ(items[3]->text(), "JavaScrip (*.js)");
    EXPECT_EQ(items[7]->text(), "C (*.c;*.h)");
    EXPECT_EQ(items[8]->text(), "C++ (*.h)");
    // ExtensionList counts from 1, like the tags. Pascal, tag 2, reads back "*.*" for its emptied
    // list.
    EXPECT_EQ(form->ExtensionList(2), "*.*");
    // One "label|patterns|" pair per language in tag order follows the "Alle Dateien" pair. The
    // string also ends in "|".
    EXPECT_EQ(form->Filter(),
              "Alle Dateien (*.*)|*.*|"
              "HTML-Files (*.XHTML; *.htm;htm)|*.XHTML; *.htm;htm|"
              "Pascal-Files (*.*)|*.*|"
              "Java-Files (*.jav;*.java)|*.jav;*.java|"
              "JavaScript-Files (*.js)|*.js|"
              "SQL-Files (*.sql)|*.sql|"
              "Ini-Files (*.ini)|*.ini|"
              "VisualBasic-Files (*.vb)|*.vb|"
              "C-Files (*.c;*.h)|*.c;*.h|"
              "C++-Files (*.h)|*.h|"
              "E-Mail-Script-Files (*.ems)|*.ems|"
              "PlainText-Files (*.txt)|*.txt|");

    struct Case {
        const char* name;
        int tag;
    } cases[] = {
        {"a.h", 9},         // listed for C and C++: the later language wins
        {"a.c", 8},         //
        {"page.xhtml", 1},  // lower-cased on both sides
        {"page.htm", 11},   // " *.htm" and "htm" are entries that never match
        {"unit.pas", 11},   // the emptied list stands for "*.*"
    };
    // Each file is opened over the language the previous case chose. The result depends only on
    // the extension test.
    for (const Case& c : cases) {
        Open(MakeFile(c.name, "x"));
        EXPECT_EQ(form->CurrentLanguage(), c.tag) << c.name;
    }
    // The first entry gives the default extension, as written.
    form->LanguageItems[0]->trigger();
    // Matching lower-cases both sides, but the default extension keeps the case of the first entry
    // with "*." removed.
    EXPECT_EQ(form->SaveDialogDefaultExt(), "XHTML");
}

TEST_F(Languages, ExtToMainRebuildsCaptionsAndFiltersFromTheFields) {
    Create();
    // What the options dialog does on OK.
    TExtensionFields fields = DefaultExtensionFields();
    // The fields count from 0: field 4 is SQL, tag 5, and field 8 is C++, tag 9.
    fields[4].clear();             // SQL
    fields[8] = "*.h;*.hpp;*.cc";  // C++
    // The fields are passed by reference. The next assertion shows that ExtToMain writes "*.*"
    // back into the emptied field.
    ExtToMain(*form, fields);
    EXPECT_EQ(fields[4], "*.*") << "the emptied field itself shows \"*.*\"";
    EXPECT_EQ(form->LanguageItems[4]->text(), "SQL (*.*)");
    EXPECT_EQ(form->LanguageItems[8]->text(), "C++ (*.h;*.hpp;*.cc)");
    EXPECT_TRUE(form->Filter().contains("|SQL-Files (*.*)|*.*|Ini-Files ("));
    EXPECT_TRUE(form->Filter().contains("|C++-Files (*.h;*.hpp;*.cc)|*.h;*.hpp;*.cc|E-Mail"));
    Open(MakeFile("q.sql", "select 1"));
    // A list of "*.*" matches no file by extension, so "q.sql", once SQL's, now falls to plain
    // text, tag 11.
    EXPECT_EQ(form->CurrentLanguage(), 11);
    Open(MakeFile("m.CC", "int x;"));
    // "m.CC" is lower-cased and matches the new "*.cc" entry, so C++ is picked.
    EXPECT_EQ(form->CurrentLanguage(), 9);

    // Written and read back as the options keep them.
    store.OpenKey(kKey, true);
    // Fields are written under names such as "ExtSQL" and "ExtCpp" in the key opened just before.
    WriteExtensionFields(store, fields);
    EXPECT_EQ(store.ReadString("ExtSQL"), "*.*");
    EXPECT_EQ(store.ReadString("ExtCpp"), "*.h;*.hpp;*.cc");
    TExtensionFields back = DefaultExtensionFields();
    // Reading into a fresh set of defaults gives back exactly what was written, "*.*" included.
    ReadExtensionFields(store, back);
    EXPECT_EQ(back, fields);
}

TEST_F(Languages, PlainTextShowsLineNumbersAndEMailHidesTheGutter) {
    Create();
    form->show();
    form->TintEdit1->SetText("one\ntwo\nthree\n");
    ProcessEvents();
    TCustomTintEdit& edit = *form->TintEdit1;
    EXPECT_TRUE(edit.HasOption(smoLineNumbers));
    EXPECT_TRUE(edit.HasOption(smoShowGutter));
    EXPECT_FALSE(edit.HasOption(smoShowRMargin));
    // The gutter width is in pixels. A positive width means plain text shows the gutter that holds
    // the line numbers.
    ASSERT_GT(edit.Gutter(), 0);
    // The numbers are painted: the gutter of the first row holds more than one colour.
    QImage shot = form->TintEdit1Window->grab().toImage();
    const int rowHeight = edit.RowHeight();
    QSet<QRgb> gutterColours;
    // Scans the gutter pixels of the first text row only. More than one colour there means
    // something other than the background was painted.
    for (int y = 0; y < rowHeight; ++y)
        for (int x = 0; x < edit.Gutter(); ++x) gutterColours.insert(shot.pixel(x, y));
    EXPECT_GT(gutterColours.size(), 1) << "no digits in the gutter";

    // Word wrap off, wrap column 0: e-mail brings wrapping at 72, the user's choice stays.
    ASSERT_FALSE(edit.WordWrap());
    // Item 9 is tag 10, e-mail. Its look hides the gutter, but the line-number option stays set.
    form->LanguageItems[9]->trigger();
    EXPECT_EQ(Installed(), "EMailScriptParser");
    EXPECT_EQ(edit.Gutter(), 0);
    // With no gutter, the text starts right after the left margin.
    EXPECT_EQ(edit.TextLeftEdge(), edit.Margin());
    EXPECT_FALSE(edit.WordWrap());
    EXPECT_EQ(edit.WrapAtColumn(), 0);
    EXPECT_TRUE(edit.HasOption(smoLineNumbers));

    // And the other way: wrapping on at 50 survives C, whose settings have it off.
    form->Zeilenumbruch1->trigger();
    edit.SetWrapAtColumn(50);
    // Item 7 is tag 8, C. Its settings have wrapping off, yet the user's wrap state and column
    // survive the switch.
    form->LanguageItems[7]->trigger();
    EXPECT_EQ(Installed(), "C_Parser");
    EXPECT_TRUE(edit.WordWrap());
    EXPECT_EQ(edit.WrapAtColumn(), 50);
    EXPECT_GT(edit.Gutter(), 0);
    EXPECT_FALSE(edit.HasOption(smoShowRMargin));
    // Pascal brings its left margin of 8.
    form->LanguageItems[1]->trigger();
    // The margin is the one the Pascal language sets, not a value kept from the previous language.
    EXPECT_EQ(edit.Margin(), 8);
}

TEST_F(Languages, ControlCharactersFollowTheCheckMarkAcrossLanguages) {
    Create();
    // Turns the display of control characters on through the menu item. The control option follows
    // the check mark.
    form->Steuerzeichenzeigen1->trigger();
    ASSERT_TRUE(form->TintEdit1->HasOption(smoShowAllChars));
    // A change of language keeps both the check mark and the option.
    form->LanguageItems[7]->trigger();
    EXPECT_TRUE(form->Steuerzeichenzeigen1->isChecked());
    EXPECT_TRUE(form->TintEdit1->HasOption(smoShowAllChars));
    // Loading still switches both off.
    Open(MakeFile("a.c", "x"));
    EXPECT_FALSE(form->Steuerzeichenzeigen1->isChecked());
    EXPECT_FALSE(form->TintEdit1->HasOption(smoShowAllChars));
}

TEST_F(Languages, UnreadableLanguagesShowAsPlainTextAndAreReportedOnce) {
    TLanguageValues values = BuiltinLanguageValues();
    const std::vector<unsigned char> garbage(64, 0xA5);
    const std::vector<unsigned char> tooOld = {49, 0, 0, 0, 0, 0};
    // Keeps only the first half of C's value, so its reading fails partway through.
    values[7] = values[7].first(values[7].size() / 2);  // C, cut short
    values[0] = garbage;                                // HTML
    values[2] = tooOld;                                 // Java, a version before the oldest
    values[3] = {};                                     // JavaScript, nothing at all
    Create(values);
    // Tags 1, 3, 4 and 8 are the values changed above, because value index is tag - 1. Each one
    // falls back to component 11, the plain-text one.
    for (int tag : {1, 3, 4, 8}) {
        EXPECT_FALSE(form->LanguageParsers().Usable(tag)) << tag;
        EXPECT_EQ(form->LanguageParsers().ForLanguage(tag), &form->LanguageParsers().Component(11));
    }
    // C++ uses its own untouched value and stays usable even though C failed.
    EXPECT_TRUE(form->LanguageParsers().Usable(9));
    // Errors found while the form is constructed are held back until the window is shown.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << "reported over the window, once it is there";

    form->show();
    ProcessEvents();
    ASSERT_EQ(dialogs.errors.size(), 1);
    // One message, each failed component on a line of its own, in Tag order, named once.
    const QString& message = dialogs.errors[0];
    EXPECT_TRUE(message.startsWith("HTMLParser: ")) << message.toStdString();
    // Each failed component must appear after the previous one. This checks the order of tags 1,
    // 3, 4 and 8 within the single message.
    qsizetype at = 0;
    for (const char* line : {"\nJavaParser: ", "\nJavaScriptParser: ", "\nC_Parser: "}) {
        qsizetype next = message.indexOf(QString::fromLatin1(line));
        EXPECT_GT(next, at) << line << " in " << message.toStdString();
        at = next;
    }
    // Each component is named once per line, with no doubled prefix. C++ did not fail, so it does
    // not appear at all.
    EXPECT_FALSE(message.contains("C_Parser: C_Parser:"));
    EXPECT_FALSE(message.contains("Cpp_Parser"));

    Open(MakeFile("main.c", "int main(void) { return 0; }"));
    // The file still gets tag 8 by its extension. Only the parser falls back to plain text, and
    // the text loads unchanged.
    EXPECT_EQ(form->CurrentLanguage(), 8);
    EXPECT_EQ(Installed(), "PlainTextParser");
    EXPECT_EQ(form->TintEdit1->Text(), "int main(void) { return 0; }");
    Open(MakeFile("x.h", "int f();\n"));
    EXPECT_EQ(Installed(), "Cpp_Parser");
    form->LanguageItems[0]->trigger();
    EXPECT_EQ(Installed(), "PlainTextParser");
    // Paints the window with the fallback parser installed. The image itself is not checked.
    form->TintEdit1Window->grab();

    // Hiding and showing again triggers no second report, so the errors are reported only once for
    // the form.
    form->hide();
    form->show();
    ProcessEvents();
    EXPECT_EQ(dialogs.errors.size(), 1);
}

TEST_F(Languages, WithoutAnyReadableLanguageTheControlKeepsItsOwnLook) {
    TLanguageValues values;
    const std::vector<unsigned char> garbage = {51, 0, 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Every language gets the same bytes, so none can be read.
    for (auto& v : values) v = garbage;
    Create(values);
    form->show();
    ProcessEvents();
    ASSERT_EQ(dialogs.errors.size(), 1);
    // Ten line breaks make eleven lines, one for each built-in language.
    EXPECT_EQ(dialogs.errors[0].count('\n'), 10);
    // With no readable language there is no fallback either, so no parser is installed.
    EXPECT_EQ(Installed(), "");
    // The control keeps its own line-number option when no language look is applied.
    EXPECT_TRUE(form->TintEdit1->HasOption(smoLineNumbers));
    Open(MakeFile("main.c", "int x;"));
    // Extension matching still picks tag 8 even though no parser is installed.
    EXPECT_EQ(form->CurrentLanguage(), 8);
    EXPECT_EQ(Installed(), "");
    EXPECT_EQ(form->TintEdit1->Text(), "int x;");
    form->TintEdit1Window->grab();
}

}  // namespace
