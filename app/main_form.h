// The main window: the editor control, the menus, the status bar and the document commands.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "app/form_dialogs.h"
#include "base/text_encoding.h"
#include "app/language_selection.h"
#include "languages/builtin_languages.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;

namespace tintora {
class TSettingsStore;
class TTintEdit;
class TTintEditParser;
namespace qt {
class TControlHost;
class TQtPrinter;
}
}  // namespace tintora

namespace tintora::app {

class Tabout;
class TErsetzen;
class Toptionen;
class TStatusPanel;
class TSuchen;

// The key of the program's settings, opened by the window and by the options dialog.
inline constexpr const char* kApplicationKey = "Software\\Kelvaro\\Tintora";

// What became of a request to load a file.
enum class TLoadResult { Loaded, Missing, Cancelled, Failed };

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The settings store and the dialogs are not owned; they must outlive the window.
    TForm1(TSettingsStore& settings, TFormDialogs& dialogs, QWidget* parent = nullptr);
    // With the languages read from the given values instead of the built-in ones.
    TForm1(TSettingsStore& settings, TFormDialogs& dialogs, const TLanguageValues& languages,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // The first argument of the command line, opened when the window is first shown.
    void SetCommandLine(const QStringList& arguments) { arguments_ = arguments; }
    // The parser component of a language (tag 1 .. 11); nullptr leaves the language without one.
    void SetLanguageParser(int tag, TTintEditParser* parser);
    // The eleven parser components read at start-up.
    const TLanguageParsers& LanguageParsers() const { return *languages_; }
    // The extension list of a language, as the options keep it ("*.htm;*.html").
    void SetExtensionList(int tag, const QString& list);
    QString ExtensionList(int tag) const;
    // The filter string of the open and save dialogs ("label|patterns|...").
    void SetFilter(const QString& filter) { filter_ = filter; }
    const QString& Filter() const { return filter_; }

    // ---- document operations
    TLoadResult LoadDatei(const QString& path);
    void AddLastDoc(const QString& path);
    void CheckSyntax(const QString& ext);
    void syntax(QAction* item, int tag);

    // ---- menu handlers
    void Neu1Click();
    void ffnen1Click();
    // Save and Save as report whether the document was written.
    bool Speichern1Click();
    bool Speichernunter1Click();
    void Drucken1Click();
    void LastDocsClick(QAction* sender);
    void Rckgngig1Click();
    void WiederholenBefehl1Click();
    void Ausschneiden1Click();
    void Kopieren1Click();
    void Einfgen1Click();
    void Lschen1Click();
    void Inhalteeinfgen1Click();
    void Suchen1Click();
    void Weitersuchen1Click();
    void Ersetzen1Click();
    void Zeilenumbruch1Click();
    void Steuerzeichenzeigen1Click();
    void Optionen1Click();
    void berTintora1Click();
    void PopupMenu1Popup();

    // ---- the control's events
    void TintEdit1Change();
    void TintEdit1TextChange();
    void TintEdit1KeyPress(uint8_t& key);
    void TintEdit1SearchFail(const std::string& searchString);

    // ---- state, for the dialogs and tests
    const QString& FileName() const { return fileName_; }
    QStringList RecentDocuments() const;
    QString StatusText(int panel) const;
    const QString& OpenDialogFileName() const { return openFileName_; }
    const QString& SaveDialogFileName() const { return saveFileName_; }
    int SaveDialogFilterIndex() const { return saveFilterIndex_; }
    const QString& SaveDialogDefaultExt() const { return saveDefaultExt_; }
    int CurrentLanguage() const;
    // The printer of the print command, which the control prints on.
    qt::TQtPrinter& Printer() { return *printer_; }

    TTintEdit* TintEdit1 = nullptr;
    qt::TControlHost* TintEdit1Window = nullptr;
    bool textChangeSeen_ = false;
    TSettingsStore& Registry;

    QMenu* Datei1 = nullptr;
    QAction* Neu1 = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* Speichernunter1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Drucken1 = nullptr;
    QAction* N1 = nullptr;
    QMenu* LastDocs = nullptr;
    QAction* Beenden1 = nullptr;
    QMenu* Bearbeiten1 = nullptr;
    QAction* Rckgngig1 = nullptr;
    QAction* WiederholenBefehl1 = nullptr;
    QAction* N5 = nullptr;
    QAction* Ausschneiden1 = nullptr;
    QAction* Kopieren1 = nullptr;
    QAction* Einfgen1 = nullptr;
    QAction* Lschen1 = nullptr;
    QAction* Inhalteeinfgen1 = nullptr;
    QAction* N4 = nullptr;
    QAction* Suchen1 = nullptr;
    QAction* Weitersuchen1 = nullptr;
    QAction* Ersetzen1 = nullptr;
    QMenu* SyntaxHighlighting1 = nullptr;
    QActionGroup* LanguageGroup = nullptr;
    std::array<QAction*, kBuiltinLanguageCount> LanguageItems{};  // by tag - 1
    QAction* PlainText1 = nullptr;
    QMenu* Ansicht1 = nullptr;
    QAction* Zeilenumbruch1 = nullptr;
    QAction* Steuerzeichenzeigen1 = nullptr;
    QMenu* Extras1 = nullptr;
    QAction* Optionen1 = nullptr;
    QAction* berTintora1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Rck1 = nullptr;
    QAction* Wiederholen1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Ausschneiden2 = nullptr;
    QAction* Kopieren2 = nullptr;
    QAction* Einfgen2 = nullptr;
    QAction* Lschen2 = nullptr;
    QAction* Allesauswhlen1 = nullptr;
    std::array<TStatusPanel*, 3> StatusPanels{};
    // The document's encoding: the Ansicht radio pair and its own status panel.
    QAction* KodierungWindows1252 = nullptr;
    QAction* KodierungUTF8 = nullptr;
    TStatusPanel* EncodingPanel = nullptr;
    Tabout* about = nullptr;
    TErsetzen* Ersetzen = nullptr;
    TSuchen* Suchen = nullptr;
    Toptionen* optionen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControl();
    void CreateMenus();
    void CreateStatusBar();
    // Reads the open document in the encoding (never converting) and shows it.
    void SetDocumentEncoding(TTextEncoding encoding);
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                     void (TForm1::*handler)());
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    // The save-changes question; false when the user cancelled (or the save failed).
    bool AskSaveChanges();
    bool SaveTo(const QString& path);
    // Files dropped onto the window from a file manager: the first one is opened as by Open.
    bool FileDropEvent(QEvent* event);
    void OpenDroppedFile(const QString& path);
    void OpenDroppedFileLater(const QString& path);
    void SetStatus(int panel, const QString& text);
    // The line and character counts in panels 0 and 1.
    void ShowCounts();
    // Enables "Letzte Dokumente" exactly when it holds a document.
    void UpdateLastDocs();
    // Runs a command and shows any error in the error box instead of letting it escape.
    template <typename F>
    bool Guard(F&& f);

    TFormDialogs& dialogs_;
    std::unique_ptr<qt::TQtPrinter> printer_;
    std::unique_ptr<TLanguageParsers> languages_;
    QStringList arguments_;
    QString fileName_;
    QString openFileName_;
    QString saveFileName_;
    int saveFilterIndex_ = 1;
    QString saveDefaultExt_;
    QString filter_;
    std::array<QString, kBuiltinLanguageCount> extLists_;
    std::array<TTintEditParser*, kBuiltinLanguageCount> parsers_{};
    bool shown_ = false;
    bool closed_ = false;
};

// The extension of a path with its leading dot, "" when the file name has none.
QString ExtractFileExt(const QString& path);

}  // namespace tintora::app
