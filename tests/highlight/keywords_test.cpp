// Tests of the keyword tries: longest match, states, follow groups, both directions, storage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/char_source.h"
#include "highlight/syntax_keywords.h"
#include "highlight/word_lists.h"
#include "highlight/word_store.h"

namespace tintora {
namespace {

// ParseCharGroup advances position as it reads the specifier. Only the parsed group is kept.
TSM_CharGroup Group(const std::string& specifier) {
    TSM_CharGroup g;
    int position = 1;
    ParseCharGroup(specifier, position, g);
    return g;
}

// data is the matched entry's Data, length is the value Match wrote, and position is where the
// source stands after the call.
struct MatchResult {
    intptr_t data;  // -1: no match
    int32_t length;
    int32_t position;  // of the source afterwards
};

// The outputs start at -7, so a field Match never writes would show up. startPosition must always
// come back equal to the starting position.
MatchResult MatchAt(const TKeywords& k, const std::string& text, int32_t at = 0, bool forward = true,
                    bool caseSensitive = false) {
    TBufferCharSource src(text);
    src.SetPosition(at);
    int32_t length = -7, startPosition = -7, startColumn = -7;
    const TKeywordEntry* e = k.Match(src, caseSensitive, length, startPosition, startColumn, forward);
    EXPECT_EQ(startPosition, at);
    // A null entry maps to -1 in data. The length Match wrote is kept either way: the tests expect
    // 1 when there is no match.
    return {e ? e->Data : -1, length, src.Position()};
}

void ExpectMatch(const MatchResult& r, intptr_t data, int32_t length, int32_t position, const std::string& what) {
    EXPECT_EQ(r.data, data) << what;
    EXPECT_EQ(r.length, length) << what;
    EXPECT_EQ(r.position, position) << what;
}

TEST(Keywords, LongestMatchWins) {
    TKeywords k;
    k.AddKeyword("begin", false, 1, {0}, TSM_CharGroup());
    k.AddKeyword("beginning", false, 2, {0}, TSM_CharGroup());
    ExpectMatch(MatchAt(k, "beginning2"), 2, 9, 9, "longest");
    // "beginner" follows "beginning" as far as "beginn" and then breaks off, so the shorter word
    // "begin" is returned.
    ExpectMatch(MatchAt(k, "beginner"), 1, 5, 5, "shorter word when the longer breaks off");
    // A failed match still moves the source one character, leaving length 1 and position 1. The
    // exception is empty text, where the position stays at 0.
    ExpectMatch(MatchAt(k, "begi"), -1, 1, 1, "prefix only");
    ExpectMatch(MatchAt(k, "xbegin"), -1, 1, 1, "no first character");
    ExpectMatch(MatchAt(k, "x begin", 2), 1, 5, 7, "at an inner position");
    ExpectMatch(MatchAt(k, ""), -1, 1, 0, "empty text");
}

TEST(Keywords, CaseFolding) {
    TKeywords insensitive;
    insensitive.AddKeyword("Begin", false, 1, {0}, TSM_CharGroup());
    ExpectMatch(MatchAt(insensitive, "BEGIN"), 1, 5, 5, "folded");
    TKeywords sensitive;
    sensitive.AddKeyword("begin", true, 1, {0}, TSM_CharGroup());
    EXPECT_TRUE(sensitive.CaseSensitive());
    ExpectMatch(MatchAt(sensitive, "BEGIN", 0, true, true), -1, 1, 1, "case-sensitive");
    ExpectMatch(MatchAt(sensitive, "begin", 0, true, true), 1, 5, 5, "case-sensitive exact");
    // Folding is ASCII only.
    TKeywords accents;
    // Bytes above 127 compare exactly, even when they differ by 0x20 as ASCII letter cases do. So
    // 0xC4 and 0xE4 never match each other.
    accents.AddKeyword("\xC4x", false, 3, {0}, TSM_CharGroup());
    ExpectMatch(MatchAt(accents, "\xE4x"), -1, 1, 1, "no folding above 127");
    ExpectMatch(MatchAt(accents, "\xC4X"), 3, 2, 2, "ASCII part folded");
}

TEST(Keywords, FollowGroup) {
    TKeywords k;
    k.AddKeyword("end", false, 4, {0}, Group("[^a-zA-Z0-9_]"));
    // The follow group is tested on the character after the word. A letter after "end" refuses the
    // match.
    ExpectMatch(MatchAt(k, "endif"), -1, 1, 1, "followed by a letter");
    ExpectMatch(MatchAt(k, "end;"), 4, 3, 3, "followed by a semicolon");
    // At the end of the text the follow character is 0, which the negated group holds.
    ExpectMatch(MatchAt(k, "end"), 4, 3, 3, "at the end");
    TKeywords plain;
    plain.AddKeyword("end", false, 4, {0}, Group("[a-z]"));
    ExpectMatch(MatchAt(plain, "end"), -1, 1, 1, "a plain group does not hold 0");
}

TEST(Keywords, StateSetsAndDuplicates) {
    TKeywords k;
    k.AddKeyword("if", false, 5, {0}, TSM_CharGroup());
    k.AddKeyword("if", false, 6, {1}, TSM_CharGroup());
    k.SetActiveStates({0});
    ExpectMatch(MatchAt(k, "if"), 5, 2, 2, "state 0");
    k.SetActiveStates({1});
    ExpectMatch(MatchAt(k, "if"), 6, 2, 2, "state 1");
    k.SetActiveStates({0, 1});
    // With both entries active, the one added first is returned.
    ExpectMatch(MatchAt(k, "if"), 5, 2, 2, "earliest added fitting entry");
    k.SetActiveStates({2});
    ExpectMatch(MatchAt(k, "if"), -1, 1, 1, "no state");
    try {
        k.AddKeyword("IF", false, 7, {1, 2}, TSM_CharGroup());
        ADD_FAILURE();
    } catch (const EKeywords& e) {
        // The new entry's states {1, 2} overlap the existing {1}. That is enough to refuse it, and
        // the message shows the word as stored, folded to "if".
        EXPECT_STREQ(e.what(), "Duplicate keyword - 'if'");
    }
    k.SetActiveStates({1});
    ExpectMatch(MatchAt(k, "if"), 6, 2, 2, "earlier entries kept");
    // A longer word valid only elsewhere does not hide a shorter valid one.
    k.AddKeyword("ifdef", false, 8, {3}, TSM_CharGroup());
    // The trie continues to "ifdef", but that entry is active only in state 3, so the longest
    // valid match is still the 2-character "if".
    ExpectMatch(MatchAt(k, "ifdef"), 6, 2, 2, "pruned by state");
}

TEST(Keywords, EntryFollowConditionsPerEntry) {
    // The first entry whose follow condition holds wins, per word.
    TKeywords k;
    k.AddKeyword("<", false, 1, {0}, Group("/"));
    k.AddKeyword("<", false, 2, {1}, TSM_CharGroup());
    k.SetActiveStates({0, 1});
    // The first entry needs "/" after the word. For "<a" it fails, and matching falls through to
    // the second entry of the same word, which has no follow condition.
    ExpectMatch(MatchAt(k, "</"), 1, 1, 1, "first entry fits");
    ExpectMatch(MatchAt(k, "<a"), 2, 1, 1, "second entry fits");
}

TEST(Keywords, BackwardMatch) {
    TKeywords k;  // the macro stores keep names reversed
    k.AddKeyword("fi", false, 1, {0}, TSM_CharGroup());      // "if"
    k.AddKeyword("esle", false, 2, {0}, TSM_CharGroup());    // "else"
    k.AddKeyword("fiesle", false, 3, {0}, TSM_CharGroup());  // "elseif"
    // Matching reads leftward from the start position, here the 'f' at 3. Afterwards the source
    // stands on the word's first character, the 'i' at 2, not before it.
    ExpectMatch(MatchAt(k, "x if", 3, false), 1, 2, 2, "word before the position");
    ExpectMatch(MatchAt(k, "elseif", 5, false), 3, 6, 0, "longest, to the text start");
    ExpectMatch(MatchAt(k, "xelseif", 6, false), 3, 6, 1, "stands on the first character");
    ExpectMatch(MatchAt(k, "ELSE", 3, false), 2, 4, 0, "case-insensitive");
    ExpectMatch(MatchAt(k, "abc", 2, false), -1, 1, 1, "no match steps back");
    // At position 0 with no match, the source cannot step back and stays at 0.
    ExpectMatch(MatchAt(k, "f", 0, false), -1, 1, 0, "at the text start");
}

TEST(Keywords, FindNodeAndClear) {
    TKeywords k;
    std::vector<intptr_t> released;
    k.OnReleaseData = [&](intptr_t d) { released.push_back(d); };
    k.AddKeyword("abc", false, 11, {0}, TSM_CharGroup());
    k.AddKeyword("abd", false, 12, {0}, TSM_CharGroup());
    // FindNode follows the path exactly. "ab" exists as an inner node with no entries of its own.
    const TKeywordNode* n = k.FindNode("ABC", false);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->Entries, nullptr);
    EXPECT_EQ(n->Entries->Data, 11);
    const TKeywordNode* prefix = k.FindNode("ab", false);
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->Entries, nullptr);
    EXPECT_EQ(prefix->FirstChild->Char, 'c');  // siblings ascend
    EXPECT_EQ(prefix->FirstChild->NextSibling->Char, 'd');
    EXPECT_EQ(k.FindNode("abx", false), nullptr);
    // The words were added case-insensitively, so the trie holds their folded form, and a
    // case-sensitive lookup of "ABC" finds nothing.
    EXPECT_EQ(k.FindNode("ABC", true), nullptr);
    EXPECT_EQ(k.FindNode("", false), nullptr);
    k.Clear();
    // Clear hands each entry's Data to OnReleaseData in the order added. It also drops the shared
    // empty group, leaving zero groups where a fresh table has one.
    EXPECT_EQ(released, (std::vector<intptr_t>{11, 12}));
    EXPECT_EQ(k.FindNode("abc", false), nullptr);
    EXPECT_EQ(k.Groups().Count(), 0);
    ExpectMatch(MatchAt(k, "abc"), -1, 1, 1, "cleared");
}

TEST(Keywords, SortedSiblingsAndFirstCharIndex) {
    TKeywords k;
    for (const char* w : {"m", "c", "x", "a"}) k.AddKeyword(w, true, w[0], {0}, TSM_CharGroup());
    std::string order;
    for (const TKeywordNode* n = k.Root(); n; n = n->NextSibling) order += static_cast<char>(n->Char);
    // Root siblings come out in ascending order whatever the add order was.
    EXPECT_EQ(order, "acmx");
    EXPECT_EQ(k.FirstCharIndex('x')->Char, 'x');
    EXPECT_EQ(k.FirstCharIndex('b'), nullptr);
    EXPECT_EQ(k.Groups().Count(), 1);  // the empty group registered at construction, shared
}

TEST(SyntaxKeywords, StreamFormBytes) {
    TSyntaxKeywords k;
    k.AddKeyword("If", false, 5, {0}, TSM_CharGroup());
    TMemoryStream s;
    k.SaveToStream(s);
    // The layout is: a 4-byte case flag of 0, a 4-byte word count of 1, then the word with a
    // one-byte length, kept as written ("If") rather than folded.
    std::vector<uint8_t> expected = {0, 0, 0, 0, 1, 0, 0, 0, 2, 'I', 'f'};
    // The 37-byte follow group comes next.
    expected.insert(expected.end(), 37, 0);  // empty follow group
    // The state set follows as 32 bytes, one bit per state. Bit 0 set makes its first byte 1.
    expected.push_back(1);                   // state set {0}
    expected.insert(expected.end(), 31, 0);
    // The 4-byte token 5 is followed by one terminator byte.
    for (uint8_t b : {5, 0, 0, 0, 0}) expected.push_back(b);  // token value, terminator
    EXPECT_EQ(s.Data(), expected);

    TSyntaxKeywords empty;
    TMemoryStream e;
    empty.SaveToStream(e);
    // An empty table is the case flag, a count of 0 and the terminator: 4 + 4 + 1 bytes.
    EXPECT_EQ(e.Data(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SyntaxKeywords, RoundTripMatchesAsBefore) {
    TSyntaxKeywords k;
    k.AddKeyword("begin", true, 3, {0, 2}, Group("[^a-zA-Z0-9_]"));
    k.AddKeyword("end", true, 3, {0}, Group("[^a-zA-Z0-9_]"));
    k.AddKeyword("end", true, 9, {1}, TSM_CharGroup());
    TMemoryStream s;
    k.SaveToStream(s);
    s.SetPosition(0);
    TSyntaxKeywords back;
    back.LoadFromStream(s);
    // Loading consumes exactly the saved bytes. Saving the loaded copy reproduces them, and it
    // matches the same way as the original.
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_TRUE(back.CaseSensitive());
    ASSERT_EQ(back.Words().size(), 3u);
    TMemoryStream again;
    back.SaveToStream(again);
    EXPECT_EQ(s.Data(), again.Data());
    for (const TSyntaxKeywords* t : {&k, &back}) {
        ExpectMatch(MatchAt(*t, "begin;", 0, true, true), 3, 5, 5, "begin");
        ExpectMatch(MatchAt(*t, "endx", 0, true, true), -1, 1, 1, "endx");
    }
    back.SetActiveStates({1});
    ExpectMatch(MatchAt(back, "endx", 0, true, true), 9, 3, 3, "end in state 1");
    auto clone = k.Clone();
    // Clone keeps the dynamic type and all three stored words.
    EXPECT_STREQ(clone->ClassName(), "TSyntaxKeywords");
    EXPECT_EQ(static_cast<TSyntaxKeywords&>(*clone).Words().size(), 3u);
}

TEST(SyntaxKeywords, RefusedDuplicateIsNotStored) {
    TSyntaxKeywords k;
    k.AddKeyword("do", false, 1, {0}, TSM_CharGroup());
    EXPECT_THROW(k.AddKeyword("DO", false, 2, {0}, TSM_CharGroup()), EKeywords);
    // The refused duplicate is left out of Words. The empty word raises no exception, and it is
    // not stored either.
    k.AddKeyword("", false, 2, {0}, TSM_CharGroup());
    ASSERT_EQ(k.Words().size(), 1u);
    TMemoryStream s;
    k.SaveToStream(s);
    s.SetPosition(0);
    TSyntaxKeywords back;
    EXPECT_NO_THROW(back.LoadFromStream(s));
    EXPECT_EQ(back.Words().size(), 1u);
}

TEST(SyntaxKeywords, MalformedStreams) {
    TSyntaxKeywords k;
    k.AddKeyword("while", false, 7, {0}, TSM_CharGroup());
    TMemoryStream good;
    k.SaveToStream(good);
    // Every truncation fails with a read error and never crashes.
    for (size_t cut = 0; cut < good.Data().size(); ++cut) {
        TMemoryStream s(std::vector<uint8_t>(good.Data().begin(), good.Data().begin() + cut));
        TSyntaxKeywords t;
        // Every prefix shorter than the full stream, from 0 bytes up, must raise EReadError.
        EXPECT_THROW(t.LoadFromStream(s), EReadError) << cut;
    }
    // A negative count reads just the terminator.
    TMemoryStream negative(std::vector<uint8_t>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0});
    TSyntaxKeywords t;
    // The case flag is 1 and the count is -1, so no words are read before the terminator byte.
    t.LoadFromStream(negative);
    EXPECT_TRUE(t.CaseSensitive());
    EXPECT_TRUE(t.Words().empty());
}

TEST(WordStore, TextsValuesAndLongestMatch) {
    TWordStore w;
    w.AddValue("begin", 1);
    w.AddValue("begin_end", 2);
    w.AddValue("<=", 3);
    w.AddValue("<", 4);
    w.AddText("Macro", "text one");
    w.AddText("MACRO", "text two");
    ASSERT_NE(w.FindText("macro"), nullptr);
    // Text keys fold case, so "MACRO" replaces the text stored under "Macro".
    EXPECT_EQ(*w.FindText("macro"), "text two");
    EXPECT_EQ(w.FindText("begin"), nullptr);
    // FindText needs the whole word and a text of its own. A value-only word or a prefix gives
    // nullptr.
    EXPECT_EQ(w.FindText("mac"), nullptr);
    EXPECT_TRUE(w.Contains("BEGIN"));
    EXPECT_FALSE(w.Contains("begi"));

    struct Case {
        std::string text;
        int32_t value;
        size_t end;
    } cases[] = {
        {"BEGIN x", 1, 5},
        {"begin_end;", 2, 9},
        {"beginx", -1, 0},     // no boundary after the word
        {"begin_e", -1, 0},    // "begin" is followed by a word character
        {"<=a", 3, 2},         // a symbol ends on a boundary whatever follows
        {"<a", 4, 1},
        {"macro", -1, 5},      // a text-only word matches with the default value
        {"", -1, 0},
    };
    // A result of -1 with pos unchanged means nothing matched. "macro" also returns -1, but moves
    // pos to 5, so only pos tells a text-only match from a failure.
    for (const Case& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(w.MatchLongest(c.text, pos), c.value) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
}

TEST(WordLists, ExtraTableAndMessages) {
    TWordLists lists;
    // No extra table exists until a list is added.
    EXPECT_EQ(lists.ExtraKeywords(), nullptr);
    // The arguments are the state set, the follow specifier, the case flag, and the words with
    // their tokens.
    lists.AddWordList({}, "[^a-z]", 0, {{"href", 7}, {"src", 7}});
    lists.AddWordList({3}, "", 1, {{"Alt", 8}});
    ASSERT_NE(lists.ExtraKeywords(), nullptr);
    EXPECT_EQ(lists.List(0)->States, TStateSet{0});  // an empty set means {0}
    TKeywords& extra = *lists.ExtraKeywords();
    extra.SetActiveStates({0});
    ExpectMatch(MatchAt(extra, "HREF="), 7, 4, 4, "list 1");
    ExpectMatch(MatchAt(extra, "hrefx"), -1, 1, 1, "follow specifier");
    extra.SetActiveStates({3});
    ExpectMatch(MatchAt(extra, "Alt", 0, true, true), 8, 3, 3, "empty specifier: any follower");

    try {
        // The set {0, 3} overlaps both held lists without equalling either, and is refused.
        lists.AddWordList({0, 3}, "", 0, {});
        ADD_FAILURE();
    } catch (const EKeywords& e) {
        EXPECT_STREQ(e.what(), "Ambigious key table state definition");
    }
    // An equal state set replaces the held list.
    lists.AddWordList({0}, "", 0, {{"id", 9}});
    EXPECT_EQ(lists.Count(), 2);
    TKeywords& rebuilt = *lists.ExtraKeywords();
    rebuilt.SetActiveStates({0});
    ExpectMatch(MatchAt(rebuilt, "href"), -1, 1, 1, "replaced");
    ExpectMatch(MatchAt(rebuilt, "id"), 9, 2, 2, "replacement");

    // The loop fills the table up to kMaxLists with lists for distinct single states. One more
    // must then be refused.
    for (int s = 10; lists.Count() < TWordLists::kMaxLists; ++s) lists.AddWordList({s}, "", 0, {});
    try {
        lists.AddWordList({200}, "", 0, {});
        ADD_FAILURE();
    } catch (const EKeywords& e) {
        EXPECT_STREQ(e.what(), "Too many keyword tables declared");
    }
}

TEST(WordLists, FailedRebuildLeavesListsAlone) {
    TWordLists lists;
    lists.AddWordList({0}, "", 0, {{"a", 1}});
    // A case-insensitive list holding both "b" and "B" is refused as a duplicate. The specifier
    // "z-a" is rejected with the base Exception. After either failure the count and the table are
    // unchanged.
    EXPECT_THROW(lists.AddWordList({1}, "", 0, {{"b", 1}, {"B", 2}}), EKeywords);
    EXPECT_THROW(lists.AddWordList({2}, "z-a", 0, {{"c", 1}}), Exception);
    EXPECT_EQ(lists.Count(), 1);
    lists.ExtraKeywords()->SetActiveStates({0});
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "a"), 1, 1, 1, "kept");
}

TEST(WordLists, StreamRoundTripAndMalformed) {
    TWordLists lists;
    lists.AddWordList({0}, "[^a-z]", 0, {{"href", 7}, {"src", 7}});
    lists.AddWordList({4, 5}, "", 1, {});
    TMemoryStream s;
    lists.SaveToStream(s);
    // The stream is a 4-byte list count, then per list: a 32-byte state set, the specifier as a
    // 4-byte length plus its characters, a 4-byte case flag, a 4-byte word count, and each word as
    // a 4-byte length, its characters and a 4-byte token. For example, "href" takes 4 + 4 + 4
    // bytes.
    const size_t expectedSize = 4 + (32 + 4 + 6 + 4 + 4 + (4 + 4 + 4) + (4 + 3 + 4)) + (32 + 4 + 4 + 4);
    EXPECT_EQ(s.Data().size(), expectedSize);
    s.SetPosition(0);
    TWordLists back;
    back.LoadFromStream(s);
    TMemoryStream again;
    back.SaveToStream(again);
    EXPECT_EQ(s.Data(), again.Data());

    for (size_t cut = 0; cut < s.Data().size(); ++cut) {
        TMemoryStream t(std::vector<uint8_t>(s.Data().begin(), s.Data().begin() + cut));
        TWordLists w;
        EXPECT_THROW(w.LoadFromStream(t), EReadError) << cut;
    }
    TMemoryStream absurd(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F});
    // A list count far beyond the bytes present fails with a read error.
    EXPECT_THROW(back.LoadFromStream(absurd), EReadError);
}

}  // namespace
}  // namespace tintora

namespace tintora {
namespace {

// A stored list in the stream form: states, follow specifier, case flag, words.
void PutList(TMemoryStream& s, const TStateSet& states, const std::vector<std::pair<std::string, int32_t>>& words) {
    // Writes a list in the order LoadFromStream reads it, as counted in the size check above. The
    // specifier is left empty and the case flag is 0.
    s.WriteStateSet(states);
    s.WriteLongString("");
    s.WriteInt32(0);
    s.WriteInt32(static_cast<int32_t>(words.size()));
    for (const auto& [word, token] : words) {
        s.WriteLongString(word);
        s.WriteInt32(token);
    }
}

// Damaged data may repeat a state set many times after a long list; each repeat replaces the
// last one, and reading must not rebuild the long list's words for every one of them.
TEST(WordLists, ManyReplacedListsReadInLinearWork) {
    // The count field announces 1 + 20000 lists. Every repeat uses the set {2}, so each one
    // replaces the one before it and only two lists remain.
    constexpr int kWords = 20000;
    constexpr int kRepeats = 20000;
    std::vector<std::pair<std::string, int32_t>> big;
    for (int i = 0; i < kWords; ++i) big.emplace_back("w" + std::to_string(i), 3);
    TMemoryStream s;
    s.WriteInt32(1 + kRepeats);
    PutList(s, {1}, big);
    for (int i = 0; i < kRepeats; ++i) PutList(s, {2}, {{"r" + std::to_string(i), 4}});
    s.SetPosition(0);
    TWordLists lists;
    lists.LoadFromStream(s);
    EXPECT_EQ(lists.Count(), 2);
    lists.ExtraKeywords()->SetActiveStates({1, 2});
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "w19999"), 3, 6, 6, "long list");
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "r19999"), 4, 6, 6, "last repeat");
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "r0"), -1, 1, 1, "replaced repeat");
}

// The script compiler adds lists one by one: replacing a small list again and again beside a
// long one must not rebuild the long one's words each time either.
TEST(WordLists, ManyReplacedListsAddInLinearWork) {
    // The same replacement pattern as the stream test, made through twenty thousand AddWordList
    // calls.
    std::vector<std::pair<std::string, int32_t>> big;
    for (int i = 0; i < 20000; ++i) big.emplace_back("w" + std::to_string(i), 3);
    TWordLists lists;
    lists.AddWordList({1}, "", 0, big);
    for (int i = 0; i < 20000; ++i) lists.AddWordList({2}, "", 0, {{"r" + std::to_string(i), 4}});
    EXPECT_EQ(lists.Count(), 2);
    lists.ExtraKeywords()->SetActiveStates({1, 2});
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "w19999"), 3, 6, 6, "long list");
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "r19999"), 4, 6, 6, "last repeat");
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "r0"), -1, 1, 1, "replaced repeat");
    // The active states set on the table survive a later change.
    lists.AddWordList({2}, "", 0, {{"again", 5}});
    // The states {1, 2} set earlier still hold after the rebuild, so "again" matches without
    // another SetActiveStates.
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "again"), 5, 5, 5, "kept states");
}

// A bad list part-way stops the read; the lists before it stay, with their table.
TEST(WordLists, ReadKeepsListsBeforeABadOne) {
    // The second list has case flag 0 and holds both "b" and "B", so reading stops with EKeywords
    // there. The first list and its table remain, and the third list is never read.
    TMemoryStream s;
    s.WriteInt32(3);
    PutList(s, {1}, {{"a", 1}});
    PutList(s, {2}, {{"b", 2}, {"B", 2}});
    PutList(s, {3}, {{"c", 3}});
    s.SetPosition(0);
    TWordLists lists;
    EXPECT_THROW(lists.LoadFromStream(s), EKeywords);
    EXPECT_EQ(lists.Count(), 1);
    lists.ExtraKeywords()->SetActiveStates({1});
    ExpectMatch(MatchAt(*lists.ExtraKeywords(), "a"), 1, 1, 1, "kept");
}

}  // namespace
}  // namespace tintora
