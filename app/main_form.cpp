// The main window: menus, status bar, document commands and the settings of the window.
#include "app/main_form.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "app/about_box.h"
#include "app/find_dialog.h"
#include "app/german_key_names.h"
#include "app/options_dialog.h"
#include "app/replace_dialog.h"
#include "app/status_panel.h"
#include "control/encoding_detection.h"
#include "base/exceptions.h"
#include "control/edit_messages.h"
#include "control/tint_edit.h"
#include "control/tint_edit_strings.h"
#include "languages/extension_lists.h"
#include "platform/qt/ansi.h"
#include "platform/qt/control_host.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/search_text.h"
#include "platform/settings_store.h"

namespace tintora::app {

namespace {
const char* const kRegistryKey = kApplicationKey;
const QString kTitleSuffix = QStringLiteral(" - Tintora");
// The recent-documents menu holds at most this many entries; AddLastDoc drops the oldest one when
// the list grows past it.
constexpr int kMaxLastDocs = 4;

// This name is what Save as proposes for a document that has no file yet, both at start-up and
// after Neu.
const QString kUnnamed = QStringLiteral("unbenannt.txt");

// Paths go through the settings store as text, so that the settings file shows them as written.
std::string PathValue(const QString& path) { return path.toUtf8().toStdString(); }
// The explicit length keeps every byte of the stored value, even a zero byte, and reverses
// PathValue.
QString PathFromValue(const std::string& value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}
}  // namespace

// The dot has to come after the last separator of either kind: "dir\\f.txt" gives ".txt", while
// "/a.b/c" and a name with no dot give an empty string.
QString ExtractFileExt(const QString& path) {
    int sep = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    int dot = path.lastIndexOf('.');
    if (dot <= sep) return QString();
    return path.mid(dot);
}

template <typename F>
bool TForm1::Guard(F&& f) {
    // Runs f and returns true when it throws nothing; only Exception and std::exception are
    // caught, so any other exception leaves the handler.
    try {
        f();
        return true;
    } catch (const Exception& e) {
        // The control comes back into a state that paints and edits before the box shows.
        if (TintEdit1) TintEdit1->Recover();
        // The text of Exception is converted from the ANSI code page, and that of any other
        // std::exception from the local 8-bit encoding.
        dialogs_.ShowError(this, qt::FromAnsi(e.what()));
    } catch (const std::exception& e) {
        if (TintEdit1) TintEdit1->Recover();
        dialogs_.ShowError(this, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

TForm1::TForm1(TSettingsStore& settings, TFormDialogs& dialogs, QWidget* parent)
    : TForm1(settings, dialogs, BuiltinLanguageValues(), parent) {}

TForm1::TForm1(TSettingsStore& settings, TFormDialogs& dialogs, const TLanguageValues& languages,
               QWidget* parent)
    : QMainWindow(parent), Registry(settings), dialogs_(dialogs) {
    // The call tries to load only once per run, so repeating it here means a form built without
    // main's call still gets the translations.
    InstallGermanTranslations();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tintora"));
    // The window starts at this design position and size; FormCreate then replaces them with any
    // stored values.
    move(282, 230);
    resize(696, 481);
    // The parsers are read before CreateControl because the control gets the plain-text parser
    // from parsers_ there.
    languages_ = std::make_unique<TLanguageParsers>(languages);
    for (int tag = 1; tag <= kBuiltinLanguageCount; ++tag)
        SetLanguageParser(tag, languages_->ForLanguage(tag));
    CreateControl();
    CreateMenus();
    CreateStatusBar();
    about = new Tabout(this);
    FormCreate();
    // The dialogs are created after FormCreate, which has opened the application key of the store
    // they read from.
    Ersetzen = new TErsetzen(TintEdit1, Registry, this);
    Suchen = new TSuchen(TintEdit1, this);
    // The options read the extension lists; captions, filters and the default extension of the
    // first Save as follow them from the start.
    optionen = new Toptionen(*this, Registry);
    PlainText1->setChecked(true);
    // The Save as filter index is always the tag plus one, as in syntax(): plain text, tag 11,
    // gives 12.
    saveFilterIndex_ = kPlainTextTag + 1;
    saveDefaultExt_ = qt::FromAnsi(DefaultExtension(qt::ToAnsi(extLists_[kPlainTextTag - 1])));
}

TForm1::~TForm1() {
    // The control outlives no window: stop its events reaching a half-destroyed form.
    if (TintEdit1) {
        TintEdit1->OnChange = nullptr;
        TintEdit1->OnTextChange = nullptr;
        TintEdit1->OnKeyPress = nullptr;
        TintEdit1->OnSearchFail = nullptr;
    }
    // The dialogs search and set the control: they go before it.
    delete optionen;
    optionen = nullptr;
    delete Suchen;
    Suchen = nullptr;
    delete Ersetzen;
    Ersetzen = nullptr;
    // The host is told to let go of the control before the control is deleted. The control is
    // created with a plain new and has no owner, so the form deletes it here.
    if (TintEdit1Window) TintEdit1Window->SetControl(nullptr);
    delete TintEdit1;
    TintEdit1 = nullptr;
}

void TForm1::CreateControl() {
    // The control is not a widget itself; the host widget becomes the central widget and forwards
    // painting and input to it.
    TintEdit1 = new TTintEdit();
    TintEdit1Window = new qt::TControlHost(this);
    TintEdit1Window->setObjectName(QStringLiteral("TintEdit1"));
    setCentralWidget(TintEdit1Window);
    TintEdit1Window->SetControl(TintEdit1);

    TLogFont font;
    font.Name = "Courier New";
    font.Height = -13;
    font.Size = 10;
    TintEdit1->SetFont(font);
    TintEdit1->SetOptions(TSMOptions{
        smoSyntaxHighlight, smoPrintWrap, smoPrintLineNos, smoAutoIndent, smoTabToColumn, smoWordSelect,
        smoShowGutter, smoShowWrapColumn, smoTitleAsFilename, smoProcessDroppedFiles, smoBlockOverwriteCursor,
        smoShowWrapGlyph, smoColumnTrack, smoUseTAB, smoSmartFill, smoOLEDragSource, smoLineNumbers});
    TintEdit1->SetClipCopyFormats(smTEXT);
    TintEdit1->SetRightMargin(80);
    TintEdit1->SetWrapAtColumn(0);
    TintEdit1->SetTabDefault(4);
    TintEdit1->SetIndentStep(1);
    TintEdit1->SetMargin(2);
    TintEdit1->SetMonoPrint(true);
    TintEdit1->SetHideSelection(false);
    TintEdit1->SetSaveFormat(sfTEXT);
    TintEdit1->SetSelLineStyle(lsLF);
    TintEdit1->SetScrollBars(TScrollBars::Both);
    TintEdit1->SetSelTextColor(clWhite);
    TintEdit1->SetSelTextBack(0x6A240A);
    // Slot 1 gets the plain-text parser, which is nullptr when plain text could not be read; the
    // control then keeps its design look.
    TintEdit1->SetActiveParser(1);
    // The form's design: plain text in the first slot, before the settings of the last session.
    TintEdit1->SetParser1(parsers_[kPlainTextTag - 1]);
    // The control gets only a raw pointer to the printer. The destructor deletes the control in
    // its body, before this member is destroyed.
    printer_ = std::make_unique<qt::TQtPrinter>();
    TintEdit1->SetPrinter(printer_.get());

    // A file dropped anywhere on the window opens. Over the text the control takes the drop and
    // hands the files on; it inserts no names, as the list comes back empty.
    setAcceptDrops(true);
    TintEdit1->OnFilesDropped = [this](TCustomTintEdit&, std::vector<std::string>& files, TPoint) {
        // Only the first non-empty name opens, and any further dropped files are ignored.
        for (const std::string& file : files)
            if (!file.empty()) {
                OpenDroppedFileLater(qt::FromFileName(file));
                break;
            }
        files.clear();
    };

    TintEdit1->OnChange = [this](TCustomTintEdit&) { TintEdit1Change(); };
    TintEdit1->OnTextChange = [this](TCustomTintEdit&, int32_t, int32_t) { TintEdit1TextChange(); };
    TintEdit1->OnKeyPress = [this](TCustomTintEdit&, uint8_t& key) { TintEdit1KeyPress(key); };
    TintEdit1->OnSearchFail = [this](TCustomTintEdit&, const std::string& text) {
        TintEdit1SearchFail(text);
    };
}

// A null handler leaves the action unconnected so the caller can connect it. A given handler runs
// inside Guard, so an exception shows an error box instead of leaving the event loop.
QAction* TForm1::AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                         void (TForm1::*handler)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { Guard([&] { (this->*handler)(); }); });
    menu->addAction(a);
    return a;
}

void TForm1::CreateMenus() {
    QMenuBar* bar = menuBar();
    auto separator = [this](QMenu* m, const char* name) {
        QAction* s = m->addSeparator();
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };

    Datei1 = bar->addMenu(QStringLiteral("&Datei"));
    Datei1->setObjectName(QStringLiteral("Datei1"));
    Neu1 = AddItem(Datei1, "Neu1", QStringLiteral("&Neu"), QKeySequence(Qt::CTRL | Qt::Key_N),
                   &TForm1::Neu1Click);
    ffnen1 = AddItem(Datei1, "ffnen1", QStringLiteral("Ö&ffnen..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                     &TForm1::ffnen1Click);
    Speichern1 = AddItem(Datei1, "Speichern1", QStringLiteral("&Speichern"),
                         QKeySequence(Qt::CTRL | Qt::Key_S), nullptr);
    // AddItem takes only void handlers, so the save commands, which return bool, are connected
    // here and their result is dropped; SaveTo guards the saving itself.
    connect(Speichern1, &QAction::triggered, this, [this] { Speichern1Click(); });
    // Speichern stays off until the document has a file: LoadDatei and Save as turn it on, and Neu
    // turns it off again.
    Speichern1->setEnabled(false);
    Speichernunter1 =
        AddItem(Datei1, "Speichernunter1", QStringLiteral("Speichern &unter..."), QKeySequence(), nullptr);
    connect(Speichernunter1, &QAction::triggered, this, [this] { Speichernunter1Click(); });
    N2 = separator(Datei1, "N2");
    Drucken1 = AddItem(Datei1, "Drucken1", QStringLiteral("&Drucken..."), QKeySequence(Qt::CTRL | Qt::Key_P),
                       &TForm1::Drucken1Click);
    N1 = separator(Datei1, "N1");
    LastDocs = Datei1->addMenu(QStringLiteral("Letzte Dokumente"));
    LastDocs->setObjectName(QStringLiteral("LastDocs"));
    // The list is still empty at this point, so the submenu starts disabled until FormCreate adds
    // stored documents.
    UpdateLastDocs();
    Beenden1 = AddItem(Datei1, "Beenden1", QStringLiteral("&Beenden"), QKeySequence(), nullptr);
    // Beenden goes through close, so closeEvent asks the save question and writes the settings.
    connect(Beenden1, &QAction::triggered, this, &QWidget::close);

    Bearbeiten1 = bar->addMenu(QStringLiteral("&Bearbeiten"));
    Bearbeiten1->setObjectName(QStringLiteral("Bearbeiten1"));
    Rckgngig1 = AddItem(Bearbeiten1, "Rckgngig1", QStringLiteral("&Rückgängig"),
                        QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::Rckgngig1Click);
    WiederholenBefehl1 =
        AddItem(Bearbeiten1, "WiederholenBefehl1", QStringLiteral("&Wiederholen"),
                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), &TForm1::WiederholenBefehl1Click);
    N5 = separator(Bearbeiten1, "N5");
    Ausschneiden1 = AddItem(Bearbeiten1, "Ausschneiden1", QStringLiteral("&Ausschneiden"),
                            QKeySequence(Qt::CTRL | Qt::Key_X), &TForm1::Ausschneiden1Click);
    // Cut and copy stay off until TintEdit1Change finds a selection.
    Ausschneiden1->setEnabled(false);
    Kopieren1 = AddItem(Bearbeiten1, "Kopieren1", QStringLiteral("&Kopieren"),
                        QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::Kopieren1Click);
    Kopieren1->setEnabled(false);
    Einfgen1 = AddItem(Bearbeiten1, "Einfgen1", QStringLiteral("&Einfügen"),
                       QKeySequence(Qt::CTRL | Qt::Key_V), &TForm1::Einfgen1Click);
    Lschen1 =
        AddItem(Bearbeiten1, "Lschen1", QStringLiteral("Löschen"), QKeySequence(), &TForm1::Lschen1Click);
    Inhalteeinfgen1 = AddItem(Bearbeiten1, "Inhalteeinfgen1", QStringLiteral("Alles auswählen"),
                              QKeySequence(Qt::CTRL | Qt::Key_A), &TForm1::Inhalteeinfgen1Click);
    N4 = separator(Bearbeiten1, "N4");
    Suchen1 = AddItem(Bearbeiten1, "Suchen1", QStringLiteral("&Suchen..."),
                      QKeySequence(Qt::CTRL | Qt::Key_F), &TForm1::Suchen1Click);
    // Find, find next and replace stay off until TintEdit1Change finds any text.
    Suchen1->setEnabled(false);
    Weitersuchen1 = AddItem(Bearbeiten1, "Weitersuchen1", QStringLiteral("Weitersuchen"),
                            QKeySequence(Qt::Key_F3), &TForm1::Weitersuchen1Click);
    Weitersuchen1->setEnabled(false);
    Ersetzen1 = AddItem(Bearbeiten1, "Ersetzen1", QStringLiteral("Erse&tzen..."),
                        QKeySequence(Qt::CTRL | Qt::Key_H), &TForm1::Ersetzen1Click);
    Ersetzen1->setEnabled(false);

    SyntaxHighlighting1 = bar->addMenu(QStringLiteral("SyntaxHighlighting"));
    SyntaxHighlighting1->setObjectName(QStringLiteral("SyntaxHighlighting1"));
    LanguageGroup = new QActionGroup(this);
    LanguageGroup->setExclusive(true);
    for (const TBuiltinLanguage& lang : BuiltinLanguages()) {
        // The caption follows the extension lists once they are read; until then the shipped ones.
        auto* a = new QAction(qt::FromAnsi(LanguageCaption(lang, lang.DefaultExtensions)), this);
        a->setObjectName(QString::fromLatin1(lang.MenuItem));
        a->setCheckable(true);
        // The tag kept in the action's data is read back by CurrentLanguage and by LoadDatei when
        // it restores the previous language.
        a->setData(lang.Tag);
        LanguageGroup->addAction(a);
        SyntaxHighlighting1->addAction(a);
        const int tag = lang.Tag;
        // The action and tag are captured by value so that syntax() checks this very item.
        connect(a, &QAction::triggered, this, [this, a, tag] { Guard([&] { syntax(a, tag); }); });
        LanguageItems[lang.Tag - 1] = a;
    }
    PlainText1 = LanguageItems[kPlainTextTag - 1];
    PlainText1->setChecked(true);

    Ansicht1 = bar->addMenu(QStringLiteral("Ansicht"));
    Ansicht1->setObjectName(QStringLiteral("Ansicht1"));
    Zeilenumbruch1 = AddItem(Ansicht1, "Zeilenumbruch1", QStringLiteral("Zeilenumbruch"), QKeySequence(),
                             &TForm1::Zeilenumbruch1Click);
    Zeilenumbruch1->setCheckable(true);
    Steuerzeichenzeigen1 = AddItem(Ansicht1, "Steuerzeichenzeigen1", QStringLiteral("Steuerzeichen zeigen"),
                                   QKeySequence(), &TForm1::Steuerzeichenzeigen1Click);
    Steuerzeichenzeigen1->setCheckable(true);
    separator(Ansicht1, "N6");
    auto* encodingGroup = new QActionGroup(this);
    KodierungWindows1252 = AddItem(Ansicht1, "KodierungWindows1252", QStringLiteral("Kodierung: Windows-1252"),
                                   QKeySequence(), nullptr);
    KodierungUTF8 = AddItem(Ansicht1, "KodierungUTF8", QStringLiteral("Kodierung: UTF-8"), QKeySequence(), nullptr);
    // The group is exclusive, so checking one encoding unchecks the other.
    for (QAction* a : {KodierungWindows1252, KodierungUTF8}) {
        a->setCheckable(true);
        encodingGroup->addAction(a);
    }
    KodierungWindows1252->setChecked(true);
    connect(KodierungWindows1252, &QAction::triggered, this,
            [this] { Guard([&] { SetDocumentEncoding(TTextEncoding::Windows1252); }); });
    connect(KodierungUTF8, &QAction::triggered, this,
            [this] { Guard([&] { SetDocumentEncoding(TTextEncoding::Utf8); }); });

    Extras1 = bar->addMenu(QStringLiteral("Extras"));
    Extras1->setObjectName(QStringLiteral("Extras1"));
    Optionen1 =
        AddItem(Extras1, "Optionen1", QStringLiteral("Optionen"), QKeySequence(), &TForm1::Optionen1Click);
    berTintora1 = AddItem(Extras1, "berTintora1", QStringLiteral("über Tintora"), QKeySequence(),
                          &TForm1::berTintora1Click);

    // The popup items share the Edit menu's handlers; PopupMenu1Popup copies only the enabled
    // state of cut and copy to them.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Rck1 = AddItem(PopupMenu1, "Rck1", QStringLiteral("Rückgängig"), QKeySequence(), &TForm1::Rckgngig1Click);
    Wiederholen1 = AddItem(PopupMenu1, "Wiederholen1", QStringLiteral("Wiederholen"), QKeySequence(),
                           &TForm1::WiederholenBefehl1Click);
    N3 = separator(PopupMenu1, "N3");
    Ausschneiden2 = AddItem(PopupMenu1, "Ausschneiden2", QStringLiteral("Ausschneiden"), QKeySequence(),
                            &TForm1::Ausschneiden1Click);
    Kopieren2 =
        AddItem(PopupMenu1, "Kopieren2", QStringLiteral("Kopieren"), QKeySequence(), &TForm1::Kopieren1Click);
    Einfgen2 =
        AddItem(PopupMenu1, "Einfgen2", QStringLiteral("Einfügen"), QKeySequence(), &TForm1::Einfgen1Click);
    Lschen2 =
        AddItem(PopupMenu1, "Lschen2", QStringLiteral("Löschen"), QKeySequence(), &TForm1::Lschen1Click);
    Allesauswhlen1 = AddItem(PopupMenu1, "Allesauswhlen1", QStringLiteral("Alles auswählen"), QKeySequence(),
                             &TForm1::Inhalteeinfgen1Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    TintEdit1Window->SetPopupMenu(PopupMenu1);
}

void TForm1::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    // The two counts grow with their numbers; the path takes the rest and shortens itself.
    const int widths[3] = {120, 120, 50};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new TStatusPanel(widths[i], i == 2, bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        bar->addWidget(panel, i == 2 ? 1 : 0);
        StatusPanels[i] = panel;
    }
    // As a permanent widget the encoding panel sits at the right and is not covered by temporary
    // status messages.
    EncodingPanel = new TStatusPanel(90, false, bar);
    EncodingPanel->setObjectName(QStringLiteral("StatusPanelKodierung"));
    EncodingPanel->setText(QStringLiteral("Windows-1252"));
    bar->addPermanentWidget(EncodingPanel);
    // The filter lets eventFilter see the status bar's layout requests.
    bar->installEventFilter(this);
}

void TForm1::SetDocumentEncoding(TTextEncoding encoding) {
    TintEdit1->SetEncoding(encoding);
    // The encoding is read back from the control rather than taken from the argument, so the menu
    // and the panel show what the control actually uses.
    const bool utf8 = TintEdit1->Encoding() == TTextEncoding::Utf8;
    (utf8 ? KodierungUTF8 : KodierungWindows1252)->setChecked(true);
    EncodingPanel->setText(utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"));
}

void TForm1::SetStatus(int panel, const QString& text) { StatusPanels[panel]->setText(text); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusBar() && event->type() == QEvent::LayoutRequest) {
        // The main window keeps to the status bar's set minimum, not to the one its panels need,
        // so without this a narrow window squeezes the panels over each other.
        QStatusBar* bar = statusBar();
        bar->setMinimumWidth(bar->minimumSizeHint().width());
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {
// The first local file a drag carries, empty when it carries none.
QString FirstDroppedFile(const QMimeData* data) {
    // Only the first local file counts; other URLs in the drag are skipped.
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    return QString();
}
}  // namespace

bool TForm1::FileDropEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    // Any other event, or a drag without a local file, returns false, and the caller hands it to
    // QMainWindow.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = FirstDroppedFile(drop->mimeData());
    if (path.isEmpty()) return false;
    // Enter and move events are accepted as a copy, so the cursor shows that a drop is possible;
    // only the drop itself opens the file.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) OpenDroppedFileLater(path);
    return true;
}

// Opened once the drop has ended: the save question must not run inside the drag.
void TForm1::OpenDroppedFileLater(const QString& path) {
    QMetaObject::invokeMethod(
        this, [this, path] { Guard([&] { OpenDroppedFile(path); }); }, Qt::QueuedConnection);
}

void TForm1::OpenDroppedFile(const QString& path) {
    TLoadResult r = LoadDatei(path);
    // Only a file that loaded enters the recent list; a missing, cancelled or failed load leaves
    // the list unchanged.
    if (r == TLoadResult::Loaded) AddLastDoc(path);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!FileDropEvent(event)) QMainWindow::dragEnterEvent(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!FileDropEvent(event)) QMainWindow::dragMoveEvent(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!FileDropEvent(event)) QMainWindow::dropEvent(event);
}

QString TForm1::StatusText(int panel) const {
    // A panel outside 0 to 2 gives an empty string; SetStatus does no such check.
    return panel >= 0 && panel < 3 ? StatusPanels[panel]->text() : QString();
}

void TForm1::SetLanguageParser(int tag, TTintEditParser* parser) {
    // Tags outside 1 to 11 are ignored here and in SetExtensionList.
    if (tag >= 1 && tag <= kBuiltinLanguageCount) parsers_[tag - 1] = parser;
}

void TForm1::SetExtensionList(int tag, const QString& list) {
    if (tag >= 1 && tag <= kBuiltinLanguageCount) extLists_[tag - 1] = list;
}

QString TForm1::ExtensionList(int tag) const {
    return tag >= 1 && tag <= kBuiltinLanguageCount ? extLists_[tag - 1] : QString();
}

int TForm1::CurrentLanguage() const {
    QAction* a = LanguageGroup->checkedAction();
    // Gives 0 when no language item is checked.
    return a ? a->data().toInt() : 0;
}

// ---- start-up and shutdown

void TForm1::FormCreate() {
    Registry.OpenKey(kRegistryKey, true);
    QPoint pos = this->pos();
    QSize size = this->size();
    // Any value missing from the store keeps the design position or size.
    if (auto v = Registry.ReadInteger("Left")) pos.setX(*v);
    if (auto v = Registry.ReadInteger("Top")) pos.setY(*v);
    // A size that cannot be a window (edited or damaged settings) keeps the default, so the
    // window never starts invisible.
    if (auto v = Registry.ReadInteger("Width"); v && *v > 0) size.setWidth(*v);
    if (auto v = Registry.ReadInteger("Height"); v && *v > 0) size.setHeight(*v);
    move(pos);
    resize(size);
    if (auto v = Registry.ReadBool("WordWrap")) TintEdit1->SetWordWrap(*v);
    // The wrap column is read back as stored, which may be the 16-bit form that FormClose writes.
    if (auto v = Registry.ReadInteger("WrapAtCol")) TintEdit1->SetWrapAtColumn(*v);
    if (auto v = Registry.ReadBool("ShowAllChars"); v && *v) {
        TSMOptions o = TintEdit1->Options();
        o.Include(smoShowAllChars);
        TintEdit1->SetOptions(o);
        Steuerzeichenzeigen1->setChecked(true);
    }
    // LastDoc1 to LastDoc4 are read in order and AddLastDoc appends each one, so the stored order
    // is kept; missing numbers are skipped.
    for (int i = 1; i <= kMaxLastDocs; ++i)
        if (auto v = Registry.ReadText("LastDoc" + std::to_string(i))) AddLastDoc(PathFromValue(*v));
    Zeilenumbruch1->setChecked(TintEdit1->WordWrap());
    TSMOptions o = TintEdit1->Options();
    // Line numbers are switched on whatever the settings say.
    o.Include(smoLineNumbers);
    TintEdit1->SetOptions(o);
    // The unnamed document at start-up is the one "Neu" makes: Save as proposes the same name,
    // filter and extension.
    saveFileName_ = kUnnamed;
    ShowCounts();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // shown_ limits FormShow to the first show; later shows after hiding do nothing more.
    if (shown_) return;
    shown_ = true;
    // Qt sends this event before the window is on the screen; a message about the file named on
    // the command line must come after the window, so the loading waits for the event loop.
    QTimer::singleShot(0, this, [this] { Guard([&] { FormShow(); }); });
}

void TForm1::FormShow() {
    // A language that could not be read is reported once, over the window; it shows as plain text.
    if (!languages_->Errors().isEmpty()) dialogs_.ShowError(this, languages_->Errors().join('\n'));
    // Only the first command-line argument is used, and one that names no existing file is ignored
    // without a message.
    if (arguments_.isEmpty()) return;
    QFileInfo info(arguments_.first());
    if (!info.isFile()) return;
    QString path = info.absoluteFilePath();
    if (LoadDatei(path) == TLoadResult::Loaded) AddLastDoc(path);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Once the form has closed, any further close event is accepted without asking the question or
    // writing the settings again.
    if (closed_) return event->accept();
    // Answering Abbrechen or failing to save keeps the window open.
    if (!FormCloseQuery()) return event->ignore();
    FormClose();
    closed_ = true;
    event->accept();
}

bool TForm1::FormCloseQuery() { return AskSaveChanges(); }

void TForm1::FormClose() {
    if (about) about->close();
    Registry.OpenKey(kRegistryKey, true);
    QPoint pos = this->pos();
    Registry.WriteInteger("Left", pos.x());
    Registry.WriteInteger("Top", pos.y());
    Registry.WriteInteger("Width", width());
    Registry.WriteInteger("Height", height());
    Registry.WriteBool("WordWrap", TintEdit1->WordWrap());
    // The column is written as its low 16 bits: 80 stays 80, while -1 becomes 65535.
    Registry.WriteInteger("WrapAtCol",
                          static_cast<int32_t>(static_cast<uint16_t>(TintEdit1->WrapAtColumn())));
    Registry.WriteBool("ShowAllChars", TintEdit1->HasOption(smoShowAllChars));
    const QList<QAction*> docs = LastDocs->actions();
    // The entries go out oldest first as LastDoc1, LastDoc2 and so on, in the order FormCreate
    // reads them back.
    for (int i = 0; i < docs.size(); ++i)
        Registry.WriteText("LastDoc" + std::to_string(i + 1), PathValue(docs[i]->data().toString()));
    Registry.Flush();
}

// ---- documents

bool TForm1::AskSaveChanges() {
    // An unmodified text is let go without asking.
    if (!TintEdit1->Modified()) return true;
    switch (dialogs_.AskSaveChanges(this)) {
        case TSaveAnswer::Cancel:
            return false;
        case TSaveAnswer::No:
            return true;
        case TSaveAnswer::Yes:
            break;
    }
    // The user asked to keep the text: a save that failed or a Save as dialog that was cancelled
    // stops the operation, so the text is not thrown away unsaved.
    if (Speichern1->isEnabled()) return Speichern1Click();
    return Speichernunter1Click();
}

TLoadResult TForm1::LoadDatei(const QString& path) {
    // A missing file is reported before the save question, so the user is never asked about a load
    // that cannot happen.
    if (!QFileInfo(path).isFile()) return TLoadResult::Missing;
    if (!AskSaveChanges()) return TLoadResult::Cancelled;
    {
        // Refuse before anything changes when the file cannot be read.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            dialogs_.ShowError(this, QStringLiteral("File '%1' cannot be opened for reading").arg(path));
            return TLoadResult::Failed;
        }
    }
    // The wrap settings, the language and both names are saved first so that a failed load can put
    // them all back.
    const int32_t wrapColumn = TintEdit1->WrapAtColumn();
    const bool wordWrap = TintEdit1->WordWrap();
    QAction* previousLanguage = LanguageGroup->checkedAction();
    const QString previousOpen = openFileName_, previousSave = saveFileName_;
    // Plain text is set first, and CheckSyntax then applies each language whose list matches the
    // extension; if none matches, plain text stays.
    PlainText1->setChecked(true);
    syntax(PlainText1, kPlainTextTag);
    openFileName_ = path;
    saveFileName_ = path;
    CheckSyntax(ExtractFileExt(path));
    // The file is loaded with LF line style, while SaveTo switches to CRLF before writing.
    TintEdit1->SetSelLineStyle(lsLF);
    // Guard has already shown the error box if this fails, so the failed path below only restores
    // state.
    bool loaded = Guard([&] { TintEdit1->LoadFromFile(qt::ToFileName(path)); });
    if (!loaded) {
        openFileName_ = previousOpen;
        saveFileName_ = previousSave;
        if (previousLanguage) {
            previousLanguage->setChecked(true);
            syntax(previousLanguage, previousLanguage->data().toInt());
        }
        TintEdit1->SetWrapAtColumn(wrapColumn);
        TintEdit1->SetWordWrap(wordWrap);
        return TLoadResult::Failed;
    }
    // The file's bytes decide how they are read; nothing of it is remembered.
    Guard([&] { SetDocumentEncoding(DetectStoredEncoding(TintEdit1->Store())); });
    SetStatus(2, path);
    fileName_ = path;
    setWindowTitle(QFileInfo(path).fileName() + kTitleSuffix);
    Speichern1->setEnabled(true);
    TintEdit1->SetWrapAtColumn(wrapColumn);
    TintEdit1->SetWordWrap(wordWrap);
    TSMOptions o = TintEdit1->Options();
    o.Exclude(smoShowRMargin);
    TintEdit1->SetOptions(o);
    // For a checked action, trigger unchecks it and runs Steuerzeichenzeigen1Click, so a loaded
    // file always starts without control characters shown.
    if (Steuerzeichenzeigen1->isChecked()) Steuerzeichenzeigen1->trigger();
    // The control's events are called by hand so that the menus and counts match the new text;
    // TextChange comes first so that Change re-reads the undo items.
    TintEdit1TextChange();
    TintEdit1Change();
    return TLoadResult::Loaded;
}

void TForm1::AddLastDoc(const QString& path) {
    const QList<QAction*> docs = LastDocs->actions();
    // An equal path is removed first, so the entry moves to the end as the newest. Example:
    // A,B,C,D plus B gives A,C,D,B; A,B,C,D plus E gives A,B,C,D,E, and the overflow check then
    // drops A.
    for (int i = docs.size() - 1; i >= 0; --i)
        if (docs[i]->data().toString() == path) {
            LastDocs->removeAction(docs[i]);
            // deleteLater defers the deletion to the event loop, so an action whose triggered
            // signal is still running is not freed under it.
            docs[i]->deleteLater();
            break;
        }
    QString caption = path;
    // Each '&' is doubled so the menu shows it literally instead of taking it as a mnemonic: "a&b"
    // becomes "a&&b".
    caption.replace('&', QStringLiteral("&&"));
    auto* item = new QAction(caption, LastDocs);
    item->setData(path);
    item->setStatusTip(path);
    item->setToolTip(path);
    connect(item, &QAction::triggered, this, [this, item] { Guard([&] { LastDocsClick(item); }); });
    LastDocs->addAction(item);
    const QList<QAction*> now = LastDocs->actions();
    // Items are added one at a time, so removing a single oldest entry is enough to get back to
    // the maximum.
    if (now.size() > kMaxLastDocs) {
        LastDocs->removeAction(now.first());
        now.first()->deleteLater();
    }
    UpdateLastDocs();
}

void TForm1::UpdateLastDocs() {
    // Qt leaves an empty submenu's popup broken once it was hovered, so that it never opens again;
    // an empty list therefore cannot be opened at all.
    LastDocs->menuAction()->setEnabled(!LastDocs->actions().isEmpty());
}

QStringList TForm1::RecentDocuments() const {
    QStringList out;
    for (QAction* a : LastDocs->actions()) out << a->data().toString();
    return out;
}

void TForm1::LastDocsClick(QAction* sender) {
    // Only actions of the recent menu are loaded; choosing one does not move it in the list.
    if (!sender || sender->parent() != LastDocs) return;
    LoadDatei(sender->data().toString());
}

void TForm1::CheckSyntax(const QString& ext) {
    TExtensionLists lists;
    for (int i = 0; i < kBuiltinLanguageCount; ++i) lists[i] = qt::ToAnsi(extLists_[i]);
    // Every matching language is applied in turn: the last one listing the extension wins.
    for (int tag : LanguagesForExtension(lists, qt::ToAnsi(ext))) {
        QAction* item = LanguageItems[tag - 1];
        item->setChecked(true);
        syntax(item, tag);
    }
}

void TForm1::syntax(QAction* item, int tag) {
    // Tags outside 1 to 11 change nothing, not even the check mark.
    if (tag < 1 || tag > kBuiltinLanguageCount) return;
    const int32_t wrapColumn = TintEdit1->WrapAtColumn();
    const bool wordWrap = TintEdit1->WordWrap();
    if (item) item->setChecked(true);
    {
        // Without a parser the control falls back to its own settings, the design's plain look,
        // rather than keep the colours of the language before.
        TTintEditParser* parser = parsers_[tag - 1];
        TSMOptions o = TintEdit1->Options();
        o.Exclude(smoLineNumbers);
        TintEdit1->SetOptions(o);
        TintEdit1->SetParser1(parser);
        // The options are read again after SetParser1 because the parser brings its own settings;
        // line numbers, right margin and control characters are then set to the form's choice.
        o = TintEdit1->Options();
        o.Include(smoLineNumbers);
        o.Exclude(smoShowRMargin);
        // The parser's settings know nothing of "Steuerzeichen zeigen"; the display keeps to
        // the check mark rather than contradict it.
        o.Set(smoShowAllChars, Steuerzeichenzeigen1->isChecked());
        TintEdit1->SetOptions(o);
        TintEdit1->SetWrapAtColumn(wrapColumn);
        TintEdit1->SetWordWrap(wordWrap);
    }
    // Example: Java, tag 3, makes Save as offer filter 4 and the default extension from Java's
    // list.
    saveFilterIndex_ = tag + 1;
    saveDefaultExt_ = qt::FromAnsi(DefaultExtension(qt::ToAnsi(extLists_[tag - 1])));
}

void TForm1::Neu1Click() {
    if (!AskSaveChanges()) return;
    TintEdit1->Clear();
    // A new document always starts in Windows-1252, whatever the previous file used.
    SetDocumentEncoding(TTextEncoding::Windows1252);
    TintEdit1->SetSelLineStyle(lsLF);
    fileName_.clear();
    SetStatus(2, QString());
    Speichern1->setEnabled(false);
    setWindowTitle(QStringLiteral("unbenannt.txt ") + kTitleSuffix);
    saveFileName_ = kUnnamed;
    openFileName_.clear();
    PlainText1->setChecked(true);
    syntax(PlainText1, kPlainTextTag);
    TintEdit1TextChange();
    TintEdit1Change();
}

void TForm1::ffnen1Click() {
    // Open always starts on the first filter, with the last opened file as the starting name.
    TFileDialogRequest request{openFileName_, filter_, 1, QString()};
    std::optional<QString> name = dialogs_.OpenFile(this, request);
    if (!name) return;
    TLoadResult r = LoadDatei(*name);
    // A name that names no file still goes into the list, as the user asked for it.
    if (r == TLoadResult::Loaded || r == TLoadResult::Missing) AddLastDoc(*name);
}

bool TForm1::SaveTo(const QString& path) {
    // CRLF is set before every save; the status update below runs even when the save failed.
    TintEdit1->SetSelLineStyle(lsCRLF);
    bool ok = Guard([&] { TintEdit1->SaveToFile(qt::ToFileName(path)); });
    TintEdit1TextChange();
    return ok;
}

// Speichern1 is enabled only when fileName_ names a file, which LoadDatei or Save as set.
bool TForm1::Speichern1Click() { return SaveTo(fileName_); }

bool TForm1::Speichernunter1Click() {
    TFileDialogRequest request{saveFileName_, filter_, saveFilterIndex_, saveDefaultExt_};
    std::optional<QString> name = dialogs_.SaveFile(this, request);
    if (!name) return false;
    // A failed save leaves the name, title and recent list as they were.
    if (!SaveTo(*name)) return false;
    Speichern1->setEnabled(true);
    AddLastDoc(*name);
    fileName_ = *name;
    SetStatus(2, *name);
    openFileName_ = *name;
    // The title names the file the user now edits.
    setWindowTitle(QFileInfo(*name).fileName() + kTitleSuffix);
    return true;
}

void TForm1::Drucken1Click() {
    // The selection is offered only when at least one character is selected.
    std::optional<TPrintChoice> choice = dialogs_.ChoosePrint(this, *printer_, TintEdit1->SelLength() > 0);
    if (!choice) return;
    // The chosen copies go into the printer before printing, and a Pages range prints nothing.
    printer_->SetCopies(choice->Copies);
    // The boxes as they stand, confirmed or not.
    optionen->TransferPrintOptions(*TintEdit1);
    // The control tells the user itself when its printer fails.
    if (choice->Range == TPrintRange::All)
        TintEdit1->Print();
    else if (choice->Range == TPrintRange::Selection)
        TintEdit1->PrintSelection();
}

// ---- edit and view

void TForm1::Rckgngig1Click() { TintEdit1->Perform(EM_UNDO); }
void TForm1::WiederholenBefehl1Click() { TintEdit1->Perform(SMM_REDO); }
void TForm1::Ausschneiden1Click() { TintEdit1->Perform(WM_CUT); }
void TForm1::Kopieren1Click() { TintEdit1->Perform(WM_COPY); }

void TForm1::Einfgen1Click() {
    TintEdit1->Perform(WM_PASTE);
    TintEdit1->InvalidateAll();
    TintEdit1Window->Invalidate(nullptr);
}

void TForm1::Lschen1Click() { TintEdit1->Perform(SMM_REPLACESEL, SMP_SET, 0); }

void TForm1::Inhalteeinfgen1Click() {
    TSelectionPair pair{-1, 0};
    TintEdit1->Perform(SMM_SELECTION, SMP_SET, reinterpret_cast<TLParam>(&pair));
}

// A checkable action has already changed its check mark when triggered fires, so isChecked shows
// the new state.
void TForm1::Zeilenumbruch1Click() { TintEdit1->SetWordWrap(Zeilenumbruch1->isChecked()); }

void TForm1::Steuerzeichenzeigen1Click() {
    TSMOptions o = TintEdit1->Options();
    o.Set(smoShowAllChars, Steuerzeichenzeigen1->isChecked());
    TintEdit1->SetOptions(o);
}

void TForm1::Optionen1Click() {
    // The options window is modeless and is only shown again, never created anew.
    optionen->show();
    optionen->raise();
    optionen->activateWindow();
}

void TForm1::berTintora1Click() { about->ShowCentred(); }

void TForm1::PopupMenu1Popup() {
    Ausschneiden2->setEnabled(Ausschneiden1->isEnabled());
    Kopieren2->setEnabled(Kopieren1->isEnabled());
}

// ---- find and replace

void TForm1::Suchen1Click() {
    Suchen->Edit1->paste();
    // A selection replaces the field's text, converted from the control's encoding; with no
    // selection the field keeps what it had.
    if (TintEdit1->Anchor() != TintEdit1->Caret()) Suchen->Edit1->setText(qt::SearchTextString(TintEdit1->SelText(), TintEdit1->Encoding()));
    Suchen->show();
    Suchen->raise();
    Suchen->activateWindow();
}

// The find dialog's settings and text are used whether the dialog is shown or hidden.
void TForm1::Weitersuchen1Click() { Suchen->Button1Click(); }

void TForm1::Ersetzen1Click() {
    // As in the find dialog, a selection becomes the text searched for, here in the combo box's
    // edit field.
    if (TintEdit1->Anchor() != TintEdit1->Caret())
        Ersetzen->ComboBox1->setEditText(qt::SearchTextString(TintEdit1->SelText(), TintEdit1->Encoding()));
    Ersetzen->show();
    Ersetzen->raise();
    Ersetzen->activateWindow();
}

// The text searched for is always the find dialog's, also for a search of the replace dialog.
void TForm1::TintEdit1SearchFail(const std::string&) {
    dialogs_.ShowInfo(this, QStringLiteral("\"") + Suchen->Edit1->text() +
                                QStringLiteral("\" kann nicht gefunden werden!"));
}

// ---- the control's events

void TForm1::TintEdit1Change() {
    if (!TintEdit1) return;
    // Cut and copy follow the selection on every change notice.
    const bool hasSelection = TintEdit1->SelLength() >= 1;
    Ausschneiden1->setEnabled(hasSelection);
    Kopieren1->setEnabled(hasSelection);
    // A text change reports before the edit's undo record is written: the undo items take
    // their state again when the edit is complete.
    if (textChangeSeen_) {
        textChangeSeen_ = false;
        Rckgngig1->setEnabled(TintEdit1->Perform(EM_CANUNDO) != 0);
        WiederholenBefehl1->setEnabled(TintEdit1->Perform(SMM_CANREDO) != 0);
    }
    // Any text at all enables the three search commands, and an empty text disables them.
    const bool hasText = TintEdit1->Perform(WM_GETTEXTLENGTH) > 0;
    Suchen1->setEnabled(hasText);
    Weitersuchen1->setEnabled(hasText);
    Ersetzen1->setEnabled(hasText);
}

void TForm1::TintEdit1TextChange() {
    if (!TintEdit1) return;
    textChangeSeen_ = true;
    Rckgngig1->setEnabled(TintEdit1->Perform(EM_CANUNDO) != 0);
    WiederholenBefehl1->setEnabled(TintEdit1->Perform(SMM_CANREDO) != 0);
    ShowCounts();
}

void TForm1::ShowCounts() {
    // Lines, not rows: `Lines` counts rows, and a line of 2048 characters or more is held in
    // several of them (word wrap makes more), which is no count a reader of "Zeilen" expects.
    SetStatus(0, QStringLiteral("Zeilen: %1").arg(TintEdit1->Store().LogicalLineCount()));
    SetStatus(
        1, QStringLiteral("Zeichen: %1").arg(static_cast<qlonglong>(TintEdit1->Perform(WM_GETTEXTLENGTH))));
}

void TForm1::TintEdit1KeyPress(uint8_t& key) {
    // A key code of 27 closes the window through close, which runs closeEvent and so the save
    // question.
    if (key == 27) close();
}

}  // namespace tintora::app
