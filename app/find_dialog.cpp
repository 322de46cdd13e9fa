// The find dialog "Suchen".
#include "app/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "control/tint_edit.h"
#include "platform/qt/ansi.h"
#include "platform/qt/search_text.h"

namespace tintora::app {

// The owner is the top-level window of the parent, so a dialog parented to a child widget still
// centres on the whole main window; a dialog without a parent is not moved.
void CenterOnParent(QWidget* dialog) {
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!owner) return;
    QRect r = owner->frameGeometry();
    // The frame size includes the window decorations, so the whole frame is centred, not only the
    // client area.
    QSize s = dialog->frameGeometry().size();
    dialog->move(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2);
}

TSuchen::TSuchen(TTintEdit* edit, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), edit_(edit) {
    setObjectName(QStringLiteral("Suchen"));
    setWindowTitle(QStringLiteral("Suchen"));
    setModal(false);
    Label1 = new QLabel(QStringLiteral("Suchen nach:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(240);
    Label1->setBuddy(Edit1);
    Button1 = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, Button1 runs Button1Click when Return is pressed in the text field;
    // Button2 is not auto-default, so having focus does not let it take Return over.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    RadioGroup1 = new QGroupBox(QStringLiteral("Suchrichtung"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Nach oben"), RadioGroup1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Nach unten"), RadioGroup1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Downward is the starting direction, so SearchBits leaves out 128 until "Nach oben" is
    // checked.
    RadioButton2->setChecked(true);
    auto* directions = new QVBoxLayout(RadioGroup1);
    directions->addWidget(RadioButton1);
    directions->addWidget(RadioButton2);
    CheckBox1 = new QCheckBox(QStringLiteral("Nur ganzes Wort suchen"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));

    // In row 0 are the label, the field spanning columns 1 and 2, and the find button; in row 1
    // are the check boxes in columns 0 to 1, the direction group in column 2, and the cancel
    // button at the top of column 3.
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(Button1, 0, 3);
    auto* checks = new QVBoxLayout;
    checks->addStretch();
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox2);
    grid->addLayout(checks, 1, 0, 1, 2);
    grid->addWidget(RadioGroup1, 1, 2);
    grid->addWidget(Button2, 1, 3, Qt::AlignTop);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);
}

uint8_t TSuchen::SearchBits() const {
    // Example: upward with match case gives 8 | 128 | 16 = 152; the starting state (downward, no
    // boxes checked) gives 8.
    uint8_t bits = 8;
    if (RadioButton1->isChecked()) bits |= 128;
    if (CheckBox1->isChecked()) bits |= 64;
    if (CheckBox2->isChecked()) bits |= 16;
    return bits;
}

void TSuchen::Button1Click() {
    // Without a control there is nothing to search, so the button does nothing.
    if (!edit_) return;
    int32_t position = 0;
    // Each click sets the search up again from the dialog's current state, turning the field's
    // text into bytes of the control's current encoding; position starts at 0 and goes by
    // reference to SetupSearch, and FindNext then receives it.
    edit_->SetupSearch(qt::SearchTextBytes(Edit1->text(), edit_->Encoding()), SearchBits(), position);
    edit_->FindNext(position);
}

void TSuchen::showEvent(QShowEvent* event) {
    // Only show events caused by the program, not spontaneous ones from the window system,
    // re-centre the dialog and select the field; restoring a minimised window therefore keeps its
    // position and the user's cursor.
    if (!event->spontaneous()) {
        CenterOnParent(this);
        // Typing replaces the text, as in the field of a freshly opened dialog.
        Edit1->setFocus();
        Edit1->selectAll();
    }
    QDialog::showEvent(event);
}

}  // namespace tintora::app
