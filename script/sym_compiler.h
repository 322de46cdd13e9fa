// The syntax-script reader: blanks, comments, strings, numbers, keywords and the preprocessor.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/script_files.h"
#include "script/script_vocabulary.h"

namespace tintora {

// Turns a syntax script into a stream of tokens for the section compiler. Macros are expanded,
// conditional sections dropped and included files read in place. Everything is bounded, since
// scripts may come from anywhere: expansion size and depth, include depth and total size,
// string length and number size.
class TSYM_Compiler {
public:
    static constexpr int kMaxSourceDepth = 256;            // macro expansions and includes in progress
    static constexpr int kMaxIncludeDepth = 16;            // nested include files
    static constexpr size_t kMaxExpansion = 2u << 20;      // bytes pushed by macro expansions, in total
    static constexpr size_t kMaxIncludeBytes = 32u << 20;  // bytes read from include files, in total
    static constexpr size_t kMaxStringLength = 1u << 20;   // raw characters of one string token

    // `files` serves #include; it must outlive the reader. Reads up to the first token.
    TSYM_Compiler(const std::string& script, const std::string& includeFolder, const TScriptFiles& files);

    // Reads the next token and returns its kind (a TSymToken). Identifiers and unknown
    // characters are rejected with an error.
    int ReadToken();

    int Token() const { return token_; }
    int32_t NumberValue() const { return number_; }
    // The decoded value of the last string token.
    std::string StringValue() const;
    // The text of the last string token as written, escapes kept, line joins removed.
    const std::string& RawString() const { return raw_; }

    // Raises ESYM_COMP_ERROR at the start of the current token.
    [[noreturn]] void Error(const std::string& text) const;
    // Raises ESYM_COMP_ERROR at the reading position.
    [[noreturn]] void ErrorHere(const std::string& text) const;
    // Raises ESYM_COMP_ERROR at a position taken earlier (0-based).
    [[noreturn]] void ErrorAt(const std::string& text, int line, int column) const {
        Raise(text, line, column);
    }

    // The reading position (0-based) in the innermost file being read.
    int Line() const;
    int Column() const;
    // Where the current token starts (0-based).
    int TokenLine() const { return tokenLine_; }
    int TokenColumn() const { return tokenColumn_; }

    bool IsMacro(const std::string& name) const;
    // The decoded form of escapes as they appear in strings.
    static std::string DecodeEscapes(const std::string& raw);

private:
    struct Source {
        std::string name;  // lower-cased macro name, or "-file-: " and the path
        std::string text;
        size_t pos = 0;
        bool isFile = false;
        int line = 0;  // a file: the reading position; a macro: where its name stood
        int column = 0;
        // A file: the bytes each CR of text stood for in the file, in order; see lineIndex.
        std::vector<std::string> lineEnds;
        size_t lineIndex = 0;  // lineEnds entry of the next CR to be read
    };

    // Characters of the top source.
    bool TopEnded() const;
    unsigned char Peek(size_t ahead = 0) const;
    void Advance();
    Source& FileSource();
    const Source& FileSource() const;
    // The position to report: the reading position in the innermost file, or, while a macro's
    // text is read, where the outermost macro of that file was named.
    void Where(int& line, int& column) const;

    void PushFile(const std::string& name, std::string text);
    void PushMacro(const std::string& name, const std::string& text, int line, int column);

    void Skip();
    bool TryDirective();
    void SkipRestOfLine();
    void SkipLineBlanks();
    std::string ReadWordHere();
    void DirectiveDefine();
    void DirectiveIf(bool wantDefined);
    void DirectiveElse();
    void DirectiveEndif();
    void DirectiveInclude();

    int MatchKeyword();
    void ReadString();
    void ReadNumber();
    void ReadIdentifier();

    [[noreturn]] void Raise(const std::string& text, int line, int column) const;

    std::string includeFolder_;
    const TScriptFiles& files_;
    std::unordered_map<std::string, std::string> macros_;  // lower-cased name -> text
    std::vector<Source> sources_;
    std::unordered_map<std::string, int> expanding_;  // macro names on the source stack
    std::vector<bool> conditions_;                    // skipping state saved by each open #ifdef / #ifndef
    bool skipping_ = false;
    int includeDepth_ = 0;
    size_t expanded_ = 0;
    size_t included_ = 0;

    int token_ = tkEof;
    int32_t number_ = 0;
    bool numberTooBig_ = false;
    std::string raw_;
    std::string identifier_;
    int unknownChar_ = 0;
    int tokenLine_ = 0;
    int tokenColumn_ = 0;
};

}  // namespace tintora
