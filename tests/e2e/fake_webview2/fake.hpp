// What the parts of the stand-in runtime share: its log on standard error,
// the handlers the shell registers as the stand-in calls them, and the slots
// of its objects that it does not model.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "com/webview2.hpp"

namespace fake_webview2 {

/// One line "fake runtime: <what>[ <uri>][ <after>]" on standard error.
void say(const char* what, const wchar_t* uri = nullptr, const char* after = "");
/// One line "fake runtime: <text>", written past the C runtime's buffers (it
/// serves as the library detaches too).
void say_line(const std::string& text);
/// One line "fake runtime: <text>", the text given as UTF-16.
void say_wide(const std::wstring& text);
/// A copy of `text` that its receiver frees with CoTaskMemFree.
LPWSTR task_string(const wchar_t* text);

// Objects that live as long as the process (event arguments, requests,
// responses): their reference counts need not be kept, and each answers
// QueryInterface with itself.
template <class T>
HRESULT STDMETHODCALLTYPE query(T* self, REFIID, void** out) {
  *out = self;
  return S_OK;
}
template <class T>
ULONG STDMETHODCALLTYPE keep(T*) {
  return 1;
}

/// A handler the shell registered, as the runtime calls it.
template <class Args>
struct EventHandler;
template <class Args>
struct EventHandlerVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(EventHandler<Args>*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(EventHandler<Args>*);
  ULONG(STDMETHODCALLTYPE* Release)(EventHandler<Args>*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(EventHandler<Args>*, shell::webview2::com::WebView*, Args*);
};
template <class Args>
struct EventHandler {
  const EventHandlerVtbl<Args>* lpVtbl;
};

// --- slots that the stand-in does not model ----------------------------------
// On x64 one calling convention serves every signature and the caller cleans
// the stack, so one function that takes nothing answers any slot: it says
// which slot of which interface was called, and fails.

/// A slot of any signature; every function is cast to it and back.
using Slot = shell::webview2::com::Unused;

void say_unmodelled(const char* interface_name, std::size_t slot);

template <const char* Interface, std::size_t Index>
HRESULT STDMETHODCALLTYPE unmodelled_call() {
  say_unmodelled(Interface, Index);
  return E_NOTIMPL;
}

template <const char* Interface, std::size_t... Index>
auto unmodelled_calls(std::index_sequence<Index...>) {
  return std::array<Slot, sizeof...(Index)>{
      reinterpret_cast<Slot>(&unmodelled_call<Interface, Index>)...};
}

/// A table of the interface's full length, `Length` slots, of which the
/// shell's declarations type the first ones.
template <class Vtbl, std::size_t Length>
union FullTable {
  static_assert(sizeof(Vtbl) <= Length * sizeof(void*));
  Vtbl declared;
  Slot all[Length];
};

/// Gives every slot of `table` that the stand-in left empty the call that
/// says so.
template <const char* Interface, std::size_t Length>
void fill_unmodelled(Slot (&all)[Length]) {
  static const auto calls = unmodelled_calls<Interface>(std::make_index_sequence<Length>{});
  for (std::size_t at = 0; at < Length; ++at) {
    if (all[at] == nullptr) {
      all[at] = calls[at];
    }
  }
}

}  // namespace fake_webview2
