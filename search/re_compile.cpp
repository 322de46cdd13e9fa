// TREParser: compiling a pattern into its node program (sizing pass, then emitting pass).
#include <algorithm>
#include <cstring>

#include "search/re_parser.h"
#include "search/re_program.h"

namespace tintora {

using namespace re;

namespace {

constexpr int kHasWidth = 1;  // always consumes at least one character
constexpr int kSimple = 2;    // exactly one character wide
// Lies outside the byte range 0 to 255, so RegAtom can tell the end of the buffer apart from any
// character and fail on it.
constexpr int kEndOfPattern = 256;
// Negative, so it cannot be mistaken for a character code: ReadEscape otherwise returns a value
// from 0 to 255.
constexpr int kClassEscape = -2;
// The working buffer and the program are bounded so that the `||` rewrite and huge patterns
// cannot grow without limit; 16-bit node offsets bound the program anyway.
constexpr size_t kMaxBuffer = 65536;
constexpr size_t kMaxProgram = 65535;

// Members of \d, \w and \s as C strings; FillClass reads each one up to its terminating NUL, so
// the order of the characters does not matter.
const char kDigitChars[] = "0123456789";
const char kWordChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
const char kSpaceChars[] = "\r \n\f\t\b";

// Returns -1 for anything that is not a hex digit, so ReadEscape can test for `< 0`; for example
// 'B' gives 11.
int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Used only on escape letters, so they are case-blind: \T gives the same code as \t.
int LowerAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// With negate, every byte starts as a member and the listed ones are removed, so \D is every byte
// except '0' to '9'. Byte 0 is cleared either way, matching ParseSet.
void FillClass(uint8_t* set, const char* members, bool negate) {
    std::memset(set, negate ? 1 : 0, 256);
    for (const char* m = members; *m; ++m) set[static_cast<uint8_t>(*m)] = negate ? 0 : 1;
    set[0] = 0;
}

// Past an escape, a quoted string or a set starting at s[i] (i itself for anything else), so
// that the parentheses and bars inside them do not count when scanning pattern text.
size_t SkipSpecial(std::string_view s, size_t i) {
    // A backslash skips two characters, whatever the second is. A quoted string or a set is
    // skipped past its closing character. The result can pass the end of unterminated text, so
    // callers stop at s.size().
    char c = s[i];
    if (c == '\\') return i + 2;
    if (c == '"') {
        ++i;
        while (i < s.size() && s[i] != '"') i += s[i] == '\\' ? 2 : 1;
        return i + 1;
    }
    if (c == '[') {
        ++i;
        if (i < s.size() && s[i] == '^') ++i;
        while (i < s.size() && s[i] != ']') i += s[i] == '\\' ? 2 : 1;
        return i + 1;
    }
    return i;
}

}  // namespace

TREParser::TREParser() { std::fill(log_, log_ + kLogSize, -1); }
TREParser::~TREParser() = default;

// Throws with the current parse position. The exception unwinds out of any recursion depth to the
// catch in CompilePattern, which records the id and the position.
void TREParser::Fail(int id) { throw ERegularExpression(id, static_cast<int>(parse_)); }

bool TREParser::CompilePattern(std::string_view pattern) {
    // A repeated non-empty pattern is not compiled again. A failed compile clears program_, so
    // that pattern is tried again next time.
    if (!pattern.empty() && !program_.empty() && pattern == pattern_) return true;
    try {
        // Reset before the empty-pattern check, so that error is reported at position 0.
        parse_ = 0;
        if (pattern.empty()) Fail(kReInvalidParameter);
        errorId_ = kReNoError;
        errorPosition_ = 0;
        // The buffer is a working copy, because the sizing pass may rewrite `||` in it. pattern_
        // takes the text as given only after Compile succeeds.
        buffer_.assign(pattern);
        if (buffer_.size() > kMaxBuffer) Fail(kReOutOfMemory);
        Compile();
        pattern_.assign(pattern);
        return true;
    } catch (const ERegularExpression& e) {
        pattern_.clear();
        program_.clear();
        errorId_ = e.Id();
        errorPosition_ = e.Position();
        return false;
    }
}

// The two passes must walk the same text with the same state, so each pass resets parse_,
// groupDepth_ and counterBase_. size_ starts at 1 for the kCheckByte at offset 0, which also keeps
// 0 free to mean "no next node" in NextNode.
void TREParser::Compile() {
    int flags = 0;
    // Pass 1: syntax check, `||` rewrite and sizing.
    sizing_ = true;
    parse_ = 0;
    groupDepth_ = 1;
    counterBase_ = 0;
    size_ = 1;
    program_.clear();
    Reg(false, flags);
    // Checked before reserve, so an oversized program fails without ever being allocated.
    if (size_ > kMaxProgram) Fail(kReOutOfMemory);
    // Pass 2: emit into a program of the counted size.
    sizing_ = false;
    parse_ = 0;
    groupDepth_ = 1;
    counterBase_ = 0;
    program_.reserve(size_);
    program_.push_back(kCheckByte);
    Reg(false, flags);
    // Any difference means the counting in the sizing pass and the writing in the emitting pass
    // went apart.
    if (program_.size() != size_) Fail(kReInternalError);
    // One counter for each {m,n} loop, numbered in emitting order by counterBase_.
    counters_.assign(static_cast<size_t>(counterBase_), 0);
    AnalyseProgram();
}

// A regular expression: branches separated by '|', optionally inside parentheses.
int TREParser::Reg(bool paren, int& flagp) {
    // Starts with width and loses it as soon as any branch can match empty.
    flagp = kHasWidth;
    int ret = 0;
    int depth = 0;
    bool haveRet = false;
    if (paren) {
        if (groupDepth_ > kMaxGroupDepth) Fail(kReTooManySubExpressions);
        // The group number is the nesting level, because groupDepth_ goes back down after ')':
        // (a)(b) gives both groups 1, and ((a)) uses 1 and 2.
        depth = groupDepth_++;
        ret = RegNode(static_cast<uint8_t>(kOpen + depth));
        haveRet = true;
    }
    for (;;) {
        int flags = 0;
        int br = 0;
        for (;;) {
            // Saved so that a `||` rewrite can undo the sizing of the branch just parsed and parse
            // the rewritten text from the same place.
            size_t branchStart = parse_;
            size_t sizeBefore = size_;
            int countersBefore = counterBase_;
            br = RegBranch(flags);
            if (PeekChar() == '|' && PeekChar(1) == '|') {
                // Only the sizing pass meets `||`: it rewrites the buffer and parses the
                // branch again, so the emitting pass sees plain alternatives.
                if (!sizing_) Fail(kReInternalError);
                size_ = sizeBefore;
                counterBase_ = countersBefore;
                RewriteAlternation(branchStart);
                continue;
            }
            break;
        }
        if (haveRet) {
            // Links each BRANCH node to the next one, so the alternatives form a list starting at
            // ret (the OPEN node when inside parentheses).
            RegTail(ret, br);
        } else {
            ret = br;
            haveRet = true;
        }
        if (!(flags & kHasWidth)) flagp &= ~kHasWidth;
        if (PeekChar() != '|') break;
        GetChar();
    }
    int ender = RegNode(paren ? static_cast<uint8_t>(kClose + depth) : static_cast<uint8_t>(kEnd));
    RegTail(ret, ender);
    if (!sizing_) {
        // The last piece of every alternative continues at the CLOSE or END node. RegOpTail leaves
        // the OPEN node and the ender alone.
        for (int b = ret; b != 0; b = NextNode(b)) RegOpTail(b, ender);
    }
    if (paren) {
        if (GetChar() != ')') Fail(kReUnmatchedParenthesis);
        --groupDepth_;
    } else if (parse_ < buffer_.size()) {
        if (GetChar() == ')') Fail(kReUnmatchedParenthesis);
        Fail(kReInternalError);
    }
    return ret;
}

// One alternative: pieces up to '|', ')' or the end; an empty one is NOTHING.
int TREParser::RegBranch(int& flagp) {
    flagp = 0;
    // The BRANCH header comes first; its operand is the chain of pieces that follows it. An empty
    // alternative gets a NOTHING node so that the operand is never empty.
    int ret = RegNode(kBranch);
    int chain = 0;
    bool haveChain = false;
    while (parse_ < buffer_.size() && PeekChar() != '|' && PeekChar() != ')') {
        int flags = 0;
        int latest = RegPiece(flags);
        flagp |= flags & kHasWidth;
        if (haveChain) RegTail(chain, latest);
        chain = latest;
        haveChain = true;
    }
    if (!haveChain) RegNode(kNothing);
    return ret;
}

// An atom and at most one repeat operator.
int TREParser::RegPiece(int& flagp) {
    int flags = 0;
    int ret = RegAtom(flags);
    int op = PeekChar();
    if (op != '*' && op != '+' && op != '?' && op != '{') {
        flagp = flags;
        return ret;
    }
    GetChar();
    // Applying '*', '+' or '{' to something that can match empty is rejected; '?' is allowed
    // because it applies at most once.
    if (!(flags & kHasWidth) && op != '?') Fail(kReInvalidRepeat);
    switch (op) {
        case '*':
            if (flags & kSimple) {
                // A single-character atom becomes the operand of a STAR node inserted in front of
                // it; anything wider is built from BRANCH and BACK nodes.
                RegInsert(kStar, ret, nullptr, 0);
            } else {
                // x* as (x BACK-to-here | NOTHING)
                RegInsert(kBranch, ret, nullptr, 0);
                RegOpTail(ret, RegNode(kBack));
                RegOpTail(ret, ret);
                RegTail(ret, RegNode(kBranch));
                RegTail(ret, RegNode(kNothing));
            }
            flagp = 0;
            break;
        case '+':
            if (flags & kSimple) {
                RegInsert(kPlus, ret, nullptr, 0);
            } else {
                // x+ as x (BACK-to-x | NOTHING)
                int next = RegNode(kBranch);
                RegTail(ret, next);
                RegTail(RegNode(kBack), ret);
                RegTail(next, RegNode(kBranch));
                RegTail(ret, RegNode(kNothing));
            }
            flagp = kHasWidth;
            break;
        case '?': {
            // x? becomes BRANCH(x) | BRANCH(NOTHING), with both alternatives continuing at the
            // same NOTHING node.
            RegInsert(kBranch, ret, nullptr, 0);
            RegTail(ret, RegNode(kBranch));
            int next = RegNode(kNothing);
            RegTail(ret, next);
            RegOpTail(ret, next);
            flagp = 0;
            break;
        }
        default: {  // '{'
            // Fails once the value reaches kInfinite, so any explicit count stays below the value
            // that stands for a missing upper bound.
            auto readNumber = [this](bool& any) {
                long v = 0;
                any = false;
                while (PeekChar() >= '0' && PeekChar() <= '9') {
                    any = true;
                    v = v * 10 + (GetChar() - '0');
                    if (v >= kInfinite) Fail(kReInvalidRange);
                }
                return v;
            };
            bool hasMin = false, hasMax = false, comma = false;
            long mn = readNumber(hasMin), mx = 0;
            if (PeekChar() == ',') {
                GetChar();
                comma = true;
                mx = readNumber(hasMax);
            }
            if (GetChar() != '}') Fail(kReInvalidRange);
            // {2,5} gives lo 2 and hi 5; {3,} gives lo 3 and hi kInfinite; {,4} gives lo 0 and hi
            // 4; {,} and {} fail here.
            if (!hasMin && !hasMax) Fail(kReInvalidRange);
            long lo, hi;
            if (!comma) {
                lo = hi = mn;
            } else {
                lo = hasMin ? mn : 0;
                hi = hasMax ? mx : kInfinite;
                if (hi < lo) Fail(kReInvalidRange);
            }
            if (!comma && mn <= 1) {
                // {0} and {1} leave the atom as it is.
                flagp = flags;
                break;
            }
            // Each counted repeat gets its own counter. The operand holds three big-endian 16-bit
            // values: the counter, lo and hi.
            int counter = counterBase_++;
            if (counterBase_ > kInfinite) Fail(kReOutOfMemory);
            uint8_t operand[kLoopOperand] = {
                static_cast<uint8_t>(counter >> 8), static_cast<uint8_t>(counter),
                static_cast<uint8_t>(lo >> 8),      static_cast<uint8_t>(lo),
                static_cast<uint8_t>(hi >> 8),      static_cast<uint8_t>(hi)};
            RegInsert(kLoop, ret, operand, kLoopOperand);
            int tail = RegNode(kLoopTail);
            // Links exist only in the emitting pass. The atom (the LOOP's operand) ends at
            // LOOPTAIL, LOOPTAIL points back to LOOP, and LOOP continues at NOTHING.
            if (!sizing_) {
                RegTail(ret + kNodeHeader + kLoopOperand, tail);
                RegTail(tail, ret);
            }
            RegTail(ret, RegNode(kNothing));
            // Has width only when at least one repetition is required.
            flagp = lo >= 1 ? kHasWidth : 0;
            break;
        }
    }
    int after = PeekChar();
    // Only ?, * and + are checked here as a second repeat operator.
    if (after == '?' || after == '*' || after == '+') {
        GetChar();
        Fail(kReNestedRepeat);
    }
    return ret;
}

int TREParser::RegAtom(int& flagp) {
    flagp = 0;
    int c = parse_ < buffer_.size() ? PeekChar() : kEndOfPattern;
    GetChar();
    switch (c) {
        case kEndOfPattern:
        case '|':
        case ')':
            // RegBranch's loop stops before the end of the buffer, '|' and ')', so reaching one of
            // them here means the parser lost track. Fail throws, so there is no fall-through.
            Fail(kReInternalError);
        case '^':
            // Anchors have no width (flagp stays 0), so a following '*', '+' or '{' fails in
            // RegPiece.
            return RegNode(kBol);
        case '$':
            return RegNode(kEol);
        case '.':
            flagp = kHasWidth | kSimple;
            return RegNode(kAny);
        case '[': {
            uint8_t set[256];
            bool negate = false;
            ParseSet(set, negate);
            // The set is emitted as 256 bytes, one per character code. FirstSetOf reads an ANYBUT
            // operand inverted.
            int ret = RegNode(negate ? kAnyBut : kAnyOf);
            for (int i = 0; i < 256; ++i) RegByte(set[i]);
            flagp = kHasWidth | kSimple;
            return ret;
        }
        case '(': {
            int flags = 0;
            int ret = Reg(true, flags);
            // Carries only the width; a group is never simple, so '*' and '+' on it use the BRANCH
            // and BACK form.
            flagp = flags & kHasWidth;
            return ret;
        }
        case '?':
        case '+':
        case '*':
            Fail(kReInvalidRepeat);
        // Inside quotes, escapes are read without class escapes. The node is EXACTLY with a
        // big-endian 16-bit length and then the bytes: "ab" gives 00 02 'a' 'b'. "" has no width,
        // and a single character is simple.
        case '"': {
            std::string text;
            for (;;) {
                if (parse_ >= buffer_.size()) {
                    GetChar();
                    Fail(kReQuoteExpected);
                }
                int ch = GetChar();
                if (ch == '"') break;
                if (ch == '\\') ch = ReadEscape(false, nullptr);
                text.push_back(static_cast<char>(ch));
            }
            int ret = RegNode(kExactly);
            RegByte(static_cast<uint8_t>(text.size() >> 8));
            RegByte(static_cast<uint8_t>(text.size()));
            for (char ch : text) RegByte(static_cast<uint8_t>(ch));
            if (!text.empty()) flagp = kHasWidth;
            if (text.size() == 1) flagp |= kSimple;
            return ret;
        }
        case '\\': {
            uint8_t set[256];
            int e = ReadEscape(true, set);
            flagp = kHasWidth | kSimple;
            if (e == kClassEscape) {
                int ret = RegNode(kAnyOf);
                for (int i = 0; i < 256; ++i) RegByte(set[i]);
                return ret;
            }
            c = e;
            break;
        }
        default:
            flagp = kHasWidth | kSimple;
            break;
    }
    // A single character is emitted as an EXACTLY node of length 1: 00 01 c.
    int ret = RegNode(kExactly);
    RegByte(0);
    RegByte(1);
    RegByte(static_cast<uint8_t>(c));
    return ret;
}

// After the backslash: a character code, or kClassEscape with classSet filled for \d \w \s and
// their negations (only where allowClass).
int TREParser::ReadEscape(bool allowClass, uint8_t* classSet) {
    // A backslash at the very end of the pattern fails.
    if (parse_ >= buffer_.size()) {
        GetChar();
        Fail(kReUnexpectedEnd);
    }
    int c = GetChar();
    if (allowClass) {
        switch (c) {
            case 'd': FillClass(classSet, kDigitChars, false); return kClassEscape;
            case 'D': FillClass(classSet, kDigitChars, true); return kClassEscape;
            case 'w': FillClass(classSet, kWordChars, false); return kClassEscape;
            case 'W': FillClass(classSet, kWordChars, true); return kClassEscape;
            case 's': FillClass(classSet, kSpaceChars, false); return kClassEscape;
            case 'S': FillClass(classSet, kSpaceChars, true); return kClassEscape;
            default: break;
        }
    }
    switch (LowerAscii(c)) {
        case 'n': return 13;  // the text store's line end
        case 'r': return 10;
        case 't': return 9;
        case 'b': return 8;
        case 'f': return 12;
        // Takes one or two hex digits: \x41 is 65, while \x4g is 4 and leaves 'g' for the caller.
        case 'x': {
            int h = parse_ < buffer_.size() ? HexValue(PeekChar()) : -1;
            GetChar();
            if (h < 0) Fail(kReHexDigitExpected);
            int v = h;
            if (parse_ < buffer_.size() && (h = HexValue(PeekChar())) >= 0) {
                GetChar();
                v = v * 16 + h;
            }
            return v;
        }
        default: break;
    }
    // Up to three octal digits, masked to a byte: \101 is 65, and \777 is 511, masked to 255. The
    // digits 8 and 9 fall through and are returned as themselves.
    if (c >= '0' && c <= '7') {
        int v = c - '0';
        for (int i = 0; i < 2 && parse_ < buffer_.size() && PeekChar() >= '0' && PeekChar() <= '7'; ++i)
            v = v * 8 + (GetChar() - '0');
        return v & 0xFF;
    }
    return c;
}

// After '[': members, escapes and ranges up to ']'.
void TREParser::ParseSet(uint8_t* set, bool& negate) {
    std::memset(set, 0, 256);
    negate = false;
    if (parse_ < buffer_.size() && PeekChar() == '^') {
        GetChar();
        negate = true;
    }
    if (parse_ < buffer_.size() && PeekChar() == ']') {
        GetChar();
        Fail(kReUnmatchedBracket);
    }
    for (;;) {
        if (parse_ >= buffer_.size()) {
            GetChar();
            Fail(kReUnmatchedBracket);
        }
        int c = GetChar();
        if (c == ']') break;
        int lo = c;
        if (c == '\\') {
            uint8_t cls[256];
            lo = ReadEscape(true, cls);
            if (lo == kClassEscape) {
                for (int i = 0; i < 256; ++i) set[i] |= cls[i];
                continue;
            }
        }
        if (parse_ < buffer_.size() && PeekChar() == '-') {
            GetChar();
            // Checked before GetChar, because GetChar advances parse_ even at the end.
            bool atEnd = parse_ >= buffer_.size();
            int d = GetChar();
            if (atEnd || d == ']') Fail(kReInvalidRange);
            int hi = d;
            if (d == '\\') {
                uint8_t cls[256];
                hi = ReadEscape(true, cls);
                if (hi == kClassEscape) Fail(kReInvalidRange);
            }
            if (hi < lo) Fail(kReInvalidRange);
            for (int v = lo; v <= hi; ++v) set[v] = 1;
        } else {
            set[lo] = 1;
        }
    }
    set[0] = 0;  // character code 0 never matches
}

// Rewrites `x||y` (x from branchStart, the buffer at the first '|') into
// `(((x)(y)?)|((y)(x)?))` and puts the parse position back at the start of the branch.
void TREParser::RewriteAlternation(size_t branchStart) {
    // Example: x "a", y "b" gives "(((a)(b)?)|((b)(a)?))", which is either part, optionally
    // followed by the other. In "c|a||b", x is only "a", because the branch starts after the first
    // '|'.
    size_t opPos = parse_;
    size_t yStart = opPos + 2;
    size_t yEnd = ScanAlternativeEnd(yStart);
    std::string x = buffer_.substr(branchStart, opPos - branchStart);
    std::string y = buffer_.substr(yStart, yEnd - yStart);
    // A part that is already one whole group is not wrapped again; anything else is, so that
    // the `?` applies to all of it (a part like `(c)d` is not a single group).
    auto wrap = [this](const std::string& t) { return IsSingleGroup(t) ? t : "(" + t + ")"; };
    std::string xs = wrap(x), ys = wrap(y);
    std::string replacement = "((" + xs + ys + "?)|(" + ys + xs + "?))";
    if (buffer_.size() - (yEnd - branchStart) + replacement.size() > kMaxBuffer) Fail(kReOutOfMemory);
    buffer_.replace(branchStart, yEnd - branchStart, replacement);
    // Reg's loop then parses the branch again. "a||b||c" takes two rounds, and the second round
    // takes the first replacement (a single group) as its x, unwrapped.
    parse_ = branchStart;
}

// End of the alternative starting at `from`: the next '|' or unmatched ')' at its own level.
size_t TREParser::ScanAlternativeEnd(size_t from) const {
    // Counts parentheses, but skips escapes, quoted strings and sets so that characters inside
    // them do not count. For "b|c" the scan stops at the '|', giving y "b".
    std::string_view s = buffer_;
    int depth = 0;
    size_t i = from;
    while (i < s.size()) {
        size_t skipped = SkipSpecial(s, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        char c = s[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) break;
            --depth;
        } else if (c == '|' && depth == 0) {
            break;
        }
        ++i;
    }
    return std::min(i, s.size());
}

// True only when the '(' at the start closes at the last character: "(ab)" is a single group,
// while "(c)d" and "(a)(b)" are not.
bool TREParser::IsSingleGroup(std::string_view s) const {
    if (s.empty() || s[0] != '(') return false;
    int depth = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t skipped = SkipSpecial(s, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (s[i] == '(') {
            ++depth;
        } else if (s[i] == ')') {
            if (--depth == 0) return i == s.size() - 1;
        }
        ++i;
    }
    return false;
}

// Emitting. In the sizing pass nothing is written and node "addresses" are 0.
int TREParser::RegNode(uint8_t op) {
    // A node header is the opcode and a 16-bit next offset, where 0 means none. In the sizing pass
    // every address is 0, and RegTail does nothing.
    if (sizing_) {
        size_ += kNodeHeader;
        return 0;
    }
    int ret = static_cast<int>(program_.size());
    program_.push_back(op);
    program_.push_back(0);
    program_.push_back(0);
    return ret;
}

void TREParser::RegByte(uint8_t b) {
    if (sizing_) {
        ++size_;
        return;
    }
    program_.push_back(b);
}

// The new node takes address `at` and pushes the operand behind it. Links inside the moved operand
// are relative offsets, so they move with it.
void TREParser::RegInsert(uint8_t op, int at, const uint8_t* operand, int operandSize) {
    if (sizing_) {
        size_ += kNodeHeader + operandSize;
        return;
    }
    std::vector<uint8_t> node = {op, 0, 0};
    if (operand) node.insert(node.end(), operand, operand + operandSize);
    program_.insert(program_.begin() + at, node.begin(), node.end());
}

// Sets the next offset of the last node of the chain starting at p to val.
void TREParser::RegTail(int p, int val) {
    if (sizing_) return;
    int scan = p;
    for (;;) {
        int t = NextNode(scan);
        if (t == 0) break;
        scan = t;
    }
    uint8_t op = program_[scan];
    int offset = (op == kBack || op == kLoopTail) ? scan - val : val - scan;
    if (offset <= 0 || offset > 0xFFFF) Fail(kReOutOfMemory);
    program_[scan + 1] = static_cast<uint8_t>(offset >> 8);
    program_[scan + 2] = static_cast<uint8_t>(offset);
}

// RegTail on the operand of a BRANCH; other nodes are left alone.
void TREParser::RegOpTail(int p, int val) {
    // A BRANCH's operand starts right after its three-byte header.
    if (sizing_ || program_[p] != kBranch) return;
    RegTail(p + kNodeHeader, val);
}

// A node at 10 with offset bytes 00 07 leads to 17; a BACK node at 30 with 00 0C leads to 18.
// Address 0 holds the check byte, so it never counts as a node.
int TREParser::NextNode(int p) const {
    if (p <= 0 || static_cast<size_t>(p) + 2 >= program_.size()) return 0;
    int offset = (program_[p + 1] << 8) | program_[p + 2];
    if (offset == 0) return 0;
    uint8_t op = program_[p];
    return (op == kBack || op == kLoopTail) ? p - offset : p + offset;
}

// The characters a match can start with, when the program makes that plain; used to skip
// candidate positions that cannot match.
bool TREParser::FirstSetOf(int node, uint8_t* set, int depth) const {
    if (depth > 32 || node <= 0) return false;
    uint8_t op = program_[node];
    const uint8_t* operand = &program_[node + kNodeHeader];
    switch (op) {
        case kBranch:
            for (int b = node; b != 0 && program_[b] == kBranch; b = NextNode(b))
                if (!FirstSetOf(b + kNodeHeader, set, depth + 1)) return false;
            return true;
        case kExactly: {
            int len = (operand[0] << 8) | operand[1];
            if (len == 0) return false;
            if (operand[2] != 0) set[operand[2]] = 1;
            return true;
        }
        case kAny:
            for (int c = 1; c < 256; ++c)
                if (c != 13) set[c] = 1;
            return true;
        case kAnyOf:
            for (int c = 1; c < 256; ++c) set[c] |= operand[c];
            return true;
        case kAnyBut:
            for (int c = 1; c < 256; ++c) set[c] |= operand[c] ? 0 : 1;
            return true;
        case kPlus:
            return FirstSetOf(node + kNodeHeader, set, depth + 1);
        case kBol:
        case kEol:
            set[13] = 1;
            return true;
        case kLoop: {
            int lo = (operand[2] << 8) | operand[3];
            return lo >= 1 && FirstSetOf(node + kNodeHeader + kLoopOperand, set, depth + 1);
        }
        default:
            if (op > kOpen && op <= kOpen + kMaxGroupDepth) return FirstSetOf(NextNode(node), set, depth + 1);
            return false;
    }
}

// The program starts at node 1, just after the check byte.
void TREParser::AnalyseProgram() {
    std::memset(firstSet_, 0, sizeof firstSet_);
    hasFirstSet_ = FirstSetOf(1, firstSet_, 0);
    leadRepeat_ = 0;
    int next = NextNode(1);
    // leadRepeat_ is set only when the top level has a single alternative starting with STAR or
    // PLUS. For "a*b", the BRANCH at 1 leads straight to END and its operand at 4 is a STAR node.
    if (program_[1] == kBranch && next != 0 && program_[next] == kEnd) {
        int first = 1 + kNodeHeader;
        if (program_[first] == kStar || program_[first] == kPlus) leadRepeat_ = first;
    }
}

}  // namespace tintora
