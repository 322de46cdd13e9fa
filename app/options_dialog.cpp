// The options dialog "Optionen".
#include "app/options_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/find_dialog.h"
#include "app/main_form.h"
#include "control/tint_edit.h"
#include "platform/settings_store.h"

namespace tintora::app {

namespace {

// The language each extension field belongs to, by Tag - 1.
const char* const kLanguageLabels[kBuiltinLanguageCount] = {
    "HTML",        "Pascal", "Java", "JavaScript",  "SQL",      "IniFiles",
    "VisualBasic", "C",      "C++",  "EMailScript", "PlainText"};

// A spin box whose value changes by its arrows (buttons and keys) only: the number cannot be
// typed, so every value it shows is one the control has taken.
class TArrowSpinBox final : public QSpinBox {
public:
    // Only the line edit is made read-only; stepping by the arrow buttons and the Up and Down keys
    // still works, and each step emits valueChanged.
    explicit TArrowSpinBox(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

// The print boxes and their values, in the order the values are written.
struct TPrintBox {
    const char* Value;
    // A pointer to member, so one table drives reading, writing and resetting all six boxes, and
    // SetDesign can compare it to pick out CheckBox2.
    QCheckBox* Toptionen::*Box;
};
// Pairs CheckBox2 to CheckBox7 with PrintWrap to PrintMono in turn; every loop over it
// dereferences the boxes, so they must already exist.
const TPrintBox kPrintBoxes[] = {
    {"PrintWrap", &Toptionen::CheckBox2},     {"PrintLineNr", &Toptionen::CheckBox3},
    {"PrintFilename", &Toptionen::CheckBox4}, {"PrintDate", &Toptionen::CheckBox5},
    {"PrintPageNr", &Toptionen::CheckBox6},   {"PrintMono", &Toptionen::CheckBox7},
};

}  // namespace

// Order matters: CreateControls builds the fields and sets the design values, Reglesen then
// overwrites what the store holds, and ExtToMain passes the result on to the form.
Toptionen::Toptionen(TForm1& form, TSettingsStore& registry)
    : QDialog(&form, Qt::Dialog | Qt::WindowStaysOnTopHint), form_(form), registry_(registry) {
    setObjectName(QStringLiteral("optionen"));
    setWindowTitle(QStringLiteral("Optionen"));
    setModal(false);
    CreateControls();
    // FormCreate: the dialog keeps the application key open for itself.
    registry_.OpenKey(kApplicationKey, true);
    Reglesen();
    ExtToMain();
}

void Toptionen::CreateControls() {
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); };

    GroupBox1 = new QGroupBox(QStringLiteral("Zeilenumbruch"), this);
    named(GroupBox1, "GroupBox1");
    CheckBox1 = new QCheckBox(QStringLiteral("Zeilenumbruch bei"), GroupBox1);
    named(CheckBox1, "CheckBox1");
    SpinEdit1 = new TArrowSpinBox(GroupBox1);
    named(SpinEdit1, "SpinEdit1");
    // The columns the control can wrap at; beyond them the box would show a column the text
    // does not follow.
    SpinEdit1->setRange(0, 65535);
    // Placeholder until the first show, when FormShow sets the editor's column instead; it is set
    // before the signals are connected, so it never reaches the editor.
    SpinEdit1->setValue(40);
    Label1 = new QLabel(QStringLiteral("Zeichen"), GroupBox1);
    named(Label1, "Label1");
    auto* wrapRow = new QHBoxLayout(GroupBox1);
    wrapRow->addWidget(CheckBox1);
    wrapRow->addWidget(SpinEdit1);
    wrapRow->addWidget(Label1);
    wrapRow->addStretch();

    GroupBox2 = new QGroupBox(QStringLiteral("Datei-Endungen (mit Semikolon trennen)"), this);
    named(GroupBox2, "GroupBox2");
    auto* extGrid = new QGridLayout(GroupBox2);
    // Row i holds language i: for i = 0 the label reads "HTML:" and the edit is named Edit1,
    // matching the Tag - 1 indexing.
    for (int i = 0; i < kBuiltinLanguageCount; ++i) {
        ExtLabels[i] = new QLabel(QString::fromLatin1(kLanguageLabels[i]) + ':', GroupBox2);
        ExtLabels[i]->setObjectName(QStringLiteral("ExtLabel%1").arg(i + 1));
        ExtEdits[i] = new QLineEdit(GroupBox2);
        ExtEdits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        ExtEdits[i]->setMinimumWidth(200);
        ExtLabels[i]->setBuddy(ExtEdits[i]);
        extGrid->addWidget(ExtLabels[i], i, 0);
        extGrid->addWidget(ExtEdits[i], i, 1);
    }

    GroupBox3 = new QGroupBox(QStringLiteral("Drucken"), this);
    named(GroupBox3, "GroupBox3");
    auto* printColumn = new QVBoxLayout(GroupBox3);
    auto box = [&](const char* name, const char* caption) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), GroupBox3);
        named(b, name);
        printColumn->addWidget(b);
        return b;
    };
    CheckBox2 = box("CheckBox2", "lange Zeilen umbrechen");
    CheckBox3 = box("CheckBox3", "Zeilennummern drucken");
    CheckBox4 = box("CheckBox4", "Dateiname drucken");
    CheckBox5 = box("CheckBox5", "Datum / Uhrzeit drucken");
    CheckBox6 = box("CheckBox6", "Seitenzahlen drucken");
    CheckBox7 = box("CheckBox7", "schwarz/weiß drucken");
    // Must follow the creation of the eleven extension edits and the six print boxes, since it
    // writes to all of them.
    SetDesign();

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    named(Button1, "Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    named(Button2, "Button2");
    Button2->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox1);
    right->addWidget(GroupBox3);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(GroupBox2, 1);
    top->addLayout(right);
    // Nothing in the dialog gains from more room.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The wrap controls act on the form at once, not on OK; Button2Click undoes them from the
    // state FormShow saved.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Copies the eleven edit texts in Tag order, the order the store and the form functions receive
// them in.
TExtensionFields Toptionen::Fields() const {
    TExtensionFields fields;
    for (int i = 0; i < kBuiltinLanguageCount; ++i) fields[i] = ExtEdits[i]->text();
    return fields;
}

// Only edits whose text differs are set, so an unchanged field keeps its cursor, selection and
// undo history, which QLineEdit::setText would reset.
void Toptionen::SetFields(const TExtensionFields& fields) {
    for (int i = 0; i < kBuiltinLanguageCount; ++i)
        if (ExtEdits[i]->text() != fields[i]) ExtEdits[i]->setText(fields[i]);
}

void Toptionen::SetDesign() {
    SetFields(DefaultExtensionFields());
    // A box is checked only when its entry points at CheckBox2, so print wrap starts on and the
    // other five start off.
    for (const TPrintBox& p : kPrintBoxes) (this->*p.Box)->setChecked(p.Box == &Toptionen::CheckBox2);
}

void Toptionen::Reglesen() {
    registry_.OpenKey(kApplicationKey, true);
    // Passing the shown fields in is how a field without a stored value keeps its text.
    TExtensionFields fields = Fields();
    ReadExtensionFields(registry_, fields);
    SetFields(fields);
    for (const TPrintBox& p : kPrintBoxes)
        if (auto v = registry_.ReadBool(p.Value)) (this->*p.Box)->setChecked(*v);
}

void Toptionen::ExtToMain() {
    TExtensionFields fields = Fields();
    // The form function may alter the fields, so they are put back into the edits afterwards.
    app::ExtToMain(form_, fields);
    SetFields(fields);
}

void Toptionen::TransferPrintOptions(TCustomTintEdit& edit) const {
    // Starts from the edit's current options, so bits other than the five print bits are kept;
    // black-and-white printing has its own setter.
    TSMOptions o = edit.Options();
    o.Set(smoPrintWrap, CheckBox2->isChecked());
    o.Set(smoPrintLineNos, CheckBox3->isChecked());
    o.Set(smoPrintFilename, CheckBox4->isChecked());
    o.Set(smoPrintDate, CheckBox5->isChecked());
    o.Set(smoPrintPageNos, CheckBox6->isChecked());
    edit.SetOptions(o);
    edit.SetMonoPrint(CheckBox7->isChecked());
}

void Toptionen::showEvent(QShowEvent* event) {
    // Only a show the program asks for takes a new snapshot and recenters; a show sent by the
    // window system leaves both alone.
    if (!event->spontaneous()) {
        FormShow();
        CenterOnParent(this);
    }
    QDialog::showEvent(event);
}

void Toptionen::FormShow() {
    // Snapshot of the form's wrap state, restored by Button2Click when the dialog is cancelled.
    wordWrap_ = form_.Zeilenumbruch1->isChecked();
    wrapColumn_ = static_cast<uint16_t>(form_.TintEdit1->WrapAtColumn());
    // Showing the current state changes nothing, so it need not run the live handlers.
    const QSignalBlocker wrapBlocker(CheckBox1);
    const QSignalBlocker columnBlocker(SpinEdit1);
    CheckBox1->setChecked(wordWrap_);
    SpinEdit1->setValue(wrapColumn_);
}

void Toptionen::CheckBox1Click() {
    form_.Zeilenumbruch1->setChecked(CheckBox1->isChecked());
    form_.TintEdit1->SetWordWrap(CheckBox1->isChecked());
}

// Each step rewraps at once: stepping from 40 to 41 makes the editor wrap at column 41
// immediately.
void Toptionen::SpinEdit1Change() { form_.TintEdit1->SetWrapAtColumn(SpinEdit1->value()); }

void Toptionen::Button1Click() {
    registry_.OpenKey(kApplicationKey, true);
    // The fields are stored as typed; ExtToMain then fills empty ones and updates the form. Word
    // wrap is not written, it is already in force through the live handlers.
    WriteExtensionFields(registry_, Fields());
    for (const TPrintBox& p : kPrintBoxes) registry_.WriteBool(p.Value, (this->*p.Box)->isChecked());
    registry_.Flush();
    ExtToMain();
    // accept() does not pass through the reject override, so the live wrap changes stay.
    accept();
}

void Toptionen::Button2Click() {
    // Puts editor and menu item back to the state saved at the last show, undoing live changes
    // made since.
    form_.TintEdit1->SetWordWrap(wordWrap_);
    form_.Zeilenumbruch1->setChecked(wordWrap_);
    form_.TintEdit1->SetWrapAtColumn(wrapColumn_);
    // A value never confirmed is absent from the store and would leave its edit standing, where it
    // then printed or was saved with the next OK; what is in force for it is the design.
    SetDesign();
    Reglesen();
    // The base class is called directly; calling reject() here would reach the override and loop
    // back into Button2Click.
    QDialog::reject();
}

// Escape and the close button land here, while Button2 reaches Button2Click directly, so both
// paths restore alike.
void Toptionen::reject() { Button2Click(); }

}  // namespace tintora::app
