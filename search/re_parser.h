// TREParser: the regular-expression engine of the search: a pattern compiled into a node program
// and a backtracking matcher that keeps an element log of the match.
//
// How the control uses it:
//   TREParser re;                                  // one per control
//   if (!re.CompilePattern(text))                  // error box from ErrorId()/ErrorPosition()
//   source.SetPosition(cursor);
//   if (re.Search(&source, forward)) {             // may throw ERegularExpression
//       int32_t start = re.LogPosition(0), end = re.LogPosition(re.ElementCount());
//       // a match of length 0 counts as not found
//   }
// The higher-level helpers in search/search_engine.h do exactly this.
//
// Pattern syntax: literal characters; `.` any character but CR; `^` the CR ending the previous
// line (consumed); `$` a CR ahead (not consumed); sets `[a-z]`, `[^…]`; escapes `\d \w \s \D \W
// \S \n(CR) \r(LF) \t \b \f \xHH \ooo`; quoted strings "…"; groups `( )` nested at most 9 deep;
// alternatives `|`; `x||y` for x and/or y in either order; greedy `* + ?`; counted `{n}`,
// `{n,}`, `{,m}`, `{n,m}`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_source.h"
#include "search/re_error.h"

namespace tintora {

class TTextReader;

class TREParser {
public:
    static constexpr int kLogSize = 258;
    static constexpr int kMaxLogEntries = 255;
    static constexpr int kMaxGroupDepth = 9;

    TREParser();
    ~TREParser();

    // False when the pattern is invalid; ErrorId() and ErrorPosition() tell why and where.
    // Recompiling the last successfully compiled pattern does nothing.
    bool CompilePattern(std::string_view pattern);

    // Searches from the source's current position; on success the source stands at the match end
    // and the element log holds the match (which may be empty). Throws ERegularExpression
    // ("Invalid parameter" without a program or source, "Index range error" when one attempt
    // logs more than 255 elements, or an aborted search when the pattern needs too much work).
    bool Search(TCharSource* stream, bool forward);

    // A text position from the element log; index 256 or more raises "Index range error".
    int32_t LogPosition(int index) const;
    // The index of the log's end entry: the match is [LogPosition(0), LogPosition(ElementCount())).
    int ElementCount() const { return logCount_; }
    // Moves the match's start and end (the first element's start, the last one's end) to the
    // given positions, for a caller that widens the match to whole characters.
    void WidenMatch(int32_t start, int32_t end) {
        log_[0] = start;
        log_[logCount_] = end;
    }
    int ErrorId() const { return errorId_; }
    int ErrorPosition() const { return errorPosition_; }
    const std::string& Pattern() const { return pattern_; }
    // The pattern buffer after rewriting `||`, as the program was built from it.
    const std::string& RewrittenPattern() const { return buffer_; }

    // Work limits of one search, in matcher steps: per candidate position, and for the whole
    // search on top of a per-character allowance. Exceeding one aborts the search with
    // kReTooMuchBacktracking. Defaults suit interactive use; tests lower them.
    void SetStepLimits(uint64_t perCandidate, uint64_t totalBase, uint64_t perCharacter);
    // Stack the matcher's recursion may use before it gives up with kReTooDeep. The real use is
    // measured, so the limit holds whatever the frame size of the build; it is further kept to
    // half of the calling thread's stack where that can be found out.
    static constexpr size_t kDefaultStackBudget = size_t{1} << 20;
    void SetStackBudget(size_t bytes) { stackBudget_ = bytes; }

private:
    // Compiling.
    void Compile();
    int Reg(bool paren, int& flags);
    int RegBranch(int& flags);
    int RegPiece(int& flags);
    int RegAtom(int& flags);
    void ParseSet(uint8_t* set, bool& negate);
    int ReadEscape(bool allowClass, uint8_t* classSet);
    void RewriteAlternation(size_t branchStart);
    size_t ScanAlternativeEnd(size_t from) const;
    bool IsSingleGroup(std::string_view text) const;
    uint8_t PeekChar() const { return parse_ < buffer_.size() ? static_cast<uint8_t>(buffer_[parse_]) : 0; }
    uint8_t PeekChar(size_t ahead) const {
        return parse_ + ahead < buffer_.size() ? static_cast<uint8_t>(buffer_[parse_ + ahead]) : 0;
    }
    uint8_t GetChar() {
        uint8_t c = PeekChar();
        ++parse_;
        return c;
    }
    [[noreturn]] void Fail(int id);
    int RegNode(uint8_t op);
    void RegByte(uint8_t b);
    void RegInsert(uint8_t op, int at, const uint8_t* operand, int operandSize);
    void RegTail(int p, int val);
    void RegOpTail(int p, int val);
    void AnalyseProgram();

    // Matching.
    struct TState {
        int32_t pos;
        int count;
        int mark;
    };
    bool Attempt(int32_t p);
    bool Match(int node);
    bool MatchLoopTail(int head);
    int32_t CountRepeats(int node, int32_t maxCount);
    void Append(int32_t pos);
    void Step(uint64_t n = 1);
    TState Save() const { return {pos_, logCount_, mark_}; }
    void Restore(const TState& s) {
        pos_ = s.pos;
        logCount_ = s.count;
        mark_ = s.mark;
    }
    int NextNode(int p) const;
    bool FirstSetOf(int node, uint8_t* set, int depth) const;

    std::string pattern_;
    std::string buffer_;
    size_t parse_ = 0;
    bool sizing_ = false;
    std::vector<uint8_t> program_;
    size_t size_ = 0;
    int groupDepth_ = 1;
    int counterBase_ = 0;
    int errorId_ = kReNoError;
    int errorPosition_ = 0;

    // Facts about the compiled program that let the search skip hopeless candidates.
    bool hasFirstSet_ = false;
    uint8_t firstSet_[256] = {};
    int leadRepeat_ = 0;  // a leading STAR/PLUS of the only alternative, or 0

    int32_t log_[kLogSize];
    int logCount_ = 0;
    int logHigh_ = -1;
    int mark_ = -1;
    std::vector<uint16_t> counters_;
    int32_t pos_ = 0;
    int32_t length_ = 0;
    TTextReader* reader_ = nullptr;
    int32_t leadRunEnd_ = -1;

    uint64_t steps_ = 0;
    uint64_t stepLimit_ = 0;
    uint64_t perCandidateLimit_ = 2'000'000;
    uint64_t totalBase_ = 200'000'000;
    uint64_t perCharacter_ = 64;
    size_t stackBudget_ = kDefaultStackBudget;
    // Frame address where the current attempt began, and the lowest one it may reach.
    uintptr_t stackBase_ = 0;
    uintptr_t stackFloor_ = 0;
};

}  // namespace tintora
