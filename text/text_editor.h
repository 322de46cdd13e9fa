// The editing operations that need both the text store and a view's selection: replacing the
// selection with undo recording, undo and redo, loading and saving, numbered bookmarks.
//
// How the control uses it. The control owns a TTextStore and a TTextEditor made on that store
// and on itself (as the TTextView); the editor installs the view in the store. Then:
//   SelText = / EM_REPLACESEL / SMM_REPLACESEL     -> ReplaceSelection(text)
//   SMM_LOADSTREAM over the selection               -> ReplaceSelectionFromStream(stream)
//   EM_UNDO, WM_UNDO / SMM_REDO                      -> Undo() / Redo()
//   EM_CANUNDO / SMM_CANREDO / EM_GETMODIFY          -> CanUndo() / CanRedo() / Modified()
//   EM_EMPTYUNDOBUFFER, Modified = false            -> ClearUndo()
//   LoadFromStream/LoadFromFile/WM_SETTEXT           -> LoadFromStream/LoadFromFile/SetText
//   SaveToStream/SaveToFile (SaveFormat)             -> SaveToStream/SaveToFile
//   caSETBOOKMARKn / caGOTOBOOKMARKn                 -> SetBookmark(n) / GotoBookmark(n)
// Commands that make several edits wrap them in OpenGroup(code)/CloseGroup(code) (codes 13
// and up) so that one undo step takes them all back. Edits the control makes directly on the
// store are recorded with BeginTransaction/EndTransaction or the two shorthand recorders.
// The RTF and HTML writers are plugged in with SetExporter().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/stream.h"
#include "text/text_store.h"

namespace tintora {

class TTextView;

// Writes [start, end) of the store to the stream as RTF or HTML.
using TTextExporter = std::function<void(TStream& stream, TSaveFormat format, int32_t start, int32_t end)>;

class TTextEditor {
public:
    TTextEditor(TTextStore& store, TTextView& view);
    ~TTextEditor();
    TTextEditor(const TTextEditor&) = delete;
    TTextEditor& operator=(const TTextEditor&) = delete;

    TTextStore& Store() { return *store_; }
    // Shows another store (sharing its text, log and bookmarks); the old one keeps its text.
    void SetStore(TTextStore& store);

    // --- selection
    // Sets the selection, clamped to 0..character count; anchor -1 selects all.
    void SetSelection(int32_t anchor, int32_t caret, bool repaint = true);
    std::string SelectedText(TLineBreak form = TLineBreak::Stored);
    // Replaces the selection by the text (normalised) and puts the caret after it; recorded
    // as a transaction of code 1 inside group 24.
    void ReplaceSelection(std::string_view text);
    // The same with the stream's content from its position to its end (code 4).
    void ReplaceSelectionFromStream(TStream& stream);

    // --- undo and redo
    bool CanUndo() const;
    bool CanRedo() const;
    bool Modified() const { return CanUndo(); }
    // Setting false clears the log; setting true does nothing.
    void SetModified(bool modified);
    void ClearUndo();
    void Undo();
    void Redo();
    bool Recording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }
    bool Replaying() const { return replaying_; }

    // Recording protocol. type is 1 (text) or 4 (stream). A second begin while one is pending,
    // or an end without a matching begin, clears the log, beeps and raises ETintEdit "Bad
    // transaction log entry".
    void BeginTransaction(int32_t type, std::string_view newText);
    void BeginTransaction(int32_t type, TStream& newContent);
    void EndTransaction(int32_t type);
    // Nested groups merge into the outermost; closing needs the code of the open group.
    void OpenGroup(int32_t code);
    void CloseGroup(int32_t code);
    // n blanks at offset p were removed.
    void RecordBlanksRemoved(int32_t p, int32_t n);
    // `chars` were inserted at offset p.
    void RecordInserted(int32_t p, std::string_view chars);

    // --- loading and saving
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    // WM_SETTEXT: null empties the text.
    void SetText(const char* text);
    // Raises EFileSaveError "Bad TStream instance" for a null stream and "Could not save text
    // to stream" when the stream keeps taking less than the text.
    void SaveToStream(TStream* stream, TSaveFormat format = sfTEXT);
    // Writes to a new file beside the target and renames it over the target only once the
    // whole text is on disk; a symbolic link is followed and the file's mode kept.
    void SaveToFile(const std::string& fileName, TSaveFormat format = sfTEXT);
    void SetExporter(TTextExporter exporter) { exporter_ = std::move(exporter); }

    // --- bookmarks
    // line -1: the caret's row and column; else 1-based row and column.
    void SetBookmark(int index, int32_t line = -1, int32_t column = 0);
    void GotoBookmark(int index);
    // A named bookmark at the offset (replacing one of the same name).
    void AddNamedBookmark(const std::string& name, int32_t offset);

private:
    struct TPending {
        bool active = false;
        int32_t type = 0;
        int32_t anchor = 0, caret = 0;
        std::unique_ptr<std::string> oldText;
        std::unique_ptr<std::string> newText;
        std::unique_ptr<TMemoryStream> newStream;
    };

    bool CanRecord() const;
    void BadTransaction();
    void PushTransaction(int32_t code, int32_t anchorBefore, int32_t caretBefore,
                         std::unique_ptr<std::string> oldText, TUndoRecord* content,
                         int32_t anchorAfter, int32_t caretAfter);
    void Selection(int32_t& anchor, int32_t& caret);
    // Replays: replace [start, end) by chars in store form, no recording.
    void ReplaceRange(int32_t start, int32_t end, const std::string* chars);
    void Replay(void (TTextEditor::*steps)());
    void UndoSteps();
    void RedoSteps();
    void WriteAll(TStream& stream, TSaveFormat format);

    TTextStore* store_;
    TTextView& view_;
    bool recording_ = true;
    bool replaying_ = false;
    TPending pending_;
    TTextExporter exporter_;
};

}  // namespace tintora
