// The dialogs the main window asks the user through; tests put scripted answers in their place.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tintora::qt {
class TQtPrinter;
}

namespace tintora::app {

// What the save-changes question answered.
enum class TSaveAnswer { Yes, No, Cancel };

struct TFileDialogRequest {
    QString FileName;     // the file name the dialog starts with
    QString Filter;       // entries "label|pattern|label|pattern|..."
    int FilterIndex = 1;  // 1-based
    QString DefaultExt;   // without the dot
};

// What the print dialog chose: the range (a page range is never offered, but a platform dialog
// may still report one) and the number of copies.
enum class TPrintRange { All, Selection, Pages };
struct TPrintChoice {
    TPrintRange Range = TPrintRange::All;
    int Copies = 1;
};

class TFormDialogs {
public:
    virtual ~TFormDialogs() = default;
    // "Änderungen speichern ?" with the buttons "&Ja", "&Nein" and "Abbrechen".
    virtual TSaveAnswer AskSaveChanges(QWidget* parent) = 0;
    // The chosen file, or nothing when the dialog was cancelled.
    virtual std::optional<QString> OpenFile(QWidget* parent, const TFileDialogRequest& request) = 0;
    // Asks before overwriting an existing file.
    virtual std::optional<QString> SaveFile(QWidget* parent, const TFileDialogRequest& request) = 0;
    // The standard error box for an error that ends a command.
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
    // An information box with an OK button.
    virtual void ShowInfo(QWidget* parent, const QString& message);
    // The print dialog on the window's printer, offering the selection when there is one;
    // nothing when it was cancelled. Dialogs that do not answer it cancel.
    virtual std::optional<TPrintChoice> ChoosePrint(QWidget* parent, qt::TQtPrinter& printer,
                                                    bool hasSelection);
};

// The real dialogs.
class TQtFormDialogs final : public TFormDialogs {
public:
    TSaveAnswer AskSaveChanges(QWidget* parent) override;
    std::optional<QString> OpenFile(QWidget* parent, const TFileDialogRequest& request) override;
    std::optional<QString> SaveFile(QWidget* parent, const TFileDialogRequest& request) override;
    void ShowError(QWidget* parent, const QString& message) override;
    std::optional<TPrintChoice> ChoosePrint(QWidget* parent, qt::TQtPrinter& printer,
                                            bool hasSelection) override;
};

// "A|*.a|B|*.b" as the name filters of a file dialog ("A (*.a)" stays as the label shows it).
QStringList DialogFilters(const QString& filter);

}  // namespace tintora::app
