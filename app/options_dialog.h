// The options dialog "Optionen": word wrap (live), the extension lists of the languages and the
// print options, kept under the application key.
#pragma once

#include <QDialog>
#include <array>

#include "app/language_selection.h"
#include "languages/builtin_languages.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tintora {
class TCustomTintEdit;
class TSettingsStore;
}  // namespace tintora

namespace tintora::app {

class TForm1;

class Toptionen : public QDialog {
    Q_OBJECT
public:
    // Reads the stored values and rebuilds the form's language captions and filters from them.
    // The form and the store must outlive the dialog.
    Toptionen(TForm1& form, TSettingsStore& registry);

    // Sets every field and box whose value is stored; the others keep what they show.
    void Reglesen();
    // Empty extension fields become "*.*"; the form's captions and filters follow the fields.
    void ExtToMain();
    // The five print bits and black-and-white printing as the boxes stand now, saved or not.
    void TransferPrintOptions(TCustomTintEdit& edit) const;

    void CheckBox1Click();
    void SpinEdit1Change();
    void Button1Click();
    void Button2Click();

    // The word-wrap state and column as they were when the dialog was last shown.
    bool RememberedWordWrap() const { return wordWrap_; }
    int RememberedWrapColumn() const { return wrapColumn_; }

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    std::array<QLineEdit*, kBuiltinLanguageCount> ExtEdits{};  // Edit1 .. Edit11, by Tag - 1
    std::array<QLabel*, kBuiltinLanguageCount> ExtLabels{};
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

public slots:
    // Escape and the window's close button leave the dialog as "Abbrechen" does, so that a live
    // word-wrap change is never kept unconfirmed.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FormShow();
    // The fields and print boxes as designed: the shipped lists, print wrap on, the rest off.
    void SetDesign();
    TExtensionFields Fields() const;
    void SetFields(const TExtensionFields& fields);

    TForm1& form_;
    TSettingsStore& registry_;
    bool wordWrap_ = false;
    int wrapColumn_ = 0;
};

}  // namespace tintora::app
