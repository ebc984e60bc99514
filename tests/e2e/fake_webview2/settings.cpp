/*
 * Builds one function table for the settings object out of a list of properties. A row's position
 * in the list fixes its two slots, and a getter and a setter are instantiated for each position,
 * so the order of rows is the binary layout the client calls into. The values, the user agent text
 * and the table are shared by the whole process. settings_table has to run first, as it sets the
 * defaults and fills the slots; the caller brings the functions that count references.
 */
#include "settings.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

namespace fake_webview2 {
namespace {

// Decides how the client's argument is read and written: flags and numbers as 32-bit integers,
// text as a string pointer.
enum class Kind { flag, text, number };

/// One property: its getter sits at slot 3 + 2 * index, its setter after it.
struct Property {
  // Goes into the log, and put_value also recognises the developer tools setting by it.
  const char* name;
  Kind kind;
  /// The documented default, for a flag or a number.
  std::int64_t initial;
};

// In slot order, Settings first, then what each later interface adds.
constexpr Property kProperties[] = {
    {"IsScriptEnabled", Kind::flag, TRUE},
    {"IsWebMessageEnabled", Kind::flag, TRUE},
    {"AreDefaultScriptDialogsEnabled", Kind::flag, TRUE},
    {"IsStatusBarEnabled", Kind::flag, TRUE},
    {"AreDevToolsEnabled", Kind::flag, TRUE},
    {"AreDefaultContextMenusEnabled", Kind::flag, TRUE},
    {"AreHostObjectsAllowed", Kind::flag, TRUE},
    {"IsZoomControlEnabled", Kind::flag, TRUE},
    {"IsBuiltInErrorPageEnabled", Kind::flag, TRUE},
    // Settings2. The default is the runtime's own user agent, which is not
    // documented: the stand-in's text says only that it is one.
    {"UserAgent", Kind::text, 0},
    // Settings3
    {"AreBrowserAcceleratorKeysEnabled", Kind::flag, TRUE},
    // Settings4
    {"IsPasswordAutosaveEnabled", Kind::flag, FALSE},
    {"IsGeneralAutofillEnabled", Kind::flag, TRUE},
    // Settings5
    {"IsPinchZoomEnabled", Kind::flag, TRUE},
    // Settings6
    {"IsSwipeNavigationEnabled", Kind::flag, TRUE},
    // Settings7: COREWEBVIEW2_PDF_TOOLBAR_ITEMS_NONE, no item hidden.
    {"HiddenPdfToolbarItems", Kind::number, 0},
    // Settings8
    {"IsReputationCheckingRequired", Kind::flag, TRUE},
    // Settings9
    {"IsNonClientRegionSupportEnabled", Kind::flag, FALSE},
};
constexpr std::size_t kCount = std::size(kProperties);
// Three slots of IUnknown, then two for each of the 18 properties: 3 + 36 = 39.
constexpr std::size_t kLength = 3 + 2 * kCount;
// Catches a row added or dropped, but not two rows swapped, which would move their slots
// unnoticed.
static_assert(kLength == 39, "ICoreWebView2Settings9 has 39 slots");

// ICoreWebView2Settings to Settings9, each extending the one before.
constexpr const wchar_t* kIids[] = {
    L"{E562E4F0-D7FA-43AC-8D71-C05150499F00}", L"{EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A}",
    L"{FDB5AB74-AF33-4854-84F0-0A631DEB5EBA}", L"{CB56846C-4168-4D53-B04F-03B6D6796FF2}",
    L"{183E7052-1D03-43A0-AB99-98E043B66B39}", L"{11CB3ACD-9BC8-43B8-83BF-F40753714F87}",
    L"{488DC902-35EF-42D2-BC7D-94B65C4BC49C}", L"{9E6B0E8F-86AD-4E81-8147-A9B5EDB68650}",
    L"{0528A73B-E92D-49F4-927A-E547DDDAA37D}",
};

// Indexed like kProperties. The text property's entry is not used, as its value is kept in
// user_agent.
std::int64_t values[kCount];
std::wstring user_agent = L"(the runtime's own user agent)";

// Getters pass no value, so their line ends with the property's name.
void say_call(const char* call, std::size_t index, const std::string& value = {}) {
  std::fprintf(stderr, "fake runtime: settings: %s_%s%s%s\n", call, kProperties[index].name,
               value.empty() ? "" : " ", value.c_str());
  std::fflush(stderr);
}

// A call through the table does not tell which slot it came by, so every property needs a function
// of its own with the index built in.
template <std::size_t Index>
HRESULT STDMETHODCALLTYPE get_value(void*, void* out) {
  // Logged before the null check, so that a refused call shows as well.
  say_call("get", Index);
  if (out == nullptr) {
    return E_POINTER;
  }
  switch (kProperties[Index].kind) {
    case Kind::text:
      *static_cast<LPWSTR*>(out) = task_string(user_agent.c_str());
      break;
    case Kind::flag:
    // Writes 32 bits, the width of a BOOL, although values holds 64; a wider write would run past
    // the client's variable.
    case Kind::number:
      *static_cast<std::int32_t*>(out) = static_cast<std::int32_t>(values[Index]);
      break;
  }
  return S_OK;
}

// A BOOL or an enumeration arrives in the low half of its register; the
// upper half is left as it was.
template <std::size_t Index>
HRESULT STDMETHODCALLTYPE put_value(void*, std::uintptr_t given) {
  std::string shown;
  switch (kProperties[Index].kind) {
    case Kind::text: {
      const auto* text = reinterpret_cast<const wchar_t*>(given);
      // Copied, so the client may free its string after the call; null becomes an empty text.
      user_agent = text != nullptr ? text : L"";
      shown = "(text)";
      break;
    }
    case Kind::flag:
      // A register holding 0x1234567800000000 therefore means FALSE, although it is not zero as a
      // whole.
      values[Index] = static_cast<std::int32_t>(given & 0xFFFFFFFFU);
      shown = values[Index] != 0 ? "TRUE" : "FALSE";
      break;
    case Kind::number:
      values[Index] = static_cast<std::int32_t>(given & 0xFFFFFFFFU);
      shown = std::to_string(values[Index]);
      break;
  }
  say_call("put", Index, shown);
  // Follows the general line for the call, so a change of this setting logs two lines.
  if (std::string{kProperties[Index].name} == "AreDevToolsEnabled") {
    say(values[Index] != 0 ? "developer tools on" : "developer tools off");
  }
  return S_OK;
}

constexpr char kSettingsName[] = "ICoreWebView2Settings";

// One pointer serves every known interface, since each table begins with the one before it.
// References are taken through the table and so reach the caller's own counter.
HRESULT STDMETHODCALLTYPE query_settings(shell::webview2::com::Settings* self, REFIID iid,
                                         void** out) {
  // A GUID in braces takes 38 characters and a terminating null, which fits.
  wchar_t text[40] = L"";
  StringFromGUID2(iid, text, 40);
  if (IsEqualIID(iid, shell::webview2::com::kIidUnknown)) {
    self->lpVtbl->AddRef(self);
    *out = self;
    return S_OK;
  }
  for (const wchar_t* known : kIids) {
    if (_wcsicmp(known, text) == 0) {
      self->lpVtbl->AddRef(self);
      *out = self;
      return S_OK;
    }
  }
  *out = nullptr;
  say_wide(L"unmodelled interface asked of ICoreWebView2Settings: " + std::wstring{text});
  return E_NOINTERFACE;
}

// Index 0 fills slots 3 and 4, index 4 (AreDevToolsEnabled) 11 and 12, and the last, 17, fills 37
// and 38, the end of the table.
template <std::size_t... Index>
void fill(Slot (&all)[kLength], std::index_sequence<Index...>) {
  ((all[3 + 2 * Index] = reinterpret_cast<Slot>(&get_value<Index>),
    all[4 + 2 * Index] = reinterpret_cast<Slot>(&put_value<Index>)),
   ...);
}

FullTable<shell::webview2::com::SettingsVtbl, kLength> table{};

}  // namespace

const shell::webview2::com::SettingsVtbl* settings_table(SettingsCount add_ref,
                                                        SettingsCount release) {
  // Runs on the first call only; a later call leaves values that the client has changed as they
  // are.
  static const bool filled = [] {
    for (std::size_t at = 0; at < kCount; ++at) {
      values[at] = kProperties[at].initial;
    }
    table.declared.QueryInterface = &query_settings;
    fill(table.all, std::make_index_sequence<kCount>{});
    // Whatever this leaves in the AddRef and Release slots is replaced below.
    fill_unmodelled<kSettingsName>(table.all);
    return true;
  }();
  (void)filled;
  // Set on every call, and in the one shared table: the latest caller's functions then count for
  // all settings objects.
  table.declared.AddRef = add_ref;
  table.declared.Release = release;
  return &table.declared;
}

}  // namespace fake_webview2
