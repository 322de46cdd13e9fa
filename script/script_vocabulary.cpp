// The token codes, keywords and predefined macros of the syntax-script language.
#include "script/script_vocabulary.h"

namespace tintora {

// The table is built on the first call and kept for the rest of the run. Entries must be lower
// case because MatchKeyword compares them against input folded by Lower. MatchKeyword takes the
// longest entry that matches, so the order of entries only matters between entries of equal
// length, where the earlier one wins.
const std::vector<std::pair<std::string, int>>& ScriptKeywords() {
    // %%handler and %%handlers both give tkHandlers. Both end in a letter, so %%handler matches
    // only where the word ends, and in "%%handlers" the longer entry wins. Punctuation entries
    // have no word-end rule: "=" matches even when a letter follows it.
    static const std::vector<std::pair<std::string, int>> table = {
        {"%%language", tkLanguage},
        {"%%words", tkWords},
        {"%%handler", tkHandlers},
        {"%%handlers", tkHandlers},
        {"%%tokens", tkTokens},
        {"%%map", tkMap},
        {"%%effects", tkEffects},
        {"%%states", tkStates},
        {"%%containers", tkContainers},
        {"%%keys", tkKeys},
        {"%%autoreplace", tkAutoReplace},
        {"%%templates", tkTemplates},
        {"%%kwtables", tkKwTables},
        {"name", tkName},
        {"case", tkCase},
        {"options", tkOptions},
        {"exampletext", tkExampleText},
        {"editablestyles", tkEditableStyles},
        {"wordwrapcolumn", tkWordWrapColumn},
        {"fontname", tkFontName},
        {"fontsize", tkFontSize},
        {"fontcharset", tkFontCharset},
        {"gutter", tkGutter},
        {"guttercolor", tkGutterColor},
        {"margincolor", tkMarginColor},
        {"marginwidth", tkMarginWidth},
        {"anchor", tkAnchor},
        {"startstate", tkStartState},
        {"contextstates", tkContextStates},
        {"indentstep", tkIndentStep},
        {"wrapoverride", tkWrapOverride},
        {"seltextcolor", tkSelTextColor},
        {"seltextback", tkSelTextBack},
        {"rightmargin", tkRightMargin},
        {"tabcolumns", tkTabColumns},
        {"tabdefault", tkTabDefault},
        {"boundstates", tkBoundStates},
        {"gutterfontname", tkGutterFontName},
        {"gutterfontsize", tkGutterFontSize},
        {"gutterfontcolor", tkGutterFontColor},
        {"gutterfontstyle", tkGutterFontStyle},
        {"instate", tkInState},
        {"shift", tkShift},
        {"ctrl", tkCtrl},
        {"alt", tkAlt},
        {"or", tkOr},
        {"match", tkMatch},
        {"actionkeys", tkActionKeys},
        {"hotkey", tkHotKey},
        {"forstate", tkForState},
        {"endswith", tkEndsWith},
        {"is", tkIs},
        {"push", tkPush},
        {"pop", tkPop},
        {"=", tkEquals},
        {"(", tkLParen},
        {")", tkRParen},
        {"[", tkLBracket},
        {"]", tkRBracket},
        {",", tkComma},
        {"+", tkPlus},
        {"-", tkMinus},
        {"?", tkQuestion},
        {"|", tkBar},
        {"*", tkStar},
    };
    return table;
}

namespace {

// Replacements are kept as text, not as numbers, because the reader pushes a macro's text back as
// source. So "16" is read again as a number token, and a word inside a replacement is itself
// looked up as a macro. The compiler folds names to lower case when it loads them, so clGray and
// clDkGray are two names with one value, as are the two right-margin spellings.
std::vector<std::pair<std::string, std::string>> BuildMacros() {
    // ver200 is defined as its own name. It is meant for #ifdef and #ifndef tests, which only ask
    // whether a name is defined.
    std::vector<std::pair<std::string, std::string>> m = {
        {"ver200", "ver200"},
        // parse modes
        {"pt_DEFAULT", "0"},
        {"_use_", "1"},
        {"_discard_", "0"},
        {"__insensitive", "0"},
        {"__sensitive", "1"},
        {"_edge", "0"},
        {"_default_gutter", "34"},
        {"_DEFAULT_START_ANCHOR", "0"},
        // editor options
        {"__DEFAULT_OPTIONS", "67099632"},
        {"__OPT_LINE_NUMBERS", "1"},
        {"__OPT_SYNTAX_HIGHLIGHT", "16"},
        {"__OPT_PRINT_WRAP", "32"},
        {"__OPT_PRINT_LINENOS", "64"},
        {"__OPT_PRINT_FILENAME", "128"},
        {"__OPT_PRINT_DATE", "256"},
        {"__OPT_PRINT_PAGENOS", "512"},
        {"__OPT_WORDWRAP", "1024"},
        {"__OPT_AUTOINDENT", "2048"},
        {"__OPT_TABCOLUMN", "4096"},
        {"__OPT_WRAP_OVERRIDE", "8192"},
        {"__WORD_SELECT", "16384"},
        {"__OPT_SHOW_RIGHT_MARGIN", "32768"},
        {"__OPT_SHOW_RMARGIN", "32768"},
        {"__OPT_SHOW_GUTTER", "65536"},
        {"__OPT_SHOW_WRAPCOLUMN", "131072"},
        {"__OPT_TITLE_AS_FILENAME", "262144"},
        {"__OPT_PROCESS_DROP_FILES", "524288"},
        {"__OPT_BLOCK_CURSOR", "1048576"},
        {"__OPT_WRAP_GLYPH", "2097152"},
        {"__OPT_COLUMN_TRACK", "4194304"},
        {"__OPT_USE_TAB", "8388608"},
        {"__OPT_SMART_FILL", "16777216"},
        {"__OPT_OLE_DRAG_SOURCE", "33554432"},
        {"__OPT_SHOW_CONTROL_CHARS", "67108864"},
        {"__OPT_CARET_AFTER_EOL", "134217728"},
        // step handlers
        {"_PASCAL_CHAR", "0"},
        {"_WEB_CHAR", "1"},
        {"_ORIGINAL_CHAR", "2"},
        // whole-token recognisers
        {"__STD_IDENTIFIER", "10"},
        {"__STD_NUMBER_OR_FP", "11"},
        {"__STD_PASCALSTRING", "12"},
        {"__STD_C_STRING", "13"},
        {"__STD_C_CHAR", "14"},
        {"__STD_C_NUMBER_OR_FP_SIGNED", "15"},
        {"__STD_NUMBER", "16"},
        {"__STD_MAIL_URL", "17"},
        {"__STD_HTML_STRING", "18"},
        {"__STD_JS_LINE_COMMENT", "19"},
        {"__STD_C_STRING_SQ", "20"},
        // font style bit numbers
        {"fsBold", "0"},
        {"fsItalic", "1"},
        {"fsUnderline", "2"},
        {"fsStrikeout", "3"},
        // colours, 0x00BBGGRR
        {"clBlack", "0"},
        {"clMaroon", "128"},
        {"clGreen", "32768"},
        {"clOlive", "32896"},
        {"clNavy", "8388608"},
        {"clPurple", "8388736"},
        {"clTeal", "8421376"},
        {"clGray", "8421504"},
        {"clDkGray", "8421504"},
        {"clSilver", "12632256"},
        {"clLtGray", "12632256"},
        {"clRed", "255"},
        {"clLime", "65280"},
        {"clYellow", "65535"},
        {"clBlue", "16711680"},
        {"clFuchsia", "16711935"},
        {"clAqua", "16776960"},
        {"clWhite", "16777215"},
        // keys
        {"BACKSPACE", "8"},
        {"PGUP", "33"},
        {"PGDN", "34"},
        {"END", "35"},
        {"HOME", "36"},
        {"LEFT", "37"},
        {"UP", "38"},
        {"RIGHT", "39"},
        {"DOWN", "40"},
        {"INSERT", "45"},
        {"DELETE", "46"},
        {"None", "0"},
        // character sets
        {"ANSI_CHARSET", "0"},
        {"DEFAULT_CHARSET", "1"},
        {"SYMBOL_CHARSET", "2"},
        {"MAC_CHARSET", "77"},
        {"SHIFTJIS_CHARSET", "128"},
        {"HANGEUL_CHARSET", "129"},
        {"JOHAB_CHARSET", "130"},
        {"GB2312_CHARSET", "134"},
        {"CHINESEBIG5_CHARSET", "136"},
        {"GREEK_CHARSET", "161"},
        {"TURKISH_CHARSET", "162"},
        {"HEBREW_CHARSET", "177"},
        {"ARABIC_CHARSET", "178"},
        {"BALTIC_CHARSET", "186"},
        {"RUSSIAN_CHARSET", "204"},
        {"THAI_CHARSET", "222"},
        {"EASTEUROPE_CHARSET", "238"},
        {"OEM_CHARSET", "255"},
    };
    // Function keys get 111 + k, so F1 is 112 and F12 is 123.
    for (int k = 1; k <= 12; ++k) m.push_back({"F" + std::to_string(k), std::to_string(111 + k)});
    // Editor commands in code order; the bookmark commands are numbered families.
    static const char* const kCommands[] = {
        "caLEFT",     "caRIGHT",    "caLINEHOME",  "caLINEEND",  "caUP",       "caDOWN",     "caPAGEUP",
        "caPAGEDOWN", "caWORDLEFT", "caWORDRIGHT", "caDOCSTART", "caDOCEND",   "caCUT",      "caCOPY",
        "caPASTE",    "caDELETE",   "caBACKSPACE", "caBLOCKIND", "caBLOCKUND", "caINSTOGGLE"};
    // kCommands holds 20 names, which get codes 0 to 19, and caSETBOOKMARK0 follows at the fixed
    // code 20. The list must stay at 20 names for the codes to stay distinct. One extra name would
    // share code 20 with caSETBOOKMARK0.
    int code = 0;
    for (const char* name : kCommands) m.push_back({name, std::to_string(code++)});
    // Two numbered families: caSETBOOKMARK0..9 get 20..29 and caGOTOBOOKMARK0..9 get 30..39.
    for (int k = 0; k < 10; ++k) m.push_back({"caSETBOOKMARK" + std::to_string(k), std::to_string(20 + k)});
    for (int k = 0; k < 10; ++k) m.push_back({"caGOTOBOOKMARK" + std::to_string(k), std::to_string(30 + k)});
    // The remaining commands continue after the bookmark families, at 40 to 45.
    m.push_back({"caDELETELINE", "40"});
    m.push_back({"caUNDO", "41"});
    m.push_back({"caREDO", "42"});
    m.push_back({"caDELPREVWORD", "43"});
    m.push_back({"caPRINTSEL", "44"});
    m.push_back({"caDELNEXTWORD", "45"});
    return m;
}

}  // namespace

// The list is built once by BuildMacros. Each compiler copies it into its own map, folding the
// names to lower case, so a script's #define never alters this shared table.
const std::vector<std::pair<std::string, std::string>>& PredefinedMacros() {
    static const std::vector<std::pair<std::string, std::string>> table = BuildMacros();
    return table;
}

}  // namespace tintora
