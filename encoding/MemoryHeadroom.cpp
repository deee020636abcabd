#include "encoding/MemoryHeadroom.h"

#include <new>

namespace encoding {

bool MemoryHeadroom::Available(std::size_t bytes) {
  void* room = ::operator new(bytes, std::nothrow);
  if (room == nullptr) return false;
  // The block is used as far as the compiler knows, so the allocation is really made.
  asm volatile("" : : "r"(room) : "memory");
  ::operator delete(room);
  return true;
}

}  // namespace encoding
