// The built-in recognisers of the scan, written once for any character source type.
#pragma once

#include <cstdint>

namespace tintora::handlers {

inline bool IsDigit(uint8_t c) { return static_cast<uint8_t>(c - '0') <= 9; }
inline bool IsAlpha(uint8_t c) { return static_cast<uint8_t>((c | 0x20) - 'a') <= 'z' - 'a'; }
inline bool IsIdentStart(uint8_t c) { return IsAlpha(c) || c == '_'; }

// Identifier characters as a bitmap: the identifier loop runs once per character of most text.
struct TIdentChars {
    uint64_t bits[4] = {};
    constexpr TIdentChars() {
        for (int c = 0; c < 256; ++c)
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
                bits[c >> 6] |= uint64_t{1} << (c & 63);
    }
};
inline constexpr TIdentChars kIdentChars{};
inline bool IsIdentChar(uint8_t c) { return (kIdentChars.bits[c >> 6] >> (c & 63)) & 1; }

inline bool IsWebChar(uint8_t c) {
    switch (c) {
        case '#': case '&': case '-': case '.': case '/': case ':': case '=': case '?': case '@':
        case '\\': case '_': case '|': case '~':
            return true;
        default:
            return IsAlpha(c) || IsDigit(c);
    }
}

inline bool IsMailChar(uint8_t c) {
    return IsAlpha(c) || IsDigit(c) || c == '~' || c == '.' || c == '@' || c == '-' || c == '_';
}

// Sources give 0 at the end of the text, so a test for a set without 0 needs no AtEnd() call;
// Advance is for a position known not to be at the end.
template <class S>
inline void Advance(S& s, int32_t& len) {
    s.Next();
    ++len;
}

// True when c, just peeked, stands for the end of the text.
template <class S>
inline bool Ended(S& s, uint8_t c) {
    return c == 0 && s.AtEnd();
}

template <class S>
inline void Step(S& s, int32_t& len) {
    if (!s.AtEnd()) {
        s.Next();
        ++len;
    }
}

// One character of a Pascal string: '' is one character, a lone quote ends the string.
template <class S>
bool PascalChar(S& s, int32_t& len) {
    const uint8_t c = s.Peek();
    if (!s.AtEnd() && c == '\'') {
        const int32_t pos = s.Position();
        const int32_t before = len;
        Step(s, len);
        if (!s.AtEnd() && s.Peek() == '\'') {
            Step(s, len);
            return true;
        }
        s.SetPosition(pos);
        len = before;
        return false;
    }
    if (!s.AtEnd() && c == 13) return false;
    Step(s, len);
    return true;
}

// A run of URL characters; a full stop at its end belongs to the surrounding text.
template <class S>
bool WebChar(S& s, int32_t& len) {
    const int32_t from = s.Position();
    uint8_t last = 0;
    while (IsWebChar(s.Peek())) {
        last = s.Peek();
        Advance(s, len);
    }
    if (last == '.') {
        s.Previous();
        --len;
    }
    // Only what stays consumed counts, so that a lone full stop cannot make a step that never moves.
    return s.Position() > from;
}

// The rest of a line, but only for a token that starts a line.
template <class S>
bool OriginalChar(S& s, int32_t& len) {
    const int32_t pos = s.Position();
    const int32_t tokenStart = pos - len;
    if (tokenStart > 0) {
        s.SetPosition(tokenStart - 1);
        const bool afterBreak = s.Peek() == 13;
        s.SetPosition(pos);
        if (!afterBreak) return false;
    }
    for (uint8_t c = s.Peek(); c != 13 && !Ended(s, c); c = s.Peek()) Advance(s, len);
    return true;
}

template <class S>
bool Identifier(S& s, int32_t& len) {
    if (!IsIdentStart(s.Peek())) return false;
    Advance(s, len);
    while (IsIdentChar(s.Peek())) Advance(s, len);
    return true;
}

template <class S>
bool NumberOrFp(S& s, int32_t& len) {
    if (!IsDigit(s.Peek())) return false;
    while (IsDigit(s.Peek())) Advance(s, len);
    if (s.Peek() == '.') {
        const int32_t pos = s.Position();
        Advance(s, len);
        if (!IsDigit(s.Peek())) {
            s.SetPosition(pos);
            --len;
            return true;
        }
        while (IsDigit(s.Peek())) Advance(s, len);
    }
    if (s.Peek() == 'e' || s.Peek() == 'E') {
        Advance(s, len);
        if (s.Peek() == '-' || s.Peek() == '+') Advance(s, len);
        while (IsDigit(s.Peek())) Advance(s, len);
    }
    return true;
}

template <class S>
bool PascalString(S& s, int32_t& len) {
    Step(s, len);
    for (;;) {
        const uint8_t c = s.Peek();
        if (c == 13 || Ended(s, c)) break;
        Advance(s, len);
        if (c == '\'') {
            if (s.Peek() == '\'') {
                Advance(s, len);
                continue;
            }
            break;
        }
    }
    return true;
}

// A C string or character constant; a backslash takes the next character with it, a line end
// included, so an escaped line end carries the string on.
template <class S>
bool CString(S& s, int32_t& len, uint8_t close) {
    Step(s, len);
    for (;;) {
        const uint8_t c = s.Peek();
        if (c == 13 || Ended(s, c)) break;
        Advance(s, len);
        if (c == '\\') {
            Step(s, len);
            continue;
        }
        if (c == close) break;
    }
    return true;
}

template <class S>
bool CNumberOrFpSigned(S& s, int32_t& len) {
    if (!s.AtEnd() && (s.Peek() == '+' || s.Peek() == '-')) Step(s, len);
    return NumberOrFp(s, len);
}

template <class S>
bool Number(S& s, int32_t& len) {
    if (!IsDigit(s.Peek())) return false;
    while (IsDigit(s.Peek())) Advance(s, len);
    return true;
}

template <class S>
bool MailUrl(S& s, int32_t& len) {
    const int32_t from = s.Position();
    const int32_t before = len;
    bool at = false;
    uint8_t last = 0;
    while (IsMailChar(s.Peek())) {
        last = s.Peek();
        at = at || last == '@';
        Advance(s, len);
    }
    if (!at) {
        s.SetPosition(from);
        len = before;
        return false;
    }
    if (last == '.') {
        s.Previous();
        --len;
    }
    return true;
}

template <class S>
bool HtmlString(S& s, int32_t& len) {
    Step(s, len);
    for (uint8_t c = s.Peek(); c != '"' && c != 13 && !Ended(s, c); c = s.Peek()) Advance(s, len);
    Step(s, len);
    return true;
}

// To the line end, but "-->" (after two or more hyphens) closes an HTML comment around a script.
template <class S>
bool JsLineComment(S& s, int32_t& len) {
    for (;;) {
        const uint8_t c = s.Peek();
        if (c == 13 || Ended(s, c)) break;
        if (c != '-') {
            Advance(s, len);
            continue;
        }
        int run = 0;
        while (s.Peek() == '-') {
            Advance(s, len);
            ++run;
        }
        if (run >= 2 && s.Peek() == '>') {
            s.SetPosition(s.Position() - 2);
            len -= 2;
            break;
        }
    }
    return true;
}

// The parser's fourteen handler slots: 0 to 2 the body steps, 3 to 13 the recognisers 10 to 20.
template <class S>
bool RunSlot(int64_t slot, S& s, int32_t& len) {
    switch (slot) {
        case 0: return PascalChar(s, len);
        case 1: return WebChar(s, len);
        case 2: return OriginalChar(s, len);
        case 3: return Identifier(s, len);
        case 4: return NumberOrFp(s, len);
        case 5: return PascalString(s, len);
        case 6: return CString(s, len, '"');
        case 7: return CString(s, len, '\'');
        case 8: return CNumberOrFpSigned(s, len);
        case 9: return Number(s, len);
        case 10: return MailUrl(s, len);
        case 11: return HtmlString(s, len);
        case 12: return JsLineComment(s, len);
        case 13: return CString(s, len, '\'');
        default: return false;
    }
}

// A whole-token call takes identifier k from slot k - 7, a step call from slot k.
template <class S>
bool CallWhole(int32_t id, S& s, int32_t& len) { return RunSlot(static_cast<int64_t>(id) - 7, s, len); }
template <class S>
bool CallStep(int32_t id, S& s, int32_t& len) { return RunSlot(id, s, len); }

}  // namespace tintora::handlers
