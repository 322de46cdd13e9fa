// tintora-tool dump: a stored parser value printed as JSON, for looking into compiled languages.
#include <cstdio>
#include <string>
#include <vector>

#include "base/stream.h"
#include "languages/builtin_languages.h"
#include "parser/tintedit_parser.h"
#include "tools/tool.h"
#include "tools/tool_language.h"

namespace tintora::tool {
namespace {

// Strings are the stored bytes; bytes 128-255 come out as \u0080-\u00ff.
std::string Str(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Num(int64_t v) { return std::to_string(v); }

// Members come out in the order Members() yields them, for example [1,3] for a set holding 1 and
// 3; an empty set gives [].
std::string Set(const TStateSet& s) {
    std::string out = "[";
    bool first = true;
    for (int m : s.Members()) {
        if (!first) out += ",";
        first = false;
        out += Num(m);
    }
    return out + "]";
}

// Joins items as a JSON array.
std::string Array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ",";
        out += items[i];
    }
    return out + "]";
}

// An object from key/value pairs, in the order given.
std::string Object(const std::vector<std::pair<const char*, std::string>>& fields) {
    // Keys are quoted through Str but values are inserted as given, so each value must already be
    // JSON text: Num, Set, Array, Object or a quoted Str. Example: {{"a", Num(1)}} gives {"a":1}.
    std::string out = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ",";
        out += Str(fields[i].first) + ":" + fields[i].second;
    }
    return out + "}";
}

// A null group prints as JSON null; otherwise the group's byte members are copied into a state set
// so that Set can print them.
std::string GroupJson(const TSM_CharGroup* g) {
    if (!g) return "null";
    TStateSet members;
    members.Bytes() = g->Members();
    return Object({{"members", Set(members)}, {"negated", g->Negated() ? "true" : "false"}});
}

class Dumper {
public:
    explicit Dumper(const TTintEditParser& p) : p_(p) {}

    // The version field is the program's own data-version constant, not a number read from the
    // input, and the fields appear in the order listed here.
    std::string Run() {
        return Object({{"version", Num(TTintEditParser::kDataVersion)},
                       {"settings", Settings()},
                       {"keywords", Keywords()},
                       {"tokenRecords", TokenRecords()},
                       {"startTable", StartTable(p_.DefaultStartTable())},
                       {"stateTables", StateTables()},
                       {"effects", Effects()},
                       {"restartStates", RestartStates()},
                       {"restartTokens", Set(p_.RestartTokens())},
                       {"continueStates", Set(p_.ContinueStates())},
                       {"defaultStartStates", Set(p_.DefaultStartStates())},
                       {"needsCustomParse", Num(p_.NeedsCustomParse())}});
    }

private:
    // Looks an element's group id up in the keyword group table; a null result prints as null
    // through GroupJson.
    const TSM_CharGroup* Group(uint16_t id) const { return p_.Keywords().Groups().Find(id); }

    std::string Element(const TTokenElement& e) const {
        std::vector<std::pair<const char*, std::string>> f = {{"checkEndFirst", Num(e.CheckEndFirst)},
                                                              {"group", GroupJson(Group(e.Group))},
                                                              {"isHandler", Num(e.IsHandler)}};
        // The custom and handler fields are written only for handler elements, so their absence
        // marks a plain element.
        if (e.IsHandler) {
            f.push_back({"custom", Num(e.Custom)});
            f.push_back({"handler", Num(e.Handler)});
        }
        return Object(f);
    }

    std::string End(const TEndElement& e) const {
        std::vector<std::pair<const char*, std::string>> f = {{"consume", Num(e.Consume)},
                                                              {"isHandler", Num(e.IsHandler)}};
        if (e.IsHandler) {
            f.push_back({"custom", Num(e.Custom)});
            f.push_back({"handler", Num(e.Handler)});
        } else {
            std::vector<std::string> groups;
            // Only the first four groups are printed, whatever Count holds; a Count of zero or
            // less gives [].
            for (int i = 0; i < e.Count && i < 4; ++i) groups.push_back(GroupJson(Group(e.Groups[i])));
            f.push_back({"groups", Array(groups)});
        }
        return Object(f);
    }

    std::string Entry(const TStartEntry& e) const {
        return Object({{"start", Element(e.Start)},
                       {"states", Set(e.StateSet)},
                       {"body", Element(e.Body)},
                       {"end", End(e.End)},
                       {"token", Num(e.Token)}});
    }

    // Only characters with an entry appear, each tagged with its byte value, so entries at 'a' and
    // 'b' give two objects with char 97 and 98.
    std::string StartTable(const TStartTable& t) const {
        std::vector<std::string> items;
        for (int c = 0; c < 256; ++c)
            if (t.Entries[c]) items.push_back(Object({{"char", Num(c)}, {"entry", Entry(*t.Entries[c])}}));
        return Array(items);
    }

    std::string StateTables() const {
        std::vector<std::string> items;
        for (int s = 0; s < 256; ++s) {
            const TStartTable* t = p_.StateTable(s);
            // A state is printed only when it has a table and is also marked in HasStateTable; if
            // either is missing, the state is skipped.
            if (!t || !p_.HasStateTable().Has(s)) continue;
            std::vector<std::string> alts;
            // Each alternative prints its First and Last bounds and its entry, or null when it has
            // none.
            for (const TStartAlternative& a : t->Alternatives)
                alts.push_back(Object({{"first", Num(a.First)},
                                       {"last", Num(a.Last)},
                                       {"entry", a.Entry ? Entry(*a.Entry) : "null"}}));
            items.push_back(
                Object({{"state", Num(s)}, {"entries", StartTable(*t)}, {"alternatives", Array(alts)}}));
        }
        return Array(items);
    }

    std::string TokenRecords() const {
        std::vector<std::string> items;
        // Token numbers without a record are left out; Effects below does the same for tokens
        // without an effect.
        for (int t = 0; t < 256; ++t)
            if (const TTokenRecord* r = p_.TokenRecord(t))
                items.push_back(
                    Object({{"token", Num(t)}, {"body", Element(r->Body)}, {"end", End(r->End)}}));
        return Array(items);
    }

    std::string Effects() const {
        std::vector<std::string> items;
        for (int t = 0; t < 256; ++t)
            if (const TStateEffect* e = p_.Effect(t))
                items.push_back(Object({{"token", Num(t)},
                                        {"validIn", Set(e->ValidIn)},
                                        {"add", Set(e->Add)},
                                        {"remove", Set(e->Remove)},
                                        {"oneShot", Num(e->OneShot)},
                                        {"keepStates", Num(e->KeepStates)},
                                        {"stackOps", Num(e->StackOps)}}));
        return Array(items);
    }

    std::string RestartStates() const {
        std::vector<std::string> items;
        for (int t = 0; t < 256; ++t)
            if (!p_.RestartStates(t).Empty()) items.push_back(Array({Num(t), Set(p_.RestartStates(t))}));
        return Array(items);
    }

    // Each keyword prints its text, its style's token and states, and its follow group, which is
    // never null because its address is passed.
    std::string Keywords() const {
        std::vector<std::string> words;
        for (const TSyntaxKeywords::TWord& w : p_.Keywords().Words()) {
            const TEndStyleObject& s = w.Style;
            words.push_back(Object({{"word", Str(w.Text)},
                                    {"token", Num(s.TokenValue)},
                                    {"states", Set(s.StateSet)},
                                    {"follow", GroupJson(&s.FollowGroup)}}));
        }
        return Object(
            {{"caseSensitive", p_.Keywords().CaseSensitive() ? "true" : "false"}, {"words", Array(words)}});
    }

    std::string Settings() const {
        const TSM_Settings& s = p_.Settings();
        std::vector<std::string> styles, tokenStyles, editable, lists;
        // Styles not in use are left out, and colours are printed as signed 32-bit numbers.
        for (int i = 0; i < kStyleCount; ++i) {
            TSM_Style st = s.GetStyle(i);
            if (!st.InUse) continue;
            styles.push_back(Object({{"index", Num(i)},
                                     {"fontStyle", Num(st.FontStyle)},
                                     {"foreground", Num(static_cast<int32_t>(st.Foreground))},
                                     {"background", Num(static_cast<int32_t>(st.Background))},
                                     {"foregroundAsDefault", Num(st.ForegroundAsDefault)},
                                     {"backgroundAsDefault", Num(st.BackgroundAsDefault)},
                                     {"hotspot", Num(st.Hotspot)}}));
        }
        // A token style of zero is not printed; every other one becomes a pair [token, style].
        for (int t = 0; t < kStyleCount; ++t)
            if (s.GetTokenStyle(t)) tokenStyles.push_back(Array({Num(t), Num(s.GetTokenStyle(t))}));
        // Editable styles are numbered from 1 to kEditableStyleCount; one is printed only when the
        // getter reports success and the name is not empty.
        for (int i = 1; i <= kEditableStyleCount; ++i) {
            std::string name;
            int style = 0;
            if (s.GetEditableStyle(i, name, style) && !name.empty())
                editable.push_back(Object({{"name", Str(name)}, {"style", Num(style)}}));
        }
        // Empty word-list slots are skipped; each list's words become [word, token] pairs in the
        // container's iteration order.
        for (int slot = 0; slot < TWordLists::kMaxLists; ++slot) {
            const TWordList* l = s.WordLists().List(slot);
            if (!l) continue;
            std::vector<std::string> words;
            for (const auto& [word, token] : l->Words) words.push_back(Array({Str(word), Num(token)}));
            lists.push_back(Object({{"states", Set(l->States)},
                                    {"follow", Str(l->Follow)},
                                    {"caseSensitive", Num(l->CaseFlag)},
                                    {"words", Array(words)}}));
        }
        std::vector<std::string> tabs;
        for (int32_t c : s.TabColumns()) tabs.push_back(Num(c));
        const TFontDesc& g = s.GutterFont();

        std::vector<std::pair<const char*, std::string>> f = {
            {"language", Str(s.LanguageName())},
            {"exampleText", Str(s.ExampleText())},
            {"wrapOverride", Str(s.WrapOverride())},
            {"options", Num(s.OptionWord())},
            {"leftMargin", Num(s.LeftMargin())},
            {"rightMargin", Num(s.RightMargin())},
            {"wrapColumn", Num(s.WrapColumn())},
            {"gutterWidth", Num(s.GutterWidth())},
            {"indentStep", Num(s.IndentStep())},
            {"marginColor", Num(static_cast<int32_t>(s.MarginColor()))},
            {"gutterColor", Num(static_cast<int32_t>(s.GutterColor()))},
            {"selTextColor", Num(static_cast<int32_t>(s.SelTextColor()))},
            {"selTextBack", Num(static_cast<int32_t>(s.SelTextBack()))},
            {"tabDefault", Num(s.TabDefault())},
            {"tabColumns", Array(tabs)},
            {"fontName", Str(s.FontName())},
            {"fontSize", Num(s.FontSize())},
            {"charset", Num(s.Charset())},
            {"colorFlags", Object({{"margin", Num(s.MarginColorFlag())},
                                   {"selText", Num(s.SelTextColorFlag())},
                                   {"selBack", Num(s.SelTextBackFlag())},
                                   {"gutter", Num(s.GutterColorFlag())}})},
            {"gutterFont", Object({{"name", Str(g.Name)},
                                   {"size", Num(g.Size)},
                                   {"charset", Num(g.Charset)},
                                   {"color", Num(static_cast<int32_t>(g.Color))},
                                   {"style", Num(g.Style)}})},
            {"styles", Array(styles)},
            {"tokenStyles", Array(tokenStyles)},
            {"editableStyles", Array(editable)},
            {"wordLists", Array(lists)},
        };
        // AddStores appends its fields after wordLists, so they end the settings object.
        AddStores(s, f);
        return Object(f);
    }

    static void AddStores(const TSM_Settings& s, std::vector<std::pair<const char*, std::string>>& f);

    const TTintEditParser& p_;
};

// The key bindings (in their stored order, read back from the stream form), the command
// names, the auto-replace entries and the templates.
void Dumper::AddStores(const TSM_Settings& s, std::vector<std::pair<const char*, std::string>>& f) {
    // The key bindings are saved to a memory stream and read back from the start. The output
    // therefore follows the stored layout: a count of command names, each with its command and
    // name, then a count of bindings, each with two key words and a command.
    TMemoryStream m;
    s.KeyBindings().SaveToStream(m);
    m.SetPosition(0);
    std::vector<std::string> names, bindings;
    // A count of zero or below reads no entries; each read must match the field sizes SaveToStream
    // wrote, or every later field is misread.
    for (int32_t n = m.ReadInt32(); n > 0; --n) {
        int32_t command = m.ReadInt32();
        std::string name = m.ReadShortString();
        names.push_back(Object({{"command", Num(command)}, {"name", Str(name)}}));
    }
    for (int32_t n = m.ReadInt32(); n > 0; --n) {
        uint16_t first = m.ReadUInt16();
        uint16_t second = m.ReadUInt16();
        int32_t command = m.ReadInt32();
        bindings.push_back(
            Object({{"first", Num(first)}, {"second", Num(second)}, {"command", Num(command)}}));
    }
    // Bindings are added before names even though the stream holds names first, so keyBindings
    // precedes commandNames in the JSON.
    f.push_back({"keyBindings", Array(bindings)});
    f.push_back({"commandNames", Array(names)});

    std::vector<std::string> replacements;
    for (const auto& [name, entry] : s.AutoReplace().Entries())
        replacements.push_back(Object({{"name", Str(name)}, {"text", Str(entry.text)}}));
    // Auto-replace and templates each print their own settings plus their entries, as name and
    // text objects (templates also with a description).
    f.push_back({"autoReplace", Object({{"actKeys", Str(s.AutoReplace().ActKeyText())},
                                        {"enabled", s.AutoReplace().Enabled() ? "true" : "false"},
                                        {"entries", Array(replacements)}})});
    std::vector<std::string> templates;
    for (const auto& [name, entry] : s.Templates().Entries())
        templates.push_back(Object(
            {{"name", Str(name)}, {"description", Str(entry.description)}, {"text", Str(entry.text)}}));
    f.push_back({"templates", Object({{"hotKey", Num(s.Templates().HotKey())},
                                      {"enabled", s.Templates().Enabled() ? "true" : "false"},
                                      {"entries", Array(templates)}})});
}

// With --lang the parser comes from the built-in language table and no file may be given;
// otherwise exactly one stored parser file is read.
int Run(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string lang;
    TTintEditParser parser("Parser");
    if (TakeOption(args, "--lang", lang)) {
        if (!args.empty()) throw UsageError("dump takes either --lang L or a file");
        const TBuiltinLanguage* language = FindBuiltinLanguage(lang);
        if (!language) throw UsageError("unknown language " + lang + " (one of: " + LanguageNames() + ")");
        LoadBuiltinLanguage(parser, *language);
    } else {
        if (args.size() != 1) throw UsageError("dump needs one file");
        std::string bytes = ReadFileBytes(args[0]);
        TMemoryStream in(bytes.data(), bytes.size());
        // Loading as a form does: a too old value is an error, not a silent empty parser.
        parser.BeginLoading();
        parser.ReadData(in);
    }
    // The JSON is written to standard output as one line followed by a newline, and the command
    // returns 0.
    std::string json = Dumper(parser).Run();
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// Registered during static initialization with its name, usage text and entry point.
static Registrar reg{{"dump", "dump PARSER | dump --lang L", &Run}};

}  // namespace
}  // namespace tintora::tool
