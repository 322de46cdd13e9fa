// Tests of the scan: built-in handlers, keywords with continuations, first-character entries,
// effects with the state stack, one-token contexts and restarts.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "base/char_source.h"
#include "highlight/tokenizer.h"
#include "tests/highlight/no_window_source.h"

namespace tintora {
namespace {

// One scanned token: where it began, its length and its token number; the defaulted == lets whole
// vectors be compared.
struct Tok {
    int32_t offset;
    int32_t length;
    int token;
    bool operator==(const Tok&) const = default;
};

// Prints a token for gtest failure messages.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
    return os << "{" << t.offset << "," << t.length << "," << t.token << "}";
}

template <class Source>
std::vector<Tok> TokenizeWith(TTokenizer& t, const std::string& text, int restart) {
    t.ResetState(restart);
    Source src(text);
    std::vector<Tok> out;
    while (!src.AtEnd()) {
        const int32_t offset = src.Position();
        // Starting at -1 means the position check below only passes if NextToken sets length to
        // the distance actually moved.
        int32_t length = -1;
        const int token = t.NextToken(src, length);
        out.push_back({offset, length, token});
        EXPECT_EQ(src.Position(), offset + length) << "token " << out.size() << " of " << text;
        // Stops a token that does not move the source from looping forever.
        if (src.Position() <= offset) break;
    }
    return out;
}

// Runs both source paths and checks that they agree.
std::vector<Tok> Tokenize(TTokenizer& t, const std::string& text, int restart = 0) {
    // Both runs reset the same tokenizer first, so the window path and the general path start from
    // identical state.
    std::vector<Tok> fast = TokenizeWith<TBufferCharSource>(t, text, restart);
    std::vector<Tok> general = TokenizeWith<test::TNoWindowSource>(t, text, restart);
    EXPECT_EQ(fast, general) << text;
    return fast;
}

// Parses the specifier from position 1 and keeps only the group.
TSM_CharGroup Group(const std::string& specifier) {
    TSM_CharGroup g;
    int position = 1;
    ParseCharGroup(specifier, position, g);
    return g;
}

// Registers the group and narrows its identifier to uint16_t for the group fields.
uint16_t G(TTokenizer& t, const std::string& specifier) {
    return static_cast<uint16_t>(t.Keywords().RegisterGroup(Group(specifier)));
}

// An entry that starts with a whole-token recogniser.
std::shared_ptr<TStartEntry> HandlerEntry(int handler, int token, TStateSet states = {0}) {
    // The Start handler recognises the whole token; by default the entry applies only in state 0.
    auto e = std::make_shared<TStartEntry>();
    e->Start.IsHandler = 1;
    e->Start.Handler = handler;
    e->StateSet = states;
    e->Token = static_cast<uint8_t>(token);
    return e;
}

// An entry whose body repeats a group until an end sequence.
std::shared_ptr<TStartEntry> GroupEntry(TTokenizer& t, const std::string& body, const std::vector<std::string>& end,
                                        bool consume, int token, TStateSet states = {0}, bool checkEndFirst = false) {
    // Up to four end groups, one per slot of End.Groups; End.Count comes from how many are given.
    auto e = std::make_shared<TStartEntry>();
    e->Body.Group = G(t, body);
    e->Body.CheckEndFirst = checkEndFirst;
    e->End.Consume = consume;
    e->End.Count = static_cast<uint8_t>(end.size());
    for (size_t i = 0; i < end.size(); ++i) e->End.Groups[i] = G(t, end[i]);
    e->StateSet = states;
    e->Token = static_cast<uint8_t>(token);
    return e;
}

// Puts the same entry in every slot whose byte the group contains, so "[0-9]" fills ten slots.
void Spread(TStartTable& table, const std::string& firstChars, const std::shared_ptr<TStartEntry>& e) {
    TSM_CharGroup g = Group(firstChars);
    for (int c = 0; c < 256; ++c)
        if (g.Contains(static_cast<uint8_t>(c))) table.Entries[c] = e;
}

void Keyword(TTokenizer& t, const std::string& word, int token, TStateSet states = {0}, const std::string& follow = "") {
    // An empty follow specifier gives an empty TSM_CharGroup.
    t.Keywords().AddKeyword(word, true, token, states, follow.empty() ? TSM_CharGroup() : Group(follow));
}

// ---- Handlers ----------------------------------------------------------------------------------

struct HandlerCase {
    // The handler slot, whether it is a whole-token or a step call, the text with its start
    // position and the length passed in, then the expected result, length and position.
    int32_t handler;
    bool whole;
    std::string text;
    int32_t at;
    int32_t lengthBefore;
    bool result;
    int32_t lengthAfter;
    int32_t positionAfter;
};

TEST(TokenizerHandlers, BuiltInRecognisers) {
    const HandlerCase cases[] = {
        // _PASCAL_CHAR: a doubled quote, a lone quote, a line end, anything else
        {kPascalChar, false, "''x", 0, 0, true, 2, 2},
        {kPascalChar, false, "'x", 0, 3, false, 3, 0},
        {kPascalChar, false, "'", 0, 0, false, 0, 0},
        {kPascalChar, false, "\rx", 0, 0, false, 0, 0},
        {kPascalChar, false, "ab", 0, 1, true, 2, 1},
        // _WEB_CHAR: a final full stop is given back
        {kWebChar, false, "www.x.com. rest", 0, 0, true, 9, 9},
        {kWebChar, false, "a|b~c\\d&e=f?g#h:i d", 0, 0, true, 17, 17},
        {kWebChar, false, ".", 0, 0, false, 0, 0},
        {kWebChar, false, " x", 0, 0, false, 0, 0},
        // _ORIGINAL_CHAR: only for a token at a line start
        {kOriginalChar, false, "abc\rdef", 0, 0, true, 3, 3},
        {kOriginalChar, false, "abc\rdef", 4, 0, true, 3, 7},
        {kOriginalChar, false, "abc\rdef", 1, 0, false, 0, 1},
        {kOriginalChar, false, "abc\rdef", 1, 1, true, 3, 3},
        // __STD_IDENTIFIER
        {kStdIdentifier, true, "abc_1+", 0, 0, true, 5, 5},
        {kStdIdentifier, true, "_", 0, 0, true, 1, 1},
        {kStdIdentifier, true, "1a", 0, 0, false, 0, 0},
        {kStdIdentifier, true, "", 0, 0, false, 0, 0},
        // __STD_NUMBER_OR_FP
        {kStdNumberOrFp, true, "1. ", 0, 0, true, 1, 1},
        {kStdNumberOrFp, true, "1.5e-3", 0, 0, true, 6, 6},
        {kStdNumberOrFp, true, "12.34x", 0, 0, true, 5, 5},
        {kStdNumberOrFp, true, "1E+5;", 0, 0, true, 4, 4},
        {kStdNumberOrFp, true, "7e", 0, 0, true, 2, 2},
        {kStdNumberOrFp, true, "1.e5", 0, 0, true, 1, 1},
        {kStdNumberOrFp, true, "1.", 0, 0, true, 1, 1},
        {kStdNumberOrFp, true, ".5", 0, 0, false, 0, 0},
        // __STD_PASCALSTRING
        {kStdPascalString, true, "'it''s' x", 0, 0, true, 7, 7},
        {kStdPascalString, true, "'abc\rx'", 0, 0, true, 4, 4},
        {kStdPascalString, true, "'abc", 0, 0, true, 4, 4},
        // __STD_C_STRING
        {kStdCString, true, "\"a\\\"b\"x", 0, 0, true, 6, 6},
        {kStdCString, true, "\"abc\rx\"", 0, 0, true, 4, 4},
        {kStdCString, true, "\"a\\\rb\"x", 0, 0, true, 6, 6},
        {kStdCString, true, "\"a'b", 0, 0, true, 4, 4},
        {kStdCString, true, "\"a\\", 0, 0, true, 3, 3},
        // __STD_C_CHAR and __STD_C_STRING_SQ
        {kStdCChar, true, "'\\''x", 0, 0, true, 4, 4},
        {kStdCChar, true, "'a\"b'", 0, 0, true, 5, 5},
        {kStdCStringSq, true, "'x'y", 0, 0, true, 3, 3},
        // __STD_C_NUMBER_OR_FP_SIGNED
        {kStdCNumberOrFpSigned, true, "-1.5;", 0, 0, true, 4, 4},
        {kStdCNumberOrFpSigned, true, "+x", 0, 0, false, 1, 1},
        {kStdCNumberOrFpSigned, true, "5", 0, 0, true, 1, 1},
        // __STD_NUMBER
        {kStdNumber, true, "123.4", 0, 0, true, 3, 3},
        {kStdNumber, true, "a", 0, 0, false, 0, 0},
        // __STD_MAIL_URL
        {kStdMailUrl, true, "joe@x.org. ", 0, 0, true, 9, 9},
        {kStdMailUrl, true, "joe.x y", 0, 2, false, 2, 0},
        {kStdMailUrl, true, "a~b_c-d@e", 0, 0, true, 9, 9},
        // __STD_HTML_STRING: the closing quote or the line end is taken along
        {kStdHtmlString, true, "\"abc\"d", 0, 0, true, 5, 5},
        {kStdHtmlString, true, "\"ab\rc", 0, 0, true, 4, 4},
        {kStdHtmlString, true, "\"ab", 0, 0, true, 3, 3},
        // __STD_JS_LINE_COMMENT
        {kStdJsLineComment, true, "// a\rb", 0, 0, true, 4, 4},
        {kStdJsLineComment, true, "x --> y", 0, 0, true, 2, 2},
        {kStdJsLineComment, true, "a---> b", 0, 0, true, 2, 2},
        {kStdJsLineComment, true, "a-> b", 0, 0, true, 5, 5},
        {kStdJsLineComment, true, "a--", 0, 0, true, 3, 3},
        {kStdJsLineComment, true, "\r", 0, 0, true, 0, 0},
        // The slot array: a step call with 3 reaches the identifier recogniser, a whole-token call
        // with 7 the Pascal character; anything outside the fourteen slots does not match.
        {3, false, "ab", 0, 0, true, 2, 2},
        {7, true, "''", 0, 0, true, 2, 2},
        {14, false, "ab", 0, 0, false, 0, 0},
        {21, true, "ab", 0, 0, false, 0, 0},
        {6, true, "ab", 0, 0, false, 0, 0},
        {-1, false, "ab", 0, 0, false, 0, 0},
        {INT_MIN, true, "ab", 0, 0, false, 0, 0},
    };
    // For _ORIGINAL_CHAR on "abc\rdef" at 1, a length of 0 fails while a length of 1 succeeds with
    // length 3: the token then began at 0, a line start.
    for (const HandlerCase& c : cases) {
        TBufferCharSource src(c.text);
        src.SetPosition(c.at);
        int32_t length = c.lengthBefore;
        // A failing call leaves the length as it was passed, as with the Pascal character case
        // that keeps 3.
        const bool result = TTokenizer::CallHandler(c.handler, c.whole, src, length);
        const std::string what = std::to_string(c.handler) + " on \"" + c.text + "\" at " + std::to_string(c.at);
        EXPECT_EQ(result, c.result) << what;
        EXPECT_EQ(length, c.lengthAfter) << what;
        EXPECT_EQ(src.Position(), c.positionAfter) << what;
    }
}

// ---- Scan --------------------------------------------------------------------------------------

TEST(Tokenizer, ClearedTablesGiveSingleCharactersOfTokenZero) {
    TTokenizer t;
    // Every byte, including the line end, is its own one-character token 0.
    EXPECT_EQ(Tokenize(t, "ab\r"), (std::vector<Tok>{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}));
    EXPECT_EQ(t.RestartTokens(), TStateSet{0});
    EXPECT_EQ(t.DefaultStartStates(), TStateSet{0});
    EXPECT_TRUE(t.NoStateTables());
}

TEST(Tokenizer, WholeTokenEntry) {
    TTokenizer t;
    Spread(t.DefaultStartTable(), "[A-Za-z_]", HandlerEntry(kStdIdentifier, 3));
    Spread(t.DefaultStartTable(), "[0-9.]", HandlerEntry(kStdNumberOrFp, 4));
    // The identifier takes "abc_1" (length 5), the space has no entry and becomes token 0, and "x"
    // is a second identifier.
    EXPECT_EQ(Tokenize(t, "abc_1 x"), (std::vector<Tok>{{0, 5, 3}, {5, 1, 0}, {6, 1, 3}}));
    // The recogniser refuses a lone full stop: one character of token 0.
    EXPECT_EQ(Tokenize(t, ".5 1.5"), (std::vector<Tok>{{0, 1, 0}, {1, 1, 4}, {2, 1, 0}, {3, 3, 4}}));
    // An entry for a state that is not active does not apply.
    Spread(t.DefaultStartTable(), "[#]", HandlerEntry(kStdIdentifier, 9, {4}));
    EXPECT_EQ(Tokenize(t, "#"), (std::vector<Tok>{{0, 1, 0}}));
}

TEST(Tokenizer, GroupEntries) {
    TTokenizer t;
    // In order: a consumed single end, an end that is only looked at, an end tested first, no end
    // at all, and a two-character end.
    Spread(t.DefaultStartTable(), "{", GroupEntry(t, "[^}]", {"}"}, true, 12));
    Spread(t.DefaultStartTable(), "<", GroupEntry(t, "[^>]", {">"}, false, 13));
    Spread(t.DefaultStartTable(), "\\[", GroupEntry(t, "[^]]", {"]"}, true, 14, {0}, true));
    Spread(t.DefaultStartTable(), "#", GroupEntry(t, "[0-9]", {}, false, 15));
    Spread(t.DefaultStartTable(), "/", GroupEntry(t, "[^\\n]", {"*", "/"}, true, 16));
    const struct {
        std::string text;
        std::vector<Tok> tokens;
    } cases[] = {
        {"{ab}c", {{0, 4, 12}, {4, 1, 0}}},
        {"{ab", {{0, 3, 12}}},                     // unterminated at the end of the text
        {"{", {{0, 1, 12}}},                       // a negated body at the end adds no length
        {"{}", {{0, 1, 0}, {1, 1, 0}}},            // the body must step once before the end
        {"[]x", {{0, 2, 14}, {2, 1, 0}}},          // the end is tested first
        {"<ab>", {{0, 3, 13}, {3, 1, 0}}},         // an end that is only looked at
        {"#12", {{0, 2, 15}, {2, 1, 0}}},          // without an end, one body step
        {"#x", {{0, 1, 0}, {1, 1, 0}}},            // a failed step: one character of token 0
        {"/ab*/c", {{0, 5, 16}, {5, 1, 0}}},       // a two-character end sequence
        {"/a*\rb", {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}}},  // refused line end: no token
    };
    for (const auto& c : cases) EXPECT_EQ(Tokenize(t, c.text), c.tokens) << c.text;
}

TEST(Tokenizer, KeywordsWithContinuations) {
    TTokenizer t;
    Spread(t.DefaultStartTable(), "[A-Za-z_]", HandlerEntry(kStdIdentifier, 3));
    // The follow group fails on "beginx", so the identifier entry takes all six characters.
    Keyword(t, "begin", 5, {0}, "[^A-Za-z0-9_]");
    Keyword(t, "$", 6);
    TTokenRecord hex;  // digits until a non-digit, which is not consumed
    hex.Body.Group = G(t, "[0-9]");
    hex.End.Count = 1;
    hex.End.Groups[0] = G(t, "[^0-9]");
    // The continuation adds digits after '$'; "$x" fails the first step, so '$' is one character
    // of token 0 and "x" an identifier.
    t.SetTokenRecord(6, hex);
    Keyword(t, "ab", 7);
    TTokenRecord failing;  // a body that fails at once drops the keyword
    failing.Body.Group = G(t, "[0-9]");
    // Without an end, one body step: "ab1" becomes a single token 7 of length 3.
    t.SetTokenRecord(7, failing);
    Keyword(t, "@", 8);
    TTokenRecord word;  // a whole-token recogniser as the continuation
    word.Body.IsHandler = 1;
    word.Body.Handler = kStdIdentifier;
    t.SetTokenRecord(8, word);

    const struct {
        std::string text;
        std::vector<Tok> tokens;
    } cases[] = {
        {"begin;", {{0, 5, 5}, {5, 1, 0}}},
        {"beginx", {{0, 6, 3}}},
        {"$12;", {{0, 3, 6}, {3, 1, 0}}},
        {"$12", {{0, 3, 6}}},
        {"$x", {{0, 1, 0}, {1, 1, 3}}},
        {"ab1", {{0, 3, 7}}},
        {"abc", {{0, 3, 3}}},   // dropped: the identifier entry takes the characters
        {"@foo", {{0, 4, 8}}},
        {"@1", {{0, 1, 0}, {1, 1, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokenize(t, c.text), c.tokens) << c.text;
}

TEST(Tokenizer, RecordOfTokenZeroContinuesOnlyMatchedKeywords) {
    TTokenizer t;
    TTokenRecord letters;
    letters.Body.Group = G(t, "[a-z]");
    letters.End.Count = 1;
    letters.End.Groups[0] = G(t, "[^a-z]");
    t.SetTokenRecord(0, letters);
    // With no keyword matched, the record for token 0 is not used, so each letter stays alone.
    EXPECT_EQ(Tokenize(t, "ab"), (std::vector<Tok>{{0, 1, 0}, {1, 1, 0}}));
    Keyword(t, "%", 0);
    // After the '%' keyword the record adds "ab" and stops at the space, which is not consumed:
    // length 3.
    EXPECT_EQ(Tokenize(t, "%ab c"), (std::vector<Tok>{{0, 3, 0}, {3, 1, 0}, {4, 1, 0}}));
}

TEST(Tokenizer, TokenThatConsumesNothingIsDemoted) {
    TTokenizer t;
    Spread(t.DefaultStartTable(), "[/\r]", HandlerEntry(kStdJsLineComment, 9));
    // The comment takes "//x"; at "\r" the recogniser moves nothing, so that character becomes one
    // token 0.
    EXPECT_EQ(Tokenize(t, "//x\r"), (std::vector<Tok>{{0, 3, 9}, {3, 1, 0}}));
}

TEST(Tokenizer, EffectValidInDemotes) {
    TTokenizer t;
    Keyword(t, "x", 3, {0, 1});
    t.EnsureEffect(3).ValidIn = {1};
    t.EnsureEffect(3).Add = {7};
    // Restart token 0 has an empty set and starts in the default {0}, outside ValidIn {1}, so 'x'
    // is demoted.
    EXPECT_EQ(Tokenize(t, "x"), (std::vector<Tok>{{0, 1, 0}}));
    EXPECT_EQ(t.ActiveStates(), TStateSet{0});  // the effect was not applied
    t.SetDefaultStartStates({1});
    EXPECT_EQ(Tokenize(t, "x"), (std::vector<Tok>{{0, 1, 3}}));
    // With default states {1} the token keeps its number and Add gives {1, 7}.
    EXPECT_EQ(t.ActiveStates(), (TStateSet{1, 7}));
}

TEST(Tokenizer, PushAndPopRestoreStatesExactly) {
    TTokenizer t;
    Keyword(t, "(", 20, {0, 1});
    Keyword(t, ")", 21, {1});
    TStateEffect& open = t.EnsureEffect(20);
    open.ValidIn = {0, 1};
    open.Add = {1, 9};
    open.Remove = {0};
    open.StackOps = TStateEffect::kPushBefore;
    TStateEffect& close = t.EnsureEffect(21);
    close.ValidIn = {1};
    close.KeepStates = 1;
    close.StackOps = TStateEffect::kPopAfter;
    t.SetDefaultStartStates({0, 5});
    t.ResetState(0);
    TBufferCharSource src("(()))");
    std::vector<TStateSet> after;
    std::vector<int> tokens;
    while (!src.AtEnd()) {
        int32_t length = 0;
        tokens.push_back(t.NextToken(src, length));
        after.push_back(t.ActiveStates());
    }
    // The first '(' pushes {0, 5} and gives {1, 5, 9}; the second pushes that and keeps it; each
    // ')' pops after, giving back {1, 5, 9} and then {0, 5}, where the last ')' is not valid and
    // becomes token 0.
    EXPECT_EQ(tokens, (std::vector<int>{20, 20, 21, 21, 0}));
    const TStateSet outer{0, 5}, inner{1, 5, 9};
    EXPECT_EQ(after, (std::vector<TStateSet>{inner, inner, inner, outer, outer}));
}

TEST(Tokenizer, PopOnAnEmptyStackKeepsStates) {
    TTokenizer t;
    Keyword(t, ")", 21);
    TStateEffect& close = t.EnsureEffect(21);
    close.ValidIn = {0};
    close.Add = {3};
    close.StackOps = TStateEffect::kPopBefore | TStateEffect::kPushBefore;  // the pop bit wins
    EXPECT_EQ(Tokenize(t, ")"), (std::vector<Tok>{{0, 1, 21}}));
    // Nothing was pushed, so the pop leaves the states alone, the push is not done, and Add still
    // gives {0, 3}.
    EXPECT_EQ(t.ActiveStates(), (TStateSet{0, 3}));
}

TEST(Tokenizer, OneTokenContextAndLookaheadHold) {
    TTokenizer t;
    Keyword(t, "@", 30);
    TStateEffect& shot = t.EnsureEffect(30);
    shot.ValidIn = {0};
    shot.Add = {2};
    shot.Remove = {0};
    shot.OneShot = 1;
    Keyword(t, "x", 31, {2});
    t.ResetState(0);
    TBufferCharSource src("@xx");
    int32_t length = 0;
    EXPECT_EQ(t.NextToken(src, length), 30);
    EXPECT_TRUE(t.InContext());
    EXPECT_TRUE(t.IsHolding());
    // Add {2} and Remove {0} apply to the next token only.
    EXPECT_EQ(t.ActiveStates(), TStateSet{2});
    EXPECT_EQ(t.NextToken(src, length), 31);  // the context applies to this token only
    EXPECT_FALSE(t.InContext());
    EXPECT_FALSE(t.IsHolding());
    EXPECT_EQ(t.ActiveStates(), TStateSet{0});
    // Back in {0}, the 'x' keyword is not valid, so the last character is token 0.
    EXPECT_EQ(t.NextToken(src, length), 0);
    EXPECT_EQ(src.Position(), 3);

    // A reset drops the context and the hold.
    TBufferCharSource again("@");
    t.ResetState(0);
    t.NextToken(again, length);
    EXPECT_TRUE(t.IsHolding());
    t.ResetState(0);
    EXPECT_FALSE(t.IsHolding());
    EXPECT_FALSE(t.InContext());
    EXPECT_EQ(t.ActiveStates(), TStateSet{0});
}

TEST(Tokenizer, StateTablesAndDispatch) {
    TTokenizer t;
    Spread(t.DefaultStartTable(), "[a-z]", HandlerEntry(kStdIdentifier, 3));
    Spread(t.EnsureStateTable(1), "[a-z]", GroupEntry(t, "[a-z]", {}, false, 40, {1}));
    Spread(t.EnsureStateTable(2), "[a-z]", HandlerEntry(kStdIdentifier, 41, {2}));
    EXPECT_FALSE(t.NoStateTables());
    Keyword(t, "<", 50);
    t.EnsureEffect(50).ValidIn = {0};
    t.EnsureEffect(50).Add = {1, 2};
    t.EnsureEffect(50).Remove = {0};
    // After '<' the states are {1, 2}: the lowest state with a table, 1, decides.
    EXPECT_EQ(Tokenize(t, "ab<cd"), (std::vector<Tok>{{0, 2, 3}, {2, 1, 50}, {3, 2, 40}}));
    t.SetRestartStates(7, {2});
    // Restart token 7 starts in {2}, so table 2's identifier entry gives token 41.
    EXPECT_EQ(Tokenize(t, "ab", 7), (std::vector<Tok>{{0, 2, 41}}));
    // An empty restart set starts in the default states.
    EXPECT_EQ(Tokenize(t, "ab", 8), (std::vector<Tok>{{0, 2, 3}}));
}

TEST(Tokenizer, IsContinuing) {
    TTokenizer t;
    t.SetContinueStates({4});
    t.SetRestartStates(1, {4});
    t.ResetState(0);
    // Restart token 0 starts in the default {0}, not a continue state; restart token 1 starts in
    // {4}, which is one.
    EXPECT_FALSE(t.IsContinuing());
    t.ResetState(1);
    EXPECT_TRUE(t.IsContinuing());
}

TEST(Tokenizer, ExtraKeywordsFromWordLists) {
    TTokenizer t;
    Spread(t.DefaultStartTable(), "[a-z]", HandlerEntry(kStdIdentifier, 3));
    Keyword(t, "if", 4, {0}, "[^a-z]");
    TWordLists lists;
    lists.AddWordList({0}, "[^a-z]", 0, {{"href", 7}});
    lists.AddWordList({6}, "", 0, {{"src", 8}});
    // The first list gives "href" (7) in state 0 with a follow group; the second gives "src" (8)
    // in state 6 only.
    t.SetExtraKeywords(&lists);
    // Extra keywords bypass the effect's ValidIn.
    t.EnsureEffect(7).ValidIn = {5};
    t.EnsureEffect(7).Add = {6};
    t.EnsureEffect(7).Remove = {0};
    EXPECT_EQ(Tokenize(t, "if href=src"),
              (std::vector<Tok>{{0, 2, 4}, {2, 1, 0}, {3, 4, 7}, {7, 1, 0}, {8, 3, 8}}));
    // The extra table keeps its own active states, which follow the tokenizer's and return to {0}
    // on reset.
    EXPECT_EQ(lists.ExtraKeywords()->ActiveStates(), TStateSet{6});
    t.ResetState(0);
    EXPECT_EQ(lists.ExtraKeywords()->ActiveStates(), TStateSet{0});
    // The extra table is tried with the tokenizer's own case flag.
    t.SetExtraKeywordsCaseSensitive(true);
    lists.AddWordList({0}, "", 1, {{"HREF", 7}});
    EXPECT_EQ(Tokenize(t, "HREF")[0], (Tok{0, 4, 7}));
}

TEST(Tokenizer, CustomParseHook) {
    TTokenizer t;
    auto e = std::make_shared<TStartEntry>();
    e->Body.IsHandler = 1;
    e->Body.Custom = 1;
    e->Body.Handler = 99;
    e->StateSet = {0};
    e->Token = 60;
    Spread(t.DefaultStartTable(), "%", e);
    int calls = 0;
    // The hook extends the token up to the next space and replaces its number with 61.
    t.OnCustomParse = [&](TTokenizer&, int32_t handler, int& token, int32_t& length, TCharSource& src) {
        ++calls;
        EXPECT_EQ(handler, 99);
        while (!src.AtEnd() && src.Peek() != ' ') {
            src.Next();
            ++length;
        }
        token = 61;
        return true;
    };
    // '%' plus "ab" added by the hook gives length 3.
    EXPECT_EQ(Tokenize(t, "%ab c")[0], (Tok{0, 3, 61}));
    EXPECT_EQ(calls, 2);  // once per source path
    t.SetDesignMode(true);
    // In design mode the hook is not called and '%' falls back to one character of token 0.
    EXPECT_EQ(Tokenize(t, "%ab")[0], (Tok{0, 1, 0}));
    EXPECT_EQ(calls, 2);
}

TEST(Tokenizer, StepThatNeverMovesEndsTheToken) {
    // _ORIGINAL_CHAR at a line start succeeds without moving when the line is empty; the
    // token must still end.
    TTokenizer t;
    Keyword(t, "\r", 5);
    TTokenRecord rec;
    rec.Body.IsHandler = 1;
    rec.Body.Handler = kOriginalChar;
    rec.End.Count = 1;
    rec.End.Groups[0] = G(t, "x");
    t.SetTokenRecord(5, rec);
    // The first "\r" ends at length 1 because its step at the empty line does not move; the
    // second, whose line holds "y", takes it along for length 2.
    EXPECT_EQ(Tokenize(t, "\r\ry"), (std::vector<Tok>{{0, 1, 5}, {1, 2, 5}}));
}

}  // namespace
}  // namespace tintora
