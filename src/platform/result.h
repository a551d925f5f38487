#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vx {

// Why an operation failed, in words fit for the operator's message or the headless error line.
struct Failure {
    std::string reason;
};

// A failure with its reason; an empty reason still fails, with a generic text, so that a caller
// that lost the words does not turn a failure into success.
inline Failure failure(std::string reason) {
    if (reason.empty()) reason = "unknown error";
    return Failure{std::move(reason)};
}

// How every operation of the store, the link and the engine that can fail reports it: the value, or
// the failure. The type is [[nodiscard]], so no caller drops a failure without saying so
// (`ignoreFailure`).
template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure f) : state_(failure(std::move(f.reason))) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only to be asked for when ok().
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    // The value, or fallback on failure.
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    // Why it failed; empty when it did not.
    const std::string& reason() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).reason;
    }

private:
    std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure f) : failed_(true), reason_(failure(std::move(f.reason)).reason) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return reason_; }

private:
    bool failed_ = false;
    std::string reason_;
};

// Success, or a failure with reason when reason is not empty: for code that builds its reason as
// text and only knows at the end whether there is one.
inline Result<> failedIf(std::string reason) {
    if (reason.empty()) return {};
    return Failure{std::move(reason)};
}

// A failure deliberately set aside where nothing more can be done (it was already told, or the
// operation was a best effort on the way out).
template <class T>
void ignoreFailure(const Result<T>&) {}

} // namespace vx
