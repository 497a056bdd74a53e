/*
 * Carries either a value or an error message as a return value. Both constructors are implicit, so
 * a function can simply return a T or an Error; the caller tests the result before reading either
 * side.
 */
#pragma once
// Result<T>: a value or a readable reason. I/O and data errors travel as values, never as
// exceptions across the frame loop.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace mw {

struct Error {
  std::string message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error e) : v_(std::move(e)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() {
    assert(ok() && "Result::value() on an error: check ok() first");
    // Even with asserts compiled out, std::get throws on the wrong alternative instead of reading
    // it.
    return std::get<0>(v_);
  }
  const T& value() const {
    assert(ok() && "Result::value() on an error: check ok() first");
    return std::get<0>(v_);
  }
  T* operator->() { return &value(); }
  T& operator*() { return value(); }
  const std::string& error() const {
    assert(!ok() && "Result::error() on a value");
    return std::get<1>(v_).message;
  }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : err_(std::move(e.message)), failed_(true) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return err_; }

 private:
  // Empty on success, but failed_ decides: an error with an empty message is still a failure.
  std::string err_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace mw
