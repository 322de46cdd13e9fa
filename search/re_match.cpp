// TREParser: the backtracking matcher, the element log and the forward and backward search.
#include <algorithm>
#include <limits>

#include "search/re_parser.h"
#include "search/re_program.h"
#include "search/text_reader.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace tintora {

using namespace re;

namespace {

// The size of the calling thread's stack, 0 when unknown; looked up once per thread.
size_t ThreadStackSize() {
    // Computed once per thread on first use; off Linux, or when the query fails, it stays 0 and
    // Attempt uses only the configured budget.
    thread_local size_t size = [] {
        size_t found = 0;
#if defined(__linux__)
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t bytes = 0;
            if (pthread_attr_getstack(&attr, &addr, &bytes) == 0) found = bytes;
            pthread_attr_destroy(&attr);
        }
#endif
        return found;
    }();
    return size;
}

// The frame of the calling function: the real machine stack even when a sanitizer keeps locals
// elsewhere.
#define TINTORA_FRAME_ADDRESS() reinterpret_cast<uintptr_t>(__builtin_frame_address(0))

}  // namespace

// Takes effect at the next Search, which resets steps_ before counting.
void TREParser::SetStepLimits(uint64_t perCandidate, uint64_t totalBase, uint64_t perCharacter) {
    perCandidateLimit_ = perCandidate;
    totalBase_ = totalBase;
    perCharacter_ = perCharacter;
}

int32_t TREParser::LogPosition(int index) const {
    // Indices 256 and 257 exist in the array but are refused.
    if (index < 0 || index >= 256) throw ERegularExpression(kReIndexRange, errorPosition_);
    return log_[index];
}

bool TREParser::Search(TCharSource* stream, bool forward) {
    // A compiled program starts with kCheckByte; errorId_ is set here by hand because this throw
    // happens outside the try that records it below.
    if (program_.empty() || program_[0] != kCheckByte || stream == nullptr) {
        errorId_ = kReInvalidParameter;
        throw ERegularExpression(kReInvalidParameter, errorPosition_);
    }
    const int32_t startPosition = stream->Position();
    TTextReader reader(*stream);
    reader_ = &reader;
    length_ = reader.Length();
    // reader is a local, so the guard nulls reader_ on every exit, including a thrown abort.
    struct ReaderReset {
        TTextReader*& r;
        ~ReaderReset() { r = nullptr; }
    } reset{reader_};

    // E.g. cursor 500 in a 300-character text becomes 300.
    int32_t p = std::clamp<int32_t>(startPosition, 0, length_);
    steps_ = 0;
    // The whole search may use a fixed allowance plus a few dozen steps per character of text;
    // one candidate position may use only a part of it.
    const uint64_t total = totalBase_ + perCharacter_ * static_cast<uint64_t>(length_);
    const uint8_t* whole = reader.Contiguous();
    try {
        // Backward from the end starts at the last character; an empty text never matches.
        if (!forward && p >= length_) {
            if (length_ == 0) return false;
            p = length_ - 1;
        }
        for (;;) {
            if (forward && p >= length_) break;
            if (hasFirstSet_) {
                // Skip positions whose character cannot start a match.
                if (whole) {
                    if (forward) {
                        while (p < length_ && !firstSet_[whole[p]]) ++p;
                        if (p >= length_) break;
                    } else {
                        while (p > 0 && !firstSet_[whole[p]]) --p;
                        if (!firstSet_[whole[p]]) break;
                    }
                } else if (!firstSet_[reader.At(p)]) {
                    if (forward) {
                        ++p;
                        continue;
                    }
                    if (p == 0) break;
                    --p;
                    continue;
                }
            }
            // Each candidate may use perCandidateLimit_ beyond earlier candidates' steps, but not
            // past the total.
            stepLimit_ = std::min(steps_ + perCandidateLimit_, total);
            leadRunEnd_ = -1;
            if (Attempt(p)) {
                stream->SetPosition(pos_);
                return true;
            }
            if (forward) {
                // A failed attempt that began with a repeat of one-character atoms tried the
                // rest of the pattern after every shorter run as well, so the candidates
                // inside that run cannot match either.
                int32_t next = p + 1;
                // E.g. a*b in aaac from 0: the run ends at 3 and counts 3 to 0 all failed, so the
                // next candidate is 4.
                if (leadRepeat_ && leadRunEnd_ >= next) next = leadRunEnd_ + 1;
                p = next;
            } else {
                if (p == 0) break;
                --p;
            }
        }
        stream->SetPosition(forward ? length_ : 0);
        return false;
    } catch (const ERegularExpression& e) {
        // Recorded so ErrorId() reports aborts raised while matching.
        errorId_ = e.Id();
        throw;
    }
}

bool TREParser::Attempt(int32_t p) {
    // Only entries up to the previous attempt's logHigh_ need resetting to -1.
    for (int i = 0; i <= logHigh_ && i < kLogSize; ++i) log_[i] = -1;
    logHigh_ = -1;
    logCount_ = 0;
    mark_ = -1;
    pos_ = p;
    size_t budget = stackBudget_;
    if (size_t threadStack = ThreadStackSize(); threadStack > 0) budget = std::min(budget, threadStack / 2);
    stackBase_ = TINTORA_FRAME_ADDRESS();
    // Clamped to 0 so a budget larger than the base address cannot wrap.
    stackFloor_ = stackBase_ > budget ? stackBase_ - budget : 0;
    return Match(1);
}

inline void TREParser::Step(uint64_t n) {
    steps_ += n;
    // Checked after adding, so the step that crosses the limit aborts.
    if (steps_ > stepLimit_) throw ERegularExpression(kReTooMuchBacktracking, errorPosition_);
}

inline void TREParser::Append(int32_t pos) {
    // With at most 255 entries, kEnd's writes at logCount_ + 2 reach index 257, inside kLogSize.
    if (logCount_ >= kMaxLogEntries) throw ERegularExpression(kReIndexRange, errorPosition_);
    log_[logCount_] = pos;
    if (logCount_ > logHigh_) logHigh_ = logCount_;
    ++logCount_;
}

// How many times the one-character node matches from pos_ on (without moving).
int32_t TREParser::CountRepeats(int node, int32_t maxCount) {
    // For kExactly the operand is two length bytes and the characters, so set[2] is the first
    // character.
    const uint8_t* n = &program_[node];
    const uint8_t* set = n + kNodeHeader;
    // Widened to 64 bits because callers pass INT32_MAX, which pos_ added would overflow; clamped
    // to the text length.
    int32_t limit = static_cast<int32_t>(std::min<int64_t>(length_, int64_t{pos_} + maxCount));
    int32_t p = pos_;
    TTextReader& r = *reader_;
    switch (n[0]) {
        case kAny:
            while (p < limit && r.At(p) != 13) ++p;
            break;
        case kExactly: {
            uint8_t ch = set[2];
            // Character 0 never matches, so a literal of 0 repeats zero times.
            if (ch != 0)
                while (p < limit && r.At(p) == ch) ++p;
            break;
        }
        case kAnyOf:
            while (p < limit) {
                uint8_t c = r.At(p);
                if (c == 0 || !set[c]) break;
                ++p;
            }
            break;
        case kAnyBut:
            while (p < limit) {
                uint8_t c = r.At(p);
                if (c == 0 || set[c]) break;
                ++p;
            }
            break;
        default:
            throw ERegularExpression(kReInternalError, errorPosition_);
    }
    // A quarter step per character, e.g. a 100-character run adds 25.
    Step(static_cast<uint64_t>(p - pos_) / 4);
    return p - pos_;
}

bool TREParser::Match(int scan) {
    // Stacks grow downwards on every platform this builds for.
    if (TINTORA_FRAME_ADDRESS() < stackFloor_) throw ERegularExpression(kReTooDeep, errorPosition_);
    TTextReader& r = *reader_;
    while (scan != 0) {
        Step();
        const uint8_t* node = &program_[scan];
        int next = NextNode(scan);
        uint8_t op = node[0];
        switch (op) {
            case kEnd:
                // The end position fills the entry at ElementCount() and the two after it.
                log_[logCount_] = log_[logCount_ + 1] = log_[logCount_ + 2] = pos_;
                logHigh_ = std::max(logHigh_, logCount_ + 2);
                return true;
            case kBol:
                // ^ consumes the CR ending the previous line; nothing is logged for it.
                if (pos_ < length_ && r.At(pos_) == 13) {
                    ++pos_;
                    break;
                }
                return false;
            case kEol:
                if (pos_ < length_ && r.At(pos_) == 13) {
                    // $ logs the CR's position as an element but does not consume it.
                    Append(pos_);
                    break;
                }
                return false;
            case kAny:
                if (pos_ >= length_ || r.At(pos_) == 13) return false;
                Append(pos_);
                ++pos_;
                break;
            case kAnyOf:
            case kAnyBut: {
                if (pos_ >= length_) return false;
                uint8_t c = r.At(pos_);
                bool member = node[kNodeHeader + c] != 0;
                // Passes when c is a member for kAnyOf or not one for kAnyBut; character 0 never
                // does.
                if (c == 0 || member != (op == kAnyOf)) return false;
                Append(pos_);
                ++pos_;
                break;
            }
            case kExactly: {
                int32_t len = (node[3] << 8) | node[4];
                const uint8_t* s = node + 5;
                // Written as a subtraction so a literal longer than the remaining text fails at
                // once.
                if (len > length_ - pos_) return false;
                for (int32_t i = 0; i < len; ++i) {
                    uint8_t c = r.At(pos_ + i);
                    if (c != s[i] || c == 0) return false;
                }
                Append(pos_);
                pos_ += len;
                break;
            }
            case kNothing:
            case kBack:
                break;
            case kBranch: {
                // With a single alternative, matching just continues into it.
                if (next == 0 || program_[next] != kBranch) {
                    // Only one alternative: no choice to remember.
                    next = scan + kNodeHeader;
                    break;
                }
                // Each alternative starts from the same position, log count and mark; failures are
                // undone.
                TState saved = Save();
                do {
                    if (Match(scan + kNodeHeader)) return true;
                    Restore(saved);
                    scan = NextNode(scan);
                } while (scan != 0 && program_[scan] == kBranch);
                return false;
            }
            case kStar:
            case kPlus: {
                int nextChar = -1;
                // A following non-empty literal's first character lets counts after which it
                // cannot start be skipped.
                if (next != 0 && program_[next] == kExactly && ((program_[next + 3] << 8) | program_[next + 4]) > 0)
                    nextChar = program_[next + 5];
                int32_t start = pos_;
                // The repeat's log slot is reused for every count tried.
                int entry = logCount_;
                Append(start);
                TState saved = Save();
                // The run is counted once; counts are then tried from the largest down.
                int32_t count = CountRepeats(scan + kNodeHeader, std::numeric_limits<int32_t>::max());
                if (scan == leadRepeat_) leadRunEnd_ = start + count;
                int32_t minimum = op == kStar ? 0 : 1;
                // Largest count first; when a literal follows, only counts that it follows.
                for (; count >= minimum; --count) {
                    if (nextChar < 0 || (start + count < length_ && r.At(start + count) == nextChar)) {
                        Restore(saved);
                        log_[entry] = start;
                        pos_ = start + count;
                        if (Match(next)) return true;
                    }
                    // Skipped counts still cost a step.
                    Step();
                }
                return false;
            }
            case kLoop: {
                // The counter restarts at 0 for this entry and regains its previous value on
                // return.
                int counter = (node[3] << 8) | node[4];
                uint16_t saved = counters_[counter];
                counters_[counter] = 0;
                bool result = MatchLoopTail(scan);
                counters_[counter] = saved;
                return result;
            }
            case kLoopTail:
                return MatchLoopTail(next);
            default:
                // Openings log their start; depth 1 marks where the outermost group's elements
                // begin.
                if (op > kOpen && op <= kOpen + kMaxGroupDepth) {
                    Append(pos_);
                    if (op == kOpen + 1) mark_ = logCount_;
                } else if (op > kClose && op <= kClose + kMaxGroupDepth) {
                    if (op == kClose + 1 && mark_ >= 0) {
                        // The outermost group keeps its start and its first inner element.
                        // When nothing inside was logged, the inner element starts here.
                        if (logCount_ == mark_)
                            Append(pos_);
                        else
                            logCount_ = mark_ + 1;
                        mark_ = -1;
                    }
                } else {
                    throw ERegularExpression(kReInvalidParameter, errorPosition_);
                }
                break;
        }
        scan = next;
    }
    return false;
}

// At a counted repeat: the counter holds the iterations done so far.
bool TREParser::MatchLoopTail(int head) {
    if (head <= 0 || program_[head] != kLoop) throw ERegularExpression(kReInvalidParameter, errorPosition_);
    const uint8_t* operand = &program_[head + kNodeHeader];
    // Operand: counter index, minimum, maximum, each 16 bits high byte first; the atom follows.
    int counter = (operand[0] << 8) | operand[1];
    uint16_t lo = static_cast<uint16_t>((operand[2] << 8) | operand[3]);
    uint16_t hi = static_cast<uint16_t>((operand[4] << 8) | operand[5]);
    int atom = head + kNodeHeader + kLoopOperand;
    uint16_t done = counters_[counter];
    // Below the minimum an iteration is required, so only the counter is undone on failure.
    if (done < lo) {
        counters_[counter] = static_cast<uint16_t>(done + 1);
        if (Match(atom)) return true;
        counters_[counter] = done;
        return false;
    }
    // Greedy: one more optional iteration first; on failure the counter and state are undone.
    if (done < hi) {
        TState saved = Save();
        counters_[counter] = static_cast<uint16_t>(done + 1);
        if (Match(atom)) return true;
        counters_[counter] = done;
        Restore(saved);
    }
    // Reached once the maximum is done or the extra iteration failed.
    return Match(NextNode(head));
}

}  // namespace tintora
