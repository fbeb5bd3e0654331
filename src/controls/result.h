// The one shape of a result that can fail: a value, or why there is none, said to the user in
// Russian. Result<> (Result<void>) carries no value, only success or the reason.
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tablion {

template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(QString reason) { return Result(std::move(reason), 0); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    T take() { return std::move(*value_); }
    // Why it failed; empty for a success.
    const QString& reason() const { return reason_; }

private:
    Result(QString reason, int) : reason_(std::move(reason)) {}
    std::optional<T> value_;
    QString reason_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    static Result failure(QString reason) {
        Result r;
        r.failed_ = true;
        r.reason_ = std::move(reason);
        return r;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString& reason() const { return reason_; }

    // A failed result of another type passes its reason on.
    template <class T>
    static Result from(const Result<T>& other) {
        return other ? Result() : failure(other.reason());
    }

private:
    bool failed_ = false;
    QString reason_;
};

} // namespace tablion
