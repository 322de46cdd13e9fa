// The real dialogs of the main window.
#include "app/form_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>

#include "platform/qt/qt_printer.h"

namespace tintora::app {

QStringList DialogFilters(const QString& filter) {
    // Qt reads the patterns from the parentheses at the end of each entry and wants them
    // separated by blanks; the labels already end in the list, so it is rewritten in place.
    QStringList parts = filter.split('|');
    QStringList out;
    // Entries come in label/pattern pairs, and a trailing label without a pattern is dropped.
    // Example: "Text (*.txt)|*.txt;*.log" becomes the label "Text" and the patterns "*.txt *.log",
    // giving "Text (*.txt *.log)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // An entry whose pattern is empty or only blanks is left out, so Qt is never given a label
        // with empty parentheses.
        if (patterns.trimmed().isEmpty()) continue;
        int open = label.lastIndexOf('(');
        // Only a trailing parenthesised part is cut from the label; a label with no ")" at its end
        // is kept whole and then gets the patterns appended.
        if (label.endsWith(')') && open >= 0) label = label.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(label, patterns.trimmed());
    }
    return out;
}

namespace {
// Maps the 1-based index onto the list. An index below 1 or past the end falls back to the first
// filter, and an empty list gives an empty string.
QString FilterAt(const QStringList& filters, int index) {
    if (index < 1 || index > filters.size()) return filters.isEmpty() ? QString() : filters.first();
    return filters[index - 1];
}
}  // namespace

TSaveAnswer TQtFormDialogs::AskSaveChanges(QWidget* parent) {
    // The box starts with no buttons and gets its own ones added, so the German captions appear
    // whatever translation Qt has loaded.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigung"),
                    QStringLiteral("Änderungen speichern ?"), QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // With Abbrechen as the escape button, Escape and closing the box count as a click on it; any
    // answer other than Ja or Nein ends up as Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return TSaveAnswer::Yes;
    if (box.clickedButton() == no) return TSaveAnswer::No;
    return TSaveAnswer::Cancel;
}

std::optional<QString> TQtFormDialogs::OpenFile(QWidget* parent, const TFileDialogRequest& request) {
    QStringList filters = DialogFilters(request.Filter);
    QString selected = FilterAt(filters, request.FilterIndex);
    QString name = QFileDialog::getOpenFileName(parent, QString(), request.FileName,
                                                filters.join(QStringLiteral(";;")), &selected);
    if (name.isEmpty()) return std::nullopt;
    return name;
}

std::optional<QString> TQtFormDialogs::SaveFile(QWidget* parent, const TFileDialogRequest& request) {
    // A dialog object is used here instead of the static call, so a default suffix can be set: a
    // name typed without an extension gets DefaultExt appended. In save mode Qt asks before it
    // overwrites an existing file.
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters = DialogFilters(request.Filter);
    dialog.setNameFilters(filters);
    // A filter is selected only when the list has entries, because FilterAt would otherwise return
    // an empty string.
    if (!filters.isEmpty()) dialog.selectNameFilter(FilterAt(filters, request.FilterIndex));
    dialog.setDefaultSuffix(request.DefaultExt);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

void TFormDialogs::ShowInfo(QWidget* parent, const QString& message) {
    QMessageBox::information(parent, QStringLiteral("Tintora"), message);
}

// By default the dialog is cancelled, so a scripted set of dialogs that does not override this
// never prints.
std::optional<TPrintChoice> TFormDialogs::ChoosePrint(QWidget*, qt::TQtPrinter&, bool) {
    return std::nullopt;
}

std::optional<TPrintChoice> TQtFormDialogs::ChoosePrint(QWidget* parent, qt::TQtPrinter& printer,
                                                        bool hasSelection) {
    bool selectionOnly = false;
    // ExecDialog reports whether the dialog was accepted and sets selectionOnly through its
    // reference argument.
    if (!printer.ExecDialog(parent, hasSelection, selectionOnly)) return std::nullopt;
    TPrintChoice choice;
    // A selection takes precedence. Any printer range other than all pages becomes Pages, and
    // Drucken1Click prints nothing for that.
    if (selectionOnly)
        choice.Range = TPrintRange::Selection;
    else if (printer.Device().printRange() != QPrinter::AllPages)
        choice.Range = TPrintRange::Pages;
    // The dialog wrote the count into the printer; the command hands it on from here.
    choice.Copies = printer.Copies();
    return choice;
}

void TQtFormDialogs::ShowError(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QStringLiteral("Tintora"), message);
}

}  // namespace tintora::app
