// The options dialog of the main window against the real control and a settings store: its
// controls and defaults, the values it reads and writes, live word wrap, OK and Cancel, the
// language captions and filters built from its lists, and the print command it feeds.
#include "tests/gui/test_files.h"
#include "app/options_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <vector>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"
#include "platform/qt/qt_printer.h"

using namespace tintora;
using namespace tintora::app;

namespace {

// Three passes rather than one, so that events posted while a pass runs, such as those queued by a
// show, a close or a re-wrap, are handled before the test looks at the widgets.
void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The memory store, with the names of the values written in the order they were written.
class TRecordingStore final : public TSettingsStore {
public:
    // Reads and key handling go straight to the wrapped store and leave `written` alone, so the
    // list holds only values written, never values read; tests check it for emptiness and for
    // exact order.
    bool OpenKey(const std::string& path, bool create) override { return store.OpenKey(path, create); }
    void CloseKey() override { store.CloseKey(); }
    std::string CurrentPath() const override { return store.CurrentPath(); }
    bool KeyExists(const std::string& path) override { return store.KeyExists(path); }
    bool ValueExists(const std::string& name) override { return store.ValueExists(name); }
    std::vector<std::string> ValueNames() override { return store.ValueNames(); }
    bool DeleteValue(const std::string& name) override { return store.DeleteValue(name); }
    std::optional<int32_t> ReadInteger(const std::string& name) override { return store.ReadInteger(name); }
    std::optional<std::string> ReadString(const std::string& name) override { return store.ReadString(name); }
    std::optional<bool> ReadBool(const std::string& name) override { return store.ReadBool(name); }
    std::optional<std::vector<uint8_t>> ReadBinary(const std::string& name) override {
        return store.ReadBinary(name);
    }
    // Each write notes the name before passing the value on, so a name written twice appears twice
    // in `written`.
    void WriteInteger(const std::string& name, int32_t value) override {
        Note(name);
        store.WriteInteger(name, value);
    }
    void WriteString(const std::string& name, const std::string& value) override {
        Note(name);
        store.WriteString(name, value);
    }
    void WriteBool(const std::string& name, bool value) override {
        Note(name);
        store.WriteBool(name, value);
    }
    void WriteBinary(const std::string& name, const std::vector<uint8_t>& value) override {
        Note(name);
        store.WriteBinary(name, value);
    }
    // Flush does nothing, so values live only in the wrapped memory store.
    void Flush() override {}

    // A value under the application key, whatever key is open.
    const TMemorySettingsStore::TValue* Find(const std::string& name) const {
        return store.Find(kApplicationKey, name);
    }
    // Gives nothing both when the value is absent and when it was stored as another type, such as
    // a bool or an integer, so a test of a string value fails on a type mismatch instead of
    // converting.
    std::optional<std::string> StringValue(const std::string& name) const {
        auto* v = Find(name);
        if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
        return std::get<std::string>(*v);
    }
    // The print options are checked through this, so OK must have written them as integers; a
    // value written as a bool would read back as nothing here.
    std::optional<int32_t> IntValue(const std::string& name) const {
        auto* v = Find(name);
        if (!v || !std::holds_alternative<int32_t>(*v)) return std::nullopt;
        return std::get<int32_t>(*v);
    }

    // Public so the fixture can seed values through `store.store` directly; seeding that way
    // bypasses Note and stays out of `written`.
    TMemorySettingsStore store;
    std::vector<std::string> written;

private:
    void Note(const std::string& name) { written.push_back(name); }
};

// Answers the print dialog from a queue (nothing queued: cancelled) and keeps what it was asked.
class TPrintingDialogs final : public TFormDialogs {
public:
    // Answers No to every save question, so opening, New and closing go ahead without a modal
    // question.
    TSaveAnswer AskSaveChanges(QWidget*) override { return TSaveAnswer::No; }
    // Hands out queued names first in, first out; an empty queue acts as a cancelled open dialog.
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest&) override {
        if (openNames.empty()) return std::nullopt;
        QString v = openNames.front();
        openNames.pop_front();
        return v;
    }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    // Messages are collected instead of shown, so a test can assert that none arrived and no box
    // blocks the run.
    void ShowError(QWidget*, const QString& message) override { errors << message; }
    // The call is counted and its printer and selection flag are recorded before the answer is
    // chosen, so a cancelled dialog is recorded too.
    std::optional<TPrintChoice> ChoosePrint(QWidget*, qt::TQtPrinter& printer, bool hasSelection) override {
        ++printDialogs;
        askedPrinter = &printer;
        offeredSelection = hasSelection;
        if (printAnswers.empty()) return std::nullopt;
        auto v = printAnswers.front();
        printAnswers.pop_front();
        return v;
    }

    std::deque<QString> openNames;
    std::deque<TPrintChoice> printAnswers;
    QStringList errors;
    // Counts every print dialog asked for, cancelled or not.
    int printDialogs = 0;
    // The printer of the latest print dialog; it stays null until one is asked for.
    qt::TQtPrinter* askedPrinter = nullptr;
    bool offeredSelection = false;
};

// Stored names of the extension lists, indexed like the dialog's ExtEdits and the window's
// LanguageItems: index 7 is C, 8 is C++, 4 is SQL. The OK test expects them written in exactly
// this order.
const char* const kExtValues[kBuiltinLanguageCount] = {"ExtHTML", "ExtPascal", "ExtJava", "ExtJavaScript",
                                                       "ExtSQL",  "ExtIni",    "ExtVB",   "ExtC",
                                                       "ExtCpp",  "ExtEMail",  "ExtPlain"};
// Stored names of the print options, in the order of PrintBoxes(), that is CheckBox2 to CheckBox7;
// OK writes them after the extension lists.
const char* const kPrintValues[6] = {"PrintWrap", "PrintLineNr", "PrintFilename",
                                     "PrintDate", "PrintPageNr", "PrintMono"};

class Options : public ::testing::Test {
protected:
    // Every test writes its files and PDFs into this directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The old window goes away before the new one reads the store, so a second call stands for a
    // restart against the same recorded store.
    void Create() {
        form.reset();
        form = std::make_unique<TForm1>(store, dialogs);
        // The dialog belongs to the window, so this pointer is refreshed on every Create and is
        // stale after a reset.
        dlg = form->optionen;
        ASSERT_NE(dlg, nullptr);
        // Printing goes to a file: a printer that cannot start would say so in a message box.
        form->Printer().SetOutputFile(dir.filePath("printed.pdf"));
    }

    // Opens the application key, creating it, because writes go under the open key; writing to the
    // inner store keeps seeded values out of `written`.
    void Store(const char* name, const char* value) {
        store.store.OpenKey(kApplicationKey, true);
        store.store.WriteString(name, value);
    }
    void StoreBool(const char* name, bool value) {
        store.store.OpenKey(kApplicationKey, true);
        store.store.WriteBool(name, value);
    }

    QString MakeFile(const QString& name, const QByteArray& bytes) { return tintora::testing::MakeTestFile(dir, name, bytes); }
    // Queues the path before triggering Open, because the fake dialog answers from the queue
    // during the trigger.
    void Open(const QString& path) {
        dialogs.openNames.push_back(path);
        form->ffnen1->trigger();
    }

    // Same order as kPrintValues, so index i of both names the same option.
    std::array<QCheckBox*, 6> PrintBoxes() const {
        return {dlg->CheckBox2, dlg->CheckBox3, dlg->CheckBox4,
                dlg->CheckBox5, dlg->CheckBox6, dlg->CheckBox7};
    }
    // Settling lets the show complete before visibility is checked.
    void ShowOptions() {
        form->Optionen1->trigger();
        Settle();
        ASSERT_TRUE(dlg->isVisible());
    }

    QTemporaryDir dir;
    TRecordingStore store;
    TPrintingDialogs dialogs;
    std::unique_ptr<TForm1> form;
    Toptionen* dlg = nullptr;
};

TEST_F(Options, WithoutStoredValuesTheDialogShowsItsDesign) {
    Create();
    EXPECT_EQ(dlg->windowTitle(), "Optionen");
    EXPECT_FALSE(dlg->isVisible()) << "created at start-up, shown on demand";
    EXPECT_FALSE(dlg->isModal());
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dlg->parentWidget(), form.get());

    struct Caption {
        QWidget* widget;
        QString text;
    } captions[] = {
        {dlg->GroupBox1, "Zeilenumbruch"},
        {dlg->CheckBox1, "Zeilenumbruch bei"},
        {dlg->Label1, "Zeichen"},
        {dlg->GroupBox2, "Datei-Endungen (mit Semikolon trennen)"},
        {dlg->GroupBox3, "Drucken"},
        {dlg->CheckBox2, "lange Zeilen umbrechen"},
        {dlg->CheckBox3, "Zeilennummern drucken"},
        {dlg->CheckBox4, "Dateiname drucken"},
        {dlg->CheckBox5, "Datum / Uhrzeit drucken"},
        {dlg->CheckBox6, "Seitenzahlen drucken"},
        {dlg->CheckBox7, "schwarz/weiß drucken"},
        {dlg->Button1, "&OK"},
        {dlg->Button2, "&Abbrechen"},
    };
    // Each widget is read through the getter of its type; a QCheckBox is a QAbstractButton, so
    // buttons and boxes share one branch, and a widget of no listed type leaves `shown` empty and
    // fails.
    for (const Caption& c : captions) {
        QString shown;
        if (auto* g = qobject_cast<QGroupBox*>(c.widget)) shown = g->title();
        if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) shown = b->text();
        if (auto* l = qobject_cast<QLabel*>(c.widget)) shown = l->text();
        EXPECT_EQ(shown, c.text) << c.widget->objectName().toStdString();
    }
    // With Button1 as default, Enter in the dialog confirms.
    EXPECT_TRUE(dlg->Button1->isDefault());
    EXPECT_FALSE(dlg->Button2->isDefault());

    // Print wrap on, every other print option off; the wrap column of the design.
    const std::array<bool, 6> design = {true, false, false, false, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PrintBoxes()[i]->isChecked(), design[i]) << kPrintValues[i];
    EXPECT_FALSE(dlg->CheckBox1->isChecked());
    // 40 is the design's column; nothing is stored and the dialog has not been shown yet, so
    // nothing replaces it.
    EXPECT_EQ(dlg->SpinEdit1->value(), 40);
    const TExtensionFields defaults = DefaultExtensionFields();
    // Edits are named one-based, so ExtEdits[0] is Edit1 and ExtEdits[10] is Edit11.
    for (int i = 0; i < kBuiltinLanguageCount; ++i) {
        EXPECT_EQ(dlg->ExtEdits[i]->objectName(), QStringLiteral("Edit%1").arg(i + 1));
        EXPECT_EQ(dlg->ExtEdits[i]->text(), defaults[i]);
        EXPECT_FALSE(dlg->ExtLabels[i]->text().isEmpty());
    }
    EXPECT_EQ(dlg->ExtEdits[0]->text(), "*.htm;*.html");
    EXPECT_EQ(dlg->ExtEdits[8]->text(), "*.h");
    // Creating the dialog reads; it writes nothing.
    EXPECT_TRUE(store.written.empty());
}

TEST_F(Options, StartUpReadsTheStoredValuesIntoTheDialogAndTheMenus) {
    Store("ExtC", "*.c;*.h");
    Store("ExtPascal", "");
    StoreBool("PrintWrap", false);
    StoreBool("PrintLineNr", true);
    StoreBool("PrintMono", true);
    Create();
    EXPECT_EQ(dlg->ExtEdits[7]->text(), "*.c;*.h");
    EXPECT_EQ(dlg->ExtEdits[1]->text(), "*.*") << "an emptied list shows what it stands for";
    EXPECT_EQ(dlg->ExtEdits[0]->text(), "*.htm;*.html") << "absent values keep the design";
    const std::array<bool, 6> read = {false, true, false, false, false, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PrintBoxes()[i]->isChecked(), read[i]) << kPrintValues[i];
    // A menu caption is the language name followed by its list in parentheses; the emptied Pascal
    // list appears as "(*.*)".
    EXPECT_EQ(form->LanguageItems[7]->text(), "C (*.c;*.h)");
    EXPECT_EQ(form->LanguageItems[1]->text(), "Pascal (*.*)");
    // The filter starts with the all-files entry, then one "Name-Files (list)|list|" pair for each
    // language in index order.
    EXPECT_TRUE(
        form->Filter().startsWith("Alle Dateien (*.*)|*.*|HTML-Files (*.htm;*.html)|*.htm;*.html|"
                                  "Pascal-Files (*.*)|*.*|"));
    // Listed for C and for C++: the later language wins.
    Open(MakeFile("a.h", "int f();"));
    // The language tag is the list index plus one: a.h matches C at index 7 (tag 8) and C++ at
    // index 8 (tag 9), and 9 results.
    EXPECT_EQ(form->CurrentLanguage(), 9);
    // The first Save as of the session proposes plain text's extension and filter.
    form->Neu1->trigger();
    EXPECT_EQ(form->SaveDialogDefaultExt(), "txt");
    // Filter index 12 is the last entry: 1 is all files, then the languages take 2 to 12, so plain
    // text at index 10 is 12.
    EXPECT_EQ(form->SaveDialogFilterIndex(), 12);
}

TEST_F(Options, OkWritesTheListsAndPrintOptionsInOrderAndRebuildsTheMenus) {
    Create();
    ShowOptions();
    dlg->ExtEdits[7]->setText("*.c;*.h");    // C gains the header extension
    dlg->ExtEdits[4]->clear();               // SQL emptied
    dlg->ExtEdits[8]->setText("*.hpp;*.h");  // C++
    dlg->CheckBox2->setChecked(false);
    dlg->CheckBox4->setChecked(true);
    dlg->CheckBox6->setChecked(true);
    // A real mouse click, so OK is exercised through its signal path and not by a direct call.
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(dlg->isVisible());

    // All eleven lists, then all six print options, each once: OK writes every value, changed or
    // not.
    std::vector<std::string> order(std::begin(kExtValues), std::end(kExtValues));
    order.insert(order.end(), std::begin(kPrintValues), std::end(kPrintValues));
    EXPECT_EQ(store.written, order);
    EXPECT_EQ(store.StringValue("ExtC"), "*.c;*.h");
    EXPECT_EQ(store.StringValue("ExtCpp"), "*.hpp;*.h");
    // Written as the field stood; the menus then read it as "*.*".
    EXPECT_EQ(store.StringValue("ExtSQL"), "");
    EXPECT_EQ(store.StringValue("ExtHTML"), "*.htm;*.html");
    // CheckBox2 was cleared and CheckBox4 and CheckBox6 checked, so only PrintFilename and PageNr
    // are 1; each is stored as an integer 0 or 1.
    const std::array<int, 6> printed = {0, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(store.IntValue(kPrintValues[i]), printed[i]) << kPrintValues[i];

    // After OK the emptied field shows "*.*", matching the menu caption built from the same list.
    EXPECT_EQ(dlg->ExtEdits[4]->text(), "*.*");
    EXPECT_EQ(form->LanguageItems[4]->text(), "SQL (*.*)");
    EXPECT_EQ(form->LanguageItems[7]->text(), "C (*.c;*.h)");
    EXPECT_EQ(form->LanguageItems[8]->text(), "C++ (*.hpp;*.h)");
    EXPECT_TRUE(form->Filter().contains("|SQL-Files (*.*)|*.*|Ini-Files (*.ini)|"));
    EXPECT_TRUE(form->Filter().contains("|C-Files (*.c;*.h)|*.c;*.h|C++-Files (*.hpp;*.h)|*.hpp;*.h|"));

    // Tags are index plus one: 8 is C, 9 is C++, 5 is SQL, and 11 is plain text, the language a
    // file gets when no list matches.
    struct Case {
        const char* name;
        int tag;
    } cases[] = {
        {"x.h", 9},     // C++ beats C
        {"x.c", 8},     //
        {"q.sql", 11},  // the emptied list matches no real file
        {"w.HPP", 9},   //
        {"odd.*", 5},   // ... only the extension ".*"
    };
    // Each case opens a new file, so the tag comes from that file's name alone; "w.HPP" shows that
    // matching ignores case.
    for (const Case& c : cases) {
        Open(MakeFile(c.name, "x"));
        EXPECT_EQ(form->CurrentLanguage(), c.tag) << c.name;
    }
    // Choosing C++ in the language menu takes the save extension from its confirmed list, here
    // "hpp" from "*.hpp;*.h".
    form->LanguageItems[8]->trigger();
    EXPECT_EQ(form->SaveDialogDefaultExt(), "hpp");

    // The next start reads what was confirmed.
    Create();
    EXPECT_EQ(dlg->ExtEdits[4]->text(), "*.*");
    EXPECT_EQ(dlg->ExtEdits[7]->text(), "*.c;*.h");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PrintBoxes()[i]->isChecked(), printed[i] != 0) << kPrintValues[i];
    EXPECT_EQ(form->LanguageItems[8]->text(), "C++ (*.hpp;*.h)");
}

TEST_F(Options, CancelDiscardsEditsOfFieldsAndBoxes) {
    Store("ExtJava", "*.java");
    StoreBool("PrintDate", true);
    Create();
    // Taken before the dialog is shown, so any change made by editing and cancelling would show in
    // the comparison below.
    const QString filter = form->Filter();
    ShowOptions();
    // Stored and absent values alike: what shows after Cancel is what is in force.
    dlg->ExtEdits[2]->setText("*.jjj");   // stored
    dlg->ExtEdits[9]->setText("*.mail");  // absent: the design list is in force
    dlg->CheckBox5->setChecked(false);    // stored
    dlg->CheckBox2->setChecked(false);    // absent
    dlg->CheckBox7->setChecked(true);     // absent
    QTest::mouseClick(dlg->Button2, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(store.written.empty());
    EXPECT_EQ(dlg->ExtEdits[2]->text(), "*.java");
    // "*.ems" is the EMail list of the design, in force because nothing was stored for it.
    EXPECT_EQ(dlg->ExtEdits[9]->text(), "*.ems");
    EXPECT_TRUE(dlg->CheckBox5->isChecked());
    EXPECT_TRUE(dlg->CheckBox2->isChecked());
    EXPECT_FALSE(dlg->CheckBox7->isChecked());
    EXPECT_EQ(form->Filter(), filter);
    EXPECT_EQ(form->LanguageItems[2]->text(), "Java (*.java)");

    // Printing after the Cancel uses the boxes in force.
    dialogs.printAnswers.push_back({TPrintRange::All, 1});
    form->Drucken1->trigger();
    // PrintWrap comes from the design, PrintDate from the store, and MonoPrint stays off because
    // the box was reset to the absent, unchecked state.
    EXPECT_TRUE(form->TintEdit1->HasOption(smoPrintWrap));
    EXPECT_TRUE(form->TintEdit1->HasOption(smoPrintDate));
    EXPECT_FALSE(form->TintEdit1->MonoPrint());
}

TEST_F(Options, WordWrapAndColumnApplyLiveAndCancelRestoresThem) {
    Create();
    form->resize(800, 500);
    form->show();
    TCustomTintEdit& edit = *form->TintEdit1;
    std::string para;
    // 40 copies of "lorem ipsum " make one line of 480 characters; with "short" the unwrapped text
    // has 2 rows.
    for (int i = 0; i < 40; ++i) para += "lorem ipsum ";
    edit.SetText(para + "\nshort");
    // Set on the control before the dialog is first shown, so the dialog must take 30 from the
    // control on showing.
    edit.SetWrapAtColumn(30);
    Settle();
    ASSERT_FALSE(edit.WordWrap());
    ASSERT_EQ(edit.Store().RowCount(), 2);

    ShowOptions();
    EXPECT_FALSE(dlg->CheckBox1->isChecked());
    EXPECT_EQ(dlg->SpinEdit1->value(), 30) << "the control's column, not the design's 40";
    EXPECT_EQ(dlg->RememberedWrapColumn(), 30);
    // Centred on the main window.
    EXPECT_LE(std::abs(dlg->frameGeometry().center().x() - form->frameGeometry().center().x()), 1);
    EXPECT_LE(std::abs(dlg->frameGeometry().center().y() - form->frameGeometry().center().y()), 1);

    // Clicking the box switches wrapping on at once, without OK, and the window's menu item
    // follows it.
    QTest::mouseClick(dlg->CheckBox1, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(edit.WordWrap());
    EXPECT_TRUE(form->Zeilenumbruch1->isChecked());
    const int32_t at30 = edit.Store().RowCount();
    // 480 characters in rows of at most 30 need at least 480 / 30 = 16 rows.
    EXPECT_GE(at30, 16);  // 480 characters in lines of at most 30

    // Arrows only: typed digits do not reach the number.
    dlg->SpinEdit1->setFocus();
    QTest::keyClicks(dlg->SpinEdit1, "99");
    EXPECT_EQ(dlg->SpinEdit1->value(), 30);
    EXPECT_EQ(edit.WrapAtColumn(), 30);
    // Each Up adds one and reaches the control at once: 30 presses take the column from 30 to 60.
    for (int i = 0; i < 30; ++i) QTest::keyClick(dlg->SpinEdit1, Qt::Key_Up);
    Settle();
    EXPECT_EQ(dlg->SpinEdit1->value(), 60);
    EXPECT_EQ(edit.WrapAtColumn(), 60);
    const int32_t at60 = edit.Store().RowCount();
    EXPECT_LT(at60, at30) << "re-wrapped at once";
    // At most 60 characters per row need at least 480 / 60 = 8 rows, plus one for "short": 9.
    EXPECT_GE(at60, 9);

    // Cancelling restores the state remembered at showing: wrapping off, column 30, and the text
    // back to 2 rows.
    QTest::keyClick(dlg, Qt::Key_Escape);  // leaves as "Abbrechen" does
    Settle();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(edit.WordWrap());
    EXPECT_FALSE(form->Zeilenumbruch1->isChecked());
    EXPECT_EQ(edit.WrapAtColumn(), 30);
    EXPECT_EQ(edit.Store().RowCount(), 2);

    // Again with "Abbrechen", from wrapping on: the state of the last showing comes back.
    form->Zeilenumbruch1->trigger();
    ASSERT_TRUE(edit.WordWrap());
    ShowOptions();
    EXPECT_TRUE(dlg->CheckBox1->isChecked());
    // Down lowers the column by one and the control follows at once: 30 becomes 29.
    QTest::keyClick(dlg->SpinEdit1, Qt::Key_Down);
    EXPECT_EQ(edit.WrapAtColumn(), 29);
    dlg->CheckBox1->click();
    EXPECT_FALSE(edit.WordWrap());
    // Cancel restores the state of this showing, wrapping on and column 30, not the state of the
    // earlier one.
    dlg->Button2->click();
    EXPECT_TRUE(edit.WordWrap());
    EXPECT_TRUE(form->Zeilenumbruch1->isChecked());
    EXPECT_EQ(edit.WrapAtColumn(), 30);

    // OK keeps the live settings, and the window stores them at close, not the dialog.
    ShowOptions();
    QTest::keyClick(dlg->SpinEdit1, Qt::Key_Up);
    dlg->Button1->click();
    EXPECT_EQ(edit.WrapAtColumn(), 31);
    EXPECT_TRUE(edit.WordWrap());
    // `rfind(name, 0) == 0` tests for a name that starts with "Wrap"; no such value may be written
    // by OK.
    for (const std::string& name : store.written) EXPECT_NE(name.rfind("Wrap", 0), 0u) << name;
    form->close();
    // The window writes the wrap column when it closes, here the 31 that OK kept.
    EXPECT_EQ(store.IntValue("WrapAtCol"), 31);
}

TEST_F(Options, TheSpinBoxStaysInTheColumnsTheControlTakes) {
    Create();
    form->show();
    ShowOptions();
    // A fresh control's column is 0, and the dialog shows the control's value.
    ASSERT_EQ(dlg->SpinEdit1->value(), 0);
    // Down at 0 stays at 0, so the spin box never offers a column below what the control takes.
    QTest::keyClick(dlg->SpinEdit1, Qt::Key_Down);
    EXPECT_EQ(dlg->SpinEdit1->value(), 0);
    EXPECT_EQ(form->TintEdit1->WrapAtColumn(), 0);
}

TEST_F(Options, PrintHandsTheBoxesAsTheyStandToTheControl) {
    Create();
    TCustomTintEdit& edit = *form->TintEdit1;
    // The control prints through the window's printer, which writes to a file in the temporary
    // directory.
    ASSERT_EQ(&form->Printer(), static_cast<qt::TQtPrinter*>(edit.Printer()));
    // The control starts with the window's print settings: line numbers and black and white, both
    // boxes unchecked by design, so the boxes reach the control only when a print is confirmed.
    ASSERT_TRUE(edit.HasOption(smoPrintLineNos)) << "the window's design";
    ASSERT_TRUE(edit.MonoPrint());

    // A cancelled print dialog changes nothing.
    form->Drucken1->trigger();
    EXPECT_EQ(dialogs.printDialogs, 1);
    EXPECT_EQ(dialogs.askedPrinter, &form->Printer());
    // No text is selected yet, so no selection is offered.
    EXPECT_FALSE(dialogs.offeredSelection);
    EXPECT_TRUE(edit.HasOption(smoPrintLineNos));
    EXPECT_TRUE(edit.MonoPrint());

    // Unconfirmed changes print; the next start shows the stored (here: design) state again.
    ShowOptions();
    dlg->CheckBox2->setChecked(false);
    dlg->CheckBox5->setChecked(true);
    dlg->CheckBox6->setChecked(true);
    edit.SetText("one\ntwo\n");
    // Selecting characters 1 to 4 gives the print dialog a selection to offer.
    edit.SetSelStart(1);
    edit.SetSelLength(3);
    // Three copies, to show the copy count reaching the printer.
    dialogs.printAnswers.push_back({TPrintRange::All, 3});
    form->Drucken1->trigger();
    EXPECT_TRUE(dialogs.offeredSelection);
    EXPECT_EQ(form->Printer().Copies(), 3);
    struct Bit {
        TSMOption option;
        bool on;
    } bits[] = {{smoPrintWrap, false},
                {smoPrintLineNos, false},
                {smoPrintFilename, false},
                {smoPrintDate, true},
                {smoPrintPageNos, true}};
    // The control's print options now equal the boxes as they stand: wrap and line numbers off,
    // date and page numbers on.
    for (const Bit& b : bits) EXPECT_EQ(edit.HasOption(b.option), b.on) << static_cast<int>(b.option);
    EXPECT_FALSE(edit.MonoPrint());
    // The other options are the control's own.
    EXPECT_TRUE(edit.HasOption(smoLineNumbers));
    EXPECT_TRUE(edit.HasOption(smoSyntaxHighlight));

    dlg->CheckBox7->setChecked(true);
    dlg->CheckBox3->setChecked(true);
    // Even a Pages answer, which prints nothing, hands the boxes to the control and raises no
    // error message.
    dialogs.printAnswers.push_back({TPrintRange::Pages, 1});
    form->Drucken1->trigger();
    EXPECT_TRUE(edit.MonoPrint());
    EXPECT_TRUE(edit.HasOption(smoPrintLineNos));
    EXPECT_TRUE(dialogs.errors.isEmpty());

    // The changed boxes were never confirmed with OK, so the restart shows the stored state, here
    // the design's.
    form->close();
    Create();
    EXPECT_TRUE(dlg->CheckBox2->isChecked());
    EXPECT_FALSE(dlg->CheckBox5->isChecked());
}

}  // namespace

#include <QProcess>
#include <QStandardPaths>

namespace {

// The text of a PDF file as pdftotext lays it out; nothing when the tool is not installed.
std::optional<QString> PdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return std::nullopt;
    QProcess p;
    // "-layout" keeps each printed line on one line of text, so a line number stays next to its
    // line; "-" sends the text to standard output.
    p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A run that does not finish within 30 seconds gives an empty string, not nothing, so callers'
    // content checks fail.
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(Options, DruckenPrintsTheSelectionOrTheWholeTextToThePrinter) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Create();
    form->show();
    TCustomTintEdit& edit = *form->TintEdit1;
    edit.SetText("alpha line\nbravo line\ncharlie line\ndelta line\necho line\nfoxtrot line\n");
    // From the middle of line 3 to the start of line 6: lines 3 to 5.
    edit.SetSelStart(24);
    edit.SetSelLength(56 - 24);
    const std::string selected = edit.SelText();
    // SelText ends each line with '\r', not the '\n' that was given to SetText.
    ASSERT_EQ(selected, "arlie line\rdelta line\recho line\r");
    Settle();
    ShowOptions();
    // Checked but not confirmed; the print below still uses it.
    dlg->CheckBox3->setChecked(true);  // line numbers, not confirmed

    const QString selection = dir.filePath("selection.pdf");
    form->Printer().SetOutputFile(selection);
    dialogs.printAnswers.push_back({TPrintRange::Selection, 1});
    form->Drucken1->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    std::optional<QString> text = PdfText(selection);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QRegularExpression("\\b3: *charlie line"))) << text->toStdString();
    EXPECT_TRUE(text->contains("delta line"));
    EXPECT_TRUE(text->contains(QRegularExpression("\\b5: *echo line"))) << text->toStdString();
    for (const char* other : {"alpha", "bravo", "foxtrot"}) EXPECT_FALSE(text->contains(other)) << other;

    // The whole text, without line numbers now.
    dlg->CheckBox3->setChecked(false);
    const QString whole = dir.filePath("whole.pdf");
    form->Printer().SetOutputFile(whole);
    dialogs.printAnswers.push_back({TPrintRange::All, 1});
    form->Drucken1->trigger();
    text = PdfText(whole);
    ASSERT_TRUE(text);
    for (const char* line : {"alpha line", "charlie line", "foxtrot line"})
        EXPECT_TRUE(text->contains(line)) << line;
    // No digit followed by a colon anywhere: the box cleared without OK removed the line numbers.
    EXPECT_FALSE(text->contains(QRegularExpression("\\d:"))) << text->toStdString();
    // The window's screen state is back after printing.
    EXPECT_EQ(edit.SelText(), selected);
    // Rendering the window after printing must succeed; the image itself is not checked.
    form->TintEdit1Window->grab();

    // A page range, which the dialog does not offer, prints nothing.
    const QString pages = dir.filePath("pages.pdf");
    form->Printer().SetOutputFile(pages);
    dialogs.printAnswers.push_back({TPrintRange::Pages, 1});
    form->Drucken1->trigger();
    // Not even an empty file is created for a page range.
    EXPECT_FALSE(QFile::exists(pages));
}

}  // namespace

#include <QPrintDialog>
#include <QRadioButton>
#include <QTimer>

namespace {

// The real print dialog of the window, answered from a timer as a user would.
class RealPrintDialog : public ::testing::Test {
protected:
    // Uses the application's real dialogs, so the print dialog comes up modally.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>(store, dialogs);
        form->show();
        form->TintEdit1->SetText("alpha line\nbravo line\ncharlie line\ndelta line\n");
    }
    // Runs action on the print dialog once it is up; the dialog is then accepted.
    void Answer(std::function<void(QPrintDialog*)> action) {
        // The trigger blocks inside the modal dialog, so this zero-delay timer fires from the
        // dialog's own event loop, when the active modal widget is the print dialog.
        QTimer::singleShot(0, [this, action] {
            auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no print dialog came up";
                return;
            }
            // Set only when the dialog was found, so a test can assert that the dialog came up at
            // all.
            shown = true;
            action(d);
        });
    }
    template <typename W>
    static W* Child(QPrintDialog* d, const char* name) {
        // Looks up a child of the print dialog by object name; a missing child fails the test but
        // returns null, which callers skip.
        W* w = d->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTemporaryDir dir;
    TMemorySettingsStore store;
    TQtFormDialogs dialogs;
    std::unique_ptr<TForm1> form;
    bool shown = false;
};

TEST_F(RealPrintDialog, OffersTheSelectionAndHandsOnTheCopies) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString pdf = dir.filePath("sel.pdf");
    form->Printer().SetOutputFile(pdf);
    // "alpha line\n" takes 11 characters, so 13 is inside "bravo"; 13 + 12 = 25 ends inside
    // "charlie", which starts at 22.
    form->TintEdit1->SetSelStart(13);   // in "bravo line" ...
    form->TintEdit1->SetSelLength(12);  // ... to inside "charlie line"
    bool selectionOffered = false;
    Answer([&](QPrintDialog* d) {
        // Read before the answer is given, to see what the window offered.
        selectionOffered = d->testOption(QAbstractPrintDialog::PrintSelection);
        if (auto* r = Child<QRadioButton>(d, "printSelection")) r->click();
        if (auto* copies = Child<QSpinBox>(d, "copies")) copies->setValue(2);
        d->accept();
    });
    form->Drucken1->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(selectionOffered);
    // The copies chosen in the dialog reach the window's printer.
    EXPECT_EQ(form->Printer().Copies(), 2);
    std::optional<QString> text = PdfText(pdf);
    ASSERT_TRUE(text);
    // Both touched lines print whole, while the untouched lines before and after are left out.
    EXPECT_TRUE(text->contains("bravo line")) << text->toStdString();
    EXPECT_TRUE(text->contains("charlie line"));
    EXPECT_FALSE(text->contains("alpha"));
    EXPECT_FALSE(text->contains("delta"));
}

TEST_F(RealPrintDialog, CancelledPrintsNothingAndNoPageRangeIsOffered) {
    const QString pdf = dir.filePath("none.pdf");
    form->Printer().SetOutputFile(pdf);
    bool selectionOffered = true;
    bool pageRangeOffered = true;
    Answer([&](QPrintDialog* d) {
        // Read before rejecting, so the offer is checked even though nothing prints.
        selectionOffered = d->testOption(QAbstractPrintDialog::PrintSelection);
        pageRangeOffered = d->testOption(QAbstractPrintDialog::PrintPageRange);
        d->reject();
    });
    form->Drucken1->trigger();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(selectionOffered) << "nothing selected";
    EXPECT_FALSE(pageRangeOffered) << "the control prints the whole text or the selection";
    // A rejected dialog leaves no file behind.
    EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
