// The find and replace dialogs against the real editor control: the shell's "Suchen" and
// "Ersetzen" with their history, F3, the failure box, and the control's own dialogs with the
// four-button replace question.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <deque>
#include <memory>

#include "app/find_dialog.h"
#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "app/replace_dialog.h"
#include "control/tint_edit.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/ansi.h"
#include "platform/qt/control_host.h"
#include "platform/qt/qt_search_dialogs.h"

using namespace tintora;
using namespace tintora::app;

namespace {

// Records the boxes the main window shows instead of showing them.
class TRecordingDialogs final : public TFormDialogs {
public:
    // AskSaveChanges answers No and counts the questions; Open and Save as return nothing; error
    // and info texts are collected instead of shown.
    TSaveAnswer AskSaveChanges(QWidget*) override {
        ++saveQuestions;
        return TSaveAnswer::No;
    }
    int saveQuestions = 0;
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    void ShowError(QWidget*, const QString& message) override { errors << message; }
    void ShowInfo(QWidget*, const QString& message) override { infos << message; }
    QStringList errors, infos;
};

// The settings key under which the form keeps its search history; the history tests read and write
// the store there directly.
const char* const kKey = "Software\\Kelvaro\\Tintora";

class SearchDialogs : public ::testing::Test {
protected:
    void SetUp() override { MakeForm(); }

    // The old form is destroyed before a new one is built on the same store and dialogs, so a
    // second form reads what the first one saved; edit, replace and find are refreshed to point
    // into the new form.
    void MakeForm() {
        form.reset();
        form = std::make_unique<TForm1>(store, dialogs);
        edit = form->TintEdit1;
        replace = form->Ersetzen;
        find = form->Suchen;
        // Messages from ShowMessage are collected, so a test can check that none appeared.
        replace->ShowMessage = [this](const QString& m) { messages << m; };
    }

    void Load(const std::string& text) {
        edit->SetText(text);
        // Loading text must leave the Suchen1 action enabled, otherwise the triggers below would
        // do nothing.
        ASSERT_TRUE(form->Suchen1->isEnabled());
    }
    // The store's bytes; a "\n" that was loaded comes back as "\r", as the replace-all test shows.
    std::string Text() { return edit->Store().Text(); }
    void Select(int32_t a, int32_t b) { edit->Perform(EM_SETSEL, a, b); }
    // Anchor and caret are ordered, so a backward selection compares the same as a forward one.
    std::pair<int32_t, int32_t> Sel() {
        return {std::min(edit->Anchor(), edit->Caret()), std::max(edit->Anchor(), edit->Caret())};
    }
    // Sets the edit text of both combo boxes; the replacement is empty unless given.
    void SetReplace(const QString& findText, const QString& by = QString()) {
        replace->ComboBox1->setEditText(findText);
        replace->ComboBox2->setEditText(by);
    }

    TMemorySettingsStore store;
    TRecordingDialogs dialogs;
    std::unique_ptr<TForm1> form;
    TTintEdit* edit = nullptr;
    TErsetzen* replace = nullptr;
    TSuchen* find = nullptr;
    QStringList messages;
};

using P = std::pair<int32_t, int32_t>;

TEST_F(SearchDialogs, ControlsCaptionsAndStates) {
    EXPECT_EQ(find->windowTitle(), "Suchen");
    EXPECT_EQ(find->Label1->text(), "Suchen nach:");
    EXPECT_EQ(find->Edit1->text(), "");
    EXPECT_EQ(find->Button1->text(), "&Weitersuchen");
    // Button1 is the default button, and the downward direction is checked in both dialogs; both
    // stay on top and are not modal.
    EXPECT_TRUE(find->Button1->isDefault());
    EXPECT_EQ(find->Button2->text(), "&Abbrechen");
    EXPECT_EQ(find->RadioGroup1->title(), "Suchrichtung");
    EXPECT_EQ(find->RadioButton1->text(), "Nach oben");
    EXPECT_FALSE(find->RadioButton1->isChecked());
    EXPECT_EQ(find->RadioButton2->text(), "Nach unten");
    EXPECT_TRUE(find->RadioButton2->isChecked());
    EXPECT_EQ(find->CheckBox1->text(), "Nur ganzes Wort suchen");
    EXPECT_EQ(find->CheckBox2->text(), "Groß-/Kleinschreibung");
    EXPECT_FALSE(find->CheckBox1->isChecked());
    EXPECT_FALSE(find->CheckBox2->isChecked());
    EXPECT_TRUE(find->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(find->isModal());

    EXPECT_EQ(replace->windowTitle(), "Ersetzen");
    EXPECT_EQ(replace->Label1->text(), "Suchtext:");
    EXPECT_EQ(replace->Label2->text(), "Ersetzen durch:");
    EXPECT_TRUE(replace->ComboBox1->isEditable());
    EXPECT_EQ(replace->Button1->text(), "Weitersuchen");
    EXPECT_EQ(replace->Button2->text(), "Ersetzen");
    EXPECT_EQ(replace->Button3->text(), "Alle ersetzen");
    EXPECT_EQ(replace->Button4->text(), "Abbrechen");
    EXPECT_EQ(replace->CheckBox1->text(), "Groß-/Kleinschreibung beachten");
    EXPECT_EQ(replace->CheckBox2->text(), "Nur ganzes Wort suchen");
    EXPECT_EQ(replace->CheckBox3->text(), "nach Ersetzen schließen");
    EXPECT_EQ(replace->GroupBox1->title(), "Ersetzen in:");
    EXPECT_EQ(replace->RadioButton1->text(), "gesamter Datei");
    EXPECT_TRUE(replace->RadioButton1->isChecked());
    EXPECT_EQ(replace->RadioButton2->text(), "Markierung");
    EXPECT_EQ(replace->GroupBox2->title(), "Suchrichtung");
    EXPECT_EQ(replace->RadioButton3->text(), "Aufwärts");
    EXPECT_EQ(replace->RadioButton4->text(), "Abwärts");
    EXPECT_TRUE(replace->RadioButton4->isChecked());
    EXPECT_TRUE(replace->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(replace->isModal());
}

TEST_F(SearchDialogs, FindDialogAndF3RepeatTheSearchShownOrNot) {
    // Matches are at offsets 0, 4, 8 and 12, and with match case the "Abc" at 4 is skipped: the
    // dialog finds 0..3, F3 finds 8..11 and then 12..15, and going upward from 12 reaches 8..11,
    // then 0..3, and then fails, which gives exactly one info message.
    Load("abc Abc abc abc");
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    form->Suchen1->trigger();
    EXPECT_TRUE(find->isVisible());
    // The clipboard holds "clip" and nothing is selected, so the dialog opens with the clipboard
    // text.
    EXPECT_EQ(find->Edit1->text(), "clip");  // pasted, no selection to take over
    find->Edit1->setText(QStringLiteral("abc"));
    find->CheckBox2->setChecked(true);  // match case
    find->Button1->click();
    EXPECT_EQ(Sel(), P(0, 3));
    form->Weitersuchen1->trigger();
    EXPECT_EQ(Sel(), P(8, 11));
    find->Button2->click();
    EXPECT_FALSE(find->isVisible());
    form->Weitersuchen1->trigger();  // F3 with the hidden dialog's settings
    EXPECT_EQ(Sel(), P(12, 15));
    find->RadioButton1->setChecked(true);  // upward
    form->Weitersuchen1->trigger();
    EXPECT_EQ(Sel(), P(8, 11));
    EXPECT_TRUE(dialogs.infos.isEmpty());
    form->Weitersuchen1->trigger();
    form->Weitersuchen1->trigger();
    EXPECT_EQ(dialogs.infos, QStringList{"\"abc\" kann nicht gefunden werden!"});
    EXPECT_EQ(form->Weitersuchen1->shortcut(), QKeySequence(Qt::Key_F3));

    // A selection replaces what the clipboard gave.
    Select(4, 7);
    form->Suchen1->trigger();
    EXPECT_EQ(find->Edit1->text(), "Abc");
}

TEST_F(SearchDialogs, WholeWordsFromTheFindDialog) {
    // "ab_c" starts at 0, "ab-c" at 5 and "ab c" at 10; with whole words on, the test expects both
    // the underscore and the hyphen to join ab to its neighbour, so only the "ab" at 10..12
    // matches.
    Load("ab_c ab-c ab c");
    find->Edit1->setText(QStringLiteral("ab"));
    find->CheckBox1->setChecked(true);
    find->Button1Click();
    EXPECT_EQ(Sel(), P(10, 12));
}

// The dialogs hand the control its text's bytes: UTF-8 in UTF-8 mode, Windows-1252 otherwise; the
// selection comes into the dialogs the same way.
TEST_F(SearchDialogs, DialogTextsAreBytesInTheControlsEncoding) {
    const std::string utf8 = "Ma\xC3\x9F und GR\xC3\x96\xC3\x9F" "E";  // "Maß und GRÖßE"
    const QString groesse = QString::fromUtf8("gr\xC3\xB6\xC3\x9F" "e");
    edit->SetEncoding(TTextEncoding::Utf8);
    Load(utf8);
    Select(0, 0);
    find->Edit1->setText(groesse);
    find->Button1Click();
    // In UTF-8, "Maß " takes 5 bytes and "und " 4 more, so the case-insensitive match of "größe"
    // against "GRÖßE" starts at byte 9 and ends at 16, 7 bytes for 5 letters.
    EXPECT_EQ(Sel(), P(9, 16));
    Select(0, 4);
    // The selection 0..4 is the bytes of "Maß", and the dialog must show them as those three
    // characters.
    form->Suchen1Click();
    EXPECT_EQ(find->Edit1->text(), QString::fromUtf8("Ma\xC3\x9F"));
    Select(0, 0);
    SetReplace(groesse, QString::fromUtf8("\xE2\x82\xAC"));
    replace->Button3Click();
    EXPECT_EQ(Text(), "Ma\xC3\x9F und \xE2\x82\xAC");
    // The control's own dialogs.
    Load(utf8);
    Select(0, 0);
    // OpenReplaceDialog opens the control's own replace dialog, which is separate from the form's
    // Ersetzen.
    edit->OpenReplaceDialog(0);
    qt::TControlReplaceDialog* d = form->TintEdit1Window->QtSearchDialogs().ReplaceDialog();
    ASSERT_TRUE(d);
    d->FindEdit->setText(groesse);
    d->FindNextButton->click();
    EXPECT_EQ(Sel(), P(9, 16));
    d->close();

    // Windows-1252: the same word is one byte per letter.
    edit->SetEncoding(TTextEncoding::Windows1252);
    Load("Ma\xDF und GR\xD6\xDF" "E");
    Select(0, 0);
    find->Edit1->setText(groesse);
    find->Button1Click();
    // In Windows-1252 each letter is one byte, so "Maß und " is 8 bytes and the match covers
    // 8..13.
    EXPECT_EQ(Sel(), P(8, 13));
}

TEST_F(SearchDialogs, CaretPSearchesAcrossALineEnd) {
    // In "xa\nby a b", "^P" stands for the line break: "a", the break and "b" match offsets 1..4,
    // and the store holds that break as "\r".
    Load("xa\nby a b");
    SetReplace(QStringLiteral("a^Pb"));
    replace->Button1Click();
    EXPECT_EQ(Sel(), P(1, 4));
    EXPECT_EQ(edit->Store().GetText(1, 4), "a\rb");
    // ^t is a tab, in either case.
    Load("x\ty");
    // "^T", like "^t", stands for a tab.
    SetReplace(QStringLiteral("x^Ty"));
    replace->Button1Click();
    EXPECT_EQ(Sel(), P(0, 3));
}

TEST_F(SearchDialogs, ReplaceOnASelectionWithoutTheTextWritesItBackAndSearchesOn) {
    Load("foo bar foo");
    // The selection "bar" is not a match, so Ersetzen replaces nothing and moves on to the next
    // match, 8..11.
    Select(4, 7);
    SetReplace(QStringLiteral("foo"), QStringLiteral("X"));
    replace->Button2Click();
    EXPECT_EQ(Text(), "foo bar foo");
    EXPECT_EQ(Sel(), P(8, 11));
    // Now the selection is a match: it is replaced, and the search goes on (and fails).
    replace->Button2Click();
    EXPECT_EQ(Text(), "foo bar X");
    EXPECT_EQ(dialogs.infos.size(), 1);
    // Case matters only with the check box.
    Load("AbC abc");
    Select(0, 3);
    SetReplace(QStringLiteral("abc"), QStringLiteral("-"));
    replace->CheckBox1->setChecked(true);
    replace->Button2Click();
    EXPECT_EQ(Text(), "AbC abc");
    replace->CheckBox1->setChecked(false);
    Select(0, 3);
    replace->Button2Click();
    EXPECT_EQ(Text(), "- abc");
}

// FormActivate records the selection 0..5 as the region; with scope Markierung the matches at 0
// and 3 lie inside it, and the next one, at 6, lies outside, so the search stops on 3..5 and
// records it as the last match.
TEST_F(SearchDialogs, ScopeSelectionKeepsTheSelectionInsideTheRegion) {
    Load("ab ab ab ab");
    Select(0, 5);
    replace->FormActivate();
    EXPECT_EQ(replace->RegionStart(), 0);
    EXPECT_EQ(replace->RegionLength(), 5);
    replace->RadioButton2->setChecked(true);
    SetReplace(QStringLiteral("ab"));
    replace->Button1Click();
    EXPECT_EQ(Sel(), P(0, 2));
    replace->Button1Click();
    EXPECT_EQ(Sel(), P(3, 5));
    // The next match lies after the region: the selection stays on the last match inside it.
    replace->Button1Click();
    EXPECT_EQ(Sel(), P(3, 5));
    EXPECT_EQ(replace->LastMatchStart(), 3);
    EXPECT_EQ(replace->LastMatchLength(), 2);

    // Replace all in the selection touches only the selection.
    Select(3, 8);
    SetReplace(QStringLiteral("AB"), QStringLiteral("xyz"));
    replace->Button3Click();
    EXPECT_EQ(Text(), "ab xyz xyz ab");
}

// Replacing over the whole text was a reload: the undo log was lost and the document counted
// as unchanged. It is one undo step now, and the document is modified.
TEST_F(SearchDialogs, ReplaceAllOverTheWholeTextIsOneUndoStep) {
    Load("one two\nONE two one");
    edit->Perform(EM_SETSEL, 9, 9);
    ASSERT_FALSE(edit->Modified());
    SetReplace(QStringLiteral("one"), QStringLiteral("three"));
    replace->Button3Click();
    // The case-insensitive replace also takes "ONE", and the "\n" that was loaded reads back as
    // "\r".
    EXPECT_EQ(Text(), "three two\rthree two three");
    EXPECT_TRUE(edit->Modified());
    EXPECT_TRUE(edit->CanUndo());
    EXPECT_TRUE(form->Rckgngig1->isEnabled());
    EXPECT_EQ(Sel(), P(0, 0));  // as after reading the text anew
    // Either the dialog is hidden or its close-after-replace box is unchecked; the test needs only
    // this to hold.
    EXPECT_TRUE(replace->isHidden() || !replace->CheckBox3->isChecked());
    form->Rckgngig1->trigger();
    EXPECT_EQ(Text(), "one two\rONE two one");
    EXPECT_FALSE(edit->CanUndo());
    EXPECT_TRUE(edit->CanRedo());
    // Closing the window after a replace-all asks before the replacement is lost.
    form->TintEdit1->Redo();
    EXPECT_EQ(Text(), "three two\rthree two three");
    // The replace-all left the document modified, so closing the form asks once whether to save; a
    // fresh form is built afterwards because the closed one is not used again.
    form->close();
    EXPECT_EQ(dialogs.saveQuestions, 1);
    MakeForm();
    Load("one two\nONE two one");
    // Nothing to replace: nothing changes, nothing is recorded.
    SetReplace(QStringLiteral("zzz"), QStringLiteral("y"));
    // Clearing the undo log after loading means CanUndo can only turn true if the replace-all with
    // no match recorded a step.
    edit->Perform(EM_EMPTYUNDOBUFFER);
    replace->Button3Click();
    EXPECT_FALSE(edit->CanUndo());
}

TEST_F(SearchDialogs, CloseAfterReplacing) {
    Load("a a");
    form->Ersetzen1->trigger();
    ASSERT_TRUE(replace->isVisible());
    // With CheckBox3 checked, the dialog closes both after replacing all and after a single
    // replacement.
    replace->CheckBox3->setChecked(true);
    SetReplace(QStringLiteral("a"), QStringLiteral("b"));
    replace->Button3->click();
    EXPECT_EQ(Text(), "b b");
    EXPECT_FALSE(replace->isVisible());
    form->Ersetzen1->trigger();
    Select(0, 1);
    replace->Button2->click();
    EXPECT_FALSE(replace->isVisible());
}

TEST_F(SearchDialogs, ReplaceDialogTakesTheSelectionAsItsText) {
    Load("hello world");
    Select(6, 11);
    form->Ersetzen1->trigger();
    // A selection fills the search field when the dialog opens.
    EXPECT_EQ(replace->ComboBox1->currentText(), "world");
    replace->close();
}

TEST_F(SearchDialogs, FailureFromTheReplaceDialogReportsTheFindDialogsText) {
    Load("abc");
    find->Edit1->setText(QStringLiteral("from the find dialog"));
    SetReplace(QStringLiteral("zzz"));
    replace->Button1Click();
    // The failure message quotes the find dialog's text, not the one in the replace dialog's combo
    // box.
    EXPECT_EQ(dialogs.infos, QStringList{"\"from the find dialog\" kann nicht gefunden werden!"});
}

TEST_F(SearchDialogs, HistoryKeepsTenAndTheEleventhIsSavedButNotReadBack) {
    form->Ersetzen1->setEnabled(true);
    // ComboBox1Exit and ComboBox2Exit add the edit text to the history, newest first: eleven
    // entries, find0 to find10, with find10 at the top.
    for (int i = 0; i <= 10; ++i) {
        replace->ComboBox1->setEditText(QStringLiteral("find%1").arg(i));
        replace->ComboBox1Exit();
        replace->ComboBox2->setEditText(QStringLiteral("repl%1").arg(i));
        replace->ComboBox2Exit();
    }
    // Already there (case does not count), or empty: not added.
    replace->ComboBox1->setEditText(QStringLiteral("FIND3"));
    replace->ComboBox1Exit();
    replace->ComboBox1->setEditText(QString());
    replace->ComboBox1Exit();
    ASSERT_EQ(replace->ComboBox1->count(), 11);
    EXPECT_EQ(replace->ComboBox1->itemText(0), "find10");
    // Showing and closing the dialog writes all eleven entries as Findtxt0 to Findtxt10, newest
    // first, so find0 is stored under Findtxt10.
    replace->show();
    replace->close();
    ASSERT_TRUE(store.OpenKey(kKey, false));
    EXPECT_EQ(store.ReadString("Findtxt0"), "find10");
    EXPECT_EQ(store.ReadString("Findtxt10"), "find0");
    EXPECT_EQ(store.ReadString("Replacetxt10"), "repl0");

    MakeForm();
    // A new form reads only Findtxt0 to Findtxt9, so find0 is gone and its combo box starts with
    // empty edit text.
    ASSERT_EQ(replace->ComboBox1->count(), 10);
    EXPECT_EQ(replace->ComboBox1->itemText(0), "find10");
    EXPECT_EQ(replace->ComboBox1->itemText(9), "find1");
    EXPECT_EQ(replace->ComboBox2->itemText(9), "repl1");
    EXPECT_EQ(replace->ComboBox1->currentText(), "");
}

TEST_F(SearchDialogs, HistoryValuesOfAnyBytesComeBackUnchanged) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    ASSERT_TRUE(store.OpenKey(kKey, true));
    store.WriteString("Findtxt0", all);
    // Four bytes, starting with a NUL; with Findtxt1 and Findtxt2 missing, reading still reaches
    // Findtxt3, and saving renumbers the entries without gaps, so this value comes back as
    // Findtxt1.
    store.WriteString("Findtxt3", std::string("\0x\r\n", 4));  // a gap at 1 and 2 is skipped
    // The only replacement entry, under Replacetxt9, is saved back as Replacetxt0.
    store.WriteString("Replacetxt9", std::string(100000, '\xff'));
    MakeForm();
    ASSERT_EQ(replace->ComboBox1->count(), 2);
    ASSERT_EQ(replace->ComboBox2->count(), 1);
    replace->show();
    replace->close();
    ASSERT_TRUE(store.OpenKey(kKey, false));
    EXPECT_EQ(store.ReadString("Findtxt0"), all);
    EXPECT_EQ(store.ReadString("Findtxt1"), std::string("\0x\r\n", 4));
    EXPECT_EQ(store.ReadString("Replacetxt0"), std::string(100000, '\xff'));
}

TEST_F(SearchDialogs, BadInputGivesAMessageOrACorrectResult) {
    Load("aaa");
    // Empty search texts change nothing.
    SetReplace(QString(), QStringLiteral("x"));
    replace->Button1Click();
    replace->Button2Click();
    replace->Button3Click();
    find->Edit1->clear();
    form->Weitersuchen1->trigger();
    EXPECT_EQ(Text(), "aaa");

    // A search text of 10,000 characters is simply not there.
    find->Edit1->setText(QString(10000, 'a'));
    form->Weitersuchen1->trigger();
    EXPECT_EQ(dialogs.infos.size(), 1);
    SetReplace(QString(10000, 'a'), QStringLiteral("b"));
    replace->Button3Click();
    EXPECT_EQ(Text(), "aaa");

    // A replacement that makes the text a hundred times longer.
    Load(std::string(1000, 'a'));
    SetReplace(QStringLiteral("a"), QString(100, 'b'));
    replace->Button3Click();
    EXPECT_EQ(Text(), std::string(100000, 'b'));
    form->Rckgngig1->trigger();
    EXPECT_EQ(Text(), std::string(1000, 'a'));
    EXPECT_TRUE(messages.isEmpty());
}

// ---- the control's own dialogs

// Answers the replace question box with the queued buttons as it appears.
class TBoxAnswerer {
public:
    // Polls every 5 ms, including while the modal box runs its own event loop; when the replace
    // question box is the active modal widget, it records the question and position and clicks the
    // button whose object name is the next queued answer.
    explicit TBoxAnswerer(std::deque<const char*> answers) : answers_(std::move(answers)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<qt::TReplaceConfirmBox*>(QApplication::activeModalWidget());
            if (!box || answers_.empty()) return;
            questions << box->Question->text();
            positions << box->pos();
            box->findChild<QPushButton*>(QString::fromLatin1(answers_.front()))->click();
            answers_.pop_front();
        });
        timer_.start();
    }
    QStringList questions;
    QList<QPoint> positions;
    size_t left() const { return answers_.size(); }

private:
    std::deque<const char*> answers_;
    // The timer is a member, so polling ends when the answerer is destroyed.
    QTimer timer_;
};

TEST_F(SearchDialogs, ControlDialogsOpenOneAtATimeWithTheSelection) {
    Load("alpha beta");
    Select(6, 10);
    // The dialog opens with the selection "beta" as its text, and with the flag given here it
    // opens with MatchCase checked.
    edit->OpenReplaceDialog(0x10);
    qt::TQtSearchDialogs& d = form->TintEdit1Window->QtSearchDialogs();
    ASSERT_TRUE(d.ReplaceDialog());
    EXPECT_TRUE(d.ReplaceDialog()->isVisible());
    EXPECT_EQ(d.ReplaceDialog()->FindEdit->text(), "beta");
    EXPECT_TRUE(d.ReplaceDialog()->MatchCase->isChecked());
    // LastHit is -1 while nothing has been found, and the selection is kept visible while the
    // dialog is open.
    EXPECT_EQ(edit->LastHit(), -1);
    EXPECT_FALSE(edit->HideSelection());
    // Through SMM_FIND without the direct bit: the find dialog, and the other one closes.
    edit->Perform(SMM_FIND, 0x80, 0);
    ASSERT_TRUE(d.FindDialog());
    EXPECT_TRUE(d.FindDialog()->isVisible());
    EXPECT_FALSE(d.ReplaceDialog()->isVisible());
    EXPECT_TRUE(d.FindDialog()->Up->isChecked());
    EXPECT_EQ(d.FindDialog()->FindEdit->text(), "beta");
    d.FindDialog()->FindEdit->setText(QStringLiteral("a"));
    d.FindDialog()->Down->setChecked(true);
    // In "alpha beta" the "a" is found at 0 and then at 4.
    Select(0, 0);
    d.FindDialog()->FindNextButton->click();
    EXPECT_EQ(Sel(), P(0, 1));
    d.FindDialog()->FindNextButton->click();
    EXPECT_EQ(Sel(), P(4, 5));
    // Opening the replace dialog closes the find dialog; it carries "a", which is both the last
    // search text and the current selection.
    edit->Perform(SMM_REPLACEDIALOG, 0, 0);
    EXPECT_FALSE(d.FindDialog()->isVisible());
    EXPECT_TRUE(d.ReplaceDialog()->isVisible());
    EXPECT_EQ(d.ReplaceDialog()->FindEdit->text(), "a");
    d.ReplaceDialog()->close();
}

TEST_F(SearchDialogs, ControlReplaceQuestionYesNoAll) {
    Load("a a a a");
    Select(0, 0);
    edit->OpenReplaceDialog(0);
    qt::TControlReplaceDialog* d = form->TintEdit1Window->QtSearchDialogs().ReplaceDialog();
    ASSERT_TRUE(d);
    d->FindEdit->setText(QStringLiteral("a"));
    d->ReplaceEdit->setText(QStringLiteral("b"));
    // "a a a a": Yes replaces the a at 0, No skips the one at 2, and All replaces those at 4 and 6
    // without asking again, giving "b a b b" after three questions.
    TBoxAnswerer answers({"Yes", "No", "All"});
    d->ReplaceButton->click();
    EXPECT_EQ(answers.left(), 0u);
    EXPECT_EQ(Text(), "b a b b");
    ASSERT_EQ(answers.questions.size(), 3);
    EXPECT_EQ(answers.questions[0], "Replace this occurence of 'a' with 'b' ?");
    // The box stands 10 pixels left of and above the replace dialog.
    EXPECT_EQ(answers.positions[0], d->pos() - QPoint(10, 10));
    // Then no further match: the failure report.
    EXPECT_EQ(dialogs.infos.size(), 1);
    // All replacements of the run are undone one by one, the last ones first.
    EXPECT_TRUE(edit->Modified());
}

TEST_F(SearchDialogs, ControlReplaceQuestionCancelAndClosingTheBox) {
    Load("a a");
    Select(0, 0);
    edit->OpenReplaceDialog(0);
    qt::TControlReplaceDialog* d = form->TintEdit1Window->QtSearchDialogs().ReplaceDialog();
    d->FindEdit->setText(QStringLiteral("a"));
    d->ReplaceEdit->setText(QStringLiteral("b"));
    {
        // Cancel ends the run at its first question: nothing is replaced, the match stays selected
        // and no failure info is shown.
        TBoxAnswerer answers({"Cancel"});
        d->ReplaceButton->click();
        EXPECT_EQ(answers.left(), 0u);
    }
    EXPECT_EQ(Text(), "a a");
    EXPECT_EQ(Sel(), P(0, 1));  // the match stays selected
    EXPECT_FALSE(edit->Modified());
    EXPECT_TRUE(dialogs.infos.isEmpty());
    // Escape closes the box: that cancels too.
    QTimer::singleShot(20, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    d->ReplaceButton->click();
    EXPECT_EQ(Text(), "a a");
}

TEST_F(SearchDialogs, ControlReplaceAllIsOneUndoStep) {
    Load("xy xy xy");
    Select(0, 0);
    edit->OpenReplaceDialog(0);
    qt::TControlReplaceDialog* d = form->TintEdit1Window->QtSearchDialogs().ReplaceDialog();
    d->FindEdit->setText(QStringLiteral("xy"));
    d->ReplaceEdit->setText(QStringLiteral("longer"));
    // Replacing every "xy" with a longer word is undone by a single Undo, and nothing is left to
    // undo after it.
    d->ReplaceAllButton->click();
    EXPECT_EQ(Text(), "longer longer longer");
    edit->Undo();
    EXPECT_EQ(Text(), "xy xy xy");
    EXPECT_FALSE(edit->CanUndo());
}

}  // namespace
