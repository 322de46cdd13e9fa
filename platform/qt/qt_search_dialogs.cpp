// The control's own find and replace dialogs and its replace question, as Qt windows.
#include "platform/qt/qt_search_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>
#include <new>

#include "base/exceptions.h"
#include "platform/qt/ansi.h"
#include "platform/qt/search_text.h"

namespace tintora::qt {

namespace {

// Turns off autoDefault, so in these dialogs Enter presses only the button marked default (Find
// Next, or Yes in the question box) and not whichever button has the focus.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The find text is a byte string; the field shows it as the screen shows the document.
QLineEdit* TextField(QWidget* parent, const char* name) {
    // 220 pixels is the smallest width the grid may give the field, so it stays usable when the
    // dialog is shrunk.
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(220);
    return e;
}

// Packs the two checkboxes and the caller's direction into the sdo flag bits that the client's
// calls take. For example, with Match case checked, Whole word unchecked and up false, only
// sdoMatchCase is set.
uint8_t OptionsOf(const QCheckBox* wholeWord, const QCheckBox* matchCase, bool up) {
    uint8_t o = 0;
    if (matchCase->isChecked()) o |= sdoMatchCase;
    if (wholeWord->isChecked()) o |= sdoWholeWord;
    if (up) o |= sdoUp;
    return o;
}

}  // namespace

// A modeless window, so the user can keep working in the document while it is open.
// TQtSearchDialogs connects to and reads the public widget pointers set here.
TControlFindDialog::TControlFindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ControlFindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    FindEdit = TextField(this, "FindEdit");
    // The buddy makes the label's Alt+N shortcut move the focus into the field.
    label->setBuddy(FindEdit);
    WholeWord = Check(this, "WholeWord", QStringLiteral("Match &whole word only"));
    MatchCase = Check(this, "MatchCase", QStringLiteral("Match &case"));
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    Up = new QRadioButton(QStringLiteral("&Up"), direction);
    Up->setObjectName(QStringLiteral("Up"));
    Down = new QRadioButton(QStringLiteral("&Down"), direction);
    Down->setObjectName(QStringLiteral("Down"));
    // Down is the starting direction until SetOptions applies the caller's flags.
    Down->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(Up);
    dirLayout->addWidget(Down);
    FindNextButton = Button(this, "FindNext", QStringLiteral("&Find Next"));
    FindNextButton->setDefault(true);
    CancelButton = Button(this, "Cancel", QStringLiteral("Cancel"));

    // Row 0 holds the label, the field across two columns and Find Next. Row 1 holds the
    // checkboxes, the direction box and Cancel.
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindEdit, 0, 1, 1, 2);
    grid->addWidget(FindNextButton, 0, 3);
    auto* checks = new QVBoxLayout;
    checks->addWidget(WholeWord);
    checks->addWidget(MatchCase);
    checks->addStretch();
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(CancelButton, 1, 3, Qt::AlignTop);
    // Cancel only hides the dialog. The object stays alive, and MakeFind reuses it on the next
    // Show.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
}

uint8_t TControlFindDialog::Options() const { return OptionsOf(WholeWord, MatchCase, Up->isChecked()); }

// Checking one radio button unchecks the other, since both share a parent and Qt makes such
// buttons exclusive by default.
void TControlFindDialog::SetOptions(uint8_t flags) {
    MatchCase->setChecked(flags & sdoMatchCase);
    WholeWord->setChecked(flags & sdoWholeWord);
    (flags & sdoUp ? Up : Down)->setChecked(true);
}

TControlReplaceDialog::TControlReplaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ControlReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace"));
    setModal(false);
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    FindEdit = TextField(this, "FindEdit");
    findLabel->setBuddy(FindEdit);
    auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    ReplaceEdit = TextField(this, "ReplaceEdit");
    replaceLabel->setBuddy(ReplaceEdit);
    WholeWord = Check(this, "WholeWord", QStringLiteral("Match &whole word only"));
    MatchCase = Check(this, "MatchCase", QStringLiteral("Match &case"));
    FindNextButton = Button(this, "FindNext", QStringLiteral("&Find Next"));
    FindNextButton->setDefault(true);
    ReplaceButton = Button(this, "Replace", QStringLiteral("&Replace"));
    ReplaceAllButton = Button(this, "ReplaceAll", QStringLiteral("Replace &All"));
    CancelButton = Button(this, "Cancel", QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(FindEdit, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(ReplaceEdit, 1, 1);
    grid->addWidget(WholeWord, 2, 0, 1, 2);
    grid->addWidget(MatchCase, 3, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindNextButton);
    buttons->addWidget(ReplaceButton);
    buttons->addWidget(ReplaceAllButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    // The button column spans rows 0 to 4. Row 4's stretch takes the spare height, so the fields
    // and checkboxes stay packed at the top.
    grid->addLayout(buttons, 0, 2, 5, 1);
    grid->setRowStretch(4, 1);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
}

// The direction bit is never set here, because this dialog has no direction controls.
uint8_t TControlReplaceDialog::Options() const { return OptionsOf(WholeWord, MatchCase, false); }

// Any sdoUp bit in flags is ignored, since there is no direction to show.
void TControlReplaceDialog::SetOptions(uint8_t flags) {
    MatchCase->setChecked(flags & sdoMatchCase);
    WholeWord->setChecked(flags & sdoWholeWord);
}

// A modal box. AskReplace's exec blocks until a button is pressed or the box is closed.
TReplaceConfirmBox::TReplaceConfirmBox(const QString& question, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReplaceConfirmBox"));
    setWindowTitle(QStringLiteral("Confirm"));
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Question = new QLabel(question, this);
    Question->setObjectName(QStringLiteral("Question"));
    // Plain text format, so document text that looks like markup is shown literally.
    Question->setTextFormat(Qt::PlainText);
    Question->setWordWrap(true);
    Question->setMaximumWidth(600);
    YesButton = Button(this, "Yes", QStringLiteral("&Yes"));
    NoButton = Button(this, "No", QStringLiteral("&No"));
    CancelButton = Button(this, "Cancel", QStringLiteral("Cancel"));
    AllButton = Button(this, "All", QStringLiteral("&All"));
    YesButton->setDefault(true);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(Question, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // After the stretch, the four buttons sit right-aligned in the order Yes, No, Cancel, All.
    for (QPushButton* b : {YesButton, NoButton, CancelButton, AllButton}) row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(row);
    connect(YesButton, &QPushButton::clicked, this, [this] { SetAnswer(TReplaceAnswer::Yes); });
    connect(NoButton, &QPushButton::clicked, this, [this] { SetAnswer(TReplaceAnswer::No); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetAnswer(TReplaceAnswer::Cancel); });
    connect(AllButton, &QPushButton::clicked, this, [this] { SetAnswer(TReplaceAnswer::All); });
}

// Records the answer, then accepts, which ends exec. Answer() reads the recorded value afterwards.
void TReplaceConfirmBox::SetAnswer(TReplaceAnswer answer) {
    answer_ = answer;
    accept();
}

// Escape and the window's close button both end through reject, so these cases always answer
// Cancel.
void TReplaceConfirmBox::reject() {
    answer_ = TReplaceAnswer::Cancel;
    QDialog::reject();
}

TQtSearchDialogs::TQtSearchDialogs(QWidget* owner) : owner_(owner) {}

// Clears the client first, so no request reaches it from here on. The dialogs are children of the
// owner's window and would otherwise outlive this object. QPointer yields null if the window
// already deleted them, and deleting null does nothing.
TQtSearchDialogs::~TQtSearchDialogs() {
    client_ = {};
    delete find_.data();
    delete replace_.data();
}

// With a runner set, the request is handed to it unchanged, and errors are the runner's to handle.
// Otherwise errors appear in a critical box over the owner's window. bad_alloc is caught before
// std::exception, which it derives from, so it gets its own message.
template <typename F>
void TQtSearchDialogs::Call(F&& f) {
    if (runner_) {
        runner_(f);
        return;
    }
    QWidget* parent = owner_ ? owner_->window() : nullptr;
    try {
        f();
    } catch (const Exception& e) {
        QMessageBox::critical(parent, QStringLiteral("Error"), FromAnsi(e.what()));
    } catch (const std::bad_alloc&) {
        QMessageBox::critical(parent, QStringLiteral("Error"),
                              QStringLiteral("Not enough memory for operation"));
    } catch (const std::exception& e) {
        QMessageBox::critical(parent, QStringLiteral("Error"), QString::fromLocal8Bit(e.what()));
    }
}

// The control searches for bytes in its own encoding.
TTextEncoding TQtSearchDialogs::Encoding() const {
    // Depends on client_, so Show must store the client before it converts any text.
    return client_.utf8 ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}
// For example, "é" becomes the two bytes C3 A9 in UTF-8 mode, or the one byte E9 in Windows-1252
// mode.
std::string TQtSearchDialogs::Bytes(const QString& text) const { return SearchTextBytes(text, Encoding()); }

// Built once and reused afterwards. The dialog is the connection's context, so the connection ends
// with it. The lambda reads client_ at click time, so it uses the client from the latest Show;
// after Detach, the empty callback is skipped.
void TQtSearchDialogs::MakeFind() {
    if (find_) return;
    find_ = new TControlFindDialog(owner_ ? owner_->window() : nullptr);
    QObject::connect(find_->FindNextButton, &QPushButton::clicked, find_, [this] {
        Call([&] {
            if (client_.FindNext) client_.FindNext(Bytes(find_->FindEdit->text()), find_->Options());
        });
    });
}

// d is captured as a raw pointer, but it is also each connection's context, so none of the lambdas
// can run after the dialog is gone.
void TQtSearchDialogs::MakeReplace() {
    if (replace_) return;
    replace_ = new TControlReplaceDialog(owner_ ? owner_->window() : nullptr);
    TControlReplaceDialog* d = replace_;
    QObject::connect(d->FindNextButton, &QPushButton::clicked, d, [this, d] {
        Call([&] {
            if (client_.FindNext) client_.FindNext(Bytes(d->FindEdit->text()), d->Options());
        });
    });
    QObject::connect(d->ReplaceButton, &QPushButton::clicked, d, [this, d] {
        Call([&] {
            if (client_.Replace)
                client_.Replace(Bytes(d->FindEdit->text()), Bytes(d->ReplaceEdit->text()), d->Options(),
                                false);
        });
    });
    QObject::connect(d->ReplaceAllButton, &QPushButton::clicked, d, [this, d] {
        Call([&] {
            if (client_.ReplaceAll)
                client_.ReplaceAll(Bytes(d->FindEdit->text()), Bytes(d->ReplaceEdit->text()), d->Options());
        });
    });
}

// Closes the other dialog, so at most one is shown at a time. raise and activateWindow bring an
// already open dialog to the front.
void TQtSearchDialogs::Show(TSearchDialogKind kind, const std::string& findText, uint8_t flags,
                            TSearchDialogClient client) {
    client_ = std::move(client);
    QDialog* shown = nullptr;
    if (kind == TSearchDialogKind::Find) {
        if (replace_) replace_->close();
        MakeFind();
        find_->FindEdit->setText(SearchTextString(findText, Encoding()));
        find_->SetOptions(flags);
        shown = find_;
    } else {
        if (find_) find_->close();
        MakeReplace();
        replace_->FindEdit->setText(SearchTextString(findText, Encoding()));
        replace_->SetOptions(flags);
        shown = replace_;
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

// Buttons do nothing until the next Show supplies a client. The dialogs are hidden, not deleted.
void TQtSearchDialogs::Detach() {
    client_ = {};
    if (find_) find_->close();
    if (replace_) replace_->close();
}

// The box lives on the stack while exec runs a nested event loop. adjustSize sizes it to the
// wrapped question first. When the replace dialog is visible, the box is placed 10 pixels up and
// to the left of that dialog's top-left corner.
TReplaceAnswer TQtSearchDialogs::AskReplace(const std::string& question) {
    TReplaceConfirmBox box(SearchTextString(question, Encoding()), owner_ ? owner_->window() : nullptr);
    box.adjustSize();
    if (replace_ && replace_->isVisible()) box.move(replace_->pos() - QPoint(10, 10));
    box.exec();
    return box.Answer();
}

}  // namespace tintora::qt
