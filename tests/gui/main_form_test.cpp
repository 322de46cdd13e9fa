// The main window against the real editor control: documents, recent list, settings, menus.
#include "tests/gui/test_files.h"
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/form_dialogs.h"
#include "app/german_key_names.h"
#include "app/status_panel.h"
#include "control/tint_edit.h"
#include "control/tint_edit_strings.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/ansi.h"
#include "platform/qt/qt_settings_store.h"

using namespace tintora;
using namespace tintora::app;

namespace {

// Dialog answers given by the test; a question with no answer left is a test failure.
class TScriptedDialogs final : public TFormDialogs {
public:
    // Counts every call, then takes the next queued answer. An empty queue records a test failure
    // and answers Cancel, so an unexpected question also stops the operation that asked it.
    TSaveAnswer AskSaveChanges(QWidget*) override {
        ++questions;
        if (saveAnswers.empty()) {
            ADD_FAILURE() << "unexpected save-changes question";
            return TSaveAnswer::Cancel;
        }
        TSaveAnswer a = saveAnswers.front();
        saveAnswers.pop_front();
        return a;
    }
    // Keeps the request for tests that check the proposed name, filter or index. The answer is the
    // next queued entry; a queued nullopt and an empty queue both act as a cancelled dialog.
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest& r) override {
        lastOpen = r;
        return Next(openNames);
    }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest& r) override {
        lastSave = r;
        return Next(saveNames);
    }
    // Beside each message, records whether the parent's top-level window had a visible native
    // window at that moment. A null parent or a window without a handle counts as not shown.
    void ShowError(QWidget* parent, const QString& message) override {
        errors << message;
        QWindow* handle = parent ? parent->window()->windowHandle() : nullptr;
        errorOverShownWindow << (handle && handle->isVisible());
    }

    std::deque<TSaveAnswer> saveAnswers;
    // The entries are optional so a test can queue a cancelled dialog between real names, as the
    // test with a cancelled Save as does.
    std::deque<std::optional<QString>> openNames;
    std::deque<std::optional<QString>> saveNames;
    QStringList errors;
    QList<bool> errorOverShownWindow;
    int questions = 0;
    TFileDialogRequest lastOpen, lastSave;

private:
    static std::optional<QString> Next(std::deque<std::optional<QString>>& q) {
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

// Lets queued work run (the window loads the command line's file once it is on the screen).
void ProcessEvents() {
    // Three rounds let work queued by earlier rounds run too, such as loading the command-line
    // file after the window is shown.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A file that exists but cannot be read, or "" when this user can read everything.
QString UnreadableFile(const QString& candidate) {
    // Clears every permission bit first. A user who can still open the file, as a superuser can,
    // falls through to the kernel file below.
    QFile::setPermissions(candidate, QFileDevice::Permissions());
    if (QFile f(candidate); !f.open(QIODevice::ReadOnly)) return candidate;
    // Permissions do not stop this user; a kernel file that nobody may read does.
    const QString kernel = QStringLiteral("/proc/sys/vm/compact_memory");
    // The kernel file is used only if it is a regular file that this user cannot open. Otherwise
    // "" is returned and the callers skip their test.
    if (QFile g(kernel); QFileInfo(kernel).isFile() && !g.open(QIODevice::ReadOnly)) return kernel;
    return QString();
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A failed read returns a marker text. It then differs from any expected content instead of
    // matching an expected empty file.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return f.readAll();
}

class MainForm : public ::testing::Test {
protected:
    // The form is built but not shown. Tests that need a visible window, such as those that close
    // it, call show themselves.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>(store, dialogs);
    }

    QString MakeFile(const QString& name, const QByteArray& bytes) { return tintora::testing::MakeTestFile(dir, name, bytes); }

    // Queues the name and triggers the menu action. No events are processed, so every check that
    // follows relies on the load finishing inside the trigger.
    void Open(const QString& path) {
        dialogs.openNames.push_back(path);
        form->ffnen1->trigger();
    }

    // Inserts "x" at the caret. After a load the caret is at the start, so "alpha" becomes
    // "xalpha", as later reads of the saved file expect.
    void Modify() {
        form->TintEdit1->SetSelText("x");
        ASSERT_TRUE(form->TintEdit1->Modified());
    }

    QTemporaryDir dir;
    TMemorySettingsStore store;
    TScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(MainForm, RecentListMovesReopenedPathsToTheEndAndKeepsFour) {
    QString a = MakeFile("a.txt", "a"), b = MakeFile("b.txt", "b"), c = MakeFile("c.txt", "c");
    QString d = MakeFile("d.txt", "d"), e = MakeFile("e.txt", "e");
    Open(a);
    Open(b);
    Open(c);
    // Reopening a moves it from the front to the end: {a, b, c} becomes {b, c, a}.
    Open(a);
    EXPECT_EQ(form->RecentDocuments(), (QStringList{b, c, a}));
    Open(d);
    Open(e);
    // Adding d gives four entries. Adding e drops the oldest, b, leaving {c, a, d, e}.
    EXPECT_EQ(form->RecentDocuments(), (QStringList{c, a, d, e}));
    // A name that names no file is not loaded but still enters the list.
    QString missing = dir.filePath("missing.txt");
    // The missing name still drops c and goes to the end. The loaded document stays e.
    Open(missing);
    EXPECT_EQ(form->RecentDocuments(), (QStringList{a, d, e, missing}));
    EXPECT_EQ(form->FileName(), e);
    // Choosing an entry loads it without reordering the list.
    form->LastDocs->actions().at(0)->trigger();
    EXPECT_EQ(form->FileName(), a);
    EXPECT_EQ(form->RecentDocuments(), (QStringList{a, d, e, missing}));
}

TEST_F(MainForm, LoadingSetsTitleStatusAndSave) {
    QString a = MakeFile("first.txt", "one\ntwo\nthree");
    // Without a loaded file, the title is the program name alone.
    EXPECT_EQ(form->windowTitle(), "Tintora");
    EXPECT_FALSE(form->Speichern1->isEnabled());
    Open(a);
    EXPECT_EQ(form->windowTitle(), "first.txt - Tintora");
    EXPECT_EQ(form->StatusText(2), a);
    EXPECT_EQ(form->StatusText(0), "Zeilen: 3");
    // "one\ntwo\nthree" is 3 + 1 + 3 + 1 + 5 = 13 characters, with both line breaks counted.
    EXPECT_EQ(form->StatusText(1), "Zeichen: 13");
    EXPECT_TRUE(form->Speichern1->isEnabled());
    EXPECT_TRUE(form->Suchen1->isEnabled());
    // A load leaves no selection, so Copy stays disabled.
    EXPECT_FALSE(form->Kopieren1->isEnabled());
    EXPECT_EQ(form->TintEdit1->Lines().Get(1), "two");
}

// A line of 50,000 characters is held in 25 rows; the status bar counts it once, with word wrap
// off and on, and after an edit too, while Lines still addresses rows.
TEST_F(MainForm, TheStatusBarCountsLinesNotTheRowsOfALongLine) {
    // The text has seven lines: two short ones, the line of 50,000 "x", and four more.
    const QByteArray text = "one\ntwo\n" + QByteArray(50000, 'x') + "\nfour\nfive\nsix\nseven";
    Open(MakeFile("long.txt", text));
    EXPECT_EQ(form->StatusText(0), "Zeilen: 7");
    // The rows are 2 + 25 + 4 = 31, the long line taking 25 rows of 2,000 characters each.
    EXPECT_EQ(form->TintEdit1->Lines().Count(), 31) << "Lines counts rows";
    // Turns word wrap on. The line count must not change with the rows the wrap produces.
    form->Zeilenumbruch1->trigger();
    ASSERT_TRUE(form->TintEdit1->WordWrap());
    form->TintEdit1->SetSelStart(0);
    // Inserting "zero" and a CR LF at the start adds one real line, so the count becomes 8.
    form->TintEdit1->SetSelText("zero\r\n");
    EXPECT_EQ(form->StatusText(0), "Zeilen: 8");
    // Turns word wrap off again. Inserting "-" adds no line break, so the count stays 8.
    form->Zeilenumbruch1->trigger();
    form->TintEdit1->SetSelStart(0);
    form->TintEdit1->SetSelText("-");
    EXPECT_EQ(form->StatusText(0), "Zeilen: 8");
}

TEST_F(MainForm, CancelInTheSaveQuestionLeavesEverythingAsItWas) {
    QString a = MakeFile("a.txt", "alpha"), b = MakeFile("b.txt", "beta");
    Open(a);
    Modify();
    const std::string text = form->TintEdit1->Text();
    const QStringList recent = form->RecentDocuments();
    dialogs.saveAnswers = {TSaveAnswer::Cancel};
    // With Cancel, the load of b is abandoned entirely: the text, the modified flag, the title,
    // the name and the recent list stay as they were.
    Open(b);
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_EQ(form->TintEdit1->Text(), text);
    EXPECT_TRUE(form->TintEdit1->Modified());
    EXPECT_EQ(form->windowTitle(), "a.txt - Tintora");
    EXPECT_EQ(form->FileName(), a);
    EXPECT_EQ(form->RecentDocuments(), recent);
    // The file on disk still holds "alpha", so Cancel did not save.
    EXPECT_EQ(ReadAll(a), "alpha");

    // Closing is refused the same way.
    form->show();
    dialogs.saveAnswers = {TSaveAnswer::Cancel};
    // close returns false when the close is refused, and the window stays visible.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainForm, YesInTheSaveQuestionSavesBeforeLoading) {
    QString a = MakeFile("a.txt", "alpha"), b = MakeFile("b.txt", "beta");
    Open(a);
    Modify();
    dialogs.saveAnswers = {TSaveAnswer::Yes};
    Open(b);
    // The Yes answer writes the edited "xalpha" to a before b is loaded.
    EXPECT_EQ(ReadAll(a), "xalpha");
    EXPECT_EQ(form->FileName(), b);
    EXPECT_EQ(form->TintEdit1->Text(), "beta");
}

TEST_F(MainForm, NoInTheSaveQuestionDiscardsTheChanges) {
    QString a = MakeFile("a.txt", "alpha"), b = MakeFile("b.txt", "beta");
    Open(a);
    Modify();
    dialogs.saveAnswers = {TSaveAnswer::No};
    Open(b);
    // The No answer leaves a's file untouched and still loads b.
    EXPECT_EQ(ReadAll(a), "alpha");
    EXPECT_EQ(form->TintEdit1->Text(), "beta");
}

TEST_F(MainForm, NewAsksBeforeDiscardingChanges) {
    const QString a = MakeFile("a.txt", "alpha");
    Open(a);
    // The document is unchanged, so New asks nothing.
    form->Neu1->trigger();
    EXPECT_EQ(dialogs.questions, 0) << "nothing to lose, nothing to ask";
    Open(a);
    Modify();

    // Cancel: everything stays as it was.
    dialogs.saveAnswers = {TSaveAnswer::Cancel};
    form->Neu1->trigger();
    EXPECT_EQ(dialogs.questions, 1);
    // After Cancel, New changes nothing at all, down to the path in the status bar and the enabled
    // Save item.
    EXPECT_EQ(form->TintEdit1->Text(), "xalpha");
    EXPECT_TRUE(form->TintEdit1->Modified());
    EXPECT_EQ(form->windowTitle(), "a.txt - Tintora");
    EXPECT_EQ(form->FileName(), a);
    EXPECT_EQ(form->StatusText(2), a);
    EXPECT_TRUE(form->Speichern1->isEnabled());
    EXPECT_EQ(ReadAll(a), "alpha");

    // Yes: saved first, then cleared.
    dialogs.saveAnswers = {TSaveAnswer::Yes};
    form->Neu1->trigger();
    // Yes saves to the loaded file's own path without a Save as dialog, then clears the text.
    EXPECT_EQ(ReadAll(a), "xalpha");
    EXPECT_EQ(form->TintEdit1->Text(), "");

    // No: the changes go, the file stays.
    Open(a);
    Modify();
    dialogs.saveAnswers = {TSaveAnswer::No};
    form->Neu1->trigger();
    // The count covers all three questions in this test: Cancel, Yes and No.
    EXPECT_EQ(dialogs.questions, 3);
    EXPECT_EQ(ReadAll(a), "xalpha");
    EXPECT_EQ(form->TintEdit1->Text(), "");
    EXPECT_FALSE(form->TintEdit1->Modified());
    // The title is compared exactly, including the two spaces before the dash.
    EXPECT_EQ(form->windowTitle(), "unbenannt.txt  - Tintora");
    EXPECT_FALSE(form->Speichern1->isEnabled());
    EXPECT_EQ(form->FileName(), "");
    EXPECT_EQ(form->StatusText(2), "");
    // After New, Save as would propose the untitled name, while the Open dialog's name is cleared.
    EXPECT_EQ(form->SaveDialogFileName(), "unbenannt.txt");
    EXPECT_EQ(form->OpenDialogFileName(), "");
    EXPECT_EQ(form->CurrentLanguage(), kPlainTextTag);
}

TEST_F(MainForm, SaveAsNamesTheNewFileInTheTitleAndWritesCrLf) {
    QString a = MakeFile("old.txt", "one\ntwo\n");
    Open(a);
    QString target = dir.filePath("new.txt");
    // Queues the target so the Save as dialog answers with it.
    dialogs.saveNames = {target};
    form->Speichernunter1->trigger();
    EXPECT_EQ(form->windowTitle(), "new.txt - Tintora");
    EXPECT_EQ(form->FileName(), target);
    EXPECT_EQ(form->StatusText(2), target);
    EXPECT_EQ(form->OpenDialogFileName(), target);
    EXPECT_EQ(form->RecentDocuments().last(), target);
    // The file's "\n" line ends are written back as CR LF.
    EXPECT_EQ(ReadAll(target), "one\r\ntwo\r\n");
    EXPECT_FALSE(form->TintEdit1->Modified());
    // The Save as dialog was started at the path of the loaded file.
    EXPECT_EQ(dialogs.lastSave.FileName, a) << "the save dialog starts at the loaded file";
}

TEST_F(MainForm, SaveWritesCrLfWhateverTheFileHad) {
    // In "a\n\rb" the pair is one break and there is no trailing one, so it saves as "a\r\nb". The
    // other inputs have two breaks each.
    for (const QByteArray& input : {QByteArray("a\nb\n"), QByteArray("a\rb\r"), QByteArray("a\n\rb")}) {
        QString path = MakeFile("breaks.txt", input);
        // Resets the queue each round, so any question asked while reopening the same path is
        // answered No. Leftover answers are replaced in the next round.
        dialogs.saveAnswers = {TSaveAnswer::No, TSaveAnswer::No};
        Open(path);
        // Save writes straight back to the loaded path. The title stays the file's name.
        form->Speichern1->trigger();
        EXPECT_EQ(ReadAll(path), input == "a\n\rb" ? "a\r\nb" : "a\r\nb\r\n") << input.toStdString();
        EXPECT_EQ(form->windowTitle(), "breaks.txt - Tintora");
    }
}

TEST_F(MainForm, CommandLineFileIsLoadedAndAMissingOneIgnored) {
    QString a = MakeFile("cmd.txt", "from the command line");
    // The second form shares the store and dialogs. The command-line file is read only once the
    // window is shown and events have run.
    auto second = std::make_unique<TForm1>(store, dialogs);
    second->SetCommandLine({dir.filePath("nothing-here.txt")});
    second->show();
    ProcessEvents();
    // A missing command-line file is ignored: no load and no recent entry. This differs from Open,
    // which still lists a missing name.
    EXPECT_EQ(second->windowTitle(), "Tintora");
    EXPECT_TRUE(second->RecentDocuments().isEmpty());
    second->close();

    auto third = std::make_unique<TForm1>(store, dialogs);
    third->SetCommandLine({a});
    third->show();
    ProcessEvents();
    EXPECT_EQ(third->windowTitle(), "cmd.txt - Tintora");
    // The recent entry is the absolute form of the given path.
    EXPECT_EQ(third->RecentDocuments(), QStringList{QFileInfo(a).absoluteFilePath()});
    third->close();
}

TEST_F(MainForm, UnreadableFileShowsTheErrorAndChangesNothing) {
    QString a = MakeFile("a.txt", "alpha");
    Open(a);
    const QString locked = UnreadableFile(MakeFile("locked.txt", "secret"));
    // Skipped where no unreadable file can be produced, for example when running with full rights.
    if (locked.isEmpty()) GTEST_SKIP() << "no unreadable file available";
    const QStringList recent = form->RecentDocuments();
    Open(locked);
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The error names the unreadable path. The recent list is not extended.
    EXPECT_TRUE(dialogs.errors.first().contains(locked));
    EXPECT_EQ(form->TintEdit1->Text(), "alpha");
    EXPECT_EQ(form->windowTitle(), "a.txt - Tintora");
    EXPECT_EQ(form->FileName(), a);
    EXPECT_EQ(form->RecentDocuments(), recent);
}

TEST_F(MainForm, UnwritableTargetShowsTheErrorAndChangesNothing) {
    QString a = MakeFile("a.txt", "alpha");
    Open(a);
    Modify();
    // The target lies in a folder that does not exist, so the write fails.
    QString bad = dir.filePath("no-such-folder/out.txt");
    dialogs.saveNames = {bad};
    form->Speichernunter1->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(form->FileName(), a);
    EXPECT_EQ(form->StatusText(2), a);
    EXPECT_FALSE(form->RecentDocuments().contains(bad));
    EXPECT_TRUE(form->TintEdit1->Modified());
    // No file is created at the failed target, and the document keeps its old name.
    EXPECT_FALSE(QFileInfo::exists(bad));

    // Yes in the close question with a failing save keeps the window and the text.
    QFile::remove(a);
    // Replaces the document's file with a folder of the same name, so the Yes answer to the close
    // question leads to a save that fails.
    QDir().mkdir(a);  // the document's path is now a folder: saving there fails
    form->show();
    dialogs.saveAnswers = {TSaveAnswer::Yes};
    EXPECT_FALSE(form->close());
    // The failed save adds a second error, and the window refuses to close.
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(form->TintEdit1->Modified());
}

TEST_F(MainForm, SettingsAreWrittenAtCloseAndReadAtTheNextStart) {
    QTemporaryDir settingsDir;
    const QString file = settingsDir.filePath("Tintora.conf");
    QString a = MakeFile("a.txt", "a"), b = MakeFile("b.txt", "b");
    {
        // Each block opens its own store on the same file. The first block's store is destroyed
        // before the second reads what the close wrote.
        qt::TQtSettingsStore settings(file);
        TForm1 first(settings, dialogs);
        // With nothing stored yet, the form uses its default size of 696 by 481.
        EXPECT_EQ(first.size(), QSize(696, 481)) << "defaults without stored values";
        EXPECT_FALSE(first.Zeilenumbruch1->isChecked());
        first.show();
        // Two names for the two Open triggers that follow. The recent list then holds a, then b.
        dialogs.openNames = {a, b};
        first.ffnen1->trigger();
        first.ffnen1->trigger();
        first.Zeilenumbruch1->trigger();
        first.Steuerzeichenzeigen1->trigger();
        first.TintEdit1->SetWrapAtColumn(72);
        first.resize(640, 400);
        first.move(10, 20);
        ASSERT_TRUE(first.close());
    }
    {
        qt::TQtSettingsStore settings(file);
        // Passing false does not create the key, so a true result shows the close wrote it.
        ASSERT_TRUE(settings.OpenKey("Software\\Kelvaro\\Tintora", false));
        EXPECT_EQ(settings.ReadInteger("Width"), 640);
        EXPECT_EQ(settings.ReadInteger("Height"), 400);
        EXPECT_EQ(settings.ReadBool("WordWrap"), true);
        EXPECT_EQ(settings.ReadInteger("WrapAtCol"), 72);
        EXPECT_EQ(settings.ReadBool("ShowAllChars"), true);
        // Paths are stored in the form qt::ToFileName produces. With two documents there is no
        // third entry.
        EXPECT_EQ(settings.ReadString("LastDoc1"), qt::ToFileName(a));
        EXPECT_EQ(settings.ReadString("LastDoc2"), qt::ToFileName(b));
        EXPECT_FALSE(settings.ValueExists("LastDoc3"));

        TForm1 second(settings, dialogs);
        EXPECT_EQ(second.size(), QSize(640, 400));
        EXPECT_EQ(second.RecentDocuments(), (QStringList{a, b}));
        EXPECT_TRUE(second.Zeilenumbruch1->isChecked());
        EXPECT_TRUE(second.TintEdit1->WordWrap());
        EXPECT_EQ(second.TintEdit1->WrapAtColumn(), 72);
        EXPECT_TRUE(second.Steuerzeichenzeigen1->isChecked());
        EXPECT_TRUE(second.TintEdit1->HasOption(smoShowAllChars));
        // Line numbers are on in a new form whatever was stored.
        EXPECT_TRUE(second.TintEdit1->HasOption(smoLineNumbers));
        // Loading a file switches the display of control characters off again.
        dialogs.openNames = {a};
        second.ffnen1->trigger();
        EXPECT_FALSE(second.Steuerzeichenzeigen1->isChecked());
        EXPECT_FALSE(second.TintEdit1->HasOption(smoShowAllChars));
    }
}

TEST_F(MainForm, DamagedSettingsKeepTheDefaults) {
    TMemorySettingsStore damaged;
    ASSERT_TRUE(damaged.OpenKey("Software\\Kelvaro\\Tintora", true));
    // A negative width and a zero height are ignored, so the default size stays.
    damaged.WriteInteger("Width", -5);
    damaged.WriteInteger("Height", 0);
    // A text where a boolean is expected leaves word wrap off.
    damaged.WriteString("WordWrap", "yes");
    // An integer under a recent-document name is skipped. The empty string is kept as an entry.
    damaged.WriteInteger("LastDoc1", 7);
    damaged.WriteString("LastDoc2", "");
    TForm1 f(damaged, dialogs);
    EXPECT_EQ(f.size(), QSize(696, 481));
    EXPECT_FALSE(f.TintEdit1->WordWrap());
    EXPECT_EQ(f.RecentDocuments(), QStringList{""}) << "a string value is a path, even an empty one";
}

TEST_F(MainForm, EscapeClosesTheWindow) {
    form->show();
    ASSERT_TRUE(form->isVisible());
    // The control receives character 27, the ASCII escape. The form closes and hides its window.
    form->TintEdit1->KeyPress(27);
    EXPECT_FALSE(form->isVisible());
}

struct TMenuItemCase {
    const char* Name;
    const char* Caption;
    const char* Key;  // portable text of the shortcut
    bool Enabled;
};

TEST_F(MainForm, MenuItemsHaveTheirCaptionsKeysAndStartStates) {
    const TMenuItemCase cases[] = {
        {"Neu1", "&Neu", "Ctrl+N", true},
        {"ffnen1", "Ö&ffnen...", "Ctrl+O", true},
        {"Speichern1", "&Speichern", "Ctrl+S", false},
        {"Speichernunter1", "Speichern &unter...", "", true},
        {"Drucken1", "&Drucken...", "Ctrl+P", true},
        {"Beenden1", "&Beenden", "", true},
        {"Rckgngig1", "&Rückgängig", "Ctrl+Z", true},
        {"WiederholenBefehl1", "&Wiederholen", "Ctrl+Alt+Z", true},
        {"Ausschneiden1", "&Ausschneiden", "Ctrl+X", false},
        {"Kopieren1", "&Kopieren", "Ctrl+C", false},
        {"Einfgen1", "&Einfügen", "Ctrl+V", true},
        {"Lschen1", "Löschen", "", true},
        {"Inhalteeinfgen1", "Alles auswählen", "Ctrl+A", true},
        {"Suchen1", "&Suchen...", "Ctrl+F", false},
        {"Weitersuchen1", "Weitersuchen", "F3", false},
        {"Ersetzen1", "Erse&tzen...", "Ctrl+H", false},
        {"Zeilenumbruch1", "Zeilenumbruch", "", true},
        {"Steuerzeichenzeigen1", "Steuerzeichen zeigen", "", true},
        {"Optionen1", "Optionen", "", true},
        {"berTintora1", "über Tintora", "", true},
        {"Rck1", "Rückgängig", "", true},
        {"Wiederholen1", "Wiederholen", "", true},
        {"Ausschneiden2", "Ausschneiden", "", true},
        {"Kopieren2", "Kopieren", "", true},
        {"Einfgen2", "Einfügen", "", true},
        {"Lschen2", "Löschen", "", true},
        {"Allesauswhlen1", "Alles auswählen", "", true},
    };
    for (const auto& c : cases) {
        // Actions are found by object name. A missing one stops the test at that case.
        auto* a = form->findChild<QAction*>(QString::fromLatin1(c.Name));
        ASSERT_NE(a, nullptr) << c.Name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.Caption)) << c.Name;
        // PortableText gives "" for an action without a shortcut, which matches the empty Key
        // entries.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(c.Key)) << c.Name;
        EXPECT_EQ(a->isEnabled(), c.Enabled) << c.Name;
    }
    EXPECT_EQ(form->Datei1->title(), "&Datei");
    EXPECT_EQ(form->Bearbeiten1->title(), "&Bearbeiten");
    EXPECT_EQ(form->SyntaxHighlighting1->title(), "SyntaxHighlighting");
    EXPECT_EQ(form->Ansicht1->title(), "Ansicht");
    EXPECT_EQ(form->Extras1->title(), "Extras");
    EXPECT_EQ(form->LastDocs->title(), "Letzte Dokumente");
    // Menus show the keys the German way.
    EXPECT_EQ(form->Neu1->shortcut().toString(QKeySequence::NativeText), "Strg+N");
}

TEST_F(MainForm, LanguageMenuHasElevenRadioItemsWithPlainTextChecked) {
    const QList<QAction*> items = form->SyntaxHighlighting1->actions();
    // There are eleven languages, and each is a checkable item of one exclusive group.
    ASSERT_EQ(items.size(), 11);
    // The captions come from the extension lists at start-up, not from the design.
    EXPECT_EQ(items[0]->text(), "HTML (*.htm;*.html)");
    EXPECT_EQ(items[3]->text(), "JavaScrip (*.js)");
    EXPECT_EQ(items[9]->text(), "EMailScript (*.ems)");
    EXPECT_EQ(items[10]->text(), "PlainText (*.txt)");
    for (QAction* a : items) EXPECT_TRUE(a->isCheckable());
    EXPECT_TRUE(form->LanguageGroup->isExclusive());
    // Plain text is checked at start. Choosing item 1, tag 2, unchecks it.
    EXPECT_EQ(form->LanguageGroup->checkedAction(), form->PlainText1);
    items[1]->trigger();
    EXPECT_EQ(form->CurrentLanguage(), 2);
    EXPECT_FALSE(form->PlainText1->isChecked());
}

TEST_F(MainForm, ExtensionPicksTheLanguageAndTheSaveDialogFollows) {
    Open(MakeFile("INDEX.HTML", "<p>"));
    EXPECT_EQ(form->CurrentLanguage(), 1);
    // The default extension is "htm" even for a file ending in ".HTML".
    EXPECT_EQ(form->SaveDialogDefaultExt(), "htm");
    Open(MakeFile("notes.doc", "x"));
    EXPECT_EQ(form->CurrentLanguage(), kPlainTextTag);
    Open(MakeFile("x.h", "x"));
    EXPECT_EQ(form->CurrentLanguage(), 9);
    // C++ is tag 9, so its Save as filter entry is 10.
    EXPECT_EQ(form->SaveDialogFilterIndex(), 10);
    EXPECT_EQ(form->SaveDialogDefaultExt(), "h");
}

TEST_F(MainForm, SelectionEnablesCutAndCopyInBothMenus) {
    Open(MakeFile("a.txt", "hello"));
    // This action selects all of "hello", so the selection length is 5.
    form->Inhalteeinfgen1->trigger();
    EXPECT_EQ(form->TintEdit1->SelLength(), 5);
    EXPECT_TRUE(form->Kopieren1->isEnabled());
    EXPECT_TRUE(form->Ausschneiden1->isEnabled());
    // The popup's items are checked only after PopupMenu1Popup has run, each time.
    form->PopupMenu1Popup();
    EXPECT_TRUE(form->Kopieren2->isEnabled());
    // Deleting the whole selection empties the text and disables Copy. Undo then brings "hello"
    // back and enables redo.
    form->Lschen1->trigger();
    EXPECT_EQ(form->TintEdit1->Text(), "");
    EXPECT_FALSE(form->Kopieren1->isEnabled());
    form->PopupMenu1Popup();
    EXPECT_FALSE(form->Kopieren2->isEnabled());
    EXPECT_TRUE(form->Rckgngig1->isEnabled());
    form->Rckgngig1->trigger();
    EXPECT_EQ(form->TintEdit1->Text(), "hello");
    EXPECT_TRUE(form->WiederholenBefehl1->isEnabled());
}

TEST_F(MainForm, NoMenuCommandCrashesTheWindow) {
    // Every item, on an empty document, on a loaded one and with a selection; the dialogs are
    // cancelled and close questions answered No.
    auto runAll = [&] {
        for (QMenu* menu : {form->Datei1, form->Bearbeiten1, form->SyntaxHighlighting1, form->Ansicht1,
                            form->Extras1, form->PopupMenu1, form->LastDocs}) {
            for (QAction* a : menu->actions()) {
                // Skips the item that ends the program, separators, and items that only open a
                // submenu.
                if (a == form->Beenden1 || a->isSeparator() || a->menu()) continue;
                // Three No answers before each item, so no close question can fail the test. The
                // item's own dialogs get no names and count as cancelled.
                dialogs.saveAnswers.assign(3, TSaveAnswer::No);
                a->trigger();
            }
        }
    };
    runAll();
    Open(MakeFile("a.txt", "some text\nmore"));
    runAll();
    form->Inhalteeinfgen1->trigger();
    runAll();
    // Closes the about box that running the items left open.
    form->about->close();
    // Any error shown is joined into the failure message.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(MainForm, YesWithACancelledSaveAsStopsWhatWasAsked) {
    // The user asked to keep the text; closing the Save as dialog must not then lose it.
    const QString other = MakeFile("other.txt", "other");
    struct TCase {
        const char* Operation;
        std::function<void()> Run;
    };
    const TCase cases[] = {
        {"open", [&] { Open(other); }},
        {"recent", [&] { form->LastDocs->actions().last()->trigger(); }},
        {"new", [&] { form->Neu1->trigger(); }},
        {"close", [&] { EXPECT_FALSE(form->close()); }},
    };
    form->show();
    // Puts a file into the recent list so the "recent" case has an entry to trigger.
    form->AddLastDoc(other);
    for (const auto& c : cases) {
        // The text keeps the "x" added in earlier cases. Each case compares against the text it
        // started with.
        Modify();
        const std::string text = form->TintEdit1->Text();
        dialogs.saveAnswers = {TSaveAnswer::Yes};
        dialogs.saveNames = {std::nullopt};
        c.Run();
        // Only one question is asked. A cancelled Save as ends the operation rather than asking
        // again.
        EXPECT_TRUE(dialogs.saveAnswers.empty()) << c.Operation;
        // With no file name yet, Yes leads to Save as, which proposes the untitled name.
        EXPECT_EQ(dialogs.lastSave.FileName, "unbenannt.txt") << c.Operation;
        EXPECT_EQ(form->TintEdit1->Text(), text) << c.Operation;
        EXPECT_TRUE(form->TintEdit1->Modified()) << c.Operation;
        EXPECT_EQ(form->FileName(), "") << c.Operation;
        EXPECT_EQ(form->windowTitle(), "Tintora") << c.Operation;
        EXPECT_TRUE(form->isVisible()) << c.Operation;
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(MainForm, SaveAsAtStartUpProposesWhatItProposesAfterNew) {
    EXPECT_EQ(form->CurrentLanguage(), kPlainTextTag);
    EXPECT_EQ(form->windowTitle(), "Tintora");
    const QString counts[2] = {form->StatusText(0), form->StatusText(1)};
    EXPECT_EQ(counts[1], "Zeichen: 0");
    dialogs.saveNames = {std::nullopt};
    form->Speichernunter1->trigger();
    const TFileDialogRequest atStart = dialogs.lastSave;
    EXPECT_EQ(atStart.FileName, "unbenannt.txt");
    EXPECT_EQ(atStart.DefaultExt, "txt");
    // Plain text is tag 11, so its entry is 11 + 1 = 12. DialogFilters counts from 0, so the same
    // entry is at index 11.
    ASSERT_EQ(atStart.FilterIndex, 12);
    EXPECT_EQ(DialogFilters(atStart.Filter).at(11), "PlainText-Files (*.txt)");

    // After New, the status counts and every Save as proposal match those of a new form.
    form->Neu1->trigger();
    EXPECT_EQ(form->StatusText(0), counts[0]);
    EXPECT_EQ(form->StatusText(1), counts[1]);
    dialogs.saveNames = {std::nullopt};
    form->Speichernunter1->trigger();
    EXPECT_EQ(dialogs.lastSave.FileName, atStart.FileName);
    EXPECT_EQ(dialogs.lastSave.DefaultExt, atStart.DefaultExt);
    EXPECT_EQ(dialogs.lastSave.FilterIndex, atStart.FilterIndex);
    EXPECT_EQ(dialogs.lastSave.Filter, atStart.Filter);
}

TEST_F(MainForm, RecentListIsOnlyOpenableWithDocumentsInIt) {
    // An empty submenu that was hovered never opens again in Qt 6.4, so it is not offered.
    EXPECT_FALSE(form->LastDocs->menuAction()->isEnabled());
    Open(MakeFile("a.txt", "a"));
    EXPECT_TRUE(form->LastDocs->menuAction()->isEnabled());

    TMemorySettingsStore stored;
    ASSERT_TRUE(stored.OpenKey("Software\\Kelvaro\\Tintora", true));
    // One stored recent document is enough for the submenu to be enabled when the form is
    // constructed.
    stored.WriteString("LastDoc1", "/tmp/x.txt");
    TForm1 withList(stored, dialogs);
    EXPECT_TRUE(withList.LastDocs->menuAction()->isEnabled());
}

TEST_F(MainForm, CommandLineErrorComesWithTheWindowOnScreen) {
    const QString locked = UnreadableFile(MakeFile("locked.txt", "secret"));
    if (locked.isEmpty()) GTEST_SKIP() << "no unreadable file available";
    TForm1 f(store, dialogs);
    f.SetCommandLine({locked});
    f.show();
    ProcessEvents();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(locked));
    // The error was shown only once the window was visible, so the box can appear over it.
    EXPECT_TRUE(dialogs.errorOverShownWindow.first()) << "the error box came before the window";
    EXPECT_EQ(f.windowTitle(), "Tintora");
    EXPECT_TRUE(f.RecentDocuments().isEmpty());
}

TEST_F(MainForm, StatusPanelsShowTheirWholeTextAndNeverOverlap) {
    const QString longPath =
        "/home/someone/" + QString("a-rather-long-folder-name/").repeated(8) + "notes.txt";
    struct TCase {
        int WindowWidth;
        QString Lines, Chars, Path;
        bool PathFits;
    };
    const TCase cases[] = {
        {696, "Zeilen: 3", "Zeichen: 13", "/tmp/a.txt", true},
        {696, "Zeilen: 2147483647", "Zeichen: 104857620", longPath, false},
        {900, "Zeilen: 1", "Zeichen: 2147483647", "/tmp/b.txt", true},
        {60, "Zeilen: 2147483647", "Zeichen: 104857620", "/tmp/narrow-window.txt", false},
    };
    form->show();
    for (const auto& c : cases) {
        const QString texts[3] = {c.Lines, c.Chars, c.Path};
        // Sets the full text directly. The panel decides what it displays in the width it gets.
        for (int i = 0; i < 3; ++i) form->StatusPanels[i]->setText(texts[i]);
        form->resize(c.WindowWidth, 400);
        ProcessEvents();
        const QRect bar = form->statusBar()->rect();
        for (int i = 0; i < 3; ++i) {
            TStatusPanel* p = form->StatusPanels[i];
            const QString shown = p->DisplayedText();
            SCOPED_TRACE(
                QStringLiteral("width %1, panel %2: %3").arg(c.WindowWidth).arg(i).arg(shown).toStdString());
            EXPECT_EQ(p->text(), texts[i]);
            // The displayed text never needs more than the panel's content width.
            EXPECT_LE(p->fontMetrics().horizontalAdvance(shown), p->contentsRect().width());
            EXPECT_TRUE(bar.contains(p->geometry())) << "panel leaves the status bar";
            if (i > 0) {
                // Each panel must end strictly before the next begins.
                EXPECT_LT(form->StatusPanels[i - 1]->geometry().right(), p->geometry().left())
                    << "panels drawn over each other";
            }
            // The line and character panels always show their whole text. Only the path panel may
            // be shortened, and then it must show an ellipsis.
            if (i < 2 || c.PathFits) {
                EXPECT_EQ(shown, texts[i]);
            } else {
                EXPECT_TRUE(shown.contains(QChar(0x2026))) << "shortened without an ellipsis";
            }
        }
    }
}

TEST_F(MainForm, SettingsOfEarlierVersionsStillReadAndPathsAreThenStoredAsWritten) {
    QTemporaryDir settingsDir;
    const QString file = settingsDir.filePath("Tintora.ini");
    const QString path = dir.filePath(QStringLiteral("Übung €.txt"));
    MakeFile(QFileInfo(path).fileName(), "text");
    // An earlier version stored the path's UTF-8 bytes as Windows-1252 characters.
    QString disguised;
    // Maps each UTF-8 byte to one Windows-1252 character, so "Ü", two bytes in UTF-8, becomes two
    // characters.
    for (char byte : path.toUtf8()) disguised += qt::FromAnsiChar(static_cast<uint8_t>(byte));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The INI file is written by hand with a General section, bypassing the store.
        f.write("[General]\nLastDoc1=" + disguised.toUtf8() + "\nWidth=640\n");
    }
    {
        qt::TQtSettingsStore settings(file);
        TForm1 f(settings, dialogs);
        // Reading turns the two-character form back into the real path.
        EXPECT_EQ(f.RecentDocuments(), QStringList{path});
        EXPECT_EQ(f.width(), 640);
        f.show();
        // The close rewrites the settings, so from here on the path is stored as plain UTF-8.
        ASSERT_TRUE(f.close());
    }
    const QByteArray bytes = ReadAll(file);
    EXPECT_TRUE(bytes.contains("\nLastDoc1=" + path.toUtf8() + "\n")) << bytes.toStdString();
    {
        qt::TQtSettingsStore settings(file);
        TForm1 f(settings, dialogs);
        EXPECT_EQ(f.RecentDocuments(), QStringList{path});
    }
}

// Runs the real file dialogs of the window, answering them from a timer as a user would.
class RealDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // German translations of Qt's own dialogs must be installed. Without them the test stops
        // here.
        ASSERT_TRUE(InstallGermanTranslations()) << "Qt's German translations (qt6-translations-l10n)";
        form = std::make_unique<TForm1>(store, dialogs);
        form->show();
    }
    // Runs action on the modal widget that shows up next.
    template <typename W>
    static void WhenShown(std::function<void(W*)> action) {
        // A zero timer fires from inside the event loop of the modal dialog the next trigger
        // opens. Only then is the dialog the active modal widget.
        QTimer::singleShot(0, [action] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!w) {
                ADD_FAILURE() << "no dialog came up";
                return;
            }
            action(w);
        });
    }
    // Removes mnemonic ampersands so button texts compare as shown.
    static QString Plain(QString s) { return s.remove('&'); }

    QTemporaryDir dir;
    TMemorySettingsStore store;
    TQtFormDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(RealDialogs, SaveAsDialogIsGermanProposesTheNameAndAppendsTheExtension) {
    QString proposed, filter, saveText, cancelText;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        // "fileNameEdit" and "buttonBox" are object names inside Qt's own widget-based file
        // dialog.
        proposed = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        filter = d->selectedNameFilter();
        auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        saveText = Plain(buttons->button(QDialogButtonBox::Save)->text());
        cancelText = Plain(buttons->button(QDialogButtonBox::Cancel)->text());
        d->setDirectory(dir.path());
        // The name is given without an extension. Accepting appends the default "txt".
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("notiz"));
        static_cast<QDialog*>(d)->accept();
    });
    form->Speichernunter1->trigger();
    EXPECT_EQ(proposed, "unbenannt.txt");
    EXPECT_EQ(filter, "PlainText-Files (*.txt)");
    EXPECT_EQ(saveText, "Speichern");
    EXPECT_EQ(cancelText, "Abbrechen");
    EXPECT_EQ(form->FileName(), dir.filePath("notiz.txt"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("notiz.txt")));

    // Saving over it again asks first, in German; "Nein" keeps the dialog open.
    QString question;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        // Registered before accept, so its timer fires inside the loop of the overwrite question
        // that accept opens.
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        d->selectFile(dir.filePath("notiz.txt"));
        static_cast<QDialog*>(d)->accept();
        // The No answer leaves the file dialog open. reject then cancels it.
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    form->Speichernunter1->trigger();
    EXPECT_TRUE(question.contains("existiert bereits")) << question.toStdString();
}

TEST_F(RealDialogs, OpenDialogSaysFileNotFoundInGerman) {
    QString message, openText;
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        openText = Plain(buttons->button(QDialogButtonBox::Open)->text());
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        d->setDirectory(dir.path());
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("fehlt.txt"));
        static_cast<QDialog*>(d)->accept();
        // After the not-found message is dismissed the dialog stays open, so it is closed with
        // reject.
        d->reject();
    });
    form->ffnen1->trigger();
    EXPECT_EQ(openText, "Öffnen");
    EXPECT_TRUE(message.contains("nicht gefunden")) << message.toStdString();
    EXPECT_FALSE(message.contains("not found")) << message.toStdString();
}

TEST(AboutBox, VersionComesFromTheBuild) {
    // The major and minor parts form the version and the third part becomes the revision. A text
    // without that form gives "?".
    EXPECT_EQ(VersionText("0.1.0"), "0.1 - Revision: 0");
    EXPECT_EQ(VersionText("2.13.7"), "2.13 - Revision: 7");
    EXPECT_EQ(VersionText("two"), "?");
    Tabout box;
    EXPECT_EQ(box.windowTitle(), "über Tintora");
    EXPECT_EQ(box.Version->text(), "Version: " + VersionText(TINTORA_VERSION));
    EXPECT_EQ(box.OKButton->text(), "&OK");
}

}  // namespace
