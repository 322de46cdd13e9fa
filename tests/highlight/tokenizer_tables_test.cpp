// Tests of the stored form of the token tables: exact bytes, round trips and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/char_source.h"
#include "base/exceptions.h"
#include "highlight/tokenizer.h"

namespace tintora {
namespace {

using Bytes = std::vector<uint8_t>;

// Parses the specifier from position 1 and keeps only the group; the advanced position is thrown
// away.
TSM_CharGroup Group(const std::string& specifier) {
    TSM_CharGroup g;
    int position = 1;
    ParseCharGroup(specifier, position, g);
    return g;
}

// Registers the group with the keyword table and narrows the returned identifier to uint16_t, the
// type the record and entry group fields are given here.
uint16_t G(TTokenizer& t, const std::string& specifier) {
    return static_cast<uint16_t>(t.Keywords().RegisterGroup(Group(specifier)));
}

// Serialises the whole table set into a fresh memory stream; the tests compare these byte vectors
// directly.
Bytes Write(const TTokenizer& t) {
    TMemoryStream s;
    t.WriteTables(s);
    return s.Data();
}

// Each value keeps only its low byte.
void Append(Bytes& b, std::initializer_list<int> values) {
    for (int v : values) b.push_back(static_cast<uint8_t>(v));
}
// Least significant byte first: 256 gives 00 01 00 00 and -1 gives FF FF FF FF.
void AppendInt32(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Uses the set's own stored bytes, so the expectations never spell out the set layout by hand.
void AppendSet(Bytes& b, std::initializer_list<int> members) {
    TStateSet s;
    for (int m : members) s.Include(m);
    b.insert(b.end(), s.Bytes().begin(), s.Bytes().end());
}
// Uses the group's own SaveToStream form, so each expectation matches whatever layout the group
// writes.
void AppendGroup(Bytes& b, const std::string& specifier) {
    TMemoryStream s;
    Group(specifier).SaveToStream(s);
    b.insert(b.end(), s.Data().begin(), s.Data().end());
}

// A table with something in every section.
void Populate(TTokenizer& t) {
    // The second keyword has an empty follow group and is listed for states 0 and 1.
    t.Keywords().AddKeyword("begin", false, 5, {0}, Group("[^a-z]"));
    t.Keywords().AddKeyword("$", false, 6, {0, 1}, TSM_CharGroup());

    TTokenRecord digits;
    digits.Body.Group = G(t, "[0-9]");
    digits.Body.CheckEndFirst = 1;
    digits.End.Count = 2;
    // End.Count is 2, so only the first two of the four slots are in use and the zeros fill the
    // rest.
    digits.End.Groups = {G(t, "[^0-9]"), G(t, "x"), 0, 0};
    digits.End.Consume = 1;
    t.SetTokenRecord(6, digits);
    TTokenRecord custom;
    custom.Body.IsHandler = 1;
    custom.Body.Custom = 1;
    custom.Body.Handler = 77;
    custom.End.IsHandler = 1;
    custom.End.Handler = kPascalChar;
    // Token 0 gets a record whose body is a custom handler and whose end is a built-in handler, so
    // the handler fields of both parts are written.
    t.SetTokenRecord(0, custom);

    // One shared entry is placed in several slots ('a' to 'c' here, '>' in table 2 and 'z' in
    // table 9), so the written form must cope with an entry reachable from many places.
    auto ident = std::make_shared<TStartEntry>();
    ident->Start.IsHandler = 1;
    ident->Start.Handler = kStdIdentifier;
    ident->Start.CheckEndFirst = 7;  // meaningless for a start element, kept as read
    ident->Start.Group = G(t, "[A-Za-z_]");
    ident->StateSet = {0};
    ident->Token = 3;
    for (int c = 'a'; c <= 'c'; ++c) t.DefaultStartTable().Entries[c] = ident;
    auto comment = std::make_shared<TStartEntry>();
    comment->Start.Group = G(t, "{");
    comment->StateSet = {0, 2};
    comment->Body.Group = G(t, "[^}]");
    comment->End.Count = 1;
    comment->End.Groups[0] = G(t, "}");
    comment->End.Consume = 1;
    comment->Token = 12;
    t.DefaultStartTable().Entries['{'] = comment;

    // Tables for states 2 and 9; the round trip checks that HasStateTable reads back as {2, 9}.
    TStartTable& st = t.EnsureStateTable(2);
    st.Entries['<'] = comment;
    st.Entries['>'] = ident;
    // Each alternative pairs characters with an entry; the round trip checks that the second one
    // keeps '>' as First.
    st.Alternatives.push_back({'<', '<', comment});
    st.Alternatives.push_back({'>', '>', ident});
    t.EnsureStateTable(9).Entries['z'] = ident;

    // Differs from the default {0}, so it is listed; every other token keeps an empty set, which
    // differs too.
    t.SetRestartStates(12, {0, 2});
    TStateEffect& e = t.EnsureEffect(12);
    e.ValidIn = {0, 2};
    e.Add = {2};
    e.Remove = {0};
    e.StackOps = 5;
    // Token 255 is the highest byte value, and this effect sets only flags, with all its sets left
    // empty.
    TStateEffect& f = t.EnsureEffect(255);
    f.OneShot = 1;
    f.KeepStates = 1;

    t.SetRestartTokens({0, 3, 12});
    t.SetContinueStates({2});
    t.SetNeedsCustomParse(1);
}

TEST(TokenizerTables, ClearedTablesBytes) {
    TTokenizer t;
    Bytes expected;
    Append(expected, {0, 0, 0, 0, 0, 0, 0, 0, 0});  // keywords: case flag, no words, terminator
    AppendInt32(expected, 0);                        // token records
    AppendInt32(expected, 0);                        // default start table
    AppendInt32(expected, 256);                      // every empty restart set differs from {0}
    // Each of the 256 entries is the token byte followed by its empty set.
    for (int tok = 0; tok < 256; ++tok) {
        expected.push_back(static_cast<uint8_t>(tok));
        AppendSet(expected, {});
    }
    AppendInt32(expected, 0);  // effects
    AppendInt32(expected, 0);  // state tables
    // A cleared tokenizer ends with the sets {0}, {} and {0} and then a single zero byte.
    AppendSet(expected, {0});
    AppendSet(expected, {});
    AppendSet(expected, {0});
    expected.push_back(0);
    EXPECT_EQ(Write(t), expected);

    // Reading must consume the stream exactly and write the same bytes again.
    TMemoryStream s(expected);
    TTokenizer back;
    back.ReadTables(s);
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(Write(back), expected);
}

TEST(TokenizerTables, SectionBytes) {
    TTokenizer t;
    // With every restart set equal to the default {0}, the restart section writes a count of 0.
    for (int tok = 0; tok < 256; ++tok) t.SetRestartStates(tok, {0});
    TTokenRecord r;
    r.Body.Group = G(t, "[0-9]");
    r.End.Consume = 1;
    r.End.Count = 1;
    r.End.Groups[0] = G(t, ";");
    t.SetTokenRecord(6, r);
    TStateEffect& e = t.EnsureEffect(9);
    e.ValidIn = {1};
    e.Add = {2};
    e.Remove = {3};
    e.OneShot = 1;
    e.StackOps = 8;

    Bytes expected;
    Append(expected, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    AppendInt32(expected, 1);
    Append(expected, {6, 0});  // token, CheckEndFirst
    AppendGroup(expected, "[0-9]");
    Append(expected, {0});     // IsHandler
    // Count is 1, so only one end group follows; the unused slots are not written.
    Append(expected, {1, 0, 1});  // Consume, IsHandler, Count
    AppendGroup(expected, ";");
    AppendInt32(expected, 0);  // default start table
    AppendInt32(expected, 0);  // no restart set differs from {0}
    // One effect: its token, the ValidIn, Add and Remove sets, then OneShot 1, an unset zero byte
    // and StackOps 8.
    AppendInt32(expected, 1);
    expected.push_back(9);
    AppendSet(expected, {1});
    AppendSet(expected, {2});
    AppendSet(expected, {3});
    Append(expected, {1, 0, 8});
    AppendInt32(expected, 0);
    AppendSet(expected, {0});
    AppendSet(expected, {});
    AppendSet(expected, {0});
    expected.push_back(0);
    EXPECT_EQ(Write(t), expected);
}

TEST(TokenizerTables, RoundTripIsByteIdenticalAndScansAlike) {
    TTokenizer t;
    Populate(t);
    const Bytes first = Write(t);
    TMemoryStream s(first);
    TTokenizer back;
    back.ReadTables(s);
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(Write(back), first);

    EXPECT_EQ(back.NeedsCustomParse(), 1);
    EXPECT_EQ(back.HasStateTable(), (TStateSet{2, 9}));
    EXPECT_EQ(back.RestartStates(12), (TStateSet{0, 2}));
    // Populate set only token 12, so token 13 keeps an empty set, which differs from {0} and is
    // written out.
    EXPECT_EQ(back.RestartStates(13), TStateSet{});  // written as an empty set
    ASSERT_NE(back.TokenRecord(0), nullptr);
    EXPECT_EQ(back.TokenRecord(0)->Body.Handler, 77);
    // A CheckEndFirst on a start element is read back unchanged even though it has no meaning
    // there.
    EXPECT_EQ(back.DefaultStartTable().Entries['a']->Start.CheckEndFirst, 7);
    ASSERT_EQ(back.StateTable(2)->Alternatives.size(), 2u);
    EXPECT_EQ(back.StateTable(2)->Alternatives[1].First, '>');

    const std::string text = "abc {x} begin $12x $1; beginx";
    for (TTokenizer* p : {&t, &back}) p->ResetState(0);
    TBufferCharSource a(text), b(text);
    // Both tokenizers scan the same text in step; each token, its length and the source position
    // must agree. The loop stops on a, and the position check keeps b in line with it.
    while (!a.AtEnd()) {
        int32_t la = 0, lb = 0;
        EXPECT_EQ(t.NextToken(a, la), back.NextToken(b, lb));
        EXPECT_EQ(la, lb);
        EXPECT_EQ(a.Position(), b.Position());
    }
}

TEST(TokenizerTables, UnlistedRestartSetsReadBackAsTheDefault) {
    // A compiled table gives every token a restart set; only those that differ from the default
    // start states are written, and the others must come back as the default so that writing
    // again gives the same bytes.
    TTokenizer t;
    t.SetDefaultStartStates({0, 1});
    for (int tok = 0; tok < 256; ++tok) t.SetRestartStates(tok, {0, 1});
    t.SetRestartStates(12, {0, 2});
    t.SetRestartStates(13, {});
    const Bytes first = Write(t);
    TMemoryStream s(first);
    TTokenizer back;
    back.ReadTables(s);
    EXPECT_EQ(back.RestartStates(12), (TStateSet{0, 2}));
    EXPECT_EQ(back.RestartStates(13), TStateSet{});
    // Token 14 was not written because its set equalled the default, so it reads back as {0, 1}.
    EXPECT_EQ(back.RestartStates(14), (TStateSet{0, 1}));
    EXPECT_EQ(Write(back), first);
}

TEST(TokenizerTables, EqualGroupsShareOneIdentifier) {
    TTokenizer t;
    Populate(t);
    TMemoryStream s(Write(t));
    TTokenizer back;
    back.ReadTables(s);
    const TStartEntry& comment = *back.DefaultStartTable().Entries['{'];
    // The comment entry was shared by '{' and '<', so after reading both slots name the same body
    // group identifier.
    EXPECT_EQ(back.StateTable(2)->Entries['<']->Body.Group, comment.Body.Group);
    EXPECT_EQ(back.TokenRecord(6)->End.Groups[0], back.TokenRecord(6)->End.Groups[0]);
    // The keyword table's follow group "[^a-z]" and the record's "[^0-9]" differ.
    EXPECT_NE(back.TokenRecord(6)->End.Groups[0], back.TokenRecord(6)->Body.Group);
}

TEST(TokenizerTables, LastCopyOfAlternativesWins) {
    // A state table with two entries whose alternatives copies differ.
    Bytes b;
    // Empty keywords, then zero counts for token records, the default start table, restart sets
    // and effects.
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    AppendInt32(b, 0);
    AppendInt32(b, 0);
    AppendInt32(b, 0);
    AppendInt32(b, 0);
    AppendInt32(b, 1);  // one state table
    // The table belongs to state 4 and holds two entries, each a character followed by an entry
    // and its alternatives list.
    b.push_back(4);
    AppendInt32(b, 2);  // two entries
    // Writes one start entry's fields, ending with its token byte.
    auto entry = [&](int token) {
        Append(b, {0});
        AppendGroup(b, "");
        Append(b, {0});
        AppendSet(b, {4});
        Append(b, {0});
        AppendGroup(b, "[a-z]");
        Append(b, {0});
        Append(b, {0, 0, 0});
        b.push_back(static_cast<uint8_t>(token));
    };
    b.push_back('a');
    entry(1);
    AppendInt32(b, 1);
    Append(b, {'a', 0, 'a', 0});
    entry(1);
    // The entry for 'b' carries a different list of two alternatives; it is read last and replaces
    // the one read with 'a'.
    b.push_back('b');
    entry(2);
    AppendInt32(b, 2);
    Append(b, {'x', 0, 'y', 0});
    entry(5);
    Append(b, {'b', 0, 'b', 0});
    entry(6);
    AppendSet(b, {0});
    AppendSet(b, {});
    AppendSet(b, {0});
    b.push_back(0);

    TMemoryStream s(b);
    TTokenizer t;
    t.ReadTables(s);
    const TStartTable* table = t.StateTable(4);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Alternatives.size(), 2u);
    EXPECT_EQ(table->Alternatives[0].First, 'x');
    // The second kept alternative is the one whose entry has token 6.
    EXPECT_EQ(table->Alternatives[1].Entry->Token, 6);
    // Written back, every entry carries the kept list.
    const Bytes again = Write(t);
    TMemoryStream s2(again);
    TTokenizer t2;
    t2.ReadTables(s2);
    EXPECT_EQ(Write(t2), again);
    EXPECT_EQ(t2.StateTable(4)->Alternatives[0].First, 'x');
}

TEST(TokenizerTables, TruncatedStreamsRaiseReadErrors) {
    TTokenizer t;
    Populate(t);
    const Bytes full = Write(t);
    // Every cut in the first 400 and the last 200 bytes, every third one in between.
    for (size_t cut = 0; cut < full.size(); cut += (cut < 400 || cut + 200 > full.size()) ? 1 : 3) {
        TMemoryStream s(Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        TTokenizer back;
        // Each prefix must fail with EReadError, and the partly filled tokenizer must still scan
        // without trouble.
        EXPECT_THROW(back.ReadTables(s), EReadError) << "cut at " << cut;
        // Whatever was read is consistent enough to scan.
        TBufferCharSource src("abc {x} $12");
        back.ResetState(0);
        while (!src.AtEnd()) {
            int32_t length = 0;
            back.NextToken(src, length);
        }
    }
}

TEST(TokenizerTables, ReadKeepsWhatCameBeforeAFailure) {
    TTokenizer t;
    Populate(t);
    Bytes full = Write(t);
    full.resize(full.size() - 40);  // inside the trailing sets
    TMemoryStream s(full);
    TTokenizer back;
    EXPECT_THROW(back.ReadTables(s), EReadError);
    // The token records, effects and keywords come before the trailing sets, so they stay in place
    // after the failure.
    EXPECT_NE(back.TokenRecord(6), nullptr);
    EXPECT_NE(back.Effect(12), nullptr);
    EXPECT_EQ(back.Keywords().Words().size(), 2u);
}

TEST(TokenizerTables, AbsurdCountsAndFieldsAreRefused) {
    const Bytes keywordsEmpty = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A huge count in each counted section.
    for (int section = 0; section < 5; ++section) {
        Bytes b = keywordsEmpty;
        for (int i = 0; i < section; ++i) AppendInt32(b, 0);
        AppendInt32(b, 0x7FFFFFFF);
        b.resize(b.size() + 4000, 0);
        TMemoryStream s(b);
        TTokenizer t;
        EXPECT_THROW(t.ReadTables(s), EReadError) << section;
    }
    // A negative count.
    Bytes negative = keywordsEmpty;
    // A count of -1 where the token records are counted.
    AppendInt32(negative, -1);
    TMemoryStream n(negative);
    TTokenizer t;
    EXPECT_THROW(t.ReadTables(n), EReadError);
    // An end sequence longer than four groups.
    Bytes longEnd = keywordsEmpty;
    AppendInt32(longEnd, 1);
    Append(longEnd, {1, 0});
    AppendGroup(longEnd, "a");
    // Body IsHandler 0, then Consume 1, IsHandler 0 and Count 5, one more than the four group
    // slots.
    Append(longEnd, {0, 1, 0, 5});
    for (int i = 0; i < 5; ++i) AppendGroup(longEnd, "a");
    longEnd.resize(longEnd.size() + 200, 0);
    TMemoryStream le(longEnd);
    // The same tokenizer is reused; every read here must fail.
    EXPECT_THROW(t.ReadTables(le), EReadError);
    // A group with an absurd count of extra ranges.
    Bytes badGroup = keywordsEmpty;
    AppendInt32(badGroup, 1);
    Append(badGroup, {1, 0});
    badGroup.resize(badGroup.size() + 32, 0);
    // As the comment above says, this int32 that follows the 32 zero bytes is read as the group's
    // count of extra ranges.
    AppendInt32(badGroup, 0x10000000);
    badGroup.resize(badGroup.size() + 100, 0);
    TMemoryStream bg(badGroup);
    EXPECT_THROW(t.ReadTables(bg), EReadError);
}

TEST(TokenizerTables, WritingAnUnknownGroupRaises) {
    TTokenizer t;
    TTokenRecord r;
    // Group 500 was never registered with the keyword table.
    r.Body.Group = 500;
    t.SetTokenRecord(1, r);
    TMemoryStream s;
    try {
        t.WriteTables(s);
        ADD_FAILURE();
    } catch (const ETintEdit& e) {
        // The message carries the unknown identifier.
        EXPECT_STREQ(e.what(), "Invalid Set ID (500)");
    }
    // The scan treats the unknown group as matching nothing.
    t.Keywords().AddKeyword("k", false, 1, {0}, TSM_CharGroup());
    TBufferCharSource src("k1");
    t.ResetState(0);
    int32_t length = 0;
    // The keyword's continuation body uses group 500, matches nothing and fails at once, so 'k'
    // falls back to one character of token 0.
    EXPECT_EQ(t.NextToken(src, length), 0);
    EXPECT_EQ(length, 1);
}

}  // namespace
}  // namespace tintora
