// The replace dialog "Ersetzen".
#include "app/replace_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <string>

#include "app/find_dialog.h"
#include "base/exceptions.h"
#include "control/edit_messages.h"
#include "control/tint_edit.h"
#include "platform/qt/ansi.h"
#include "platform/qt/search_text.h"
#include "platform/settings_store.h"
#include "search/text_replace.h"

namespace tintora::app {

namespace {
// ReadHistory and WriteHistory both open this key before touching the Findtxt and Replacetxt
// values.
const char* const kRegistryKey = "Software\\Kelvaro\\Tintora";
// Only slots 0 to 9 are read back; WriteHistory writes as many slots as each list holds.
constexpr int kHistoryRead = 10;
// The text store counts characters in 32 bits.
constexpr size_t kMaxTextLength = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 1;
const QString kTooLarge =
    QStringLiteral("Der Text würde durch das Ersetzen zu groß. Es wurde nichts ersetzt.");

QComboBox* HistoryBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // The list grows only by the rule of the focus change, never by pressing Enter.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(240);
    box->setMaxVisibleItems(12);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}
}  // namespace

// The edit may be null; every button handler and FormActivate then return at once. ReadHistory
// runs last, after both combos exist.
TErsetzen::TErsetzen(TTintEdit* edit, TSettingsStore& registry, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), edit_(edit), registry_(registry) {
    setObjectName(QStringLiteral("Ersetzen"));
    setWindowTitle(QStringLiteral("Ersetzen"));
    setModal(false);
    Label1 = new QLabel(QStringLiteral("Suchtext:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = HistoryBox(this, "ComboBox1");
    Label2 = new QLabel(QStringLiteral("Ersetzen durch:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox2 = HistoryBox(this, "ComboBox2");
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1", QStringLiteral("Weitersuchen"));
    Button2 = button("Button2", QStringLiteral("Ersetzen"));
    Button3 = button("Button3", QStringLiteral("Alle ersetzen"));
    Button4 = button("Button4", QStringLiteral("Abbrechen"));
    CheckBox1 = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Nur ganzes Wort suchen"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("nach Ersetzen schließen"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    GroupBox1 = new QGroupBox(QStringLiteral("Ersetzen in:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1 = Radio(GroupBox1, "RadioButton1", QStringLiteral("gesamter Datei"));
    RadioButton2 = Radio(GroupBox1, "RadioButton2", QStringLiteral("Markierung"));
    // Defaults: replace in the whole file, search downwards.
    RadioButton1->setChecked(true);
    auto* scope = new QVBoxLayout(GroupBox1);
    scope->addWidget(RadioButton1);
    scope->addWidget(RadioButton2);
    GroupBox2 = new QGroupBox(QStringLiteral("Suchrichtung"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    RadioButton3 = Radio(GroupBox2, "RadioButton3", QStringLiteral("Aufwärts"));
    RadioButton4 = Radio(GroupBox2, "RadioButton4", QStringLiteral("Abwärts"));
    RadioButton4->setChecked(true);
    auto* direction = new QVBoxLayout(GroupBox2);
    direction->addWidget(RadioButton3);
    direction->addWidget(RadioButton4);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ComboBox2, 1, 1, 1, 2);
    auto* checks = new QVBoxLayout;
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox2);
    checks->addWidget(CheckBox3);
    checks->addStretch();
    grid->addLayout(checks, 2, 0, 1, 3);
    grid->addWidget(GroupBox1, 3, 0, 1, 2);
    grid->addWidget(GroupBox2, 3, 2);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 3, 4, 1);

    // Each working button runs through Guard, so a thrown error ends as a message instead of
    // leaving the slot.
    connect(Button1, &QPushButton::clicked, this, [this] { Guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guard([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Guard([this] { Button3Click(); }); });
    // Abbrechen only closes; the resulting hide event writes the history through FormClose.
    connect(Button4, &QPushButton::clicked, this, &QDialog::close);
    // Filters go on both the combo and its line edit, since focus normally sits in the line edit;
    // a focus-out from either adds the text, and a repeated call adds nothing because AddToHistory
    // skips a listed text.
    ComboBox1->installEventFilter(this);
    ComboBox2->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    ComboBox2->lineEdit()->installEventFilter(this);

    ShowMessage = [this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Ersetzen"), text);
    };
    ReadHistory();
}

// std::bad_alloc is caught before std::exception, from which it derives; in the other order the
// generic handler would take it and the out-of-memory text would never show.
template <typename F>
void TErsetzen::Guard(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        ShowMessage(qt::FromAnsi(e.what()));
    } catch (const std::bad_alloc&) {
        ShowMessage(QStringLiteral("Nicht genügend Speicher für diesen Vorgang."));
    } catch (const std::exception& e) {
        ShowMessage(QString::fromLocal8Bit(e.what()));
    }
}

// ---- texts and scope

// The texts as the bytes the control holds, in its encoding.
std::string TErsetzen::SearchText() const { return ExpandCaretEscapes(Bytes(ComboBox1->currentText())); }
std::string TErsetzen::ReplaceText() const { return ExpandCaretEscapes(Bytes(ComboBox2->currentText())); }
// Encodes in the edit's encoding, or Windows-1252 when there is no edit, so the bytes compare with
// the stored text.
std::string TErsetzen::Bytes(const QString& text) const {
    return qt::SearchTextBytes(text, edit_ ? edit_->Encoding() : TTextEncoding::Windows1252);
}

// Both ends count: with start 10 and length 5, offsets 10 through 15 are inside. The -1 that
// position starts with is outside whenever the region starts at 0 or later.
bool TErsetzen::InRegion(int32_t offset) const {
    return offset >= regionStart_ && offset <= regionStart_ + regionLength_;
}

// ---- the buttons

void TErsetzen::Button1Click() {
    if (!edit_) return;
    // Flags: base 8, plus 128 for upward, 16 for match case, 64 for whole word; upward and
    // case-sensitive gives 8 | 128 | 16 = 152.
    uint8_t bits = 8;
    if (RadioButton3->isChecked()) bits |= 128;
    if (CheckBox1->isChecked()) bits |= 16;
    if (CheckBox2->isChecked()) bits |= 64;
    const std::string text = SearchText();
    // Starts at -1 and is handed to SetupSearch and FindNext; the region tests below look at
    // whatever they leave in it.
    int32_t position = -1;
    if (RadioButton1->isChecked()) {
        edit_->SetupSearch(text, bits, position);
        edit_->FindNext(position);
        return;
    }
    // Within the selection: a match outside the region is not kept, the selection goes back to
    // the last match inside it.
    edit_->SetupSearch(text, bits, position);
    // FindNext runs only when the position after setup lies in the region; the second test decides
    // whether its result stands.
    if (InRegion(position)) edit_->FindNext(position);
    if (InRegion(position)) {
        // Records the match as start and length, from whichever of anchor and caret comes first.
        lastStart_ = std::min(edit_->Anchor(), edit_->Caret());
        lastLength_ = std::abs(edit_->Caret() - edit_->Anchor());
    } else {
        // Reselects the last match recorded inside the region: start 20, length 4 selects 20 to
        // 24. Before any match was recorded this selects 0 to 0.
        edit_->Perform(EM_SETSEL, static_cast<TWParam>(lastStart_),
                       static_cast<TLParam>(lastStart_ + lastLength_));
    }
}

void TErsetzen::Button2Click() {
    if (!edit_) return;
    // Works only on the current selection, normally the match left by the last Weitersuchen.
    const int32_t a = std::min(edit_->Anchor(), edit_->Caret());
    const int32_t b = std::max(edit_->Anchor(), edit_->Caret());
    const std::string selected = edit_->Store().GetText(a, b);
    // Passes false where Button3Click passes true, and SIZE_MAX where Button3Click passes a length
    // limit.
    TTextReplaceResult r =
        ::tintora::ReplaceText(selected, SearchText(), ReplaceText(), CheckBox1->isChecked(), false, SIZE_MAX,
                               edit_->Encoding());
    // The selection is written back whether or not it held the text.
    std::string result = r.count ? selected.substr(0, r.first) + r.text + selected.substr(r.end) : selected;
    edit_->SetSelText(result);
    // Without closing, the next match is searched at once, so repeated clicks walk through the
    // text.
    if (CheckBox3->isChecked())
        close();
    else
        Button1Click();
}

void TErsetzen::Button3Click() {
    if (!edit_) return;
    const std::string find = SearchText(), by = ReplaceText();
    const bool matchCase = CheckBox1->isChecked();
    if (RadioButton1->isChecked()) {
        // The whole text is replaced as one edit, so that one undo takes it back and the
        // document counts as changed; only the part from the first to the last occurrence is
        // rewritten. The caret goes to the start, as after reading the text anew.
        const std::string text = edit_->Store().Text();
        TTextReplaceResult r =
            ::tintora::ReplaceText(text, find, by, matchCase, true, kMaxTextLength, edit_->Encoding());
        if (r.tooLarge) {
            ShowMessage(kTooLarge);
            return;
        }
        // Nothing is touched when count is 0, so a text without the search string is not marked as
        // changed.
        if (r.count > 0) {
            edit_->Perform(EM_SETSEL, static_cast<TWParam>(r.first), static_cast<TLParam>(r.end));
            edit_->SetSelText(r.text);
            edit_->Perform(EM_SETSEL, 0, 0);
        }
    } else {
        const int32_t a = std::min(edit_->Anchor(), edit_->Caret());
        const int32_t b = std::max(edit_->Anchor(), edit_->Caret());
        const std::string selected = edit_->Store().GetText(a, b);
        TTextReplaceResult r = ::tintora::ReplaceText(selected, find, by, matchCase, true,
                                                      kMaxTextLength - (edit_->CharCount() - (b - a)),
                                                      edit_->Encoding());
        if (r.tooLarge) {
            ShowMessage(kTooLarge);
            return;
        }
        // Unlike the whole-file path, the selection is written back even when nothing was found.
        edit_->SetSelText(r.count ? selected.substr(0, r.first) + r.text + selected.substr(r.end) : selected);
    }
    if (CheckBox3->isChecked()) close();
}

// ---- history

void TErsetzen::ReadHistory() {
    // If the key cannot be opened, both lists stay empty.
    if (!registry_.OpenKey(kRegistryKey, true)) return;
    for (int i = 0; i < kHistoryRead; ++i) {
        // A missing slot is skipped, so the list closes up: stored slots 0 and 2 give two adjacent
        // entries.
        if (auto v = registry_.ReadString("Findtxt" + std::to_string(i)))
            ComboBox1->addItem(qt::FromAnsi(*v));
        if (auto v = registry_.ReadString("Replacetxt" + std::to_string(i)))
            ComboBox2->addItem(qt::FromAnsi(*v));
    }
    // The fields start empty; the history is in the lists.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
}

// Writes slots 0 to count - 1 from the current lists; slots above the count are left as they are
// in the store.
void TErsetzen::WriteHistory() {
    if (!registry_.OpenKey(kRegistryKey, true)) return;
    for (int i = 0; i < ComboBox1->count(); ++i)
        registry_.WriteString("Findtxt" + std::to_string(i), qt::ToAnsi(ComboBox1->itemText(i)));
    for (int i = 0; i < ComboBox2->count(); ++i)
        registry_.WriteString("Replacetxt" + std::to_string(i), qt::ToAnsi(ComboBox2->itemText(i)));
}

void TErsetzen::AddToHistory(QComboBox* box) {
    const QString text = box->currentText();
    if (text.isEmpty()) return;
    // Duplicates are judged without case: with "Foo" listed, typing "foo" adds nothing.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return;
    // Newest first, so index 0 becomes slot 0 in WriteHistory.
    box->insertItem(0, text);
    // Inserting may select the new entry; the field keeps what the user typed either way.
    box->setEditText(text);
}

void TErsetzen::ComboBox1Exit() { AddToHistory(ComboBox1); }
void TErsetzen::ComboBox2Exit() { AddToHistory(ComboBox2); }

// ---- window events

void TErsetzen::FormActivate() {
    // The region is the selection at the moment the dialog becomes the active window; selecting
    // other text in the editor and returning resets it.
    if (!edit_) return;
    regionStart_ = std::min(edit_->Anchor(), edit_->Caret());
    regionLength_ = std::abs(edit_->Caret() - edit_->Anchor());
}

void TErsetzen::FormClose() { WriteHistory(); }

bool TErsetzen::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

bool TErsetzen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == ComboBox1 || watched == ComboBox1->lineEdit())
            ComboBox1Exit();
        else if (watched == ComboBox2 || watched == ComboBox2->lineEdit())
            ComboBox2Exit();
    }
    // The event is passed on, so the combos still handle their own focus change.
    return QDialog::eventFilter(watched, event);
}

void TErsetzen::showEvent(QShowEvent* event) {
    // Only shows the program asks for recenter and select; a show sent by the window system leaves
    // focus and text alone.
    if (!event->spontaneous()) {
        CenterOnParent(this);
        // Typing replaces the text, as in the field of a freshly opened dialog.
        ComboBox1->setFocus();
        ComboBox1->lineEdit()->selectAll();
    }
    QDialog::showEvent(event);
}

void TErsetzen::hideEvent(QHideEvent* event) {
    // History is written when the program hides the dialog, as close does, not when the window
    // system hides it.
    if (!event->spontaneous()) FormClose();
    QDialog::hideEvent(event);
}

}  // namespace tintora::app
