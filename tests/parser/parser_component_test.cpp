// The parser component: attached controls, refresh, script reload, options dialog, registry copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "base/exceptions.h"
#include "parser/settings_text.h"
#include "parser/tintedit_parser.h"
#include "platform/memory_settings_store.h"

namespace tintora {
namespace {

// A control that counts refreshes and applied settings, throws from its refresh on demand, and on
// the parser's destruction records which parser went and detaches itself.
class FakeControl : public TParserClient {
public:
    int refreshed = 0;
    int applied = 0;
    bool fail = false;
    TTintEditParser* gone = nullptr;
    void RefreshParser() override {
        ++refreshed;
        if (fail) throw ETintEdit("broken");
    }
    void ApplySettings() override { ++applied; }
    void ParserDestroyed(TTintEditParser* p) override {
        gone = p;
        p->DetachControl(this);
    }
};

// Attaching the same control twice keeps one entry, three in all, and applies settings to a only
// once.
TEST(ParserComponent, AttachRefreshDetach) {
    FakeControl a, b, c;
    TTintEditParser p("Parser1");
    p.AttachControl(&a);
    p.AttachControl(&a);
    p.AttachControl(&b);
    p.AttachControl(&c);
    EXPECT_EQ(p.AttachedControls().size(), 3u);
    EXPECT_EQ(a.applied, 1);

    // A failing control does not stop the others.
    b.fail = true;
    // The ETintEdit that b throws does not escape RefreshControls; each control is counted once.
    p.RefreshControls();
    EXPECT_EQ(a.refreshed, 1);
    EXPECT_EQ(b.refreshed, 1);
    EXPECT_EQ(c.refreshed, 1);

    // A destroyed control detaches itself; later refreshes leave it alone.
    p.Settings().AttachControl(&c);
    p.DetachControl(&c);
    EXPECT_EQ(p.Settings().AttachCount(), 0);
    p.RefreshControls();
    EXPECT_EQ(c.refreshed, 1);
    EXPECT_EQ(a.refreshed, 2);

    // No refresh while the component is being loaded.
    p.BeginLoading();
    p.RefreshControls();
    EXPECT_EQ(a.refreshed, 2);
    // Loaded makes up for the held-back refresh with a single one, taking a from 2 to 3.
    p.Loaded();
    EXPECT_EQ(a.refreshed, 3);
}

TEST(ParserComponent, DestroyTellsTheControls) {
    FakeControl a;
    auto p = std::make_unique<TTintEditParser>("Parser2");
    // reset hands the parser's own address to ParserDestroyed; raw keeps it for comparison after
    // the object is gone.
    TTintEditParser* raw = p.get();
    p->AttachControl(&a);
    p.reset();
    EXPECT_EQ(a.gone, raw);
}

TEST(ParserComponent, ScriptIsOnlyReadWhenAsked) {
    std::string path = ::testing::TempDir() + "parser_component_script.syn";
    {
        std::ofstream f(path, std::ios::binary);
        f << "%%language\r\nName = \"Test\"\r\n";
    }
    int calls = 0;
    std::string seen;
    // The hook is shared by every parser, so it is cleared at the end. With auto update off,
    // Loaded compiles nothing; turned on, Loaded reads the file and compiles it once, CR LF kept
    // from the binary write. A missing script file makes ReloadScript skip the compiler without
    // throwing.
    TTintEditParser::SetScriptCompiler(
        [&](TTintEditParser& parser, const std::string& text, const std::string&) {
            ++calls;
            seen = text;
            parser.Settings().SetLanguageName("Test");
        });
    TTintEditParser p("Parser3");
    p.BeginLoading();
    p.SetScript(path);
    p.Loaded();  // AutoScriptUpdate off
    EXPECT_EQ(calls, 0);

    p.BeginLoading();
    p.SetAutoScriptUpdate(true);
    p.Loaded();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "%%language\r\nName = \"Test\"\r\n");
    EXPECT_EQ(p.Settings().LanguageName(), "Test");

    p.SetScript(path + ".missing");
    p.ReloadScript();
    EXPECT_EQ(calls, 1);
    TTintEditParser::SetScriptCompiler(nullptr);
    std::remove(path.c_str());
}

// An OnModifyProperties handler takes the call over: false, no dialog. Without one the dialog
// edits a copy; OK copies its change back and refreshes attached controls once, Cancel returns
// false and keeps the gutter width of 40.
TEST(ParserComponent, ModifyProperties) {
    FakeControl a;
    TTintEditParser p("Parser4");
    p.AttachControl(&a);
    int dialogs = 0;
    TTintEditParser::SetOptionsDialog([&](TSM_Settings& copy, int pages) {
        ++dialogs;
        EXPECT_EQ(pages, ppAll);
        copy.SetGutterWidth(50);
        return dialogs == 1;  // OK the first time, Cancel after
    });

    int events = 0;
    p.OnModifyProperties = [&](TTintEditParser&, int) { ++events; };
    EXPECT_FALSE(p.ModifyProperties(ppAll));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(dialogs, 0);

    p.OnModifyProperties = nullptr;
    EXPECT_TRUE(p.ModifyProperties(ppAll));
    EXPECT_EQ(p.Settings().GutterWidth(), 50);
    EXPECT_EQ(a.refreshed, 1);

    p.Settings().SetGutterWidth(40);
    EXPECT_FALSE(p.ModifyProperties(ppAll));
    EXPECT_EQ(p.Settings().GutterWidth(), 40);
    TTintEditParser::SetOptionsDialog(nullptr);
}

// Saving needs a registry key and UseRegistry both; until then it throws, naming the component.
// The text value sits under "Highlighting - " plus the language name and equals SettingsText.
TEST(ParserComponent, SaveToRegistry) {
    TTintEditParser p("ParserPascal");
    TMemorySettingsStore store;
    try {
        p.SaveToRegistry(store);
        FAIL();
    } catch (const ETintEdit& e) {
        EXPECT_STREQ(e.what(), "Registry interface disabled in: ParserPascal");
    }
    p.SetRegistryKey("Software\\Kelvaro\\Tintora\\Pascal");
    EXPECT_THROW(p.SaveToRegistry(store), ETintEdit);  // UseRegistry still off

    p.SetUseRegistry(true);
    p.Settings().SetLanguageName("Pascal");
    p.Settings().SetOptionWord(1);
    TSM_Style st;
    st.FontStyle = kFontBold;
    st.Foreground = 16711680;
    st.BackgroundAsDefault = 1;
    st.InUse = 1;
    p.Settings().SetStyle(3, st);
    p.SaveToRegistry(store);
    const std::string key = "Software\\Kelvaro\\Tintora\\Pascal";
    const auto* textValue = store.Find(key, "Highlighting - Pascal");
    ASSERT_NE(textValue, nullptr);
    const std::string& text = std::get<std::string>(*textValue);
    EXPECT_EQ(text.rfind("Vendra6:OPT#1#1GWD#2#34GCL#", 0), 0u) << text;
    EXPECT_NE(text.find("EFF#39#2,0,0,16777215,;3,16711680,16777215,XB;GDF#"), std::string::npos) << text;
    EXPECT_EQ(text, SettingsText(p.Settings()));

    const auto* keysValue = store.Find(key, "Key Assignments - Pascal");
    ASSERT_NE(keysValue, nullptr);
    const std::vector<uint8_t>& keys = std::get<std::vector<uint8_t>>(*keysValue);
    ASSERT_GE(keys.size(), 9u);
    // Nine bytes lead the binary value, a byte of value 8 and the eight characters of the tag,
    // followed by the key bindings stream byte for byte.
    EXPECT_EQ(std::string(keys.begin(), keys.begin() + 9), std::string("\x08Vendra6:"));
    TMemoryStream bindings;
    p.Settings().KeyBindings().SaveToStream(bindings);
    EXPECT_EQ(std::vector<uint8_t>(keys.begin() + 9, keys.end()), bindings.Data());
    EXPECT_GT(bindings.Size(), 8);  // the default key map
}

}  // namespace
}  // namespace tintora
