// The replace dialog "Ersetzen": finds, replaces once or everywhere, in the whole text or in the
// selection, and keeps the search and replacement texts of earlier sessions.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tintora {
class TSettingsStore;
class TTintEdit;
}  // namespace tintora

namespace tintora::app {

class TErsetzen : public QDialog {
    Q_OBJECT
public:
    // Reads the history from the store's program key. Neither the control nor the store is owned.
    TErsetzen(TTintEdit* edit, TSettingsStore& registry, QWidget* parent);

    void Button1Click();  // find next
    void Button2Click();  // replace once
    void Button3Click();  // replace all
    // What the window events run; public so that every path can be driven alike.
    void FormActivate();
    void FormClose();
    void ComboBox1Exit();
    void ComboBox2Exit();

    // The replace region and the last match: start and length.
    int32_t RegionStart() const { return regionStart_; }
    int32_t RegionLength() const { return regionLength_; }
    int32_t LastMatchStart() const { return lastStart_; }
    int32_t LastMatchLength() const { return lastLength_; }

    // Messages of the dialog (a result too large to keep, an error); by default a message box.
    std::function<void(const QString& text)> ShowMessage;

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::string SearchText() const;
    std::string ReplaceText() const;
    std::string Bytes(const QString& text) const;
    bool InRegion(int32_t offset) const;
    void AddToHistory(QComboBox* box);
    void ReadHistory();
    void WriteHistory();
    // Runs a button's work; an error is shown, never passed on into the event loop.
    template <typename F>
    void Guard(F&& f);

    TTintEdit* edit_;
    TSettingsStore& registry_;
    int32_t regionStart_ = 0;
    int32_t regionLength_ = 0;
    int32_t lastStart_ = 0;
    int32_t lastLength_ = 0;
};

}  // namespace tintora::app
