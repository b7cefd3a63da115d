#pragma once
// A std::vector whose data starts on a 64-byte cache line, so that 512-bit
// loads and stores of its elements from index 0 in steps of a whole line never split.
#include <cstddef>
#include <new>
#include <vector>

namespace nocturne {

template <typename T>
struct TCacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};

  TCacheLineAllocator() = default;
  template <typename U>
  TCacheLineAllocator(const TCacheLineAllocator<U>&) {}

  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  void deallocate(T* p, size_t) { ::operator delete(p, kAlignment); }
  template <typename U>
  bool operator==(const TCacheLineAllocator<U>&) const {
    return true;
  }
};

template <typename T>
using TCacheLineVector = std::vector<T, TCacheLineAllocator<T>>;

}  // namespace nocturne
