// Owners of what COM hands out: interface references and CoTaskMem strings.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <string>
#include <utility>

namespace shell::webview2::com {

/// Holds one reference to a COM object and releases it when dropped. Works
/// with our C-style declarations (`p->lpVtbl->Release(p)`) and with the
/// system's C++ interfaces (`p->Release()`).
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  /// Takes over a reference the caller already owns.
  explicit ComPtr(T* adopted) : p_(adopted) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }

  /// Adds a reference to a borrowed pointer and holds it.
  static ComPtr retain(T* borrowed) {
    if (borrowed != nullptr) {
      if constexpr (requires { borrowed->lpVtbl; }) {
        borrowed->lpVtbl->AddRef(borrowed);
      } else {
        borrowed->AddRef();
      }
    }
    return ComPtr(borrowed);
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  /// Releases what is held and yields the slot for an out parameter.
  T** put() {
    reset();
    return &p_;
  }
  /// The same slot for QueryInterface, which writes through a void**.
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) {
      if constexpr (requires { p->lpVtbl; }) {
        p->lpVtbl->Release(p);
      } else {
        p->Release();
      }
    }
  }

 private:
  T* p_ = nullptr;
};

/// Takes over a string the callee allocated with CoTaskMemAlloc and frees it.
inline std::wstring take_string(LPWSTR text) {
  std::wstring copy = text != nullptr ? std::wstring{text} : std::wstring{};
  CoTaskMemFree(text);
  return copy;
}

}  // namespace shell::webview2::com
