// The clipboard of the real main window through QClipboard: copy offers plain text and RTF
// together, paste takes HTML with and without the filter bits.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <memory>
#include <string>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/control_host.h"
#include "tests/gui/quiet_dialogs.h"

namespace tintora::app {
namespace {

// Each test gets a freshly built main window over an in-memory settings store and quiet dialogs.
// It is shown, its control window takes focus, and events are processed, so the clipboard actions
// act on a live, focused control.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(store, dialogs);
        form->show();
        edit = form->TintEdit1;
        form->TintEdit1Window->setFocus();
        QApplication::processEvents();
    }
    // Later tests of the same program meet an empty clipboard, as they would alone.
    void TearDown() override { QApplication::clipboard()->clear(); }
    // Sets the whole text through the WM_SETTEXT message, with the pointer passed as the TLParam.
    void SetText(const char* text) { edit->Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>(text)); }
    // The anchor and caret go in as a pair whose address is passed in the message. The pair lives
    // only for the call, so the control must read it at once.
    void Select(int32_t anchor, int32_t caret) {
        TSelectionPair pair{anchor, caret};
        edit->Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
    }
    // The clipboard takes ownership of the new QMimeData, so it is not deleted here. Only the
    // "text/html" format is offered.
    void PutHtml(const QByteArray& html) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/html"), html);
        QApplication::clipboard()->setMimeData(data);
    }

    // The form is declared after the store and dialogs it is built with, so it is destroyed before
    // them.
    TMemorySettingsStore store;
    TQuietDialogs dialogs;
    std::unique_ptr<TForm1> form;
    TTintEdit* edit = nullptr;
};

TEST_F(Clipboard, CopyOffersTextAndRtfWhenBothAreAskedFor) {
    // The byte e9 is "é" as a single byte. Selection 4..8 covers "café", which is bytes 4 to 7 of
    // "int café = 1;". The plain text must come out as the UTF-8 pair c3 a9, and the RTF must
    // escape it as \'e9.
    SetText("int caf\xe9 = 1;");
    Select(4, 8);
    edit->SetClipCopyFormats(smTEXT | smRTF);
    form->Kopieren1->setEnabled(true);
    form->Kopieren1->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QString::fromUtf8("caf\xc3\xa9"));
    ASSERT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("caf\\'e9")) << rtf.toStdString();

    // Text alone when only text is asked for.
    edit->SetClipCopyFormats(smTEXT);
    // Offsets 0..3 select "int".
    Select(0, 3);
    form->Kopieren1->trigger();
    data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("int"));
    EXPECT_FALSE(data->hasFormat(QStringLiteral("text/rtf")));
}

// Expected results per case. With no filter bits the whole clipboard string is inserted,
// "Version:0.9 " header included. stHTMLFromTag drops everything before "<html". stHTMLFragment
// keeps only what lies between the StartFragment and EndFragment markers.
TEST_F(Clipboard, PasteOfHtmlIsRawWithoutTheFilterBitsAndTrimmedWithThem) {
    const QByteArray html =
        "Version:0.9 <html><body><!--StartFragment-->x &lt; y<!--EndFragment--></body></html>";
    struct Case {
        TSourceTypes bits;
        std::string expected;
    } cases[] = {
        {0, html.toStdString()},
        {stHTMLFromTag, "<html><body><!--StartFragment-->x &lt; y<!--EndFragment--></body></html>"},
        {stHTMLFragment, "x &lt; y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        SetText("");
        PutHtml(html);
        TSourceTypes seen = 0;
        const TSourceTypes bits = c.bits;
        // The handler records the types before adding the case's bits. So in every case the
        // control must announce HTML from the clipboard, whatever bits the handler then adds.
        edit->OnDataDrop = [&seen, bits](TCustomTintEdit&, TSourceTypes& types) {
            seen = types;
            types |= bits;
        };
        form->Einfgen1->trigger();
        EXPECT_EQ(seen, stHTML | stFromClipboard);
        EXPECT_EQ(edit->Text(), c.expected);
        // One undo step takes the paste back.
        edit->Undo();
        EXPECT_EQ(edit->Text(), "");
    }
}

TEST_F(Clipboard, PasteIntoAReadOnlyControlInsertsNothing) {
    // Both an HTML and a plain-text clipboard are pasted, and neither may change "abc".
    SetText("abc");
    edit->SetReadOnly(true);
    PutHtml("<b>zzz</b>");
    form->Einfgen1->trigger();
    QApplication::clipboard()->setText(QStringLiteral("zzz"));
    form->Einfgen1->trigger();
    EXPECT_EQ(edit->Text(), "abc");
}

}  // namespace
}  // namespace tintora::app
