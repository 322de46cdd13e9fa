// The token codes, keywords and predefined macros of the syntax-script language.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tintora {

// What ReadToken returns: end of input, a literal, or one of the language's keywords.
enum TSymToken : int {
    tkEof = 0,
    tkNumber,
    tkString,
    tkIdentifier,
    tkUnknownChar,
    // sections
    tkLanguage,
    tkWords,
    tkHandlers,  // %%handler and %%handlers
    tkTokens,
    tkMap,
    tkEffects,
    tkStates,
    tkContainers,
    tkKeys,
    tkAutoReplace,
    tkTemplates,
    tkKwTables,
    // keys of %%language
    tkName,
    tkCase,
    tkOptions,
    tkExampleText,
    tkEditableStyles,
    tkWordWrapColumn,
    tkFontName,
    tkFontSize,
    tkFontCharset,
    tkGutter,
    tkGutterColor,
    tkMarginColor,
    tkMarginWidth,
    tkAnchor,
    tkStartState,
    tkContextStates,
    tkIndentStep,
    tkWrapOverride,
    tkSelTextColor,
    tkSelTextBack,
    tkRightMargin,
    tkTabColumns,
    tkTabDefault,
    tkBoundStates,
    tkGutterFontName,
    tkGutterFontSize,
    tkGutterFontColor,
    tkGutterFontStyle,
    // words
    tkInState,
    tkShift,
    tkCtrl,
    tkAlt,
    tkOr,
    tkMatch,
    tkActionKeys,
    tkHotKey,
    tkForState,
    tkEndsWith,
    tkIs,
    tkPush,
    tkPop,
    // punctuation
    tkEquals,
    tkLParen,
    tkRParen,
    tkLBracket,
    tkRBracket,
    tkComma,
    tkPlus,
    tkMinus,
    tkQuestion,
    tkBar,
    tkStar,
};

// The keyword table: lower-case text -> token code.
const std::vector<std::pair<std::string, int>>& ScriptKeywords();

// The predefined macros: name -> replacement text.
const std::vector<std::pair<std::string, std::string>>& PredefinedMacros();

// True for a section keyword (%%language … %%kwTables).
inline bool IsSectionToken(int token) { return token >= tkLanguage && token <= tkKwTables; }

}  // namespace tintora
