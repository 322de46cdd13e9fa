// The stored form of a compiled language: layout, round trips, version check and failures.
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "highlight/compressor.h"
#include "parser/tintedit_parser.h"

namespace tintora {
namespace {

std::vector<uint8_t> Value(const TTintEditParser& p) {
    TMemoryStream m;
    p.WriteData(m);
    return m.Data();
}

std::vector<uint8_t> Unpack(const std::vector<uint8_t>& value) {
    TMemoryStream in(std::vector<uint8_t>(value.begin() + 6, value.end()));
    TMemoryStream out;
    tintora::Unpack(in, out);
    return out.Data();
}

// A value with the given version field around an inner stream of our choosing.
std::vector<uint8_t> Pack(uint16_t version, const std::vector<uint8_t>& inner) {
    TMemoryStream out;
    out.WriteUInt16(version);
    out.WriteInt32(static_cast<int32_t>(inner.size()));
    TMemoryStream in(inner);
    tintora::Pack(in, out, cmoBlock);
    return out.Data();
}

void Read(TTintEditParser& p, const std::vector<uint8_t>& value) {
    TMemoryStream m(value);
    p.ReadData(m);
}

TSM_CharGroup Group(const char* chars, bool negated = false) {
    TSM_CharGroup g;
    for (const char* c = chars; *c; ++c) g.AddChar(static_cast<uint8_t>(*c));
    g.SetNegated(negated);
    return g;
}

// The shared default key map does not come back in the same order after a read (its prefix
// chords are stored last to first), so value comparisons use a small map that does.
void StableKeys(TTintEditParser& p) {
    TKeyboardActionContoller& k = p.Settings().KeyBindings();
    k.Reset();
    k.SetCommandName(1, "Left");
    k.SetCommandName(2, "Bookmark");
    k.AddBinding(0x25, 0, 1);
    k.AddBinding(kShortCutCtrl | 'K', '1', 2);
}

// Tables with something in every section, built through the tokenizer's own interface.
void FillRich(TTintEditParser& p) {
    StableKeys(p);
    TSM_Settings& s = p.Settings();
    s.SetLanguageName("Rich");
    s.SetStyle(4, TSM_Style{kFontItalic, 0x00FF00, 0, 1, 0, 1, 1});
    s.SetTokenStyle(5, 4);
    s.SetEditableStyle(1, "Keyword", 4);
    s.WordLists().AddWordList(TStateSet{3}, "[a-z]", 0, {{"extra", 9}});

    p.Keywords().AddKeyword("begin", false, 5, TStateSet{0}, Group(""));
    p.Keywords().AddKeyword("end", false, 6, TStateSet{0, 1}, Group("abc", true));
    int32_t digits = p.Keywords().RegisterGroup(Group("0123456789"));
    int32_t quote = p.Keywords().RegisterGroup(Group("\""));

    TTokenRecord rec;
    rec.Body = TTokenElement{1, static_cast<uint16_t>(digits), 0, 0, 0};
    rec.End = TEndElement{1, 0, 0, 0, 2, {static_cast<uint16_t>(quote), static_cast<uint16_t>(digits), 0, 0}};
    p.SetTokenRecord(5, rec);

    auto entry = std::make_shared<TStartEntry>();
    entry->Start = TTokenElement{0, static_cast<uint16_t>(quote), 1, 1, 13};
    entry->StateSet = TStateSet{0, 7};
    entry->Body = TTokenElement{0, static_cast<uint16_t>(digits), 0, 0, 0};
    entry->End = TEndElement{0, 1, 0, 18, 0, {}};
    entry->Token = 7;
    p.DefaultStartTable().Entries['"'] = entry;

    TStartTable& st = p.EnsureStateTable(2);
    st.Entries['<'] = entry;
    st.Entries['x'] = entry;
    st.Alternatives.push_back(TStartAlternative{3, 9, entry});

    TStateEffect& e = p.EnsureEffect(7);
    e.ValidIn = TStateSet{0};
    e.Add = TStateSet{2};
    e.Remove = TStateSet{0};
    e.OneShot = 1;
    e.StackOps = TStateEffect::kPushBefore;

    // A set equal to the default start states is not written and reads back empty, so only
    // other sets survive a round trip unchanged.
    p.SetRestartStates(7, TStateSet{2});
    p.SetRestartStates(9, TStateSet{1, 2});
    p.SetRestartTokens(TStateSet{0, 7});
    p.SetContinueStates(TStateSet{2});
    p.SetNeedsCustomParse(1);
}

TEST(ParserData, ClearedTablesLayout) {
    TTintEditParser p("Parser1");
    StableKeys(p);
    std::vector<uint8_t> value = Value(p);
    ASSERT_GT(value.size(), 14u);
    EXPECT_EQ(value[0], 51);
    EXPECT_EQ(value[1], 0);
    EXPECT_EQ(std::string(value.begin() + 6, value.begin() + 10), "WRZL");

    std::vector<uint8_t> inner = Unpack(value);
    TMemoryStream len(std::vector<uint8_t>(value.begin() + 2, value.begin() + 6));
    EXPECT_EQ(len.ReadInt32(), static_cast<int32_t>(inner.size()));

    // The settings block comes first and is read exactly.
    TMemoryStream m(inner);
    TSM_Settings settings;
    settings.SetFormatVersion(51);
    settings.LoadFromStream(m);
    std::vector<uint8_t> rest(inner.begin() + m.Position(), inner.end());

    std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0};  // keywords: flag, count, terminator
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), {0, 0, 0, 0});  // records, start table
    // Every restart set is empty, which differs from the default start states {0}.
    expected.insert(expected.end(), {0, 1, 0, 0});
    for (int t = 0; t < 256; ++t) {
        expected.push_back(static_cast<uint8_t>(t));
        expected.insert(expected.end(), 32, 0);
    }
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), {0, 0, 0, 0});  // effects, state tables
    std::vector<uint8_t> zeroSet(32, 0), set0(32, 0);
    set0[0] = 1;
    expected.insert(expected.end(), set0.begin(), set0.end());        // RestartTokens
    expected.insert(expected.end(), zeroSet.begin(), zeroSet.end());  // ContinueStates
    expected.insert(expected.end(), set0.begin(), set0.end());        // DefaultStartStates
    expected.push_back(0);                                            // NeedsCustomParse
    EXPECT_EQ(rest, expected);

    // It reads back to cleared tables.
    TTintEditParser q("Parser2");
    FillRich(q);
    Read(q, value);
    EXPECT_EQ(Value(q), value);
    EXPECT_TRUE(q.NoStateTables());
    EXPECT_EQ(q.RestartTokens(), TStateSet{0});
    EXPECT_EQ(q.Settings().LanguageName(), "<Custom language>");
}

TEST(ParserData, RichTablesWriteReadWriteIdentically) {
    TTintEditParser p("Parser1");
    FillRich(p);
    std::vector<uint8_t> once = Value(p);
    TTintEditParser q("Parser2");
    Read(q, once);
    EXPECT_EQ(Value(q), once);
    EXPECT_EQ(q.Settings().LanguageName(), "Rich");
    EXPECT_EQ(q.Settings().WordLists().Count(), 1);
    EXPECT_TRUE(q.HasStateTable().Has(2));
    ASSERT_NE(q.TokenRecord(5), nullptr);
    EXPECT_EQ(q.TokenRecord(5)->End.Count, 2);
    EXPECT_EQ(q.NeedsCustomParse(), 1);

    TTintEditParser r("Parser3");
    r.Assign(q);
    EXPECT_EQ(Value(r), once);
}

TEST(ParserData, AssignFromAnotherClassFails) {
    TTintEditParser p("Parser1");
    TSM_Settings s;
    try {
        p.Assign(&s);
        FAIL();
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TSM_Settings to TTintEditParser");
    }
}

std::vector<uint8_t> WithVersion(std::vector<uint8_t> value, uint16_t version) {
    value[0] = static_cast<uint8_t>(version);
    value[1] = static_cast<uint8_t>(version >> 8);
    return value;
}

TEST(ParserData, TooOldVersion) {
    TTintEditParser rich("Rich");
    FillRich(rich);
    std::vector<uint8_t> old = WithVersion(Value(rich), 49);
    std::vector<uint8_t> empty = Value(TTintEditParser("Parser1"));

    // With a handler: called with the version read and the expected one; the parser stays empty.
    TTintEditParser p("Parser1");
    FillRich(p);
    int seenRead = 0, seenExpected = 0;
    p.OnParserVersionError = [&](TTintEditParser&, int readVersion, int expected) {
        seenRead = readVersion;
        seenExpected = expected;
    };
    Read(p, old);
    EXPECT_EQ(seenRead, 49);
    EXPECT_EQ(seenExpected, 51);
    EXPECT_EQ(Value(p), empty);

    // Without one: the message is shown.
    std::string shown;
    TTintEditParser::SetMessageHandler([&](const std::string& text) { shown = text; });
    TTintEditParser q("Parser1");
    Read(q, old);
    TTintEditParser::SetMessageHandler(nullptr);
    EXPECT_EQ(shown,
              "Parser1: DFM file saved by different version of TTintEditParser.\n\r"
              "Recompile script to update DFM file.\n\rExpected version was 51 read version was 49");

    // While the form is being loaded it is an error.
    TTintEditParser r("Parser1");
    r.BeginLoading();
    try {
        Read(r, old);
        FAIL();
    } catch (const ETintEditParserError& e) {
        std::string text = e.what();
        EXPECT_EQ(text.substr(text.size() - 2), "49");
    }
    EXPECT_EQ(Value(r), empty);
}

TEST(ParserData, Version50HasNoGutterFont) {
    TTintEditParser p("Parser1");
    FillRich(p);
    p.Settings().SetGutterFont(TFontDesc{"Arial", 9, 0, 0, 0});
    // The inner stream as a version-50 writer made it: the block without its gutter font.
    TMemoryStream inner;
    p.Settings().SetFormatVersion(50);
    p.Settings().SaveToStream(inner);
    p.Settings().SetFormatVersion(kNewestFormatVersion);
    p.WriteTables(inner);

    TTintEditParser q("Parser2");
    Read(q, Pack(50, inner.Data()));
    EXPECT_EQ(q.Settings().LanguageName(), "Rich");
    EXPECT_EQ(q.Settings().GutterFont(), DefaultGutterFont());
    EXPECT_EQ(q.Settings().FormatVersion(), kNewestFormatVersion);
    ASSERT_NE(q.TokenRecord(5), nullptr);
    // Written again it is a version-51 value with the default gutter font.
    p.Settings().SetGutterFont(DefaultGutterFont());
    EXPECT_EQ(Value(q), Value(p));
}

TEST(ParserData, DamagedContainerRaisesTheCompressorsMessage) {
    std::vector<uint8_t> value = Value(TTintEditParser("Parser1"));
    value[6] = 'X';
    TTintEditParser p("Parser1");
    try {
        Read(p, value);
        FAIL();
    } catch (const ECompressorException& e) {
        EXPECT_STREQ(e.what(), "Compressor decompression : input stream contains no valid header !");
    }
}

TEST(ParserData, TruncatedInnerStreamIsWrapped) {
    TTintEditParser rich("Rich");
    FillRich(rich);
    std::vector<uint8_t> inner = Unpack(Value(rich));
    for (size_t cut : {size_t{0}, size_t{10}, size_t{300}, inner.size() / 2, inner.size() - 1}) {
        TTintEditParser p("ParserX");
        try {
            Read(p, Pack(51, std::vector<uint8_t>(inner.begin(), inner.begin() + cut)));
            FAIL() << cut;
        } catch (const ECompressorException&) {
            FAIL() << cut;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("ParserX: ", 0), 0u) << e.what();
        }
    }
}

TEST(ParserData, ContainerClaimingAHugeSizeIsRefused) {
    std::vector<uint8_t> value = Value(TTintEditParser("Parser1"));
    value[13] = 0x7F;  // the container's size field, high byte
    TTintEditParser p("Parser1");
    EXPECT_THROW(Read(p, value), Exception);
}

}  // namespace
}  // namespace tintora
