// Length-prefixed strings of fixed capacity, as the run-time library keeps
// them: a longer value is cut on assignment.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

template <size_t Capacity>
class ShortString {
  static_assert(Capacity <= 255, "the length is one byte");

 public:
  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: implicit like the original
  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  void Assign(std::string_view text) { value_.assign(text.substr(0, Capacity)); }
  void Append(std::string_view text) { Assign(value_ + std::string(text)); }

  const std::string& str() const { return value_; }
  operator std::string_view() const { return value_; }  // NOLINT
  size_t size() const { return value_.size(); }
  bool empty() const { return value_.empty(); }
  char back() const { return value_.back(); }
  bool operator==(std::string_view other) const { return value_ == other; }

 private:
  std::string value_;
};

}  // namespace platform
