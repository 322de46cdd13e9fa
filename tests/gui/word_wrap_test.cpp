// Word wrap in the main window: the "Zeilenumbruch" item and the window's width lay the rows
// out again, while the text and the status bar's line count stay as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "app/form_dialogs.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "platform/memory_settings_store.h"
#include "tests/gui/quiet_dialogs.h"

using namespace tintora;
using namespace tintora::app;

namespace {

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(WordWrapWindow, ZeilenumbruchAndTheWindowWidthRewrapTheText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("para.txt");
    QByteArray para;
    for (int i = 0; i < 100; ++i) para += "lorem ipsum ";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(para + "\nshort\n" + para);
    }
    TMemorySettingsStore store;
    TQuietDialogs dialogs;
    auto form = std::make_unique<TForm1>(store, dialogs);
    form->resize(800, 600);
    form->show();
    dialogs.names.push_back(path);
    form->ffnen1->trigger();
    Settle();
    TCustomTintEdit& edit = *form->TintEdit1;
    const std::string text = edit.Store().Text();
    ASSERT_EQ(edit.Store().RowCount(), 3);
    EXPECT_EQ(form->StatusText(0), "Zeilen: 3");

    form->Zeilenumbruch1->trigger();
    Settle();
    ASSERT_TRUE(edit.WordWrap());
    const int32_t wide = edit.Store().RowCount();
    EXPECT_GT(wide, 6);
    EXPECT_EQ(edit.Store().Text(), text);
    EXPECT_EQ(edit.Store().LogicalLineCount(), 3);

    form->resize(400, 600);
    Settle();
    EXPECT_GT(edit.Store().RowCount(), wide);
    EXPECT_EQ(edit.Store().Text(), text);

    form->Zeilenumbruch1->trigger();
    Settle();
    EXPECT_FALSE(edit.WordWrap());
    EXPECT_EQ(edit.Store().RowCount(), 3);
    EXPECT_EQ(edit.LeftColumn(), 0);
    EXPECT_EQ(edit.Store().Text(), text);
}

}  // namespace

#include "base/stream.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "platform/fake_host.h"

namespace {

// The e-mail language turns word wrap on at column 72 and leaves quoted lines whole.
TEST(WordWrapWindow, TheEMailLanguageWrapsAtColumn72) {
    const TBuiltinLanguage* mail = FindBuiltinLanguage("email");
    ASSERT_TRUE(mail);
    TTintEditParser parser;
    TMemoryStream data(mail->Data, mail->Size);
    parser.ReadData(data);
    TFakeHost host{TSize{1200, 480}};
    TTintEdit edit;
    edit.AttachHost(&host);
    std::string para;
    while (para.size() < 300) para += "word ";
    const std::string quote = "> " + para;
    edit.Perform(WM_SETTEXT, 0, reinterpret_cast<TLParam>((para + "\r\n" + quote).c_str()));
    ASSERT_EQ(edit.Store().RowCount(), 2);
    edit.SetParser(1, &parser);
    EXPECT_TRUE(edit.WordWrap());
    EXPECT_EQ(edit.WrapAtColumn(), 72);
    int32_t rows = 0;
    TLineNode* r = edit.Store().First();
    for (; r && !r->EndsInCR(); r = edit.Store().Next(r), ++rows) EXPECT_LE(r->length, 72);
    EXPECT_EQ(rows + 1, 5);  // 300 characters in rows of 70 (the blank after 14 words)
    ASSERT_TRUE(r && edit.Store().Next(r));
    EXPECT_EQ(edit.Store().Next(r)->Text(), quote);  // the quoted line stays whole
}

}  // namespace
