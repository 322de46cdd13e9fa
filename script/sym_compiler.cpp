// The syntax-script reader: blanks, comments, strings, numbers, keywords and the preprocessor.
#include "script/sym_compiler.h"

#include <cstring>

#include "base/format.h"
#include "base/messages.h"
#include "script/script_error.h"

namespace tintora {

namespace {

// After NormaliseText, CR is the only line end that the rest of the reader sees; LF survives only
// in the kept lineEnds.
constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;

// Byte 160 separates tokens just as space and tab do.
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == 160; }
// Letters are ASCII only. Bytes above 127 are neither letters nor word characters, so they reach
// ReadToken as unknown characters.
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(unsigned char c) { return IsLetter(c) || c == '_'; }
bool IsWordChar(unsigned char c) { return IsWordStart(c) || IsDigit(c); }
// Only A-Z are folded ('A' 65 becomes 'a' 97), so keyword and macro matching ignores ASCII case
// only.
unsigned char Lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

std::string LowerText(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    return out;
}

// Line ends become a single CR, whatever the file used: CR LF, LF CR and a lone LF. Scripts
// written on this platform end their lines with LF alone, and every line-based rule (directives,
// line comments, string joins, line numbers) must still see them. A zero byte ends the text.
// A line end inside a string still belongs to the string as the file wrote it, so the bytes each
// CR replaced are kept in `lineEnds`, one entry per CR of the result, in order.
std::string NormaliseText(const std::string& in, std::vector<std::string>& lineEnds) {
    std::string out;
    out.reserve(in.size());
    lineEnds.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // Everything from the first zero byte on is dropped, including the rest of that line.
        if (c == 0) break;
        if (c == kCR || c == kLF) {
            out.push_back(static_cast<char>(kCR));
            std::string written(1, static_cast<char>(c));
            if (i + 1 < in.size()) {
                unsigned char d = static_cast<unsigned char>(in[i + 1]);
                // Two bytes merge only when the second is the other line-end byte. Thus "a\r\n\nb"
                // gives a, CR, CR, b with lineEnds {"\r\n", "\n"}, while CR CR and LF LF stay two
                // line ends.
                if ((d == kCR || d == kLF) && d != c) {
                    written.push_back(static_cast<char>(d));
                    ++i;
                }
            }
            lineEnds.push_back(std::move(written));
            continue;
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Returns -1 for a non-hex byte, which is how the \x loop in DecodeEscapes knows to stop.
int HexValue(unsigned char c) {
    if (IsDigit(c)) return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

TSYM_Compiler::TSYM_Compiler(const std::string& script, const std::string& includeFolder,
                             const TScriptFiles& files)
    : includeFolder_(includeFolder), files_(files) {
    // Names are stored folded to lower case, so Skip and IsMacro find them in any case. A later
    // #define replaces a predefined entry of the same folded name.
    for (const auto& [name, text] : PredefinedMacros()) macros_[LowerText(name)] = text;
    PushFile("-file-: ", script);
    includeDepth_ = 0;  // the script itself is no include
    // Leading blanks, comments and directives are already processed here, so an error in them,
    // such as a missing first #include, is thrown from the constructor.
    Skip();
}

// ---------------------------------------------------------------------------------------------
// Sources

bool TSYM_Compiler::TopEnded() const {
    // Only the innermost source is looked at. An ended macro or include counts as ended until Skip
    // pops it.
    const Source& s = sources_.back();
    return s.pos >= s.text.size();
}

// Returns 0 past the end of the innermost source and never looks into the source below it, so
// lookahead stops at the end of a macro or include.
unsigned char TSYM_Compiler::Peek(size_t ahead) const {
    const Source& s = sources_.back();
    size_t at = s.pos + ahead;
    return at < s.text.size() ? static_cast<unsigned char>(s.text[at]) : 0;
}

TSYM_Compiler::Source& TSYM_Compiler::FileSource() {
    for (size_t i = sources_.size(); i-- > 0;)
        if (sources_[i].isFile) return sources_[i];
    return sources_.front();
}

const TSYM_Compiler::Source& TSYM_Compiler::FileSource() const {
    for (size_t i = sources_.size(); i-- > 0;)
        if (sources_[i].isFile) return sources_[i];
    return sources_.front();
}

// Moves one character on. Positions are counted in files only: while a macro's text is read
// the position stays at the macro's name, which is where the user has to look.
void TSYM_Compiler::Advance() {
    Source& s = sources_.back();
    if (s.pos >= s.text.size()) return;
    unsigned char c = static_cast<unsigned char>(s.text[s.pos++]);
    if (!s.isFile) return;
    // lineIndex counts the CRs passed, so at each CR it indexes the lineEnds entry of that CR,
    // which ReadString relies on.
    if (c == kCR) {
        ++s.line;
        s.column = 0;
        ++s.lineIndex;
    } else {
        ++s.column;
    }
}

// Finds the innermost file. If a macro source lies directly above it, the macro's stored position
// is reported instead, which is where its name started, not the file's position past the name.
void TSYM_Compiler::Where(int& line, int& column) const {
    size_t file = sources_.size();
    while (file-- > 0 && !sources_[file].isFile) {
    }
    const Source& at = file + 1 < sources_.size() ? sources_[file + 1] : sources_[file];
    line = at.line;
    column = at.column;
}

// Unlike Where, Line and Column give the innermost file's current position even while macro text
// is being read.
int TSYM_Compiler::Line() const { return FileSource().line; }
int TSYM_Compiler::Column() const { return FileSource().column; }

void TSYM_Compiler::PushFile(const std::string& name, std::string text) {
    // Macros and files count together against one depth limit. ErrorHere throws, so nothing is
    // pushed.
    if (static_cast<int>(sources_.size()) >= kMaxSourceDepth) ErrorHere("Macro or #include nesting too deep");
    Source s;
    s.name = name;
    s.text = NormaliseText(text, s.lineEnds);
    s.isFile = true;
    sources_.push_back(std::move(s));
    // includeDepth_ counts open file sources only. Skip lowers it when a file source is popped.
    ++includeDepth_;
}

void TSYM_Compiler::PushMacro(const std::string& name, const std::string& text, int line, int column) {
    if (static_cast<int>(sources_.size()) >= kMaxSourceDepth) ErrorHere("Macro or #include nesting too deep");
    // expanded_ is a running total over the whole compile and never shrinks when a macro ends. The
    // +1 makes even empty macros count, so a macro with text "16" adds 3.
    expanded_ += text.size() + 1;
    if (expanded_ > kMaxExpansion) ErrorHere("Macro expansion too large");
    Source s;
    s.name = name;
    s.text = text;
    s.line = line;
    s.column = column;
    sources_.push_back(std::move(s));
    // Skip lowers this count when the source is popped, erases the name at zero, and refuses to
    // expand any name that still has an entry.
    ++expanding_[name];
}

bool TSYM_Compiler::IsMacro(const std::string& name) const { return macros_.count(LowerText(name)) != 0; }

// ---------------------------------------------------------------------------------------------
// Errors

void TSYM_Compiler::Raise(const std::string& text, int line, int column) const {
    throw ESYM_COMP_ERROR(Format(LoadStr(kMsgErrorNear), line + 1, column + 1, text.c_str()), text, line + 1,
                          column + 1);
}

// Error reports at the start of the current token, as recorded by ReadToken. ErrorHere reports
// where reading stands now.
void TSYM_Compiler::Error(const std::string& text) const { Raise(text, tokenLine_, tokenColumn_); }

void TSYM_Compiler::ErrorHere(const std::string& text) const {
    int line = 0, column = 0;
    Where(line, column);
    Raise(text, line, column);
}

// ---------------------------------------------------------------------------------------------
// Skipping: blanks, comments, directives and macro expansion

void TSYM_Compiler::Skip() {
    for (;;) {
        if (TopEnded()) {
            // The bottom source is never popped. Once it ends, Skip returns and ReadToken sees the
            // end of input.
            if (sources_.size() == 1) return;
            if (sources_.back().isFile)
                --includeDepth_;
            else if (--expanding_[sources_.back().name] == 0)
                expanding_.erase(sources_.back().name);
            sources_.pop_back();
            continue;
        }
        unsigned char c = Peek();
        // A CR is plain whitespace between tokens; only comments, directives and strings give it
        // meaning.
        if (IsBlank(c) || c == kCR) {
            Advance();
            continue;
        }
        if (c == '/' && Peek(1) == '*') {
            int line = 0, column = 0;
            Where(line, column);
            Advance();
            Advance();
            for (;;) {
                if (TopEnded()) Raise("Unterminated comment", line, column);
                if (Peek() == '*' && Peek(1) == '/') {
                    Advance();
                    Advance();
                    break;
                }
                Advance();
            }
            continue;
        }
        // The loop stops before the CR, which the next pass then skips as whitespace.
        if (c == '/' && Peek(1) == '/') {
            while (!TopEnded() && Peek() != kCR) Advance();
            continue;
        }
        if (c == '#') {
            if (TryDirective()) continue;
            // A '#' that starts no directive stays in place, and ReadToken reads it as an unknown
            // character.
            return;
        }
        // Macros are looked up before keywords, so a #define named like a keyword replaces that
        // keyword. While skipping, no expansion happens and ReadToken drops the words.
        if (IsWordStart(c) && !skipping_) {
            size_t n = 0;
            while (IsWordChar(Peek(n))) ++n;
            const Source& top = sources_.back();
            std::string name = LowerText(top.text.substr(top.pos, n));
            auto it = macros_.find(name);
            if (it == macros_.end()) return;
            // The position is taken before the name is consumed, so the pushed macro carries the
            // position of its name.
            int line = Line(), column = Column();
            // For example, with #define a b and #define b a, reading a pushes "b". b's text then
            // contains a, whose entry is still open because its ended source is not yet popped, so
            // a recursion error is raised.
            if (expanding_.count(name)) ErrorHere(Format(LoadStr(kMsgRecursiveMacro), name.c_str()));
            for (size_t i = 0; i < n; ++i) Advance();
            PushMacro(name, it->second, line, column);
            continue;
        }
        return;
    }
}

// A '#' followed by one of the directive words: runs it and returns true. Otherwise the '#'
// is an ordinary character and nothing is consumed.
bool TSYM_Compiler::TryDirective() {
    // n starts at 1 to step over '#'. Only letters form the word and the comparison is
    // case-sensitive, so "#Define" is no directive.
    size_t n = 1;
    while (IsLetter(Peek(n))) ++n;
    const Source& top = sources_.back();
    std::string word = top.text.substr(top.pos + 1, n - 1);
    enum { kNone, kDefine, kIfdef, kIfndef, kElse, kEndif, kInclude } kind = kNone;
    if (word == "define")
        kind = kDefine;
    else if (word == "ifdef")
        kind = kIfdef;
    else if (word == "ifndef")
        kind = kIfndef;
    else if (word == "else")
        kind = kElse;
    else if (word == "endif")
        kind = kEndif;
    else if (word == "include")
        kind = kInclude;
    if (kind == kNone) return false;
    // The '#' and the directive word are consumed; the directive reads the rest of the line
    // itself.
    for (size_t i = 0; i < n; ++i) Advance();
    switch (kind) {
        case kDefine:
            DirectiveDefine();
            break;
        case kIfdef:
            DirectiveIf(true);
            break;
        case kIfndef:
            DirectiveIf(false);
            break;
        case kElse:
            DirectiveElse();
            break;
        case kEndif:
            DirectiveEndif();
            break;
        case kInclude:
            DirectiveInclude();
            break;
        default:
            break;
    }
    return true;
}

// Both helpers stop before a CR and leave it in place, so every directive ends on its own line.
void TSYM_Compiler::SkipRestOfLine() {
    while (!TopEnded() && Peek() != kCR) Advance();
}

void TSYM_Compiler::SkipLineBlanks() {
    while (IsBlank(Peek())) Advance();
}

// Reads any run of word characters, digits included, without checking the first one; callers check
// it.
std::string TSYM_Compiler::ReadWordHere() {
    std::string word;
    while (IsWordChar(Peek())) {
        word.push_back(static_cast<char>(Peek()));
        Advance();
    }
    return word;
}

void TSYM_Compiler::DirectiveDefine() {
    // While skipping, a #define line is dropped whole. Conditionals are still processed so that
    // their nesting stays matched.
    if (skipping_) {
        SkipRestOfLine();
        return;
    }
    SkipLineBlanks();
    if (!IsWordStart(Peek())) ErrorHere(LoadStr(kMsgMacroNameExpected));
    std::string name = ReadWordHere();
    SkipLineBlanks();
    std::string text;
    // The text is the rest of the line as written, so a trailing // comment on a #define line
    // becomes part of the macro.
    while (!TopEnded() && Peek() != kCR) {
        text.push_back(static_cast<char>(Peek()));
        Advance();
    }
    while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::string key = LowerText(name);
    // A macro standing for its own name would only ever expand into a recursion error.
    if (key == LowerText(text)) return;
    // A redefinition simply replaces the earlier text.
    macros_[key] = text;
}

void TSYM_Compiler::DirectiveIf(bool wantDefined) {
    // The enclosing state is saved. Inside a skipped region the entry is true and the name is not
    // read, so a matching #else cannot turn skipping off.
    conditions_.push_back(skipping_);
    if (skipping_) return;
    SkipLineBlanks();
    if (!IsWordStart(Peek())) ErrorHere(LoadStr(kMsgMacroNameAfterIfdef));
    std::string name = ReadWordHere();
    // For example, #ifdef x with x undefined gives IsMacro false against wantDefined true, so
    // skipping becomes true.
    skipping_ = IsMacro(name) != wantDefined;
}

// An #else or #endif without an open conditional is ignored.
void TSYM_Compiler::DirectiveElse() {
    // The state flips only when the enclosing region is live, and each further #else flips it
    // again.
    if (!conditions_.empty() && !conditions_.back()) skipping_ = !skipping_;
}

void TSYM_Compiler::DirectiveEndif() {
    if (conditions_.empty()) return;
    skipping_ = conditions_.back();
    conditions_.pop_back();
}

void TSYM_Compiler::DirectiveInclude() {
    if (skipping_) {
        SkipRestOfLine();
        return;
    }
    SkipLineBlanks();
    unsigned char open = Peek();
    unsigned char close;
    if (open == '"')
        close = '"';
    else if (open == '<')
        close = '>';
    else
        ErrorHere(LoadStr(kMsgIncludeNotEnclosed));
    Advance();
    std::string name;
    for (;;) {
        // The file name must close on the same line.
        if (TopEnded() || Peek() == kCR) {
            std::string missing(1, static_cast<char>(close));
            ErrorHere(Format(LoadStr(kMsgIncludeMissingTerminator), missing.c_str()));
        }
        if (Peek() == close) {
            Advance();
            break;
        }
        name.push_back(static_cast<char>(Peek()));
        Advance();
    }
    std::string path = name;
    // An angle-bracket name is joined to the include folder, adding a backslash unless the folder
    // already ends in a separator, so folder "inc" and <c.syn> give "inc\c.syn". A quoted name, or
    // any name when no folder is set, is used as written.
    if (open == '<' && !includeFolder_.empty()) {
        char last = includeFolder_.back();
        path = (last == '\\' || last == '/') ? includeFolder_ + name : includeFolder_ + "\\" + name;
    }
    std::string content;
    std::string openText(1, static_cast<char>(open)), closeText(1, static_cast<char>(close));
    if (!files_.ReadFile(path, content))
        ErrorHere(
            Format(LoadStr(kMsgUnableToOpenInclude), openText.c_str(), path.c_str(), closeText.c_str()));
    // A file that includes itself, directly or not, would otherwise never end.
    if (includeDepth_ >= kMaxIncludeDepth) ErrorHere("#include files nested too deeply: " + path);
    // The byte total covers every include of the compile and is not reduced when an include ends.
    included_ += content.size();
    if (included_ > kMaxIncludeBytes) ErrorHere("#include files too large: " + path);
    PushFile("-file-: " + path, std::move(content));
}

// ---------------------------------------------------------------------------------------------
// Tokens

// The longest keyword at the position, ignoring case; a keyword ending in a word character
// counts only where the word ends too.
int TSYM_Compiler::MatchKeyword() {
    // This is a linear scan of the whole table. Entries no longer than the best match so far are
    // skipped, so the longest match wins. It runs before strings, numbers and identifiers are
    // tried.
    size_t bestLength = 0;
    int best = -1;
    for (const auto& [text, code] : ScriptKeywords()) {
        size_t n = text.size();
        if (n <= bestLength) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) same = Lower(Peek(i)) == static_cast<unsigned char>(text[i]);
        if (!same) continue;
        // So "names" is not the keyword "name" followed by "s", because the 's' continues the
        // word.
        if (IsWordChar(static_cast<unsigned char>(text.back())) && IsWordChar(Peek(n))) continue;
        bestLength = n;
        best = code;
    }
    if (best >= 0)
        for (size_t i = 0; i < bestLength; ++i) Advance();
    return best;
}

// raw_ keeps the text with its escapes undecoded, and StringValue decodes it. Strings are quoted
// with single quotes only.
void TSYM_Compiler::ReadString() {
    int line = 0, column = 0;
    Where(line, column);
    raw_.clear();
    Advance();  // the opening quote
    for (;;) {
        if (TopEnded()) Raise("Unterminated string", line, column);
        // The length is checked before each character, so raw_ can hold at most one character more
        // than kMaxStringLength.
        if (raw_.size() > kMaxStringLength) Raise("String too long", line, column);
        unsigned char c = Peek();
        if (c == '\'') {
            Advance();
            return;
        }
        if (c == '\\') {
            Advance();
            if (TopEnded()) Raise("Unterminated string", line, column);
            unsigned char d = Peek();
            if (d == kCR) {
                // A line join: the break, the indentation and line ends after it, and one
                // backslash that marks where the text resumes.
                while (Peek() == kCR || IsBlank(Peek())) Advance();
                // So both 'ab\<CR>   \cd' and 'ab\<CR>   cd' read as "abcd".
                if (Peek() == '\\') Advance();
                continue;
            }
            // The backslash and the escaped character are kept together, so \' puts a quote into
            // the string instead of ending it.
            raw_.push_back('\\');
            raw_.push_back(static_cast<char>(d));
            Advance();
            continue;
        }
        // A CR from a file is replaced with the bytes the file really used there, so a string
        // spanning lines keeps CR LF, LF or LF CR. In macro text a CR stays a CR.
        if (c == kCR) {
            const Source& s = sources_.back();
            if (s.isFile && s.lineIndex < s.lineEnds.size()) {
                raw_ += s.lineEnds[s.lineIndex];
                Advance();
                continue;
            }
        }
        raw_.push_back(static_cast<char>(c));
        Advance();
    }
}

std::string TSYM_Compiler::DecodeEscapes(const std::string& raw) {
    std::string out;
    size_t i = 0;
    auto at = [&](size_t k) { return k < raw.size() ? static_cast<unsigned char>(raw[k]) : 0; };
    while (i < raw.size()) {
        unsigned char c = at(i++);
        // A backslash at the very end is kept literally.
        if (c != '\\' || i >= raw.size()) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        unsigned char e = at(i++);
        switch (Lower(e)) {
            case 'b':
                out.push_back(8);
                break;
            case 'e':
                out.push_back(27);
                break;
            case 'n':
                // In these strings \n yields byte 13 and \r yields byte 10.
                out.push_back(13);
                break;
            case 'r':
                out.push_back(10);
                break;
            case 's':
                out.push_back(32);
                break;
            case 't':
                out.push_back(9);
                break;
            case 'x': {
                unsigned value = 0;
                // Any number of hex digits is taken and only the low 8 bits are kept. "\x41" gives
                // 65, "\x141" gives 321 & 0xFF = 65, and \x with no digit gives 0.
                while (i < raw.size() && HexValue(at(i)) >= 0)
                    value = (value * 16 + HexValue(at(i++))) & 0xFF;
                out.push_back(static_cast<char>(value));
                break;
            }
            default:
                // Octal escapes are just as unbounded and masked, so "\101" gives 65.
                if (e >= '0' && e <= '7') {
                    unsigned value = e - '0';
                    while (i < raw.size() && at(i) >= '0' && at(i) <= '7')
                        value = (value * 8 + (at(i++) - '0')) & 0xFF;
                    out.push_back(static_cast<char>(value));
                } else {
                    out.push_back(static_cast<char>(e));
                }
        }
    }
    return out;
}

std::string TSYM_Compiler::StringValue() const { return DecodeEscapes(raw_); }

// Values are 32-bit. Numbers up to 4294967295 are taken as their bit pattern, so that colours
// and option words with the high bit set can be written out; longer numbers are refused.
void TSYM_Compiler::ReadNumber() {
    // Only decimal digits are read; a minus sign is the separate token tkMinus. Past UINT32_MAX
    // the value saturates, but the digits are still consumed so the whole literal stays one token
    // for ReadToken to refuse.
    uint64_t value = 0;
    numberTooBig_ = false;
    while (IsDigit(Peek())) {
        value = value * 10 + (Peek() - '0');
        if (value > UINT32_MAX) {
            numberTooBig_ = true;
            value = UINT32_MAX;
        }
        Advance();
    }
    // The bit pattern is kept, so 4294967295 becomes -1 and 2147483648 becomes INT32_MIN.
    number_ = static_cast<int32_t>(static_cast<uint32_t>(value));
}

void TSYM_Compiler::ReadIdentifier() { identifier_ = ReadWordHere(); }

// Inside a skipped block, tokens are read and thrown away. Reader errors such as an unterminated
// string still fire there, while the checks after the loop apply only to tokens that are returned.
int TSYM_Compiler::ReadToken() {
    for (;;) {
        Skip();
        Where(tokenLine_, tokenColumn_);
        if (TopEnded()) {  // Skip leaves an ended source only at the very bottom
            token_ = tkEof;
            return token_;
        }
        // The keyword test comes first, and macro names were already replaced by Skip.
        int keyword = MatchKeyword();
        unsigned char c = Peek();
        if (keyword >= 0) {
            token_ = keyword;
        } else if (c == '\'') {
            ReadString();
            token_ = tkString;
        } else if (IsDigit(c)) {
            ReadNumber();
            token_ = tkNumber;
        } else if (IsWordStart(c)) {
            ReadIdentifier();
            token_ = tkIdentifier;
        } else {
            unknownChar_ = c;
            Advance();
            token_ = tkUnknownChar;
        }
        // End of input leaves the loop even inside a skipped block, so an unclosed #ifdef hides
        // the rest of the script without a message.
        if (!skipping_) break;
    }
    // Error throws, so ReadToken never returns tkIdentifier or tkUnknownChar. A word must be a
    // keyword or a macro.
    if (token_ == tkIdentifier)
        Error(std::string(LoadStr(kMsgIdentifier)) + " \"" + identifier_ + "\" " + LoadStr(kMsgUnknown));
    if (token_ == tkUnknownChar) Error(Format(LoadStr(kMsgUnknownCharacter), unknownChar_));
    // An oversized number is reported at the start of its token.
    if (token_ == tkNumber && numberTooBig_) Error(LoadStr(kMsgNumericValueOutOfRange));
    return token_;
}

}  // namespace tintora
