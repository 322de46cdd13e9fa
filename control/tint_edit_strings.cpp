// TTintEditStrings: the control's `Lines`, carried out with the control's edit messages.
#include "control/tint_edit_strings.h"

#include <vector>

#include "control/edit_messages.h"
#include "control/tint_edit.h"

namespace tintora {

namespace {
// The buffer size written into EM_GETLINE's buffer header; longer lines come back cut at this many
// bytes.
constexpr size_t kLineBuffer = 4096;

// Every line break (CR LF, LF CR, lone CR or LF) as CR LF.
std::string ToCRLF(const std::string& text) {
    // Each of CR LF, LF CR, a lone CR and a lone LF becomes CR LF. For example, "a\n\rb\rc"
    // becomes "a\r\nb\r\nc".
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            char other = c == '\r' ? '\n' : '\r';
            // Only an opposite pair is one break; "\n\n" stays two breaks.
            if (i + 1 < text.size() && text[i + 1] == other) ++i;
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

int32_t TTintEditStrings::Count() {
    // Empty text is reported as zero lines without asking the control.
    if (edit_.CharCount() == 0) return 0;
    return static_cast<int32_t>(edit_.Perform(EM_GETLINECOUNT));
}

std::string TTintEditStrings::Get(int32_t index) {
    std::vector<char> buf(kLineBuffer + 1, 0);
    // The buffer's first two bytes carry its size low byte first, as EM_GETLINE expects. The extra
    // element leaves room after kLineBuffer bytes.
    buf[0] = static_cast<char>(kLineBuffer & 0xFF);
    buf[1] = static_cast<char>((kLineBuffer >> 8) & 0xFF);
    TLResult n =
        edit_.Perform(EM_GETLINE, static_cast<TWParam>(index), reinterpret_cast<TLParam>(buf.data()));
    // The result is the number of bytes the control copied.
    return std::string(buf.data(), static_cast<size_t>(n));
}

void TTintEditStrings::Put(int32_t index, const std::string& text) {
    edit_.Operate([&] {
        // The range check runs inside Operate, against the line count at that moment.
        if (index < 0 || index >= Count()) return;
        int32_t start = static_cast<int32_t>(edit_.Perform(EM_LINEINDEX, static_cast<TWParam>(index)));
        // EM_LINELENGTH takes a character offset, so the line's start is passed, not its index.
        int32_t length = static_cast<int32_t>(edit_.Perform(EM_LINELENGTH, static_cast<TWParam>(start)));
        edit_.Perform(EM_SETSEL, static_cast<TWParam>(start), start + length);
        edit_.Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>(text.c_str()));
    });
}

void TTintEditStrings::Insert(int32_t index, const std::string& text) {
    edit_.Operate([&] {
        if (index < 0) return;
        // Any index at or past the count appends after the text.
        bool atEnd = index >= Count();
        int32_t start = atEnd ? edit_.CharCount()
                              : static_cast<int32_t>(edit_.Perform(EM_LINEINDEX, static_cast<TWParam>(index)));
        std::string line = text + "\r\n";
        // A last line without its line break would otherwise swallow the new line.
        if (atEnd && start > 0 && !edit_.Store().Last()->EndsInCR()) line = "\r\n" + line;
        edit_.Perform(EM_SETSEL, static_cast<TWParam>(start), start);
        edit_.Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>(line.c_str()));
    });
}

void TTintEditStrings::Delete(int32_t index) {
    edit_.Operate([&] {
        int32_t count = Count();
        if (index < 0 || index >= count) return;
        int32_t start = static_cast<int32_t>(edit_.Perform(EM_LINEINDEX, static_cast<TWParam>(index)));
        // Deleting up to the next line's start removes the line break too. The last line is
        // removed up to the text's end.
        int32_t end = index + 1 < count
                          ? static_cast<int32_t>(edit_.Perform(EM_LINEINDEX, static_cast<TWParam>(index + 1)))
                          : edit_.CharCount();
        edit_.Perform(EM_SETSEL, static_cast<TWParam>(start), end);
        // Replacing the selection with an empty string deletes it.
        edit_.Perform(EM_REPLACESEL, 0, reinterpret_cast<TLParam>(""));
    });
}

void TTintEditStrings::Clear() { edit_.Clear(); }

std::string TTintEditStrings::Text() { return edit_.Text(); }

void TTintEditStrings::SetText(const std::string& text) {
    std::string crlf = ToCRLF(text);
    // The text is only reloaded when the normalised text differs from what is there.
    if (crlf == edit_.Text()) return;
    edit_.SetText(crlf);
}

void TTintEditStrings::Assign(const std::vector<std::string>& lines) {
    std::string all;
    // Every line, the last included, gets its own CR LF.
    for (const std::string& l : lines) all += l + "\r\n";
    SetText(all);
}

void TTintEditStrings::AddStrings(const std::vector<std::string>& lines) {
    edit_.Operate([&] {
        std::string all;
        for (const std::string& l : lines) all += l + "\r\n";
        TMemoryStream stream(all.data(), all.size());
        int32_t end = edit_.CharCount();
        // The caret is placed at the end before the stream is loaded.
        edit_.Perform(EM_SETSEL, static_cast<TWParam>(end), end);
        edit_.Perform(SMM_LOADSTREAM, 0, reinterpret_cast<TLParam>(static_cast<TStream*>(&stream)));
    });
}

void TTintEditStrings::BeginUpdate() {
    // Only the outermost BeginUpdate turns redrawing off.
    if (updateCount_++ == 0) edit_.Perform(WM_SETREDRAW, 0);
}

void TTintEditStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate does nothing; the last one turns redrawing back
    // on.
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) edit_.Perform(WM_SETREDRAW, 1);
}

void TTintEditStrings::LoadFromStream(TStream& stream) { edit_.LoadFromStream(stream); }
void TTintEditStrings::SaveToStream(TStream& stream) { edit_.SaveToStream(stream); }
void TTintEditStrings::LoadFromFile(const std::string& fileName) { edit_.LoadFromFile(fileName); }
void TTintEditStrings::SaveToFile(const std::string& fileName) { edit_.SaveToFile(fileName); }

}  // namespace tintora
