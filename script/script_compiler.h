// The section compiler: reads a syntax script's sections and fills the tables and settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/state_set.h"
#include "script/script_files.h"
#include "script/script_stores.h"
#include "script/script_tables.h"
#include "script/sym_compiler.h"

namespace tintora {

class TSM_Settings;
class TSM_CharGroup;

// Compiles one script. The tables and settings are reset first; on an error what was filled
// so far stays, as the exception leaves it.
class TScriptCompiler {
public:
    // Parenthesised expressions nest at most this deep.
    static constexpr int kMaxExpressionDepth = 64;
    // Entries per %%keys, %%autoreplace or %%templates section: their stores add in linear time.
    static constexpr int kMaxStoreEntries = 4096;

    TScriptCompiler(TScriptTables& tables, TSM_Settings& settings, TScriptStores& stores);

    void Compile(const std::string& script, const std::string& folder, const TScriptFiles& files);

    // Where the reader stood when the compile ended (0-based), also after an error.
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    void Next();
    bool IsExprStart() const { return tok_ == tkNumber || tok_ == tkLParen; }
    void Expect(int token, int messageId);
    [[noreturn]] void Error(int messageId) const;
    [[noreturn]] void Error(const std::string& text) const;
    [[noreturn]] void RangeError(int low, int high) const;
    // Remembers the current token's position as the start of an entry, and reports there:
    // for errors found only once the whole entry has been read.
    void MarkEntry();
    [[noreturn]] void EntryError(int messageId) const;
    [[noreturn]] void EntryError(const std::string& text) const;

    int32_t Expression();
    int32_t Term(int depth);
    int32_t ExpressionAt(int depth);
    int32_t ByteExpression();  // an expression that must be 0..255
    TStateSet ValueSet();
    TStateSet ExprOrSet();
    std::string StringValue();  // decoded; the string token is required
    std::string RawStringValue();
    // Registers a group; identifiers are 16-bit, so a script with more distinct groups fails.
    uint16_t RegisterGroup(const TSM_CharGroup& group);
    // A string holding exactly one set specifier, registered in the tables' groups.
    uint16_t SpecifierGroup();
    // Parses one specifier of text at position (1-based), reporting errors at the script position.
    void ParseSpecifier(const std::string& text, int& position, TSM_CharGroup& group) const;

    void SectionLanguage();
    void LanguageColour(int key);
    void EditableStyles();
    void ContextStates();
    void GutterFontStyle();
    void TabColumns(const std::string& text);
    void SectionWords();
    void SectionKwTables();
    void SectionHandlers();
    void ReadEnd(TEndElement& end);
    void SectionTokens();
    void TokenEntry(TStartTable& table, const TStateSet& defaultStates);
    void SectionMap();
    void SectionEffects();
    void SectionStates(bool containers);
    void SectionKeys();
    uint16_t KeyChord(bool withSecond, uint16_t& second);
    uint8_t KeyCode();
    void SectionAutoReplace();
    void SectionTemplates();
    void Finish();

    TScriptTables& tables_;
    TSM_Settings& settings_;
    TScriptStores& stores_;
    std::unique_ptr<TSYM_Compiler> reader_;
    int tok_ = tkEof;
    int caseFlag_ = 0;
    TStateSet contextGiven_;
    int line_ = 0;
    int column_ = 0;
    int storeEntries_ = 0;
    int entryLine_ = 0;
    int entryColumn_ = 0;
};

}  // namespace tintora
