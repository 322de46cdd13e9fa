// TRollback: "save the state, try, put it back (and let the error go on)" as one scoped object.
// The restore runs when the scope is left, by return or by exception; Dismiss() keeps the new
// state, for steps that only need undoing when they fail.
//
//   const bool wasOn = redraw_;
//   redraw_ = false;
//   TRollback restore([&] { redraw_ = wasOn; });
//   ... work that may throw ...
#pragma once

#include <exception>
#include <utility>

namespace tintora {

template <class Restore>
class TRollback {
public:
    explicit TRollback(Restore restore) : restore_(std::move(restore)), unwinding_(std::uncaught_exceptions()) {}
    TRollback(const TRollback&) = delete;
    TRollback& operator=(const TRollback&) = delete;

    // A failing restore on the normal way out is an error of its own and goes to the caller;
    // while an exception is already on its way it must not end the process, so it is dropped
    // there in favour of the first one.
    ~TRollback() noexcept(false) {
        if (!armed_) return;
        armed_ = false;
        if (std::uncaught_exceptions() > unwinding_) {
            try {
                restore_();
            } catch (...) {
            }
            return;
        }
        restore_();
    }

    // The work succeeded and its state stays.
    void Dismiss() { armed_ = false; }
    // Restores now (once) instead of at the end of the scope.
    void RestoreNow() {
        if (!armed_) return;
        armed_ = false;
        restore_();
    }

private:
    Restore restore_;
    int unwinding_;
    bool armed_ = true;
};

}  // namespace tintora
