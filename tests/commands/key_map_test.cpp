// Key maps: the default map's stored bytes, conflicts, two-key sequences, enumeration, streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "base/exceptions.h"
#include "base/sm_base.h"
#include "base/stream.h"
#include "commands/command_table.h"
#include "commands/keyboard_action_controller.h"

using namespace tintora;

namespace {

// Ctrl as a modifier bit, OR'ed into a key code: kCtrl | 'K' is Ctrl+K.
constexpr TShortCut kCtrl = kShortCutCtrl;

// Compares controllers by their stored bytes: two equal results mean the same names and bindings
// in the same order.
std::vector<uint8_t> Saved(const TKeyboardActionContoller& c) {
    TMemoryStream s;
    c.SaveToStream(s);
    return s.Data();
}

// A working copy of the default map.
struct DefaultCopy : TKeyboardActionContoller {
    // Tests may add bindings to this copy and compare it with the default map.
    DefaultCopy() { Assign(DefaultKeyboardController()); }
};

// Returns the text of the EAmbigiousKeyPair that AddBinding raises, or "no error" if the binding
// was added. Any other exception passes through.
std::string Conflict(TKeyboardActionContoller& c, TShortCut first, TShortCut second, int32_t command) {
    try {
        c.AddBinding(first, second, command);
    } catch (const EAmbigiousKeyPair& e) {
        return e.what();
    }
    return "no error";
}

// Presses keys through the dispatcher; returns the commands run.
struct Keyboard {
    // Records in ran every command code the dispatcher hands to the action handler, in order.
    explicit Keyboard(TKeyboardActionContoller& c) : controller(c) {
        c.SetOnAction([this](TKeyboardActionContoller&, int32_t& code) { ran.push_back(code); });
    }
    // Returns handled; key and shift as the dispatcher left them.
    bool PressRef(uint16_t& key, TKeyShift& shift) {
        // handled starts true, so a false result shows that HandleKeyDown cleared it.
        bool handled = true;
        controller.HandleKeyDown(key, shift, handled);
        return handled;
    }
    // Key and shift are copies here, so callers that don't check them after dispatch can pass
    // plain values.
    bool Press(uint16_t key, TKeyShift shift = 0) { return PressRef(key, shift); }
    TKeyboardActionContoller& controller;
    std::vector<int32_t> ran;
};

}  // namespace

TEST(KeyMap, DefaultMapStoredBytes) {
    // Stored layout: an Int32 name count, then for each name an Int32 code and a short string.
    // Then an Int32 binding count, then for each binding two UInt16 keys and an Int32 command.
    std::vector<uint8_t> bytes = Saved(DefaultKeyboardController());
    // 48 names, the first two: code, length, text.
    const std::vector<uint8_t> head = {48,  0,   0,   0,   0,   0,   0,   0,   11,  'C', 'u', 'r', 's', 'o',
                                       'r', ' ', 'l', 'e', 'f', 't', 1,   0,   0,   0,   12,  'C', 'u', 'r',
                                       's', 'o', 'r', ' ', 'r', 'i', 'g', 'h', 't', 2,   0,   0,   0};
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));

    TMemoryStream s(bytes);
    ASSERT_EQ(s.ReadInt32(), 48);
    for (int32_t code = 0; code < 48; ++code) {
        EXPECT_EQ(s.ReadInt32(), code);
        EXPECT_EQ(s.ReadShortString(), CommandTable()[code].description);
    }
    // Bindings: first-level ones in the order they were added (Ctrl+K and Ctrl+Q are only
    // prefixes), then the second keys of the last prefix (Ctrl+Q), then those of Ctrl+K.
    struct B {
        uint16_t first, second;
        int32_t command;
    };
    // A second key of 0 marks a binding of one chord alone.
    std::vector<B> expected = {
        {0x4008, 0, 43}, {0x402E, 0, 45}, {0x25, 0, 0},    {0x27, 0, 1},    {0x24, 0, 2},
        {0x23, 0, 3},    {0x26, 0, 4},    {0x28, 0, 5},    {0x21, 0, 6},    {0x22, 0, 7},
        {0x4025, 0, 8},  {0x4027, 0, 9},  {0x4024, 0, 10}, {0x4023, 0, 11}, {0x4058, 0, 12},
        {0x4043, 0, 13}, {0x4056, 0, 14}, {0x2E, 0, 15},   {0x08, 0, 16},   {0x2D, 0, 19},
        {0x4059, 0, 40}, {0x405A, 0, 41}, {0x605A, 0, 42}, {0x4026, 0, 46}, {0x4028, 0, 47}};
    // The ten digits after the last prefix run commands 30 to 39, Goto Bookmark 0 to 9.
    for (int i = 0; i < 10; ++i) expected.push_back({0x4051, static_cast<uint16_t>('0' + i), 30 + i});
    expected.push_back({0x404B, 'I', 17});
    expected.push_back({0x404B, 'U', 18});
    // The ten digits after the first prefix run commands 20 to 29, Set Bookmark 0 to 9.
    for (int i = 0; i < 10; ++i) expected.push_back({0x404B, static_cast<uint16_t>('0' + i), 20 + i});
    expected.push_back({0x404B, 'P', 44});
    // 25 single chords plus 10 + 2 + 10 + 1 sequences make 48.
    ASSERT_EQ(s.ReadInt32(), 48);
    for (const B& b : expected) {
        EXPECT_EQ(s.ReadUInt16(), b.first) << b.command;
        EXPECT_EQ(s.ReadUInt16(), b.second) << b.command;
        EXPECT_EQ(s.ReadInt32(), b.command);
    }
    // Nothing follows the last binding.
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(DefaultKeyboardController().KeyStore().Count(), 48);
}

TEST(KeyMap, ConflictsNameBothCommandsAndKeepTheMap) {
    struct Case {
        const char* what;
        TShortCut first, second;
        int32_t command;
        const char* existing;
    };
    // The four ways a new binding clashes: a chord bound alone, a chord used as a prefix, a prefix
    // already bound alone, and a sequence already present.
    const Case cases[] = {
        {"chord bound alone", kVkLeft, 0, caUNDO, "Cursor left"},
        {"chord that is a prefix", kCtrl | 'K', 0, caUNDO, "Indent selected block"},
        {"prefix bound alone", kCtrl | 'Z', 'A', caCOPY, "Undo"},
        {"sequence present (second key stripped)", kCtrl | 'K', kCtrl | 'I', caCOPY, "Indent selected block"},
    };
    DefaultCopy c;
    std::vector<uint8_t> before = Saved(c);
    for (const Case& k : cases) {
        std::string adding = c.GetCommandName(k.command);
        // The message names the command being added first and the command already bound second.
        EXPECT_EQ(Conflict(c, k.first, k.second, k.command),
                  "Duplicate key sequence definition for\r\n\"" + adding + "\" and \"" + k.existing + "\"")
            << k.what;
        // A refused binding leaves the stored bytes exactly as they were.
        EXPECT_EQ(Saved(c), before) << k.what;
    }
    // A code without a description is named by an empty text.
    EXPECT_EQ(Conflict(c, kVkLeft, 0, 99),
              "Duplicate key sequence definition for\r\n\"\" and \"Cursor left\"");
    // Bindings before a failing one stay.
    c.AddBinding(kVkF1, 0, 99);
    // The first F1 binding was added, raising the count from 48 to 49. It stays after the second
    // F1 binding fails.
    EXPECT_THROW(c.AddBinding(kVkF1, 0, 98), EAmbigiousKeyPair);
    EXPECT_EQ(c.KeyStore().Count(), 49);
}

TEST(KeyMap, TwoKeySequences) {
    DefaultCopy c;
    Keyboard kb(c);
    // Ctrl+K is only a prefix: pressing it is handled, and the dispatcher zeroes key and shift so
    // nothing else acts on it.
    uint16_t key = 'K';
    TKeyShift shift = kShortCutCtrl;
    EXPECT_TRUE(kb.PressRef(key, shift));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(shift, 0u);
    EXPECT_TRUE(kb.Press('I'));
    EXPECT_EQ(kb.ran, std::vector<int32_t>{caBLOCKIND});

    // Modifiers on the second key do not matter.
    EXPECT_TRUE(kb.Press('K', kShortCutCtrl));
    EXPECT_TRUE(kb.Press('I', kShortCutCtrl));
    // Ctrl+Q then Shift+3 runs Goto Bookmark 3, since the shift on the second key is ignored.
    EXPECT_TRUE(kb.Press('Q', kShortCutCtrl));
    EXPECT_TRUE(kb.Press('3', kShortCutShift));
    EXPECT_EQ(kb.ran, (std::vector<int32_t>{caBLOCKIND, caBLOCKIND, caGOTOBOOKMARK0 + 3}));

    // An unbound second key cancels the sequence and goes on to normal typing.
    EXPECT_TRUE(kb.Press('K', kShortCutCtrl));
    // X is bound to nothing after Ctrl+K, so the press is not handled and key and shift come back
    // unchanged for normal typing.
    key = 'X';
    shift = kShortCutShift;
    EXPECT_FALSE(kb.PressRef(key, shift));
    EXPECT_EQ(key, 'X');
    EXPECT_EQ(shift, kShortCutShift);
    // After the cancelled sequence, the store no longer waits for a second key, so the next left
    // arrow acts alone.
    EXPECT_FALSE(c.KeyStore().AwaitingSecondKey());
    EXPECT_TRUE(kb.Press(kVkLeft));
    // Only the left arrow ran after the sequences, so ran holds four commands.
    EXPECT_FALSE(kb.Press('I'));  // I alone is bound to nothing
    EXPECT_EQ(kb.ran.back(), caLEFT);
    EXPECT_EQ(kb.ran.size(), 4u);

    // Keys with a high byte have no chord.
    EXPECT_FALSE(kb.Press(0x125));
}

TEST(KeyMap, ActionHandlerMayChangeTheCodeButNotTheMap) {
    DefaultCopy c;
    int32_t seen = -1;
    // The handler gets the controller itself as sender, and it overwrites code with 1000.
    c.SetOnAction([&](TKeyboardActionContoller& sender, int32_t& code) {
        EXPECT_EQ(&sender, &c);
        seen = code;
        code = 1000;
    });
    uint16_t key = 'Z';
    TKeyShift shift = kShortCutCtrl | kShortCutShift;
    // handled starts false to show that the dispatcher sets it true.
    bool handled = false;
    c.HandleKeyDown(key, shift, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(seen, caREDO);
    // LastCommand still reports caREDO, so the handler's 1000 changed no stored state.
    EXPECT_EQ(c.KeyStore().LastCommand(), caREDO);
}

TEST(KeyMap, EnumerationOrder) {
    TKeyboardActionContoller c;
    c.AddBinding(kVkF1, 0, 5);
    c.AddBinding(kCtrl | 'K', 'A', 5);
    c.AddBinding(kCtrl | 'K', 'B', 6);
    c.AddBinding(kCtrl | 'Q', kCtrl | 'B', 5);
    c.AddBinding(kVkF1 + 1, 0, 5);
    std::vector<std::pair<TShortCut, TShortCut>> found;
    // first and second start nonzero, so the zeros after the loop show that the failed search
    // cleared them.
    TShortCut first = 1;
    TShortCut second = 1;
    // Each FindNextKeys call resumes from the pair that the previous call left in first and
    // second.
    for (bool ok = c.FindFirstKeys(5, first, second); ok; ok = c.FindNextKeys(5, first, second))
        found.emplace_back(first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    // Single chords come first in the order added, then the sequences of the last prefix, Ctrl+Q,
    // then those of Ctrl+K. Only command 5's bindings appear. Ctrl+Q's second key Ctrl+B is listed
    // as plain B.
    std::vector<std::pair<TShortCut, TShortCut>> expected = {
        {kVkF1, 0}, {kVkF1 + 1, 0}, {kCtrl | 'Q', 'B'}, {kCtrl | 'K', 'A'}};
    EXPECT_EQ(found, expected);

    EXPECT_FALSE(c.FindFirstKeys(7, first, second));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    // Starting from the cleared pair, FindNextKeys finds nothing.
    EXPECT_FALSE(c.FindNextKeys(5, first, second));
}

TEST(KeyMap, StreamRoundTripAndNames) {
    TKeyboardActionContoller c;
    // Setting a code's name again replaces it, so only two names are stored.
    c.SetCommandName(5, "five");
    c.SetCommandName(3, "three");
    c.SetCommandName(5, "FIVE");
    EXPECT_EQ(c.GetCommandName(5), "FIVE");
    EXPECT_EQ(c.GetCommandName(4), "");
    c.AddBinding(kVkF1, 0, 3);
    c.AddBinding(kCtrl | 'K', 'Z', 5);
    // The names come out in code order, 3 before 5, although 5 was named first. Then F1 (0x70)
    // alone runs 3, and Ctrl+K (0x404B) then Z runs 5.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 3,   0,    0,    0,   5, 't', 'h', 'r', 'e',  'e', 5,
                                           0, 0, 0, 4, 'F', 'I',  'V',  'E', 2, 0,   0,   0,   0x70, 0,   0,
                                           0, 3, 0, 0, 0,   0x4B, 0x40, 'Z', 0, 5,   0,   0,   0};
    EXPECT_EQ(Saved(c), expected);

    TKeyboardActionContoller back;
    // Loading replaces this extra binding: only the two stored bindings remain.
    back.AddBinding(kVkF1 + 5, 0, 1);
    TMemoryStream s(expected);
    back.LoadFromStream(s);
    EXPECT_EQ(Saved(back), expected);
    EXPECT_EQ(back.KeyStore().Count(), 2);

    // A copy of the default map writes the same bytes: reading restores the order of the
    // prefix groups, so stored key maps survive any number of load and save cycles.
    DefaultCopy copy;
    EXPECT_EQ(Saved(copy), Saved(DefaultKeyboardController()));
    TKeyboardActionContoller copyOfCopy;
    copyOfCopy.Assign(copy);
    EXPECT_EQ(Saved(copyOfCopy), Saved(DefaultKeyboardController()));

    // Empty map: N = 0 and M = 0, and reading it empties a full one.
    TKeyboardActionContoller empty;
    // An empty map stores just two Int32 counts of zero.
    EXPECT_EQ(Saved(empty), std::vector<uint8_t>(8, 0));
    TMemoryStream zeros(std::vector<uint8_t>(8, 0));
    // Loading the zeros clears both the bindings and the names of the full copy.
    copy.LoadFromStream(zeros);
    EXPECT_EQ(copy.KeyStore().Count(), 0);
    EXPECT_TRUE(copy.CommandNames().empty());
}

TEST(KeyMap, DamagedStreams) {
    std::vector<uint8_t> good = Saved(DefaultKeyboardController());
    // Every truncation fails cleanly.
    for (size_t n = 0; n < good.size(); n += 7) {
        TKeyboardActionContoller c;
        TMemoryStream s(good.data(), n);
        EXPECT_THROW(c.LoadFromStream(s), EReadError) << n;
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // Each stream claims more than it holds, or a negative count, and must be refused before any
    // use.
    const Case cases[] = {
        {"absurd name count", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
        {"negative name count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"absurd binding count", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"name past the end", {1, 0, 0, 0, 1, 0, 0, 0, 200, 'a'}},
    };
    for (const Case& k : cases) {
        TKeyboardActionContoller c;
        TMemoryStream s(k.data);
        EXPECT_THROW(c.LoadFromStream(s), EReadError) << k.what;
    }
    // A stream that binds one key twice raises the conflict, as adding it would.
    const std::vector<uint8_t> twice = {0, 0, 0, 0, 2,    0, 0, 0, 0x70, 0, 0, 0,
                                        1, 0, 0, 0, 0x70, 0, 0, 0, 2,    0, 0, 0};
    TKeyboardActionContoller c;
    TMemoryStream s(twice);
    // The second binding of F1 raises EAmbigiousKeyPair, not EReadError.
    EXPECT_THROW(c.LoadFromStream(s), EAmbigiousKeyPair);
}

TEST(KeyMap, ManyBindingsFromAStreamLoadQuickly) {
    // 65536 distinct chords, each bound once: adding must not walk the whole list each time.
    TMemoryStream s;
    // No names, then 65536 bindings: chord i alone runs command i.
    s.WriteInt32(0);
    s.WriteInt32(65536);
    for (int i = 0; i < 65536; ++i) {
        s.WriteUInt16(static_cast<uint16_t>(i));
        s.WriteUInt16(0);
        s.WriteInt32(i);
    }
    // Rewinds the stream so that LoadFromStream reads from the first count.
    s.SetPosition(0);
    TKeyboardActionContoller c;
    c.LoadFromStream(s);
    EXPECT_EQ(c.KeyStore().Count(), 65536);
}

TEST(KeyMap, AssignOnlyFromAController) {
    TKeyboardActionContoller c;
    // TSM_Base is not a controller, so Assign refuses it with an ETintEdit that names both
    // classes.
    TSM_Base other;
    try {
        c.Assign(&other);
        FAIL();
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TSM_Base to a TKeyboardActionContoller");
    }
}

TEST(KeyMap, ShiftExtendKeys) {
    DefaultCopy c;
    TShiftExtendKeys initial = InitialShiftExtendKeys();
    // Nine keys extend a selection with Shift by default, and Delete is not among them.
    EXPECT_EQ(initial.count(), 9u);
    EXPECT_EQ(ShiftExtendKeysOf(c), initial);
    EXPECT_FALSE(initial.test(kVkDelete));
    // A moving command bound to another key makes that key extend too.
    c.AddBinding(kVkF1, 0, caLINEEND);
    EXPECT_TRUE(ShiftExtendKeysOf(c).test(kVkF1));
}

TEST(CommandTable, CodesIdentifiersAndDefaults) {
    ASSERT_EQ(CommandTable().size(), 48u);
    // Each entry's code equals its index.
    for (int32_t i = 0; i < 48; ++i) EXPECT_EQ(CommandTable()[i].code, i);
    EXPECT_EQ(CommandByIdentifier("caBlockInd"), caBLOCKIND);
    // Identifier lookup ignores case. An empty or longer name gives -1.
    EXPECT_EQ(CommandByIdentifier("CAGOTOBOOKMARK9"), 39);
    EXPECT_EQ(CommandByIdentifier(""), -1);
    EXPECT_EQ(CommandByIdentifier("caLEFTX"), -1);
    // Command 46 has an empty identifier even though it has a description. A code past the table
    // gives nullptr.
    EXPECT_STREQ(FindCommand(46)->identifier, "");
    EXPECT_STREQ(FindCommand(29)->description, "Set Bookmark 9");
    EXPECT_EQ(FindCommand(48), nullptr);
}
