// A file dragged from a file manager onto the main window opens, over the text as well as over
// the rest of the window, after the question about unsaved changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"

namespace tintora::app {
namespace {

class TAnsweringDialogs final : public TFormDialogs {
public:
    TSaveAnswer AskSaveChanges(QWidget*) override {
        // Tests read this count to check that an unmodified text is opened without asking and that
        // each drop onto a modified text asks exactly once.
        ++questions;
        return answer;
    }
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    void ShowError(QWidget*, const QString&) override {}
    // No is the default, so a drop onto a modified text discards the changes unless a test sets
    // Cancel or Yes first.
    TSaveAnswer answer = TSaveAnswer::No;
    int questions = 0;
};

class FileDrop : public ::testing::Test {
protected:
    // The form is shown before any drop so its widgets exist and are laid out; the pending events
    // are run so they have their final size.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>(store, dialogs);
        form->show();
        QApplication::processEvents();
    }
    // A failed open only records a test failure, and the path is still returned. The QFile closes
    // when `f` leaves the function, which writes the bytes to disk before a drop reads them.
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A drag that enters the widget and is dropped there; whether the drop was accepted.
    bool Drop(QWidget* target, const QList<QUrl>& urls, const QString& text = QString()) {
        QMimeData data;
        // An empty URL list and a null text leave out that format entirely. An empty but non-null
        // string would still add a text format to the data.
        if (!urls.isEmpty()) data.setUrls(urls);
        if (!text.isNull()) data.setText(text);
        const QPointF at(20, 20);
        // Only an enter event and a drop event are sent, with no move between them. Both are at
        // (20, 20) in the target's own coordinates and offer copy or move.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Running the event loop lets anything the drop posted finish before the caller checks the
        // text. The result is the drop event's accepted flag after delivery.
        QApplication::processEvents();
        return drop.isAccepted();
    }
    // Drops meant for the text go to the viewport of the control's window, not to the form itself.
    QWidget* TextArea() { return form->TintEdit1Window->viewport(); }

    QTemporaryDir dir;
    TMemorySettingsStore store;
    TAnsweringDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(FileDrop, AFileDroppedOnTheTextOpensIt) {
    const QString path = Write("dropped.c", "int main(void) { return 0; }");
    EXPECT_TRUE(Drop(TextArea(), {QUrl::fromLocalFile(path)}));
    EXPECT_EQ(form->TintEdit1->Text(), "int main(void) { return 0; }");
    EXPECT_EQ(form->windowTitle().left(9), QStringLiteral("dropped.c"));
    // The dropped file is appended to the end of the recent list, like a file opened through the
    // menu.
    EXPECT_EQ(form->RecentDocuments().last(), path);
    EXPECT_EQ(dialogs.questions, 0) << "an unmodified text is not asked about";
}

TEST_F(FileDrop, AModifiedTextIsAskedAboutAndCancelKeepsIt) {
    const QString first = Write("first.txt", "first");
    form->TintEdit1->Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>("typed"));
    ASSERT_TRUE(form->TintEdit1->Modified());
    dialogs.answer = TSaveAnswer::Cancel;
    // The return value is not checked. Only the question count and the text show whether Cancel
    // stopped the load.
    Drop(TextArea(), {QUrl::fromLocalFile(first)});
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_EQ(form->TintEdit1->Text(), "typed");

    // The second file of a drop is not opened; dropped on the status bar it opens all the same.
    dialogs.answer = TSaveAnswer::No;
    const QString second = Write("second.txt", "second");
    // Of two files dropped together, only the first is loaded. The text becomes "first", and the
    // answer No discards "typed".
    Drop(form->statusBar(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    EXPECT_EQ(dialogs.questions, 2);
    EXPECT_EQ(form->TintEdit1->Text(), "first");
}

TEST_F(FileDrop, DropsWithoutALocalFileOpenNothing) {
    form->TintEdit1->Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>("kept"));
    // A URL that is not a local file is refused at the drop itself.
    EXPECT_FALSE(Drop(form->statusBar(), {QUrl(QStringLiteral("https://example.org/a.c"))}));
    // A local path to a missing file is not checked for acceptance, but it leaves the text and the
    // question count unchanged.
    Drop(TextArea(), {QUrl::fromLocalFile(dir.filePath(QStringLiteral("no such file.c")))});
    EXPECT_EQ(form->TintEdit1->Text(), "kept");
    EXPECT_EQ(dialogs.questions, 0);
}

}  // namespace
}  // namespace tintora::app
