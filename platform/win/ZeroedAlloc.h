// Zeroed memory without a pass over it: calloc hands out a large block fresh
// from the system as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace win {

// Memory that starts as zeros (pixels, global memory blocks): taken with
// calloc, and left as it is where a vector grows without a value.
template <class T>
struct TZeroedAlloc {
  using value_type = T;
  TZeroedAlloc() = default;
  template <class U>
  TZeroedAlloc(const TZeroedAlloc<U>&) {}
  T* allocate(size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <class U>
  void construct(U*) {}  // already zero
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const TZeroedAlloc<U>&) const { return true; }
};
template <class T>
using TZeroedVector = std::vector<T, TZeroedAlloc<T>>;
// Makes v n zeros in fresh memory (a resize of memory used before would
// leave its old values).
template <class T>
void ZeroedResize(TZeroedVector<T>& v, size_t n) {
  TZeroedVector<T> fresh;
  fresh.resize(n);
  v.swap(fresh);
}
struct TFreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
// n words of zeros.
inline std::unique_ptr<uint32_t[], TFreeDeleter> ZeroedWords(size_t n) {
  if (void* p = std::calloc(n ? n : 1, sizeof(uint32_t)))
    return std::unique_ptr<uint32_t[], TFreeDeleter>(static_cast<uint32_t*>(p));
  throw std::bad_alloc();
}

}  // namespace win
