#pragma once

#include <travesty/base.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>

// VST3 objects on the travesty vtables. An interface that an object offers is
// an InterfaceSlot inside the object: the word the host sees (the vtable
// pointer), then the C++ object that implements it. Every vtable entry is a
// Thunk that forwards the host's call to a virtual method of that object, so
// the ABI is fixed by the travesty declarations, not by the compiler's layout
// of C++ classes.
namespace Steinberg {

using tresult = v3_result;
using int16 = int16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = v3_bool;
using ParamID = v3_param_id;

enum : tresult {
  kNoInterface = V3_NO_INTERFACE,
  kResultOk = V3_OK,
  kResultTrue = V3_TRUE,
  kResultFalse = V3_FALSE,
  kInvalidArgument = V3_INVALID_ARG,
  kNotImplemented = V3_NOT_IMPLEMENTED,
  kInternalError = V3_INTERNAL_ERR,
  kNotInitialized = V3_NOT_INITIALIZED,
  kOutOfMemory = V3_NOMEM
};

// The base of every interface an object implements. Objects are destroyed
// only through release, never through a pointer to an interface.
class FUnknown {
public:
  virtual tresult queryInterface(const uint8_t* iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;

protected:
  ~FUnknown() = default;
};

template <class I>
struct VTable;

template <class I>
struct InterfaceSlot {
  explicit InterfaceSlot(I* object) : impl(object) {}
  InterfaceSlot(const InterfaceSlot&) = delete;
  InterfaceSlot& operator=(const InterfaceSlot&) = delete;

  // What the host holds: a pointer to this slot is the interface pointer.
  template <class HostType>
  HostType** Host() {
    return reinterpret_cast<HostType**>(this);
  }

  const typename I::Vtbl* const vtbl = &VTable<I>::table;
  I* const impl;
};

// What a call that failed answers: a result code where it returns one,
// otherwise a null pointer, a zero or nothing.
template <class R>
constexpr R FailedCall(tresult code) {
  if constexpr (std::is_same_v<R, tresult>)
    return code;
  else if constexpr (!std::is_void_v<R>)
    return R{};
}

// The vtable entry for Method of interface I. Exceptions never cross into
// the host: a failure (an allocation, say, as in createView) is reported as
// kOutOfMemory or kInternalError, or by FailedCall's empty answer.
template <class I, auto Method>
struct Thunk;

template <class I, class C, class R, class... Args, R (C::*Method)(Args...)>
struct Thunk<I, Method> {
  static R V3_API Call(void* self, Args... args) noexcept {
    I* impl = static_cast<InterfaceSlot<I>*>(self)->impl;
    try {
      return (impl->*Method)(args...);
    } catch (const std::bad_alloc&) {
      return FailedCall<R>(kOutOfMemory);
    } catch (...) {
      return FailedCall<R>(kInternalError);
    }
  }
};

template <class I>
constexpr v3_funknown FUnknownEntries() {
  return {&Thunk<I, &FUnknown::queryInterface>::Call,
          &Thunk<I, &FUnknown::addRef>::Call,
          &Thunk<I, &FUnknown::release>::Call};
}

// Hands out `slot` for a matching interface query: adds the reference that
// the caller then owns.
template <class I>
tresult Answer(InterfaceSlot<I>& slot, void** obj) {
  slot.impl->addRef();
  *obj = &slot;
  return kResultOk;
}

// A reference count that starts at one, for the creator.
class RefCount {
public:
  uint32 AddRef() { return mCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Adds a reference unless the count has already dropped to zero.
  bool TryAddRef() {
    uint32 n = mCount.load(std::memory_order_relaxed);
    while (n != 0) {
      if (mCount.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) return true;
    }
    return false;
  }
  // The count left; at zero the caller destroys the object.
  uint32 Release() { return mCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
  std::atomic<uint32> mCount{1};
};

}  // namespace Steinberg
