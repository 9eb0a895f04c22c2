// A value shared between the foreground and an interrupt handler that can
// still be copied, so that a state struct holding it resets by `= {}`.
//
// Accesses are atomic as std::atomic's (sequentially consistent unless an
// order is given); a copy reads the source once and stores the value.
#pragma once
#include <atomic>

namespace sound {

template <typename T>
class AtomicValue {
 public:
  constexpr AtomicValue(T value = T{}) noexcept
      : value_(value) {}  // NOLINT(google-explicit-constructor)
  AtomicValue(const AtomicValue& other) noexcept : value_(other.load()) {}
  AtomicValue& operator=(const AtomicValue& other) noexcept {
    store(other.load());
    return *this;
  }
  AtomicValue& operator=(T value) noexcept {
    store(value);
    return *this;
  }
  operator T() const noexcept { return load(); }  // NOLINT(google-explicit-constructor)

  T load(std::memory_order order = std::memory_order_seq_cst) const noexcept {
    return value_.load(order);
  }
  void store(T value, std::memory_order order = std::memory_order_seq_cst) noexcept {
    value_.store(value, order);
  }
  T exchange(T value) noexcept { return value_.exchange(value); }

  AtomicValue& operator++() noexcept {
    ++value_;
    return *this;
  }
  AtomicValue& operator--() noexcept {
    --value_;
    return *this;
  }

 private:
  std::atomic<T> value_;
};

}  // namespace sound
