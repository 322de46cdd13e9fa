// The section compiler: reads a syntax script's sections and fills the tables and settings.
#include "script/script_compiler.h"

#include "base/exceptions.h"
#include "base/format.h"
#include "base/messages.h"
#include "highlight/char_group.h"
#include "parser/settings.h"
#include "script/script_error.h"

namespace tintora {

namespace {

// Editable-style slots run from 1 to this number; EditableStyles fills the first empty slot.
constexpr int kMaxEditableStyles = 50;
constexpr int kMaxKeywordLength = 255;

// Only ASCII A to Z are folded, so bytes above 0x7F pass unchanged. This is used to compare the
// hotspot word in %%effects.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// The characters a whole-token recogniser can start with.
TSM_CharGroup RecogniserFirstChars(int recogniser) {
    TSM_CharGroup g;
    auto digits = [&] { g.AddRange('0', '9'); };
    auto letters = [&] {
        g.AddRange('A', 'Z');
        g.AddRange('a', 'z');
    };
    // TokenEntry accepts only numbers 10 to 20, and any other number gives an empty group. Several
    // of these numbers share a first set: 12, 14 and 20 each start only at a single quote.
    switch (recogniser) {
        case 10:
            letters();
            g.AddChar('_');
            break;
        case 11:
            g.AddChar('.');
            digits();
            break;
        case 12:
            g.AddChar('\'');
            break;
        case 13:
            g.AddChar('"');
            break;
        case 14:
            g.AddChar('\'');
            break;
        case 15:
            g.AddChar('+');
            g.AddChar('-');
            g.AddChar('.');
            digits();
            break;
        case 16:
            digits();
            break;
        case 17:
            digits();
            letters();
            break;
        case 18:
            g.AddChar('"');
            break;
        case 19:
            g.AddChar('/');
            break;
        case 20:
            g.AddChar('\'');
            break;
        default:
            break;
    }
    return g;
}

}  // namespace

TScriptCompiler::TScriptCompiler(TScriptTables& tables, TSM_Settings& settings, TScriptStores& stores)
    : tables_(tables), settings_(settings), stores_(stores) {}

void TScriptCompiler::Compile(const std::string& script, const std::string& folder,
                              const TScriptFiles& files) {
    // Every compile starts from empty tables and reset settings, so sections of an earlier script
    // never remain. The case flag and the record of context tokens also last for one compile only.
    tables_.Clear();
    settings_.Reset();
    caseFlag_ = 0;
    contextGiven_.Clear();
    line_ = column_ = 0;
    try {
        // The reader is made inside the try, so a failure while making it still passes through the
        // handlers below, which record a position and drop the reader.
        reader_ = std::make_unique<TSYM_Compiler>(script, folder, files);
        // Primes the one-token lookahead. Each section method expects tok_ to hold its section
        // keyword and leaves it on the first token after its entries.
        Next();
        // Sections may come in any order and may repeat; each turn of the loop dispatches on the
        // current section keyword.
        while (tok_ != tkEof) {
            switch (tok_) {
                case tkLanguage:
                    SectionLanguage();
                    break;
                case tkWords:
                    SectionWords();
                    break;
                case tkHandlers:
                    SectionHandlers();
                    break;
                case tkTokens:
                    SectionTokens();
                    break;
                case tkMap:
                    SectionMap();
                    break;
                case tkEffects:
                    SectionEffects();
                    break;
                case tkStates:
                    SectionStates(false);
                    break;
                case tkContainers:
                    SectionStates(true);
                    break;
                case tkKeys:
                    SectionKeys();
                    break;
                case tkAutoReplace:
                    SectionAutoReplace();
                    break;
                case tkTemplates:
                    SectionTemplates();
                    break;
                case tkKwTables:
                    SectionKwTables();
                    break;
                default:
                    // At this level any token other than a section keyword ends the compile with a
                    // syntax error.
                    Error(kMsgScriptSyntaxError);
            }
        }
        // Finish runs only after the whole script has been read without error.
        Finish();
    } catch (const ESYM_COMP_ERROR& e) {
        // Errors that carry a position give it one-based, and it is stored 0-based. A line of 0,
        // as thrown by ContextStates for a repeated token, falls back to where the reader stands.
        if (e.Line() > 0) {
            line_ = e.Line() - 1;
            column_ = e.Column() - 1;
        } else if (reader_) {
            line_ = reader_->Line();
            column_ = reader_->Column();
        }
        // The reader is dropped on every exit path, so the same compiler object can compile again.
        reader_.reset();
        throw;
    } catch (...) {
        if (reader_) {
            line_ = reader_->Line();
            column_ = reader_->Column();
        }
        reader_.reset();
        throw;
    }
    // On success, the stored position is the point where the reader ended.
    line_ = reader_->Line();
    column_ = reader_->Column();
    reader_.reset();
}

// ---------------------------------------------------------------------------------------------
// Tokens, errors, expressions

void TScriptCompiler::Next() { tok_ = reader_->ReadToken(); }

// The token is consumed only when it matches. Error does not return, so Next runs only on a match.
void TScriptCompiler::Expect(int token, int messageId) {
    if (tok_ != token) Error(messageId);
    Next();
}

// Message ids are turned into text with LoadStr. The error is reported at the reader's current
// position, unlike EntryError, which uses the position recorded by MarkEntry.
void TScriptCompiler::Error(int messageId) const { reader_->Error(LoadStr(messageId)); }

void TScriptCompiler::Error(const std::string& text) const { reader_->Error(text); }

// Records where the current entry's first token began. A fault found only after the whole entry
// has been read, such as a duplicate or an ambiguous start, is then reported at the entry's start.
void TScriptCompiler::MarkEntry() {
    entryLine_ = reader_->TokenLine();
    entryColumn_ = reader_->TokenColumn();
}

void TScriptCompiler::EntryError(int messageId) const { EntryError(LoadStr(messageId)); }

void TScriptCompiler::EntryError(const std::string& text) const {
    reader_->ErrorAt(text, entryLine_, entryColumn_);
}

// Range errors are thrown as ETintEdit with no position. Compile's catch-all then takes the
// position from the reader.
void TScriptCompiler::RangeError(int low, int high) const {
    throw ETintEdit(Format(LoadStr(kMsgRangeError), low, high));
}

int32_t TScriptCompiler::Expression() { return ExpressionAt(0); }

// expression = term { (+ | - | or) term }, with wrap-around 32-bit arithmetic.
int32_t TScriptCompiler::ExpressionAt(int depth) {
    // The arithmetic is unsigned so that overflow wraps instead of being undefined: 0x7FFFFFFF + 1
    // gives -2147483648 after the cast back.
    uint32_t value = static_cast<uint32_t>(Term(depth));
    for (;;) {
        // Operators apply left to right with no precedence: "1 or 2 + 4" is (1 | 2) + 4 = 7.
        int op = tok_;
        if (op != tkPlus && op != tkMinus && op != tkOr) break;
        Next();
        uint32_t rhs = static_cast<uint32_t>(Term(depth));
        if (op == tkPlus)
            value += rhs;
        else if (op == tkMinus)
            value -= rhs;
        else
            value |= rhs;
    }
    return static_cast<int32_t>(value);
}

int32_t TScriptCompiler::Term(int depth) {
    if (tok_ == tkNumber) {
        int32_t v = reader_->NumberValue();
        Next();
        return v;
    }
    // Nesting is limited to kMaxExpressionDepth. A parenthesis past that depth falls through to
    // the error, which bounds the recursion on deeply nested input.
    if (tok_ == tkLParen && depth < kMaxExpressionDepth) {
        Next();
        int32_t v = ExpressionAt(depth + 1);
        if (tok_ != tkRParen) Error(kMsgExpressionExpected);
        Next();
        return v;
    }
    // No return follows, because Error does not return.
    Error(kMsgExpressionExpected);
}

int32_t TScriptCompiler::ByteExpression() {
    int32_t v = Expression();
    // Used wherever the value is a token, style or state number; a value outside 0 to 255 is a
    // range error with no position.
    if (v < 0 || v > 255) RangeError(0, 255);
    return v;
}

// value set = [ { expression [,] } ]
TStateSet TScriptCompiler::ValueSet() {
    TStateSet set;
    Expect(tkLBracket, kMsgOpenBracketExpected);
    // Commas between elements are optional, so [1 2, 3] and [1,2,3] give the same set. Any other
    // token before the ] is reported as a missing ].
    while (tok_ != tkRBracket) {
        if (!IsExprStart()) Error(kMsgCloseBracketExpected);
        set.Include(ByteExpression());
        if (tok_ == tkComma) Next();
    }
    Next();
    return set;
}

// A bare expression is a one-element set, so "= 3" and "= [3]" give the same result.
TStateSet TScriptCompiler::ExprOrSet() {
    if (tok_ == tkLBracket) return ValueSet();
    TStateSet set;
    set.Include(ByteExpression());
    return set;
}

std::string TScriptCompiler::StringValue() {
    if (tok_ != tkString) Error(kMsgStringValueExpected);
    std::string value = reader_->StringValue();
    Next();
    return value;
}

std::string TScriptCompiler::RawStringValue() {
    if (tok_ != tkString) Error(kMsgStringValueExpected);
    std::string value = reader_->RawString();
    Next();
    return value;
}

// Errors from the character-group parser that are not compile errors become compile errors with
// the same message, at the reader's position. Compile errors pass through unchanged.
void TScriptCompiler::ParseSpecifier(const std::string& text, int& position, TSM_CharGroup& group) const {
    try {
        ParseCharGroup(text, position, group);
    } catch (const ESYM_COMP_ERROR&) {
        throw;
    } catch (const Exception& e) {
        Error(e.what());
    }
}

uint16_t TScriptCompiler::RegisterGroup(const TSM_CharGroup& group) {
    int32_t id = tables_.Groups.Add(group);
    // The tables store group ids in 16 bits, so an id above 0xFFFF stops the compile.
    if (id > 0xFFFF) Error("Too many character groups");
    return static_cast<uint16_t>(id);
}

uint16_t TScriptCompiler::SpecifierGroup() {
    if (tok_ != tkString) Error(kMsgStringValueExpected);
    const std::string raw = reader_->RawString();
    TSM_CharGroup group;
    // Positions are one-based. After one specifier, a position still within the string means text
    // is left over, and the entry is rejected.
    int position = 1;
    ParseSpecifier(raw, position, group);
    if (position <= static_cast<int>(raw.size())) Error(kMsgSingleCharSpecifierExpected);
    Next();
    return RegisterGroup(group);
}

// ---------------------------------------------------------------------------------------------
// %%language

void TScriptCompiler::SectionLanguage() {
    Next();
    for (;;) {
        int key = tok_;
        // The language keys form one block of token numbers, from tkName to tkGutterFontStyle. The
        // first token outside that block ends the section and is left for Compile's loop.
        if (key < tkName || key > tkGutterFontStyle) return;
        Next();
        // editablestyles takes no equals sign; its entries follow the keyword directly.
        if (key == tkEditableStyles) {
            EditableStyles();
            continue;
        }
        Expect(tkEquals, kMsgEqualsExpected);
        switch (key) {
            case tkName:
                settings_.SetLanguageName(StringValue().substr(0, kLanguageNameMax));
                break;
            case tkCase:
                // The case flag is kept only in the compiler. It applies to the %%words and
                // %%kwTables entries read after it, so its place in the script matters.
                caseFlag_ = Expression();
                break;
            case tkOptions:
                settings_.SetOptionWord(static_cast<uint32_t>(Expression()));
                break;
            case tkExampleText:
                settings_.SetExampleText(StringValue());
                break;
            case tkWordWrapColumn:
                // The cast to 16 bits truncates: 70000 becomes 4464.
                settings_.SetWrapColumn(static_cast<uint16_t>(Expression()));
                break;
            case tkGutter:
                settings_.SetGutterWidth(Expression());
                break;
            case tkAnchor: {
                TStateSet set = ExprOrSet();
                // An empty set, as from "= []", becomes the set holding state 0.
                if (set.Empty()) set.Include(0);
                tables_.RestartTokens = set;
                break;
            }
            case tkIndentStep: {
                int32_t v = Expression();
                if (v < 0 || v > 20) RangeError(0, 20);
                settings_.SetIndentStep(v);
                break;
            }
            case tkWrapOverride:
                settings_.SetWrapOverride(StringValue().substr(0, 35));
                break;
            case tkStartState:
                tables_.DefaultStartStates = ExprOrSet();
                break;
            case tkSelTextColor:
            case tkSelTextBack:
            case tkGutterColor:
            case tkMarginColor:
                LanguageColour(key);
                break;
            case tkRightMargin:
                settings_.SetRightMargin(Expression());
                break;
            case tkFontName:
                settings_.SetFontName(StringValue());
                break;
            case tkFontSize:
                settings_.SetFontSize(Expression());
                break;
            case tkFontCharset:
                settings_.SetCharset(static_cast<uint8_t>(ByteExpression()));
                break;
            case tkTabColumns:
                // Next runs after TabColumns, so an error in the column text is reported while the
                // string is still the current token.
                if (tok_ != tkString) Error(kMsgStringValueExpected);
                TabColumns(reader_->StringValue());
                Next();
                break;
            case tkTabDefault:
                settings_.SetTabDefault(Expression());
                break;
            case tkContextStates:
                ContextStates();
                break;
            case tkBoundStates:
                tables_.ContinueStates = ExprOrSet();
                break;
            case tkMarginWidth:
                settings_.SetLeftMargin(Expression());
                break;
            case tkGutterFontName: {
                // Each gutter font key reads the stored gutter font, changes one field and writes
                // it back. The four keys therefore combine in any order.
                TFontDesc f = settings_.StoredGutterFont();
                f.Name = StringValue();
                settings_.SetGutterFont(f);
                break;
            }
            case tkGutterFontSize: {
                TFontDesc f = settings_.StoredGutterFont();
                f.Size = Expression();
                settings_.SetGutterFont(f);
                break;
            }
            case tkGutterFontColor: {
                TFontDesc f = settings_.StoredGutterFont();
                f.Color = static_cast<uint32_t>(Expression());
                settings_.SetGutterFont(f);
                break;
            }
            case tkGutterFontStyle:
                GutterFontStyle();
                break;
            default:
                break;
        }
    }
}

// [ [*] ] expression: the star sets the colour's "use the default" flag.
void TScriptCompiler::LanguageColour(int key) {
    // Without brackets, or with [] and no star, the flag stays 0.
    uint8_t flag = 0;
    if (tok_ == tkLBracket) {
        Next();
        if (tok_ == tkStar) {
            flag = 1;
            Next();
        }
        Expect(tkRBracket, kMsgCloseBracketExpected);
    }
    uint32_t colour = static_cast<uint32_t>(Expression());
    switch (key) {
        case tkSelTextColor:
            settings_.SetSelTextColor(colour);
            settings_.SetSelTextColorFlag(flag);
            break;
        case tkSelTextBack:
            settings_.SetSelTextBack(colour);
            settings_.SetSelTextBackFlag(flag);
            break;
        case tkGutterColor:
            settings_.SetGutterColor(colour);
            settings_.SetGutterColorFlag(flag);
            break;
        default:
            settings_.SetMarginColor(colour);
            settings_.SetMarginColorFlag(flag);
            break;
    }
}

// editablestyles ('Name', n), ('Name', n) …
void TScriptCompiler::EditableStyles() {
    for (;;) {
        MarkEntry();
        Expect(tkLParen, kMsgOpenParenExpected);
        std::string name = StringValue();
        Expect(tkComma, kMsgCommaExpected);
        int32_t style = Expression();
        if (style < 0 || style > 255) Error(kMsgValueMustBe0To255);
        Expect(tkRParen, kMsgCloseParenExpected);
        // Slots are one-based, and the first slot with an empty name is free: after three entries
        // the next one goes to slot 4.
        int slot = 1;
        for (; slot <= kMaxEditableStyles; ++slot) {
            std::string held;
            int heldStyle = 0;
            settings_.GetEditableStyle(slot, held, heldStyle);
            if (held.empty()) break;
        }
        // The limit of 50 counts entries from every editablestyles key in the script, because the
        // settings are reset only when a compile starts. The overflow is reported at the offending
        // entry.
        if (slot > kMaxEditableStyles) EntryError(kMsgTooManyEditableStyles);
        settings_.SetEditableStyle(slot, name.substr(0, kEditableStyleNameMax), style);
        // A comma after the closing parenthesis continues the list; any other token ends it.
        if (tok_ != tkComma) return;
        Next();
    }
}

// contextstates = (t1 [,] t2 … [set]) [, ( … ) …]
void TScriptCompiler::ContextStates() {
    for (;;) {
        Expect(tkLParen, kMsgOpenParenExpected);
        std::vector<int> tokens;
        // Tokens may be separated by commas or only by spaces, with the optional set after them.
        // "(1, 2 [3])" gives tokens 1 and 2 the state set {3}.
        while (IsExprStart()) {
            tokens.push_back(ByteExpression());
            if (tok_ == tkComma) Next();
        }
        TStateSet states;
        if (tok_ == tkLBracket) states = ValueSet();
        Expect(tkRParen, kMsgCloseParenExpected);
        for (int t : tokens) {
            if (contextGiven_.Has(t)) {
                std::string text = Format(LoadStr(kMsgTokenRespecified), t);
                throw ESYM_COMP_ERROR(text, text, 0, 0);
            }
            contextGiven_.Include(t);
            // Without a set, states is empty here, and the loop below replaces it with the default
            // start states.
            tables_.RestartStates[t] = states;
        }
        if (tok_ != tkComma) break;
        Next();
    }
    // Entries filled here keep the start states as they stand at this point. Finish later fills
    // only the entries that are still empty.
    for (auto& s : tables_.RestartStates)
        if (s.Empty()) s = tables_.DefaultStartStates;
}

void TScriptCompiler::GutterFontStyle() {
    Expect(tkLBracket, kMsgOpenBracketExpected);
    uint8_t style = 0;
    while (tok_ != tkRBracket) {
        if (!IsExprStart()) Error(kMsgCloseBracketExpected);
        int32_t bit = Expression();
        // Bits outside 0 to 7 are ignored without an error: [0, 2] gives style 0x05.
        if (bit >= 0 && bit <= 7) style |= static_cast<uint8_t>(1u << bit);
        if (tok_ == tkComma) Next();
    }
    Next();
    TFontDesc f = settings_.StoredGutterFont();
    f.Style = style;
    settings_.SetGutterFont(f);
}

// The text of the TabColumns property: one-based columns separated by blanks or semicolons.
void TScriptCompiler::TabColumns(const std::string& text) {
    // Unused slots stay -1, and the stored columns are zero-based.
    std::array<int32_t, kTabColumnCount> columns;
    columns.fill(-1);
    int count = 0;
    int32_t previous = 0;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ';' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        if (text[i] < '0' || text[i] > '9') Error("Tab stop column value expected");
        int64_t value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            // Clamping keeps the running value from overflowing; any longer number becomes
            // 1000000.
            if (value > 1000000) value = 1000000;
            ++i;
        }
        if (i < text.size() && text[i] != ' ' && text[i] != ';' && text[i] != '\t')
            Error("Tab stop column value expected");
        // Columns 0 and 1 are rejected, so every stored stop is at least 1 after the zero-based
        // shift.
        if (value <= 1) Error("Tab column must be > 1");
        if (count > 0 && value <= previous) Error("Tab columns must be in order and unique");
        // This check comes before the store, so the index never reaches kTabColumnCount.
        if (count >= kTabColumnCount) Error(Format("Too many tab stops - maximum of %d", kTabColumnCount));
        // The text "9;17" stores 8 and 16. The order check compares one-based values through
        // previous.
        columns[count++] = static_cast<int32_t>(value - 1);
        previous = static_cast<int32_t>(value);
    }
    settings_.SetTabColumns(columns);
}

// ---------------------------------------------------------------------------------------------
// %%words and %%kwTables

void TScriptCompiler::SectionWords() {
    Next();
    while (tok_ == tkString) {
        MarkEntry();
        std::string word = reader_->StringValue();
        // The length is checked before the rest of the entry is read; the error points at the
        // reader, not at the entry start.
        if (word.size() > kMaxKeywordLength) Error("Keyword longer than 255 characters");
        Next();
        // After the word comes a specifier string, then the token number, then an optional state
        // set that replaces the default.
        uint16_t follow = SpecifierGroup();
        int32_t token = ByteExpression();
        TStateSet states{0};
        if (tok_ == tkLBracket) states = ValueSet();
        // AddKeyword returns false for an entry it refuses, and that is reported at the word's
        // start.
        if (!tables_.AddKeyword(word, caseFlag_ != 0, token, states, follow))
            EntryError(kMsgDuplicateWordEntry);
        // A token's first use sets its valid states, and later uses widen them. A token named by
        // several words is valid in the states of all of them.
        bool existed = tables_.Effects[token] != nullptr;
        TStateEffect& effect = tables_.EnsureEffect(token);
        if (existed)
            effect.ValidIn |= states;
        else
            effect.ValidIn = TStateSet{0} | states;
    }
}

// forstate [states] endswith 'specifier' ( n is 'w1', 'w2' … n2 is … )
void TScriptCompiler::SectionKwTables() {
    Next();
    while (tok_ == tkForState) {
        MarkEntry();
        Next();
        // forstate must be followed directly by a bracketed set; the bare-expression shorthand is
        // not accepted here.
        if (tok_ != tkLBracket) Error(kMsgOpenBracketExpected);
        TStateSet states = ValueSet();
        if (tok_ != tkEndsWith) Error(kMsgScriptSyntaxError);
        Next();
        if (tok_ != tkString) Error(kMsgStringValueExpected);
        std::string follow = reader_->RawString();
        // An empty follow string is accepted and passed on as it is. A non-empty one must be
        // exactly one specifier: it is checked here, but handed to the word lists as raw text.
        if (!follow.empty()) {
            TSM_CharGroup group;
            int position = 1;
            ParseSpecifier(follow, position, group);
            if (position <= static_cast<int>(follow.size())) Error(kMsgSingleCharSpecifierExpected);
        }
        Next();
        std::vector<std::pair<std::string, int32_t>> words;
        Expect(tkLParen, kMsgOpenParenExpected);
        // Each "n is" group takes one or more comma-separated words for token n. Groups follow
        // each other with no separator until the ")".
        while (IsExprStart()) {
            int32_t token = ByteExpression();
            if (tok_ != tkIs) Error(kMsgScriptSyntaxError);
            Next();
            words.emplace_back(RawStringValue(), token);
            while (tok_ == tkComma) {
                Next();
                words.emplace_back(RawStringValue(), token);
            }
        }
        // The ")" is checked here but consumed only after the list is stored.
        if (tok_ != tkRParen) Error(kMsgCloseParenExpected);
        // The list rules (replacing a list for the same states, refusing lists whose states
        // merely meet, the slot limit) are the word lists' own; their messages stop the compile
        // here.
        try {
            settings_.WordLists().AddWordList(states, follow, caseFlag_, words);
        } catch (const ESYM_COMP_ERROR&) {
            throw;
        } catch (const Exception& e) {
            // Other errors from the word lists become compile errors at the forstate that began
            // the entry.
            EntryError(e.what());
        }
        Next();
    }
}

// ---------------------------------------------------------------------------------------------
// %%handlers and %%tokens

// The end of a token: match ( h ) expr, or 'specifiers' expr, or (in %%tokens) expr expr.
void TScriptCompiler::ReadEnd(TEndElement& end) {
    // A match end sets both IsHandler and Custom and marks the tables as needing custom parsing.
    if (tok_ == tkMatch) {
        Next();
        Expect(tkLParen, kMsgOpenParenExpected);
        end.IsHandler = 1;
        end.Custom = 1;
        end.Handler = Expression();
        Expect(tkRParen, kMsgCloseParenExpected);
        tables_.NeedsCustomParse = 1;
    } else if (tok_ == tkString) {
        const std::string raw = reader_->RawString();
        int position = 1;
        while (position <= static_cast<int>(raw.size())) {
            // A fifth specifier in the same string is an error, because Groups holds at most four.
            if (end.Count == 4) Error(kMsgMaxFourSpecifiers);
            TSM_CharGroup group;
            int before = position;
            ParseSpecifier(raw, position, group);
            // A specifier that consumed nothing would loop for ever, so it is reported as an error
            // instead.
            if (position <= before) Error(kMsgSingleCharSpecifierExpected);
            end.Groups[end.Count++] = RegisterGroup(group);
        }
        Next();
    } else {
        // A bare expression here is a handler number.
        end.IsHandler = 1;
        end.Handler = Expression();
    }
    // Every form ends with the consume expression. Any nonzero value sets Consume to 1, so 5 and
    // -1 both mean consume.
    end.Consume = Expression() != 0 ? 1 : 0;
}

// n body [*] [end]: the continuation of keyword token n.
void TScriptCompiler::SectionHandlers() {
    Next();
    while (IsExprStart()) {
        MarkEntry();
        int32_t token = ByteExpression();
        // A token may have one handler record; a second one is reported at its token number.
        if (tables_.TokenRecords[token]) EntryError(kMsgDuplicateHandlerEntry);
        TTokenRecord record;
        bool custom = false;
        if (tok_ == tkMatch) {
            Next();
            Expect(tkLParen, kMsgOpenParenExpected);
            record.Body.IsHandler = 1;
            record.Body.Custom = 1;
            record.Body.Handler = Expression();
            Expect(tkRParen, kMsgCloseParenExpected);
            tables_.NeedsCustomParse = 1;
            custom = true;
        } else if (tok_ == tkString) {
            record.Body.Group = SpecifierGroup();
        } else if (IsExprStart()) {
            record.Body.IsHandler = 1;
            record.Body.Handler = Expression();
        } else {
            Error(kMsgScriptSyntaxError);
        }
        if (tok_ == tkStar) {
            record.Body.CheckEndFirst = 1;
            Next();
        }
        // A custom match body takes no end. Otherwise an end is read only if it starts with match
        // or a string, because a bare expression here would be the next entry's token number.
        if (!custom && (tok_ == tkMatch || tok_ == tkString)) ReadEnd(record.End);
        // The record is copied into its own heap object that the tables own.
        tables_.TokenRecords[token] = std::make_unique<TTokenRecord>(record);
    }
}

void TScriptCompiler::SectionTokens() {
    Next();
    for (;;) {
        if (tok_ == tkInState) {
            Next();
            int32_t state = ByteExpression();
            Expect(tkLParen, kMsgOpenParenExpected);
            // Entries inside "instate n ( … )" go to the table for state n, and their default
            // state set is {n}.
            TStartTable& table = tables_.EnsureStateTable(state);
            TStateSet states;
            states.Include(state);
            while (IsExprStart()) TokenEntry(table, states);
            Expect(tkRParen, kMsgCloseParenExpected);
        } else if (IsExprStart()) {
            // Entries outside instate go to the default table.
            TokenEntry(tables_.DefaultStartTable, TStateSet{0});
        } else {
            return;
        }
    }
}

// n start [set], or n specifier body [*] end expr [set]: a token found by its first character.
void TScriptCompiler::TokenEntry(TStartTable& table, const TStateSet& defaultStates) {
    MarkEntry();
    TStartEntry entry;
    entry.Token = static_cast<uint8_t>(ByteExpression());
    TSM_CharGroup startGroup;
    if (IsExprStart()) {
        int32_t recogniser = Expression();
        // Only recognisers 10 to 20 are accepted. Their first characters are registered as the
        // start group, so the entry is found by its first character.
        if (recogniser < 10 || recogniser > 20) Error(kMsgScriptSyntaxError);
        startGroup = RecogniserFirstChars(recogniser);
        entry.Start.IsHandler = 1;
        entry.Start.Handler = recogniser;
        entry.Start.Group = RegisterGroup(startGroup);
    } else if (tok_ == tkString) {
        entry.Start.Group = SpecifierGroup();
        // The start group's characters decide which slots of the table the entry takes.
        startGroup = tables_.Groups.Get(entry.Start.Group);
        bool custom = false;
        if (tok_ == tkMatch) {
            Next();
            Expect(tkLParen, kMsgOpenParenExpected);
            entry.Body.IsHandler = 1;
            entry.Body.Custom = 1;
            entry.Body.Handler = Expression();
            Expect(tkRParen, kMsgCloseParenExpected);
            tables_.NeedsCustomParse = 1;
            custom = true;
        } else if (tok_ == tkString) {
            entry.Body.Group = SpecifierGroup();
        } else if (IsExprStart()) {
            entry.Body.IsHandler = 1;
            entry.Body.Handler = Expression();
        } else {
            Error(kMsgScriptSyntaxError);
        }
        // Unlike in %%handlers, an end is always read here. ReadEnd's plain-expression form then
        // covers "n 'start' body end consume".
        if (!custom) {
            if (tok_ == tkStar) {
                entry.Body.CheckEndFirst = 1;
                Next();
            }
            ReadEnd(entry.End);
        }
    } else {
        Error(kMsgScriptSyntaxError);
    }
    TStateSet given;
    if (tok_ == tkLBracket) given = ValueSet();
    // Given states add to the defaults and never replace them.
    entry.StateSet = defaultStates | given;

    bool existed = tables_.Effects[entry.Token] != nullptr;
    TStateEffect& effect = tables_.EnsureEffect(entry.Token);
    if (existed) {
        effect.ValidIn |= entry.StateSet;
    } else {
        effect.ValidIn = entry.StateSet;
        // A token that is new here with an empty state set is made valid in state 0.
        if (effect.ValidIn.Empty()) effect.ValidIn.Include(0);
    }

    // The first characters, as runs of consecutive codes.
    std::vector<std::pair<int, int>> ranges;
    // Each character of the start group must still be free in this table; a taken one is an
    // ambiguous start. Free characters are gathered into runs: a to c plus x give (97,99) and
    // (120,120).
    for (int c = 0; c < 256; ++c) {
        if (!startGroup.Contains(static_cast<uint8_t>(c))) continue;
        if (table.Entries[c]) EntryError(kMsgAmbiguousStartSet);
        if (!ranges.empty() && ranges.back().second == c - 1)
            ranges.back().second = c;
        else
            ranges.emplace_back(c, c);
    }
    // Runs are also tested for overlap against stored alternatives: (97,99) meets an alternative
    // (99,105) because 97 <= 105 and 99 <= 99.
    for (const auto& [first, last] : ranges)
        for (const TStartAlternative& alt : table.Alternatives)
            if (first <= alt.Last && alt.First <= last) EntryError(kMsgAmbiguousStartSet);
    // All character slots share this one entry object, while each run's alternative gets a
    // separate copy.
    auto shared = std::make_shared<TStartEntry>(entry);
    for (const auto& [first, last] : ranges) {
        for (int c = first; c <= last; ++c) table.Entries[c] = shared;
        table.Alternatives.push_back(TStartAlternative{
            static_cast<uint16_t>(first), static_cast<uint16_t>(last), std::make_shared<TStartEntry>(entry)});
    }
}

// ---------------------------------------------------------------------------------------------
// %%map, %%effects, %%states, %%containers

void TScriptCompiler::SectionMap() {
    Next();
    while (IsExprStart()) {
        // Token and style are each 0 to 255. Pairs follow one another with no separator until a
        // token that cannot start an expression.
        int32_t token = ByteExpression();
        int32_t style = ByteExpression();
        settings_.SetTokenStyle(token, style);
    }
}

// n [bits] foreground [*] background [*] ['hotspot']
void TScriptCompiler::SectionEffects() {
    Next();
    while (IsExprStart()) {
        MarkEntry();
        int32_t n = ByteExpression();
        TSM_Style style;
        Expect(tkLBracket, kMsgOpenBracketExpected);
        while (tok_ != tkRBracket) {
            if (!IsExprStart()) Error(kMsgBadFontStyle);
            int32_t bit = Expression();
            // Bits outside 0 to 7 are dropped: [1,3] gives 0x0A.
            if (bit >= 0 && bit <= 7) style.FontStyle |= static_cast<uint8_t>(1u << bit);
            if (tok_ == tkComma) Next();
        }
        Next();
        style.Foreground = static_cast<uint32_t>(Expression());
        if (tok_ == tkStar) {
            style.ForegroundAsDefault = 1;
            Next();
        }
        style.Background = static_cast<uint32_t>(Expression());
        if (tok_ == tkStar) {
            style.BackgroundAsDefault = 1;
            Next();
        }
        // A string after the colours is consumed only if it reads "hotspot" in any case; any other
        // string is left for what follows.
        if (tok_ == tkString && Lower(reader_->StringValue()) == "hotspot") {
            style.Hotspot = 1;
            Next();
        }
        style.InUse = 1;
        // Style 0 may be given more than once. Any other number already in use in this compile is
        // reported at its entry.
        if (n != 0 && settings_.GetStyle(n).InUse != 0) EntryError(kMsgDuplicateEffectEntry);
        settings_.SetStyle(n, style);
    }
}

// n [push|pop] ( +states -states … ) [push|pop]; containers take no stack operations and
// last for one token.
void TScriptCompiler::SectionStates(bool containers) {
    Next();
    while (IsExprStart()) {
        int32_t token = ByteExpression();
        uint8_t ops = 0;
        if (!containers && (tok_ == tkPush || tok_ == tkPop)) {
            // A push or pop before the list is recorded as the before form; a push or pop after
            // the list replaces it.
            ops = tok_ == tkPush ? TStateEffect::kPushBefore : TStateEffect::kPopBefore;
            Next();
        }
        Expect(tkLParen, kMsgOpenParenExpected);
        // EnsureEffect gives the token's existing effect when it has one, so a token listed again
        // adds to its earlier sets.
        TStateEffect& effect = tables_.EnsureEffect(token);
        for (;;) {
            if (tok_ == tkPlus) {
                Next();
                // Several + and - groups accumulate: "+1 +[2,3] -4" adds {1,2,3} and removes {4}.
                effect.Add |= ExprOrSet();
            } else if (tok_ == tkMinus) {
                Next();
                effect.Remove |= ExprOrSet();
            } else {
                break;
            }
        }
        Expect(tkRParen, kMsgCloseParenExpected);
        // KeepStates is 1 only when neither set holds any state.
        effect.KeepStates = effect.Add.Empty() && effect.Remove.Empty() ? 1 : 0;
        if (!containers && (tok_ == tkPush || tok_ == tkPop)) {
            if (tok_ == tkPush) {
                ops = TStateEffect::kPushAfter;
            } else {
                // A trailing pop also empties both sets, so a pop after the list always keeps the
                // states unchanged.
                ops = TStateEffect::kPopAfter;
                effect.Add.Clear();
                effect.Remove.Clear();
                effect.KeepStates = 1;
            }
            Next();
        }
        // Containers get OneShot, and their StackOps are left as they were.
        if (containers)
            effect.OneShot = 1;
        else
            effect.StackOps = ops;
    }
}

// ---------------------------------------------------------------------------------------------
// %%keys, %%autoreplace, %%templates

uint8_t TScriptCompiler::KeyCode() {
    // A number is taken as the key code. A one-character string gives its character, with a to z
    // upper-cased, so 'q' gives 81.
    if (IsExprStart()) return static_cast<uint8_t>(ByteExpression());
    if (tok_ == tkString) {
        std::string value = reader_->StringValue();
        if (value.size() != 1) Error(kMsgSingleCharSpecifierExpected);
        unsigned char c = static_cast<unsigned char>(value[0]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        Next();
        return c;
    }
    // No return follows, because Error does not return.
    Error(kMsgKeySpecificationRequired);
}

// [ [shift ctrl alt] ] key [, key2]: returns the first chord; second gets the bare second key.
uint16_t TScriptCompiler::KeyChord(bool withSecond, uint16_t& second) {
    uint16_t modifiers = 0;
    if (tok_ == tkLBracket) {
        Next();
        for (;;) {
            // Modifiers may be separated by commas or spaces. The first other token ends the list
            // and must be the ].
            if (tok_ == tkShift)
                modifiers |= kChordShift;
            else if (tok_ == tkCtrl)
                modifiers |= kChordCtrl;
            else if (tok_ == tkAlt)
                modifiers |= kChordAlt;
            else if (tok_ != tkComma)
                break;
            Next();
        }
        Expect(tkRBracket, kMsgCloseBracketExpected);
    }
    uint16_t first = static_cast<uint16_t>(KeyCode() | modifiers);
    second = 0;
    // The second key is read only when the caller asks for it and a comma follows; otherwise it
    // stays 0.
    if (withSecond && tok_ == tkComma) {
        Next();
        second = KeyCode();
    }
    return first;
}

void TScriptCompiler::SectionKeys() {
    Next();
    // ResetKeys runs at each %%keys section before any of its entries, and the entry count starts
    // again from zero.
    stores_.ResetKeys();
    storeEntries_ = 0;
    while (IsExprStart()) {
        int32_t command = Expression();
        if (tok_ == tkLParen) {
            Next();
            for (;;) {
                MarkEntry();
                // The limit counts chords within this section only.
                if (++storeEntries_ > kMaxStoreEntries) Error("Too many entries in one section");
                uint16_t second = 0;
                uint16_t first = KeyChord(true, second);
                try {
                    stores_.AddBinding(first, second, command);
                } catch (const ESYM_COMP_ERROR&) {
                    throw;
                } catch (const Exception& e) {
                    // Errors from the key store become compile errors at the chord that caused
                    // them.
                    EntryError(e.what());
                }
                // A "|" separates chords bound to the same command.
                if (tok_ != tkBar) break;
                Next();
            }
            Expect(tkRParen, kMsgCloseParenExpected);
        }
        // An optional command name follows the bindings; an empty name is an error.
        if (tok_ == tkString) {
            std::string name = reader_->StringValue();
            if (name.empty()) Error(kMsgKeyFunctionNameBlank);
            stores_.SetCommandName(command, name);
            Next();
        }
    }
}

void TScriptCompiler::SectionAutoReplace() {
    Next();
    stores_.ClearAutoReplace();
    storeEntries_ = 0;
    for (;;) {
        if (tok_ == tkString) {
            // Each replacement word counts toward the per-section limit; the actionkeys line does
            // not.
            if (++storeEntries_ > kMaxStoreEntries) Error("Too many entries in one section");
            std::string word = reader_->StringValue();
            Next();
            Expect(tkEquals, kMsgEqualsExpected);
            stores_.AddReplacement(word, StringValue());
        } else if (tok_ == tkActionKeys) {
            Next();
            Expect(tkEquals, kMsgEqualsExpected);
            // The action keys are taken as the raw string.
            stores_.SetActKeys(RawStringValue());
        } else {
            return;
        }
    }
}

void TScriptCompiler::SectionTemplates() {
    Next();
    stores_.ClearTemplates();
    storeEntries_ = 0;
    for (;;) {
        if (tok_ == tkString) {
            if (++storeEntries_ > kMaxStoreEntries) Error("Too many entries in one section");
            std::string name = reader_->StringValue();
            Next();
            std::string description;
            // The description in parentheses is optional, and without it the template gets an
            // empty one.
            if (tok_ == tkLParen) {
                Next();
                description = StringValue();
                Expect(tkRParen, kMsgCloseParenExpected);
            }
            Expect(tkEquals, kMsgEqualsExpected);
            stores_.AddTemplate(name, description, StringValue());
        } else if (tok_ == tkHotKey) {
            Next();
            Expect(tkEquals, kMsgEqualsExpected);
            Expect(tkLParen, kMsgOpenParenExpected);
            uint16_t unused = 0;
            // A hot key is one chord, with no second key.
            uint16_t chord = KeyChord(false, unused);
            Expect(tkRParen, kMsgCloseParenExpected);
            stores_.SetTemplateHotKey(chord);
        } else {
            return;
        }
    }
}

void TScriptCompiler::Finish() {
    // Context-state entries that never received a set get the default start states as they stand
    // at the end of the script.
    for (auto& s : tables_.RestartStates)
        if (s.Empty()) s = tables_.DefaultStartStates;
    // NoStateTables is true when HasStateTable holds no state.
    tables_.NoStateTables = tables_.HasStateTable.Empty();
}

}  // namespace tintora
