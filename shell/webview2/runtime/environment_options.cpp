/*
 * Implements by hand the COM object that carries the options for creating a WebView2 environment.
 * A static function table leads into free functions, which cast the interface pointer back to the
 * object holding the values. String getters return fresh copies and setters store their own, so
 * neither side depends on the other's buffers. The object counts its references and deletes itself
 * when the last one goes.
 */
#include "runtime/environment_options.hpp"

#include <atomic>
#include <cstring>
#include <new>

#include "runtime/lookup.hpp"

namespace shell::webview2::runtime {

using com::ComPtr;
using com::EnvironmentOptions;
using com::EnvironmentOptionsVtbl;
using com::kIidEnvironmentOptions;
using com::kIidUnknown;

namespace {

// The runtime frees what a getter returns with CoTaskMemFree; an empty
// string goes back as null, which the runtime reads as unset.
HRESULT give(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = nullptr;
  if (text.empty()) {
    return S_OK;
  }
  // The terminating null is copied too: "en" takes (2 + 1) * 2 = 6 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (copy == nullptr) {
    return E_OUTOFMEMORY;
  }
  std::memcpy(copy, text.c_str(), bytes);
  *out = copy;
  return S_OK;
}

// Null is stored as an empty string, which give later returns as null again. The allocation
// failure is turned into an HRESULT because a C++ exception must not cross the COM boundary.
HRESULT keep(std::wstring& slot, LPCWSTR value) {
  try {
    slot = value != nullptr ? value : L"";
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

struct Options {
  // The runtime reads the table through the object's first word.
  const EnvironmentOptionsVtbl* lpVtbl;
  std::atomic<ULONG> refs;
  std::wstring browser_arguments;
  std::wstring language;
  std::wstring target_version;
  BOOL single_sign_on;
};

// Valid only for pointers that make_environment_options handed out, and only while lpVtbl stays
// the first member of Options.
Options* self(EnvironmentOptions* options) { return reinterpret_cast<Options*>(options); }

HRESULT STDMETHODCALLTYPE query(EnvironmentOptions* options, REFIID iid, void** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidEnvironmentOptions)) {
    // The caller receives its own reference and has to release it.
    ++self(options)->refs;
    *out = options;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE add_ref(EnvironmentOptions* options) { return ++self(options)->refs; }
ULONG STDMETHODCALLTYPE release(EnvironmentOptions* options) {
  // The decision rests on the value this decrement returned; once the count has dropped, another
  // thread's release may delete the object, so refs must not be read again.
  const ULONG left = --self(options)->refs;
  if (left == 0) {
    delete self(options);
  }
  return left;
}
HRESULT STDMETHODCALLTYPE get_arguments(EnvironmentOptions* options, LPWSTR* out) {
  return give(self(options)->browser_arguments, out);
}
HRESULT STDMETHODCALLTYPE put_arguments(EnvironmentOptions* options, LPCWSTR value) {
  return keep(self(options)->browser_arguments, value);
}
HRESULT STDMETHODCALLTYPE get_language(EnvironmentOptions* options, LPWSTR* out) {
  return give(self(options)->language, out);
}
HRESULT STDMETHODCALLTYPE put_language(EnvironmentOptions* options, LPCWSTR value) {
  return keep(self(options)->language, value);
}
HRESULT STDMETHODCALLTYPE get_target(EnvironmentOptions* options, LPWSTR* out) {
  return give(self(options)->target_version, out);
}
HRESULT STDMETHODCALLTYPE put_target(EnvironmentOptions* options, LPCWSTR value) {
  return keep(self(options)->target_version, value);
}
HRESULT STDMETHODCALLTYPE get_sign_on(EnvironmentOptions* options, BOOL* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = self(options)->single_sign_on;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE put_sign_on(EnvironmentOptions* options, BOOL value) {
  self(options)->single_sign_on = value;
  return S_OK;
}

// The entries are positional: their order must match the members of EnvironmentOptionsVtbl.
constexpr EnvironmentOptionsVtbl kVtbl{&query,        &add_ref,      &release,    &get_arguments,
                                       &put_arguments, &get_language, &put_language, &get_target,
                                       &put_target,    &get_sign_on,  &put_sign_on};

}  // namespace

ComPtr<EnvironmentOptions> make_environment_options() {
  // The count starts at 1 for the reference held by the returned pointer. Only the target version
  // is preset; the other two strings read as null until they are put.
  auto* options = new Options{.lpVtbl = &kVtbl,
                              .refs = {1},
                              .browser_arguments = {},
                              .language = {},
                              .target_version = std::wstring{kMinimumRuntimeVersion},
                              .single_sign_on = FALSE};
  return ComPtr<EnvironmentOptions>(reinterpret_cast<EnvironmentOptions*>(options));
}

}  // namespace shell::webview2::runtime
