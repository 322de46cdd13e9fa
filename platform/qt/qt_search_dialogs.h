// The control's own find and replace dialogs and its replace question, as Qt windows.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

#include "base/text_encoding.h"
#include "platform/search_dialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tintora::qt {

// "Find": the find text, whole word, match case and the direction.
class TControlFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TControlFindDialog(QWidget* parent);
    QLineEdit* FindEdit = nullptr;
    QCheckBox* WholeWord = nullptr;
    QCheckBox* MatchCase = nullptr;
    QRadioButton* Up = nullptr;
    QRadioButton* Down = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* CancelButton = nullptr;
    uint8_t Options() const;
    void SetOptions(uint8_t flags);
};

// "Replace": find and replace texts, whole word and match case; it always searches downward.
class TControlReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TControlReplaceDialog(QWidget* parent);
    QLineEdit* FindEdit = nullptr;
    QLineEdit* ReplaceEdit = nullptr;
    QCheckBox* WholeWord = nullptr;
    QCheckBox* MatchCase = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    QPushButton* CancelButton = nullptr;
    uint8_t Options() const;
    void SetOptions(uint8_t flags);
};

// The question before one replacement, with the All button the standard boxes lack.
class TReplaceConfirmBox : public QDialog {
    Q_OBJECT
public:
    TReplaceConfirmBox(const QString& question, QWidget* parent);
    QLabel* Question = nullptr;
    QPushButton* YesButton = nullptr;
    QPushButton* NoButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* AllButton = nullptr;
    TReplaceAnswer Answer() const { return answer_; }

protected:
    void reject() override;

private:
    void SetAnswer(TReplaceAnswer answer);
    TReplaceAnswer answer_ = TReplaceAnswer::Cancel;
};

class TQtSearchDialogs final : public TSearchDialogs {
public:
    // The dialogs belong to the window of owner; they are made on first use.
    explicit TQtSearchDialogs(QWidget* owner);
    ~TQtSearchDialogs() override;

    void Show(TSearchDialogKind kind, const std::string& findText, uint8_t flags,
              TSearchDialogClient client) override;
    void Detach() override;
    TReplaceAnswer AskReplace(const std::string& question) override;

    // Where the buttons' requests run: a host with an event guard passes them through it. By
    // default an error is shown in an error box here.
    using TRunner = std::function<void(const std::function<void()>& request)>;
    void SetRunner(TRunner runner) { runner_ = std::move(runner); }

    // Null until first shown.
    TControlFindDialog* FindDialog() const { return find_; }
    TControlReplaceDialog* ReplaceDialog() const { return replace_; }

private:
    TTextEncoding Encoding() const;
    std::string Bytes(const QString& text) const;
    void MakeFind();
    void MakeReplace();
    // Runs a request of a button; an error the control raises is shown, never passed on.
    template <typename F>
    void Call(F&& f);

    QWidget* owner_;
    QPointer<TControlFindDialog> find_;
    QPointer<TControlReplaceDialog> replace_;
    TSearchDialogClient client_;
    TRunner runner_;
};

}  // namespace tintora::qt
