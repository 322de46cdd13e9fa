// The editor control: TCustomTintEdit with its state, properties, events and the message
// dispatcher every change goes through, and TTintEdit with the published parser slots.
//
// A host (the Qt widget, or a test's fake host) gives the control its window with
// AttachHost() and forwards its events through TControlEvents. Everything else -- the
// application, the string list `Lines`, the text model -- reaches the control through
// Perform() with the edit-control and SMM_ message numbers of control/edit_messages.h; the
// properties and methods below are thin wrappers around it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/rollback.h"
#include "base/stream.h"
#include "base/text_encoding.h"
#include "commands/keyboard_action_controller.h"
#include "control/caret_selection.h"
#include "control/display_columns.h"
#include "control/edit_messages.h"
#include "control/mouse_tracker.h"
#include "control/print_job.h"
#include "control/restyler.h"
#include "control/row_marks.h"
#include "control/row_renderer.h"
#include "control/scroller.h"
#include "control/view_metrics.h"
#include "parser/options.h"
#include "parser/parser_client.h"
#include "platform/control_events.h"
#include "platform/font.h"
#include "platform/graphics_types.h"
#include "platform/printer.h"
#include "platform/search_dialogs.h"
#include "text/text_store.h"
#include "text/text_view.h"

namespace tintora {

class TSM_Settings;
class TTintEditParser;
class TTintEditStrings;
class TTextEditor;
class TUndoStack;
class TClipboard;
struct TSearchState;
struct TWordTests;
struct TReplacement;
struct TWrapParams;
class TMacroKeywords;
class TTemplateList;

// Frees the open template list where its type is complete.
struct TTemplateListDeleter {
    void operator()(TTemplateList* list) const;
};

// Frees the control's search state where its type is complete.
struct TSearchStateDeleter {
    void operator()(TSearchState* state) const;
};

// What changed since OnChange last fired.
enum TChangeKind : uint32_t {
    ckSelection = 0x01,  // selection or caret
    ckText = 0x02,
    ckView = 0x04,    // size, enable, scroll, paint
    ckStyle = 0x08,   // colours, fonts or styles
    ckLayout = 0x40,  // options or wrap layout
};
using TChangeKinds = uint32_t;

enum class TScrollBars : uint8_t { None, Horizontal, Vertical, Both };
enum class TBorderStyle : uint8_t { None, Single };

// Formats copy puts on the clipboard (a set: combine the bits).
enum TSM_Clipformat : uint8_t { smTEXT = 1, smRTF = 2 };

constexpr int kParserSlots = 6;

// Source-type bits of a paste or drop (TSourceTypes), handed to OnDataDrop, which may change them.
enum TSourceType : uint16_t {
    stFiles = 0x0001,
    stUnicodeText = 0x0002,
    stText = 0x0004,
    stHTML = 0x0100,
    stFromClipboard = 0x0200,  // the data comes from the clipboard
    stPreserveHTML = 0x0400,   // a drop: leave HTML unfiltered (and insert file names as text)
    stFilesEvent = 0x0800,     // a drop: hand file lists to OnFilesDropped
    stRefuse = 0x1000,         // refuse the drop
    stHTMLFragment = 0x2000,   // take only the HTML fragment
    stHTMLFromTag = 0x4000,    // take the HTML from its first "<"
};
using TSourceTypes = uint16_t;

// The filter applied to pasted and dropped HTML, as the source-type bits ask.
std::string FilterHtml(const std::string& text, TSourceTypes sourceTypes);

class TCustomTintEdit : public TControlEvents, public TTextView, public TParserClient {
public:
    TCustomTintEdit();
    ~TCustomTintEdit() override;
    TCustomTintEdit(const TCustomTintEdit&) = delete;
    TCustomTintEdit& operator=(const TCustomTintEdit&) = delete;

    // ---- the message interface
    // Every state change goes through here; see control/edit_messages.h for the numbers.
    // A message the control does not know answers 0.
    TLResult Perform(uint32_t msg, TWParam wParam = 0, TLParam lParam = 0);

    // ---- text
    std::string Text();
    void SetText(const std::string& text);
    TTintEditStrings& Lines() { return *lines_; }
    // Empties the text and records a save point.
    void Clear();
    void SelectAll();
    // Deletes the selection.
    void ClearSelection();
    std::string SelText();
    void SetSelText(const std::string& text);
    int32_t SelStart();
    void SetSelStart(int32_t value);
    // |caret - anchor|, plus one per line end inside the selection with lsCRLF.
    int32_t SelLength();
    // Counts store characters (a line end counts one).
    void SetSelLength(int32_t value);
    int32_t Anchor() const { return sel_.Anchor(); }
    int32_t Caret() const { return sel_.Caret(); }
    int32_t CharCount() const;

    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream);
    TSaveFormat SaveFormat() const { return saveFormat_; }
    void SetSaveFormat(TSaveFormat format) { saveFormat_ = format; }
    TSelLineStyle SelLineStyle() const;
    void SetSelLineStyle(TSelLineStyle style);

    bool Modified();
    // false records a save point; true does nothing.
    void SetModified(bool value);
    bool CanUndo();
    bool CanRedo();
    void Undo();
    void Redo();

    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    uint8_t ClipCopyFormats() const { return clipCopyFormats_; }
    void SetClipCopyFormats(uint8_t formats) { clipCopyFormats_ = formats; }
    // Where the clipboard operations go; by default the host's clipboard.
    void SetClipboard(TClipboard* clipboard) { clipboard_ = clipboard; }
    // The RTF writer for copies with smRTF: the document for the offsets [start, end); the
    // control's own RTF writer until another is installed, plain text only when set empty.
    using TRangeWriter = std::function<std::string(int32_t start, int32_t end)>;
    void SetRtfWriter(TRangeWriter writer) { rtfWriter_ = std::move(writer); }
    // The HTML (sfHTML) or RTF (any other format) document of the offsets [start, end), the
    // styles of the range brought up to date first (tint_edit_export.cpp).
    void WriteDocument(TStream& stream, TSaveFormat format, int32_t start, int32_t end);

    // ---- search and replace (tint_edit_search.cpp)
    // The option bits are those of TSearchFlags (search/search_engine.h): 0x08 direct search,
    // 0x10 match case, 0x20 regular expression, 0x40 whole words, 0x80 backward.
    // Stores the text and bits and searches from the selection. Found: position is the match
    // start (a regular-expression match is also selected); otherwise position is unchanged.
    bool SetupSearch(const std::string& text, uint8_t flags, int32_t& position);
    // Searches again with the stored text and bits and selects the match with bit 0x08. False
    // without a stored text, and after the failure report when nothing is found.
    bool FindNext(int32_t& position);
    const std::string& SearchText() const;
    uint8_t SearchFlags() const;
    bool RegExprMode() const;
    // Start of the last match found through the search or the dialogs; -1 after a dialog opens.
    int32_t LastHit() const;
    // Opening a dialog goes through OnSearchDialog; without a handler nothing is shown.
    void OpenFindDialog(uint8_t flags, const std::string& findText = {});
    void OpenReplaceDialog(uint8_t flags, const std::string& findText = {});
    // What the dialogs call. dialogFlags: 0x10 match case, 0x40 whole words, 0x80 upward; the
    // control's regular-expression mode adds 0x20.
    // Find next: selects the match, or reports the failure. True when found.
    bool DialogFindNext(const std::string& findText, uint8_t dialogFlags);
    // Replace one at a time from the selection, asking before each match (OnReplaceQuery, or
    // a Yes/No/Cancel message box). findFirst runs a find-next before.
    void DialogReplace(const std::string& findText, const std::string& replaceText, uint8_t dialogFlags,
                       bool findFirst = false);
    // Replaces every match from the selection start to the end as one undo step; returns the
    // number of replacements.
    int32_t DialogReplaceAll(const std::string& findText, const std::string& replaceText,
                             uint8_t dialogFlags);

    // ---- view
    int32_t TopRow() const { return scroller_.TopRow(); }
    void SetTopRow(int32_t row) override;
    int32_t LeftColumn() const { return scroller_.LeftColumn(); }
    void SetLeftColumn(int32_t column);
    int32_t VisibleColumns() const { return metrics_.VisibleColumns(); }
    int32_t VisibleRows() const { return metrics_.VisibleRows(); }
    int32_t CellWidth() const { return metrics_.CellWidth(); }
    int32_t RowHeight() const { return metrics_.RowHeight(); }
    bool FixedPitch() const { return metrics_.FixedPitch(); }
    // Gutter width + margin with the gutter shown, else the margin alone.
    int32_t TextLeftEdge() const;
    bool InsertMode() const { return sel_.InsertMode(); }
    void SetInsertMode(bool on);
    // The caret right of its row's end (caret after end of line) and its display column there.
    bool CaretPastEnd() const { return sel_.PastEnd(); }
    int32_t CaretVirtualColumn() const { return sel_.VirtualColumn(); }
    // Scrolls as needed so that the caret is visible.
    void ScrollCaretIntoView();

    // ---- properties kept in the current settings block
    TSMOptions Options() const;
    void SetOptions(TSMOptions options);
    uint32_t OptionWord() const;
    bool HasOption(TSMOption option) const;
    bool WordWrap() override;
    void SetWordWrap(bool on);
    int32_t Gutter() const;
    // 0, or 34 up to 20 % of the client width; other values are ignored.
    void SetGutter(int32_t pixels);
    int32_t Margin() const;
    // Ignored when greater than the character cell width.
    void SetMargin(int32_t pixels);
    int32_t RightMargin() const;
    void SetRightMargin(int32_t column);
    int32_t WrapAtColumn() const;
    void SetWrapAtColumn(int32_t column);
    int32_t IndentStep() const;
    // 1..19; other values are ignored.
    void SetIndentStep(int32_t step);
    int32_t TabDefault() const;
    // Raises ETintEdit "=Illegal default tab stop value, must be > 0" for values below 1.
    void SetTabDefault(int32_t width);
    std::string TabColumns() const;
    // One-based columns separated by blanks or semicolons; raises ETintEdit on a bad text.
    void SetTabColumns(const std::string& text);
    TTabStops TabStops() const;
    TColor MarginColor() const;
    void SetMarginColor(TColor color);
    TColor GutterColor() const;
    void SetGutterColor(TColor color);
    TColor SelTextColor() const;
    void SetSelTextColor(TColor color);
    TColor SelTextBack() const;
    void SetSelTextBack(TColor color);
    TColor DefTextColor() const;
    void SetDefTextColor(TColor color);
    TColor DefBackColor() const;
    void SetDefBackColor(TColor color);
    uint8_t DefFontStyle() const;
    void SetDefFontStyle(uint8_t style);
    std::string WrapOverride() const;
    void SetWrapOverride(const std::string& chars);
    // The control's font: name, size and character set of the current settings block.
    TLogFont Font() const;
    void SetFont(const TLogFont& font);

    // ---- properties of the control itself
    // The cursor over a hotspot character.
    TCursorShape HyperCursor() const { return hyperCursor_; }
    void SetHyperCursor(TCursorShape shape) { hyperCursor_ = shape; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool on);
    bool ShowFocusLine() const { return showFocusLine_; }
    void SetShowFocusLine(bool on);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool on) { wantReturns_ = on; }
    bool WantTab() const { return wantTab_; }
    void SetWantTab(bool on) { wantTab_ = on; }
    bool MonoPrint() const { return monoPrint_; }
    void SetMonoPrint(bool on) { monoPrint_ = on; }
    TScrollBars ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollBars bars);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style) { borderStyle_ = style; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    // How the stored bytes are read as characters; it never changes the bytes themselves.
    TTextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TTextEncoding encoding);
    std::string Version() const;

    // ---- settings and parsers
    // The current settings block: the active parser's, or the control's own.
    TSM_Settings& Settings() const { return *settings_; }
    TSM_Settings& OwnSettings() const { return *ownSettings_; }
    // Slots count from 1 to 6; an empty slot holds nullptr.
    TTintEditParser* Parser(int slot) const;
    void SetParser(int slot, TTintEditParser* parser);
    int ActiveParser() const { return activeParser_; }
    // Raises ETintEdit "Parser index out of range" outside 1..6.
    void SetActiveParser(int slot);
    TTintEditParser* CurrentParser() const { return Parser(activeParser_); }

    // ---- state for the renderer and tests
    TTextStore& Store() const { return *store_; }
    TChangeKinds PendingChanges() const { return pending_; }
    bool UpdateLocked() const { return updateLock_; }
    bool RedrawEnabled() const { return redraw_; }
    // Asks for every visible row to be drawn on the next paint.
    void InvalidateAll();

    // ---- restyling (tint_edit_restyle.cpp)
    // Rescans from row (marked, so it is scanned even when clean), or the whole text, at once.
    void RestyleFrom(int32_t row);
    void RestyleAll();
    // Whether style bytes are still waiting for the idle-time restyle.
    bool RestylePending();
    // The host timer that carries the restyle on in idle time.
    static constexpr int32_t kRestyleTimer = 0x5254;

    // ---- events
    std::function<void(TCustomTintEdit& sender)> OnChange;
    std::function<void(TCustomTintEdit& sender, int32_t start, int32_t extent)> OnTextChange;
    // Before a typed character is handled; setting the key to 0 drops it.
    std::function<void(TCustomTintEdit& sender, uint8_t& key)> OnKeyPress;
    // Before a key is handled; setting the key to 0 drops it.
    std::function<void(TCustomTintEdit& sender, uint16_t& key, keys::TShiftState shift)> OnKeyDown;
    std::function<void(TCustomTintEdit& sender, int32_t lineNo)> OnGutterClick;
    // When set, they decide which characters start a word and which go on with one.
    std::function<bool(uint8_t c)> fn_CharStartsWord;
    std::function<bool(uint8_t c)> fn_CharIsInWord;
    // A search found nothing; without a handler the control shows a message box.
    using TSearchFailEvent = std::function<void(TCustomTintEdit& sender, const std::string& searchString)>;
    TSearchFailEvent OnSearchFail;
    // Shows the find or replace dialog (closing the other) with its initial find text and bits.
    std::function<void(TCustomTintEdit& sender, TSearchDialogKind kind, const std::string& findText,
                       uint8_t flags)>
        OnSearchDialog;
    // Asks whether to replace one match; without a handler the host's Yes/No/Cancel box asks.
    std::function<TReplaceAnswer(TCustomTintEdit& sender, const std::string& question)> OnReplaceQuery;
    // A triple click; when set, it replaces the row selection.
    std::function<void(TCustomTintEdit& sender, TPoint clickPos, int32_t charOffset)> OnTripleClick;
    // The mouse is over, or clicked, a character whose style is a hotspot: the run of characters
    // of that style around it (hyperData) and the style byte (hyperType).
    using THyperlinkEvent =
        std::function<void(TCustomTintEdit& sender, const std::string& hyperData, uint8_t hyperType)>;
    THyperlinkEvent OnHyperlinkHover;
    THyperlinkEvent OnHyperlinkClick;
    // Before a code template is inserted: the name as typed (empty from the list) and the text,
    // which the handler may change.
    std::function<void(TCustomTintEdit& sender, const std::string& name, std::string& text)> OnTemplateEvent;
    // Before an auto-replace word is replaced: where the typed word starts, whether to replace,
    // the replacement (both may be changed) and the word as typed.
    std::function<void(TCustomTintEdit& sender, int32_t wordStart, bool& doReplace, std::string& replacement,
                       const std::string& word)>
        OnAutoReplace;
    // A paste or drop is about to read its data; the handler may change the source types.
    std::function<void(TCustomTintEdit& sender, TSourceTypes& sourceTypes)> OnDataDrop;
    // Files dropped on the control (with smoProcessDroppedFiles): the list, one path an entry,
    // may be changed; with stPreserveHTML left set the names are then inserted as text.
    std::function<void(TCustomTintEdit& sender, std::vector<std::string>& fileList, TPoint atPoint)>
        OnFilesDropped;
    // A drag moves over the control: the drag's data, the mouse and the effect, which the handler
    // may change.
    std::function<void(TCustomTintEdit& sender, const TDropData& dataObject, TPoint atPoint, TDropEffect& effect)>
        OnOLEDragOver;
    // A token the restyle has scanned: its value and the characters [extentStart, extentEnd).
    std::function<void(TCustomTintEdit& sender, int tokenValue, int32_t extentStart, int32_t extentEnd)>
        OnTokenSeen;
    // Called for each row before it is drawn; setting data.handled draws nothing more on it.
    std::function<void(TCustomTintEdit& sender, TLineDrawData& data)> OnDrawLine;
    // Draws a line mark; without it the control draws its red zigzag.
    std::function<void(TCustomTintEdit& sender, const TRect& aRect, const TLineMarkSpan& aMark)> OnDrawMark;
    // The breakpoints, the code-break marker and the line marks painting shows.
    TRowMarks& RowMarks() { return rowMarks_; }
    // Another source for them (nullptr: the control's own).
    void SetMarkSource(TRowDecorations* source) { markSource_ = source ? source : &rowMarks_; }
    // Grey text on white while read-only (off by default).
    bool ReadOnlyColors() const { return readOnlyColors_; }
    void SetReadOnlyColors(bool on) { readOnlyColors_ = on; }

    // ---- keys and commands (tint_edit_input.cpp, tint_edit_commands.cpp)
    // Runs one of the 48 editor commands; extend: Shift was held (moving commands then extend
    // the selection). Codes the control does not know are ignored.
    void ExecuteCommand(int32_t command, bool extend);
    // A key sequence completed; the handler may change the command code before it runs.
    TKeyboardActionEvent OnCommandRecognised;
    // ---- printing (tint_edit_print.cpp)
    // The printer Print and PrintSelection use; not owned, nullptr: the host's printer.
    void SetPrinter(TPrinter* printer) { printer_ = printer; }
    TPrinter* Printer() const { return printer_; }
    // False when nothing was printed (no printer, the printer failed, the page holds no row);
    // the host was told and PrintSetup().lastError says why. caPRINTSEL runs PrintSelection.
    bool Print();
    bool PrintSelection();
    // The print rectangle, the use-printer-page flag and the header's date text.
    TPrintSetup& PrintSetup() { return printSetup_; }
    TRect PrintRect() const { return printSetup_.rect; }
    void SetPrintRect(const TRect& rect) { printSetup_.rect = rect; }
    bool UsePrinterPage() const { return printSetup_.usePrinterPage; }
    void SetUsePrinterPage(bool on) { printSetup_.usePrinterPage = on; }
    bool Printing() const { return printing_; }
    // Replaces the built-in header and footer: called at the top of every page with the page's
    // canvas and the print rectangle, which it may shrink to bound the text area.
    using THeaderFooterEvent = std::function<void(TCustomTintEdit& sender, TSurface& renderCanvas,
                                                  TRect& renderRect, bool& transparentText)>;
    THeaderFooterEvent OnPrintHeaderFooter;
    // The keys whose Shift extends the selection instead of being part of the lookup.
    const TShiftExtendKeys& ShiftExtendKeys() const { return shiftExtend_; }
    // ---- typing aids (tint_edit_templates.cpp), offered every key before the key map
    // The template hot key: expands the template named before the caret, or opens the list of
    // templates. True when the key was consumed.
    bool TryCodeTemplate(uint16_t key, keys::TShiftState shift);
    // An act key right after an auto-replace word replaces the word. True when the key was
    // consumed (the default store lets the key go on to take its normal effect).
    bool TryAutoReplace(uint16_t key, keys::TShiftState shift);
    // The template list opened by the hot key, or nullptr.
    TTemplateList* OpenTemplateList() const { return templateList_.get(); }

    // ---- TControlEvents (the host forwards its window's events)
    void AttachHost(THostWindow* host) override;
    THostWindow* Host() const { return host_; }
    void Paint(TSurface& surface, const TRect& rect) override;
    void Resize(int32_t width, int32_t height) override;
    bool KeyDown(uint16_t key, keys::TShiftState shift) override;
    void KeyPress(uint8_t ch) override;
    // In UTF-8 mode a character outside ASCII is typed as its UTF-8 bytes.
    void CharInput(char32_t ch, uint8_t ansi) override;
    void KeyUp(uint16_t key, keys::TShiftState shift) override;
    uint32_t DlgCode() override;
    void MouseDown(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(keys::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) override;
    void DoubleClick(keys::TMouseButton button, keys::TShiftState shift, int32_t x, int32_t y) override;
    bool MouseWheel(int32_t delta, keys::TShiftState shift, int32_t x, int32_t y) override;
    void MouseLeave() override;
    void FocusIn() override;
    void FocusOut() override;
    void Scroll(TScrollBarKind bar, TScrollCode code, int32_t pos) override;
    void Timer(int32_t id) override;
    TDropEffect DragEnter(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) override;
    TDropEffect DragOver(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) override;
    void DragLeave() override;
    TDropEffect Drop(const TDropData& data, keys::TShiftState shift, int32_t x, int32_t y) override;
    void Recover() noexcept override;

    // ---- TTextView (the text model's questions and notifications)
    void GetSelection(int32_t& anchor, int32_t& caret) override;
    void SetSelection(int32_t anchor, int32_t caret, bool repaint) override;
    void TextChanged(int32_t start, int32_t extent) override;
    void TextLoaded() override;
    int32_t FirstVisibleRow() override { return scroller_.TopRow(); }
    int32_t VisibleRowCount() override { return metrics_.VisibleRows(); }
    int32_t NextTabStop(int32_t column) override;
    void Beep() override;
    void ReplayStep() override;
    void ReplayFinished() override;

    // ---- TParserClient
    void RefreshParser() override;
    void ApplySettings() override;
    void ParserDestroyed(TTintEditParser* parser) override;

    // ---- geometry helpers shared by painting, caret and mouse
    // Pixel position of an offset: the row's top (negative when the row is off screen) and x.
    TPoint PosFromChar(int32_t offset);
    // The offset under a client point (clamped to the text).
    int32_t CharFromPos(int32_t x, int32_t y);
    // The row index under a client y (may be past the last row).
    int32_t RowFromY(int32_t y) const;

protected:
    // The change notification: fires OnChange once for the collected changes, unless the update
    // lock, a load or a redraw switch holds it back.
    virtual void Change();
    void AddChange(TChangeKinds kinds) { pending_ |= kinds; }

private:
    friend class TTintEditStrings;

    // Runs one operation: the change notification waits until the outermost one ends, so that
    // an operation made of several messages reports its changes once. The notification is sent
    // on the normal way out only, never from a destructor, so a handler that throws reaches
    // the caller instead of ending the process.
    template <class F>
    decltype(auto) Operate(F&& work) {
        ++depth_;
        TRollback leave([this] { --depth_; });
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            leave.RestoreNow();
            if (depth_ == 0) Change();
        } else {
            decltype(auto) result = work();
            leave.RestoreNow();
            if (depth_ == 0) Change();
            return result;
        }
    }

    TLResult Dispatch(uint32_t msg, TWParam wParam, TLParam lParam);

    // ---- message handlers (tint_edit_messages.cpp)
    TLResult DoSetText(const char* text);
    TLResult DoGetText(TWParam count, char* buffer);
    TLResult DoGetTextLength();
    TLResult DoSetSel(int32_t anchor, int32_t caret, bool repaint);
    TLResult DoSelection(TWParam wParam, TSelectionPair* pair);
    TLResult DoOptions(TWParam wParam, uint32_t word);
    TLResult DoReplaceSel(const char* text, bool repaint);
    TLResult DoUpdateLock(TWParam wParam, TLParam lParam);
    TLResult DoLoadStream(TStream* stream);
    TLResult DoSaveStream(TWParam form, TStream* stream);
    TLResult DoModified(TWParam wParam, TLParam lParam);
    TLResult DoGetLine(int32_t row, char* buffer);
    TLResult DoLineIndex(int32_t row);
    TLResult DoLineLength(int32_t offset);
    TLResult DoLineFromChar(int32_t offset);
    TLResult DoGetTextBuf(TWParam capacity, char* buffer);
    TLResult DoUndoStack(TWParam wParam, TLParam lParam);
    TLResult DoTextStore(TWParam wParam, TLParam lParam);
    TLResult DoSetRedraw(bool on);
    TLResult DoGetSel(TWParam anchorOut, TLParam caretOut);
    TLResult DoSetSelMessage(int32_t anchor, int32_t caret);
    TLResult DoLineScroll(int32_t columns, int32_t rows);
    TLResult DoCharFromPos(TLParam packedPoint);
    TLResult DoUndo(bool redo);
    // The message groups of the dispatcher; nullopt for a message of another group.
    std::optional<TLResult> DispatchText(uint32_t msg, TWParam wParam, TLParam lParam);
    std::optional<TLResult> DispatchView(uint32_t msg, TWParam wParam, TLParam lParam);
    std::optional<TLResult> DispatchOwn(uint32_t msg, TWParam wParam, TLParam lParam);

    // ---- text helpers (tint_edit.cpp)
    // Row index of an offset and the offset's display column in it.
    int32_t RowOfOffset(int32_t offset);
    int32_t ColumnOfOffset(int32_t offset);
    // Offset of (row, display column), the column clamped to the row.
    int32_t OffsetOfColumn(int32_t row, int32_t column);
    void MarkRowsForRepaint(int32_t from, int32_t to);
    void MarkSelectionRows(int32_t a, int32_t b);
    void Invalidate();
    void SelectSettings(TSM_Settings* block);
    void ApplySettingsBlock(bool restyle);
    void LoadText(TStream& stream);
    // With `rewrap` false the rows are taken as they stand (each edit re-wrapped its lines).
    void Relayout(bool rewrap = true);

    // ---- word wrap (tint_edit_wrap.cpp)
    TWrapParams WrapParams();
    // Re-wraps the lines holding rows first..last (negative: the whole text).
    void Rewrap(int32_t firstRow, int32_t lastRow);
    void RewrapTouched(int32_t start, int32_t extent);
    // Lays the text out again when word wrap or the wrap width changed since the last time.
    void UpdateWrapLayout();

    // ---- view metrics (tint_edit_geometry.cpp)
    void EnsureMetrics();
    void MeasureOn(TSurface& surface);

    // ---- printing (tint_edit_print.cpp)
    bool PrintRows(int32_t firstRow, int32_t firstLine, int32_t maxLines);
    bool PrintFailed(const std::string& message);

    // ---- painting through the row renderer (tint_edit_paint.cpp)
    void RenderRows(TSurface& surface, const TRect& area);
    TRenderView RenderViewNow() const;
    void PaintFocusLine(TSurface& surface);
    void PlaceCaret();
    int32_t CaretWidth();
    TColor Resolve(TColor c) const;

    // ---- restyling through the restyler (tint_edit_restyle.cpp)
    TRestyler& Restyler();
    // Hands the restyler the parser that colours the text now: none without highlighting.
    void SyncRestyleParser();
    // Drops every row's style bytes; the next run restyles from the top.
    void RestyleReset();
    // In the change notification: the rows on screen at once, the rest in idle slices.
    void RestyleForChange();
    // Before painting: the rows about to be drawn.
    void RestyleForPaint();
    void RestyleIdle();
    void RowsRestyled(const TRestyledRows& rows);
    void StopRestyleTimer();

    // ---- scrolling through the scroller (tint_edit_scroll.cpp)
    TScrollExtent ScrollExtent() const;
    void UpdateScrollBars();
    void ScrollTo(int32_t column, int32_t row);
    // After the scroller moved the view: the row cache, the repaint and the notification.
    void ViewMoved(bool notify);
    int32_t WidestColumns() const;
    void DoScroll(TScrollBarKind bar, int32_t code, int32_t pos);

    // ---- caret and selection (tint_edit_selection.cpp)
    void PlaceCaretAt(int32_t offset, bool extend);
    void SelectRange(int32_t anchor, int32_t caret);
    void SelectRow(int32_t row);
    bool CharStartsWord(uint8_t c) const;
    bool CharIsInWord(uint8_t c) const;
    // The word tests at an offset: in UTF-8 mode a multi-byte character is a word character.
    bool WordStartsAtOffset(int32_t offset);
    bool InWordAtOffset(int32_t offset);
    // The start of the character holding the offset: a caret never stands inside a sequence.
    int32_t CharStartOffset(int32_t offset);
    // Double-click word selection around the caret, within its row.
    void SelectWordAtCaret();

    // ---- key path and commands (tint_edit_input.cpp, tint_edit_commands.cpp)
    void RunCommand(int32_t command, bool extend);
    bool RunMoveCommand(int32_t command, bool extend);
    bool RunEditCommand(int32_t command);
    // One step over a character from an offset, across row ends (the caret's steps).
    int32_t NextCharOffset(int32_t offset);
    int32_t PrevCharOffset(int32_t offset);
    uint8_t CharAtOffset(int32_t offset);
    int32_t WordLeftOf(int32_t offset);
    int32_t WordRightOf(int32_t offset);
    // The offset where the text of the caret's row ends (before its CR).
    int32_t RowTextEnd(int32_t row);
    int32_t RowStartOffset(int32_t row);
    bool PastEndAllowed() const;
    void MoveCaret(int32_t offset, bool extend);
    void MoveHorizontal(bool right, bool extend);
    void MoveVertical(int32_t rows, bool extend);
    void MoveLineEnd(bool extend);
    void ScrollLine(bool down);
    void DeleteRange(int32_t start, int32_t end, int32_t group);
    void DeleteCurrentLine();
    void ToggleInsertMode();

    // ---- typed characters, tab to column, block indent (tint_edit_typing.cpp)
    void TypeCharacter(uint8_t ch);
    // A sequence, when given, is typed in place of ch (its first byte).
    void InsertTyped(uint8_t ch, std::string_view sequence = {});
    // -1: no auto indent for a line break at the caret; else the indent in display columns.
    int32_t AutoIndentAt(int32_t caret);
    int32_t LeadingColumns(int32_t row);
    void TabToColumn(bool align);
    // The blank fill rule from display column a to b.
    std::string BlankFill(int32_t from, int32_t to);
    // With the caret past its row's end and nothing selected: the blanks up to the caret.
    void FillPastEnd();
    TLResult DoBlockIndent(int32_t step, bool unindent, bool tabs);

    // ---- mouse through the mouse tracker (tint_edit_mouse.cpp)
    bool MouseUsable();
    bool GutterClick(int32_t x, int32_t row);
    bool TextPress(keys::TShiftState shift, int32_t x, int32_t y);
    void DragMarginLine(int32_t x);
    void DragSelection(int32_t x, int32_t y);
    void UpdateHoverCursor(int32_t x, int32_t y);
    // Whether x is on the right-margin or wrap-column line past the end of the row's text.
    bool OverMarginLine(int32_t x, int32_t y);
    // The style byte of the character at offset; -1 for a line end or an unstyled row.
    int StyleByteAt(int32_t offset);
    // Whether the character at offset has a hotspot style; link receives the run of characters
    // of that style around it, style its byte.
    bool HotspotAt(int32_t offset, std::string& link, uint8_t& style);
    // Places the caret for a click (no Shift) at x and reports a click on a hotspot.
    void ClickAt(int32_t offset, int32_t x);
    // With the caret allowed past a row's end: a click right of the text leaves it there.
    void NoteClickColumn(int32_t x);

    // ---- typing aids (tint_edit_templates.cpp)
    friend class TTemplateList;
    // The store's key hook: true when an entry matched; handled says whether the key is used up.
    bool ExpandMacro(TMacroKeywords& store, uint16_t key, keys::TShiftState shift, bool& handled);
    void OpenTemplateListAt(TMacroKeywords& store, const std::string& prefix);
    // Replaces the typed word (or the selection) by text, as one undo group.
    void InsertMacroText(TMacroKeywords& source, const std::string& word, std::string text);
    uint8_t CharAt(int32_t offset);

    // ---- clipboard (tint_edit_clipboard.cpp)
    TLResult DoCopy();
    TLResult DoCut();
    TLResult DoPaste();
    TClipboard* ActiveClipboard() const;
    // The clipboard text a paste takes, in the document's encoding.
    std::optional<std::string> PasteData(TClipboard& clip, TSourceTypes types) const;

    // ---- drag and drop (tint_edit_dragdrop.cpp)
    TSourceTypes DropSourceTypes(const TDropData& data) const;
    TDropEffect DropEffectFor(TSourceTypes available, keys::TShiftState shift, int32_t offset) const;
    // The offset a drop at (x, y) goes to; scrolls one step first when the mouse is near an edge.
    int32_t DropOffsetAt(int32_t x, int32_t y, bool autoScroll);
    // Reads the one format a drop takes; false when the drop takes nothing.
    bool ReadDrop(const TDropData& data, TSourceTypes available, TSourceTypes& types, std::string& text);
    TDropEffect DropText(std::string text, TDropEffect effect, TSourceTypes types, int32_t offset, TPoint at);
    void InsertDropped(const std::string& text, int32_t offset, bool ownMove);
    // Drags the selection out of the control (smoOLEDragSource) and settles what the drop did.
    void DragSelectionOut();
    // The undo group of a drop inside the control stays open until the drag ends.
    bool dropGroupOpen_ = false;
    bool droppedInside_ = false;

    // ---- search (tint_edit_search.cpp)
    TLResult DoFind(uint8_t flags, const char* text);
    TSearchState& SearchState();
    struct TCoreResult;
    // stepBack: search upward from one character before the selection start.
    TCoreResult RunSearchCore(uint8_t flags, const std::string& text, int32_t selStart, int32_t selEnd,
                              bool stepBack = false);
    TWordTests WordTests() const;
    bool FindNextNow(int32_t& position);
    bool DialogFindNextNow(const std::string& findText, uint8_t dialogFlags);
    struct TReplaceRun;
    // One match of a replace run: find, ask, replace. False when the run ends.
    bool ReplaceStep(TReplaceRun& run);
    int32_t DialogReplaceAllNow(const std::string& findText, const std::string& replaceText,
                                uint8_t dialogFlags);
    // The edits of a replace-all as one undo step, shown once at the end.
    void ApplyReplacements(const std::vector<TReplacement>& edits);
    void OpenSearchDialog(TSearchDialogKind kind, uint8_t flags, const std::string& findText);
    void ReportSearchFailure(const std::string& text);
    void ShowRegexError(const std::string& pattern, bool compileError, const std::string& message,
                        int errorPosition);
    TReplaceAnswer AskReplace(const std::string& question);

    THostWindow* host_ = nullptr;
    TClipboard* clipboard_ = nullptr;
    TRangeWriter rtfWriter_;
    // Plugs the HTML and RTF writers into saving and copying (tint_edit_export.cpp).
    void InstallWriters();

    // Keeps the shown store alive: a store shared from another control outlives its owner.
    std::shared_ptr<TTextStore> storeRef_;
    TTextStore* store_ = nullptr;
    std::unique_ptr<TTextEditor> editor_;
    std::unique_ptr<TSM_Settings> ownSettings_;
    TSM_Settings* settings_ = nullptr;
    std::unique_ptr<TTintEditStrings> lines_;
    std::array<TTintEditParser*, kParserSlots> parsers_{};
    int activeParser_ = 1;
    uint32_t lastOptionWord_ = 0;
    int32_t lastWrapColumn_ = 0;
    bool wrapLaidOut_ = false;  // the whole text was last wrapped with word wrap on
    int32_t wrapWidth_ = -1;    // the wrap width in pixels it was wrapped with

    // The parts, one job each.
    TViewMetrics metrics_;
    TRowRenderer renderer_;
    TCaretSelection sel_;
    TShiftExtendKeys shiftExtend_ = InitialShiftExtendKeys();
    bool keyConsumed_ = false;
    bool extendKey_ = false;
    TMouseTracker mouse_;
    TScroller scroller_;

    int depth_ = 0;
    bool redraw_ = true;
    bool updateLock_ = false;
    bool loading_ = false;
    bool destroying_ = false;
    bool fullRepaint_ = true;
    int32_t rowCountSeen_ = 0;
    bool focused_ = false;
    TChangeKinds pending_ = 0;

    bool hideSelection_ = true;
    bool showFocusLine_ = false;
    bool readOnly_ = false;
    bool wantReturns_ = true;
    bool wantTab_ = true;
    bool monoPrint_ = true;
    TTextEncoding encoding_ = TTextEncoding::Windows1252;
    TPrinter* printer_ = nullptr;
    TPrintSetup printSetup_;
    bool printing_ = false;
    TScrollBars scrollBars_ = TScrollBars::Both;
    TBorderStyle borderStyle_ = TBorderStyle::Single;
    uint8_t clipCopyFormats_ = smTEXT | smRTF;
    TSaveFormat saveFormat_ = sfTEXT;
    std::string title_;
    TCursorShape hyperCursor_ = TCursorShape::Hand;
    std::unique_ptr<TTemplateList, TTemplateListDeleter> templateList_;

    // The restyler reads the store, so it goes before the store does.
    struct TTokenRelay final : TRestyleListener {
        TCustomTintEdit* edit;
        explicit TTokenRelay(TCustomTintEdit* e) : edit(e) {}
        void TokenSeen(int tokenValue, int32_t extentStart, int32_t extentEnd) override;
    };
    TTokenRelay tokenRelay_{this};
    // The control's answers to the renderer: the mark source's lists and its own events.
    struct TDecorationRelay final : TRowDecorations {
        TCustomTintEdit* edit;
        explicit TDecorationRelay(TCustomTintEdit* e) : edit(e) {}
        bool BreakpointAt(int32_t rowStart, TBreakpointLook& look) override;
        void MarksIn(int32_t start, int32_t end, std::vector<TLineMarkSpan>& marks) override;
        bool DrawMark(TSurface& surface, const TRect& rect, const TLineMarkSpan& mark) override;
        bool DrawLine(TLineDrawData& data) override;
    };
    TDecorationRelay decorationRelay_{this};
    TRowMarks rowMarks_;
    TRowDecorations* markSource_ = &rowMarks_;
    bool readOnlyColors_ = false;
    std::unique_ptr<TRestyleParser> scanner_;
    TTintEditParser* scannedParser_ = nullptr;
    std::unique_ptr<TRestyler> restyler_;
    TTextStore* restylerStore_ = nullptr;
    bool restyleTimer_ = false;

    // Last: its text cursor reads the store, so it goes before the store does.
    std::unique_ptr<TSearchState, TSearchStateDeleter> search_;
};

// The variant the main window places on its form: the six parser slots published.
class TTintEdit : public TCustomTintEdit {
public:
    TTintEditParser* Parser1() const { return Parser(1); }
    TTintEditParser* Parser2() const { return Parser(2); }
    TTintEditParser* Parser3() const { return Parser(3); }
    TTintEditParser* Parser4() const { return Parser(4); }
    TTintEditParser* Parser5() const { return Parser(5); }
    TTintEditParser* Parser6() const { return Parser(6); }
    void SetParser1(TTintEditParser* p) { SetParser(1, p); }
    void SetParser2(TTintEditParser* p) { SetParser(2, p); }
    void SetParser3(TTintEditParser* p) { SetParser(3, p); }
    void SetParser4(TTintEditParser* p) { SetParser(4, p); }
    void SetParser5(TTintEditParser* p) { SetParser(5, p); }
    void SetParser6(TTintEditParser* p) { SetParser(6, p); }
};

}  // namespace tintora
