// The find dialog "Suchen": a modeless window over the main window that searches the editor.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tintora {
class TTintEdit;
}

namespace tintora::app {

// Centres a dialog on its parent window (the main window).
void CenterOnParent(QWidget* dialog);

class TSuchen : public QDialog {
    Q_OBJECT
public:
    // The control is not owned; it must outlive the dialog's use.
    TSuchen(TTintEdit* edit, QWidget* parent);

    // Find next with the dialog's settings; F3 runs it too, shown or not.
    void Button1Click();
    // The option bits of a search: 8, plus 128 upward, 64 whole words, 16 match case.
    uint8_t SearchBits() const;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TTintEdit* edit_;
};

}  // namespace tintora::app
