// The document's encoding in the real window: a UTF-8 file opens in UTF-8 mode and saves back
// byte for byte, the Kodierung pair reads the same bytes the other way, a Windows-1252 file
// and a new document open as Windows-1252.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "tests/gui/test_files.h"
#include "app/main_form.h"
#include "app/status_panel.h"
#include "control/tint_edit.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"
#include "tests/gui/quiet_dialogs.h"

namespace tintora::app {
namespace {

// German, Greek, CJK and an emoji, CR LF line ends as a save writes them.
const QByteArray kUtf8File =
    "// Gr\xC3\xB6\xC3\x9F" "e und \xC3\x9C" "bung\r\n"
    "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1\r\n"
    "\xE4\xB8\xAD\xE6\x96\x87 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n"
    "\xF0\x9F\x98\x80 Ende";

class Encoding : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>(store, dialogs);
        form->resize(640, 400);
        form->show();
        QApplication::processEvents();
    }
    QString MakeFile(const QString& name, const QByteArray& bytes) { return tintora::testing::MakeTestFile(dir, name, bytes); }
    QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void Open(const QString& path) {
        dialogs.names.push_back(path);
        form->ffnen1->trigger();
        QApplication::processEvents();
    }
    QString Panel() const {
        auto* panel = form->findChild<TStatusPanel*>(QStringLiteral("StatusPanelKodierung"));
        return panel ? panel->text() : QStringLiteral("<none>");
    }
    QImage Shot() {
        form->TintEdit1Window->repaint();
        return form->TintEdit1Window->grab().toImage();
    }
    // The display column where the first line ends.
    int32_t FirstLineColumns() {
        const TPoint end = form->TintEdit1->PosFromChar(form->TintEdit1->Text().find('\r'));
        return (end.X - form->TintEdit1->TextLeftEdge()) / form->TintEdit1->CellWidth();
    }

    QTemporaryDir dir;
    TMemorySettingsStore store;
    TQuietDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(Encoding, Utf8FileOpensAsUtf8AndSavesBackByteForByte) {
    const QString path = MakeFile("mixed.c", kUtf8File);
    Open(path);
    EXPECT_EQ(form->TintEdit1->Encoding(), TTextEncoding::Utf8);
    EXPECT_TRUE(form->KodierungUTF8->isChecked());
    EXPECT_EQ(Panel(), QStringLiteral("UTF-8"));
    // "// Größe und Übung": 18 characters.
    EXPECT_EQ(FirstLineColumns(), 18);
    form->TintEdit1->SetSelStart(0);
    form->TintEdit1->CharInput(0x20AC, 0x80);
    form->TintEdit1->Undo();
    ASSERT_TRUE(form->Speichern1Click());
    EXPECT_EQ(ReadAll(path), kUtf8File);
}

TEST_F(Encoding, SwitchingReadsTheSameBytesTheOtherWay) {
    const QString path = MakeFile("mixed.txt", kUtf8File);
    Open(path);
    const QImage utf8 = Shot();
    form->KodierungWindows1252->trigger();
    EXPECT_EQ(form->TintEdit1->Encoding(), TTextEncoding::Windows1252);
    EXPECT_EQ(Panel(), QStringLiteral("Windows-1252"));
    // Each byte of "ö", "ß" and "Ü" is a character of its own now.
    EXPECT_EQ(FirstLineColumns(), 21);
    EXPECT_NE(Shot(), utf8);
    EXPECT_FALSE(form->TintEdit1->Modified());
    form->KodierungUTF8->trigger();
    EXPECT_EQ(FirstLineColumns(), 18);
    EXPECT_EQ(Shot(), utf8);
    ASSERT_TRUE(form->Speichern1Click());
    EXPECT_EQ(ReadAll(path), kUtf8File);
}

TEST_F(Encoding, Windows1252FilesAndNewDocumentsStayWindows1252) {
    Open(MakeFile("utf8.txt", kUtf8File));
    ASSERT_EQ(form->TintEdit1->Encoding(), TTextEncoding::Utf8);
    const QByteArray ansi = "// Gr\xF6\xDF" "e und \xDC" "bung \x80";
    const QString path = MakeFile("ansi.txt", ansi);
    Open(path);
    EXPECT_EQ(form->TintEdit1->Encoding(), TTextEncoding::Windows1252);
    EXPECT_TRUE(form->KodierungWindows1252->isChecked());
    EXPECT_EQ(Panel(), QStringLiteral("Windows-1252"));
    EXPECT_EQ(form->TintEdit1->Text(), ansi.toStdString());
    form->KodierungUTF8->trigger();
    form->Neu1Click();
    EXPECT_EQ(form->TintEdit1->Encoding(), TTextEncoding::Windows1252);
    EXPECT_EQ(Panel(), QStringLiteral("Windows-1252"));
}

}  // namespace
}  // namespace tintora::app
