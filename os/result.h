#pragma once

// The one result convention of the project: a function that can fail
// returns Result<T, E>, holding either its value or a typed error that the
// caller must look at. Status<E> is the result of an operation without a
// value.

#include <optional>
#include <utility>

namespace zundral {

// Wraps an error so that `return Fail(error);` converts to any Result.
template <typename E>
struct Failure {
  E error;
};
template <typename E>
Failure<E> Fail(E error) {
  return Failure<E>{std::move(error)};
}

template <typename T, typename E>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure<E> failure) : error_(std::move(failure.error)) {}

  bool ok() const { return value_.has_value(); }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // The error; meaningful only when !ok().
  const E& error() const { return error_; }

 private:
  std::optional<T> value_;
  E error_{};
};

// The result of an operation that has no value: success or an error.
template <typename E>
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure<E> failure) : failed_(true), error_(std::move(failure.error)) {}

  bool ok() const { return !failed_; }
  const E& error() const { return error_; }

 private:
  bool failed_ = false;
  E error_{};
};

}  // namespace zundral
