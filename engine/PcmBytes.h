#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace noise {

// An allocator whose value-less construction leaves bytes as they are: a vector grown with
// resize() then gets room for a render without first writing zeros over it.
template <class T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() noexcept = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// Bytes of rendered sound (and of WAV images): resize() does not zero the new bytes.
using PcmBytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// The same bytes compare equal whatever holds them.
inline bool operator==(const PcmBytes& a, const std::vector<std::uint8_t>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
inline bool operator==(const std::vector<std::uint8_t>& a, const PcmBytes& b) {
  return b == a;
}
inline bool operator!=(const PcmBytes& a, const std::vector<std::uint8_t>& b) {
  return !(a == b);
}
inline bool operator!=(const std::vector<std::uint8_t>& a, const PcmBytes& b) {
  return !(b == a);
}

}  // namespace noise
