// Our own COM declarations of the WebView2 interfaces this backend calls.
//
// Each interface is a pointer to a table of function pointers, declared in
// slot order. Every slot up to the last one we call is declared so that the
// later ones keep their offsets; slots we never call have the placeholder type
// `Unused`. A published WebView2 interface never changes, so these tables hold
// for every 1.0 runtime. Each interface's block holds its identifier, its
// table and the static checks that pin each slot we call.
#pragma once

#include <objidl.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace shell::webview2::com {

/// The placeholder type of a slot we never call; only its size matters.
using Unused = void (*)();

/// A registration token of add_ and remove_ methods (8 bytes, by value in remove_).
struct EventToken {
  std::int64_t value;
};

/// COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC: focus moved by the application.
inline constexpr int kMoveFocusProgrammatic = 0;

/// COREWEBVIEW2_PROCESS_FAILED_KIND: the browser process exited (the
/// environment and every web view of it are gone), a page's renderer exited,
/// it stopped answering, or the renderer of some of the page's frames exited.
inline constexpr int kBrowserProcessExited = 0;
inline constexpr int kRenderProcessExited = 1;
inline constexpr int kRenderProcessUnresponsive = 2;
inline constexpr int kFrameRenderProcessExited = 3;

/// COREWEBVIEW2_WEB_ERROR_STATUS: why a top-level navigation did not complete;
/// for a navigation that its NavigationStarting handler cancelled, or that
/// went to an application outside the web view.
inline constexpr int kWebErrorConnectionAborted = 9;
inline constexpr int kWebErrorOperationCanceled = 14;

/// COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL: a filter for requests of every kind.
inline constexpr int kResourceContextAll = 0;

/// COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL: documents, shared and
/// service workers alike.
inline constexpr int kRequestSourceKindsAll = static_cast<int>(0xFFFFFFFFU);

/// COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL: the load with a
/// certificate that cannot be verified fails, with no way past it.
inline constexpr int kCertificateErrorCancel = 1;

/// The byte offset of vtable slot `n` on x64.
constexpr std::size_t slot(std::size_t n) { return n * sizeof(void*); }

static_assert(sizeof(void*) == 8, "these tables are laid out for x64");
static_assert(sizeof(EventToken) == 8);
static_assert(sizeof(BOOL) == 4 && sizeof(RECT) == 16);

/// IUnknown.
inline constexpr GUID kIidUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The handlers we implement; the runtime sees only their tables (com/handler.hpp).
inline constexpr GUID kIidEnvironmentCompletedHandler = {
    0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
struct EnvironmentCompletedHandler;
inline constexpr GUID kIidControllerCompletedHandler = {
    0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
struct ControllerCompletedHandler;
inline constexpr GUID kIidNavigationStartingHandler = {
    0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
struct NavigationStartingHandler;
inline constexpr GUID kIidNewWindowRequestedHandler = {
    0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
struct NewWindowRequestedHandler;
inline constexpr GUID kIidWebResourceRequestedHandler = {
    0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
struct WebResourceRequestedHandler;
inline constexpr GUID kIidWebMessageReceivedHandler = {
    0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
struct WebMessageReceivedHandler;
inline constexpr GUID kIidProcessFailedHandler = {
    0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};
struct ProcessFailedHandler;
/// ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler.
inline constexpr GUID kIidCertificateErrorHandler = {
    0x969b3a26, 0xd85e, 0x4795, {0x81, 0x99, 0xfe, 0xf5, 0x73, 0x44, 0xda, 0x22}};
struct CertificateErrorHandler;
inline constexpr GUID kIidScriptAddedHandler = {
    0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
struct ScriptAddedHandler;
inline constexpr GUID kIidWindowCloseRequestedHandler = {
    0x5c19e9e0, 0x092f, 0x486b, {0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39}};
struct WindowCloseRequestedHandler;

struct Environment;
struct EnvironmentOptions;
struct Controller;
struct WebView;
struct WebView14;
struct WebView22;
struct Settings;
struct NavigationStartingArgs;
struct NewWindowRequestedArgs;
struct WebResourceRequestedArgs;
struct WebResourceRequest;
struct WebResourceResponse;
struct WebMessageReceivedArgs;
struct ProcessFailedArgs;
struct CertificateErrorArgs;
// The navigation events that only the tests' stand-in runtime answers: the
// shell registers no handler for them, so neither they nor their
// arguments have an IID here.
struct ContentLoadingHandler;
struct SourceChangedHandler;
struct HistoryChangedHandler;
struct NavigationCompletedHandler;
struct ContentLoadingArgs;
struct SourceChangedArgs;
struct NavigationCompletedArgs;

/// ICoreWebView2Environment.
inline constexpr GUID kIidEnvironment = {
    0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
struct EnvironmentVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Environment*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(Environment*);
  ULONG(STDMETHODCALLTYPE* Release)(Environment*);
  HRESULT(STDMETHODCALLTYPE* CreateCoreWebView2Controller)
  (Environment*, HWND, ControllerCompletedHandler*);
  HRESULT(STDMETHODCALLTYPE* CreateWebResourceResponse)
  (Environment*, IStream*, int, LPCWSTR, LPCWSTR, WebResourceResponse**);
};
struct Environment {
  const EnvironmentVtbl* lpVtbl;
};
static_assert(offsetof(EnvironmentVtbl, CreateCoreWebView2Controller) == slot(3));
static_assert(offsetof(EnvironmentVtbl, CreateWebResourceResponse) == slot(4));

/// ICoreWebView2Environment5: the environment with its BrowserProcessExited
/// event, raised once the browser process and all of its helpers are gone.
/// The backend registers no handler: it recovers from a browser that failed
/// through ProcessFailed and makes the new environment with the same options,
/// which need not wait for this event. Declared for the runtime's side.
inline constexpr GUID kIidEnvironment5 = {
    0x319e423d, 0xe0d7, 0x4b8d, {0x92, 0x54, 0xae, 0x94, 0x75, 0xde, 0x9b, 0x17}};
struct Environment5;
struct BrowserProcessExitedHandler;
struct BrowserProcessExitedArgs;
inline constexpr GUID kIidBrowserProcessExitedHandler = {
    0xfa504257, 0xa216, 0x4911, {0xa8, 0x60, 0xfe, 0x88, 0x25, 0x71, 0x28, 0x61}};
/// Each ICoreWebView2Environment<n> extends the one before: the first five
/// slots are ICoreWebView2Environment's, so one table serves both.
struct Environment5Vtbl {
  EnvironmentVtbl base;
  Unused get_BrowserVersionString;
  Unused add_NewBrowserVersionAvailable;
  Unused remove_NewBrowserVersionAvailable;
  Unused CreateWebResourceRequest;
  Unused CreateCoreWebView2CompositionController;
  Unused CreateCoreWebView2PointerInfo;
  Unused GetAutomationProviderForWindow;
  HRESULT(STDMETHODCALLTYPE* add_BrowserProcessExited)
  (Environment5*, BrowserProcessExitedHandler*, EventToken*);
  HRESULT(STDMETHODCALLTYPE* remove_BrowserProcessExited)(Environment5*, EventToken);
};
struct Environment5 {
  const Environment5Vtbl* lpVtbl;
};
static_assert(offsetof(Environment5Vtbl, base) == 0);
static_assert(offsetof(Environment5Vtbl, add_BrowserProcessExited) == slot(12));
static_assert(offsetof(Environment5Vtbl, remove_BrowserProcessExited) == slot(13));

/// COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND: the browser ended normally (its
/// last web view closed) or failed.
inline constexpr int kBrowserExitNormal = 0;
inline constexpr int kBrowserExitFailed = 1;

/// ICoreWebView2BrowserProcessExitedEventArgs.
inline constexpr GUID kIidBrowserProcessExitedArgs = {
    0x1f00663f, 0xaf8c, 0x4782, {0x9c, 0xdd, 0xdd, 0x01, 0xc5, 0x2e, 0x34, 0xcb}};
struct BrowserProcessExitedArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(BrowserProcessExitedArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(BrowserProcessExitedArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(BrowserProcessExitedArgs*);
  HRESULT(STDMETHODCALLTYPE* get_BrowserProcessExitKind)(BrowserProcessExitedArgs*, int*);
  HRESULT(STDMETHODCALLTYPE* get_BrowserProcessId)(BrowserProcessExitedArgs*, UINT32*);
};
struct BrowserProcessExitedArgs {
  const BrowserProcessExitedArgsVtbl* lpVtbl;
};
static_assert(offsetof(BrowserProcessExitedArgsVtbl, get_BrowserProcessExitKind) == slot(3));
static_assert(offsetof(BrowserProcessExitedArgsVtbl, get_BrowserProcessId) == slot(4));

/// ICoreWebView2EnvironmentOptions: we implement it, the runtime reads it.
inline constexpr GUID kIidEnvironmentOptions = {
    0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}};
struct EnvironmentOptionsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(EnvironmentOptions*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(EnvironmentOptions*);
  ULONG(STDMETHODCALLTYPE* Release)(EnvironmentOptions*);
  HRESULT(STDMETHODCALLTYPE* get_AdditionalBrowserArguments)(EnvironmentOptions*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_AdditionalBrowserArguments)(EnvironmentOptions*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* get_Language)(EnvironmentOptions*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_Language)(EnvironmentOptions*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* get_TargetCompatibleBrowserVersion)(EnvironmentOptions*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_TargetCompatibleBrowserVersion)(EnvironmentOptions*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* get_AllowSingleSignOnUsingOSPrimaryAccount)
  (EnvironmentOptions*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* put_AllowSingleSignOnUsingOSPrimaryAccount)
  (EnvironmentOptions*, BOOL);
};
struct EnvironmentOptions {
  const EnvironmentOptionsVtbl* lpVtbl;
};
static_assert(offsetof(EnvironmentOptionsVtbl, get_AdditionalBrowserArguments) == slot(3));
static_assert(offsetof(EnvironmentOptionsVtbl, get_Language) == slot(5));
static_assert(offsetof(EnvironmentOptionsVtbl, get_TargetCompatibleBrowserVersion) == slot(7));
static_assert(offsetof(EnvironmentOptionsVtbl, put_AllowSingleSignOnUsingOSPrimaryAccount) ==
              slot(10));

/// ICoreWebView2Controller.
inline constexpr GUID kIidController = {
    0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
struct ControllerVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Controller*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(Controller*);
  ULONG(STDMETHODCALLTYPE* Release)(Controller*);
  Unused get_IsVisible;
  HRESULT(STDMETHODCALLTYPE* put_IsVisible)(Controller*, BOOL);
  Unused get_Bounds;
  HRESULT(STDMETHODCALLTYPE* put_Bounds)(Controller*, RECT);
  Unused get_ZoomFactor;
  Unused put_ZoomFactor;
  Unused add_ZoomFactorChanged;
  Unused remove_ZoomFactorChanged;
  Unused SetBoundsAndZoomFactor;
  HRESULT(STDMETHODCALLTYPE* MoveFocus)(Controller*, int);
  Unused add_MoveFocusRequested;
  Unused remove_MoveFocusRequested;
  Unused add_GotFocus;
  Unused remove_GotFocus;
  Unused add_LostFocus;
  Unused remove_LostFocus;
  Unused add_AcceleratorKeyPressed;
  Unused remove_AcceleratorKeyPressed;
  Unused get_ParentWindow;
  Unused put_ParentWindow;
  HRESULT(STDMETHODCALLTYPE* NotifyParentWindowPositionChanged)(Controller*);
  HRESULT(STDMETHODCALLTYPE* Close)(Controller*);
  HRESULT(STDMETHODCALLTYPE* get_CoreWebView2)(Controller*, WebView**);
};
struct Controller {
  const ControllerVtbl* lpVtbl;
};
static_assert(offsetof(ControllerVtbl, put_IsVisible) == slot(4));
static_assert(offsetof(ControllerVtbl, put_Bounds) == slot(6));
static_assert(offsetof(ControllerVtbl, MoveFocus) == slot(12));
static_assert(offsetof(ControllerVtbl, NotifyParentWindowPositionChanged) == slot(23));
static_assert(offsetof(ControllerVtbl, Close) == slot(24));
static_assert(offsetof(ControllerVtbl, get_CoreWebView2) == slot(25));

/// ICoreWebView2.
inline constexpr GUID kIidWebView = {
    0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
struct WebViewVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(WebView*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(WebView*);
  ULONG(STDMETHODCALLTYPE* Release)(WebView*);
  HRESULT(STDMETHODCALLTYPE* get_Settings)(WebView*, Settings**);
  HRESULT(STDMETHODCALLTYPE* get_Source)(WebView*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* Navigate)(WebView*, LPCWSTR);
  Unused NavigateToString;
  HRESULT(STDMETHODCALLTYPE* add_NavigationStarting)
  (WebView*, NavigationStartingHandler*, EventToken*);
  Unused remove_NavigationStarting;
  // The rest of a top-level navigation's events: never registered by the
  // shell, typed so that the tests' stand-in runtime can answer them.
  HRESULT(STDMETHODCALLTYPE* add_ContentLoading)(WebView*, ContentLoadingHandler*, EventToken*);
  Unused remove_ContentLoading;
  HRESULT(STDMETHODCALLTYPE* add_SourceChanged)(WebView*, SourceChangedHandler*, EventToken*);
  Unused remove_SourceChanged;
  HRESULT(STDMETHODCALLTYPE* add_HistoryChanged)(WebView*, HistoryChangedHandler*, EventToken*);
  Unused remove_HistoryChanged;
  HRESULT(STDMETHODCALLTYPE* add_NavigationCompleted)
  (WebView*, NavigationCompletedHandler*, EventToken*);
  Unused remove_NavigationCompleted;
  // Never called (frames load what their own headers allow); typed so that
  // the tests' stand-in runtime can answer it and show that nothing does.
  HRESULT(STDMETHODCALLTYPE* add_FrameNavigationStarting)
  (WebView*, NavigationStartingHandler*, EventToken*);
  Unused remove_FrameNavigationStarting;
  Unused add_FrameNavigationCompleted;
  Unused remove_FrameNavigationCompleted;
  Unused add_ScriptDialogOpening;
  Unused remove_ScriptDialogOpening;
  Unused add_PermissionRequested;
  Unused remove_PermissionRequested;
  HRESULT(STDMETHODCALLTYPE* add_ProcessFailed)(WebView*, ProcessFailedHandler*, EventToken*);
  Unused remove_ProcessFailed;
  HRESULT(STDMETHODCALLTYPE* AddScriptToExecuteOnDocumentCreated)
  (WebView*, LPCWSTR, ScriptAddedHandler*);
  Unused RemoveScriptToExecuteOnDocumentCreated;
  Unused ExecuteScript;
  Unused CapturePreview;
  HRESULT(STDMETHODCALLTYPE* Reload)(WebView*);
  Unused PostWebMessageAsJson;
  HRESULT(STDMETHODCALLTYPE* PostWebMessageAsString)(WebView*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* add_WebMessageReceived)
  (WebView*, WebMessageReceivedHandler*, EventToken*);
  Unused remove_WebMessageReceived;
  Unused CallDevToolsProtocolMethod;
  Unused get_BrowserProcessId;
  Unused get_CanGoBack;
  Unused get_CanGoForward;
  Unused GoBack;
  Unused GoForward;
  Unused GetDevToolsProtocolEventReceiver;
  Unused Stop;
  HRESULT(STDMETHODCALLTYPE* add_NewWindowRequested)
  (WebView*, NewWindowRequestedHandler*, EventToken*);
  Unused remove_NewWindowRequested;
  Unused add_DocumentTitleChanged;
  Unused remove_DocumentTitleChanged;
  Unused get_DocumentTitle;
  Unused AddHostObjectToScript;
  Unused RemoveHostObjectFromScript;
  Unused OpenDevToolsWindow;
  Unused add_ContainsFullScreenElementChanged;
  Unused remove_ContainsFullScreenElementChanged;
  Unused get_ContainsFullScreenElement;
  HRESULT(STDMETHODCALLTYPE* add_WebResourceRequested)
  (WebView*, WebResourceRequestedHandler*, EventToken*);
  Unused remove_WebResourceRequested;
  HRESULT(STDMETHODCALLTYPE* AddWebResourceRequestedFilter)(WebView*, LPCWSTR, int);
  Unused RemoveWebResourceRequestedFilter;
  HRESULT(STDMETHODCALLTYPE* add_WindowCloseRequested)
  (WebView*, WindowCloseRequestedHandler*, EventToken*);
  Unused remove_WindowCloseRequested;
};
struct WebView {
  const WebViewVtbl* lpVtbl;
};
static_assert(offsetof(WebViewVtbl, get_Settings) == slot(3));
static_assert(offsetof(WebViewVtbl, get_Source) == slot(4));
static_assert(offsetof(WebViewVtbl, Navigate) == slot(5));
static_assert(offsetof(WebViewVtbl, add_NavigationStarting) == slot(7));
static_assert(offsetof(WebViewVtbl, add_ContentLoading) == slot(9));
static_assert(offsetof(WebViewVtbl, add_SourceChanged) == slot(11));
static_assert(offsetof(WebViewVtbl, add_HistoryChanged) == slot(13));
static_assert(offsetof(WebViewVtbl, add_NavigationCompleted) == slot(15));
static_assert(offsetof(WebViewVtbl, add_FrameNavigationStarting) == slot(17));
static_assert(offsetof(WebViewVtbl, add_ProcessFailed) == slot(25));
static_assert(offsetof(WebViewVtbl, AddScriptToExecuteOnDocumentCreated) == slot(27));
static_assert(offsetof(WebViewVtbl, Reload) == slot(31));
static_assert(offsetof(WebViewVtbl, PostWebMessageAsString) == slot(33));
static_assert(offsetof(WebViewVtbl, add_WebMessageReceived) == slot(34));
static_assert(offsetof(WebViewVtbl, add_NewWindowRequested) == slot(44));
static_assert(offsetof(WebViewVtbl, add_WebResourceRequested) == slot(55));
static_assert(offsetof(WebViewVtbl, AddWebResourceRequestedFilter) == slot(57));
static_assert(offsetof(WebViewVtbl, add_WindowCloseRequested) == slot(59));
static_assert(sizeof(WebViewVtbl) == slot(61));

/// ICoreWebView2_14, reached by QueryInterface on a web view of a runtime
/// that has it: the loads whose server certificate cannot be verified. Its
/// ancestors ICoreWebView2_2 to _13 add 45 slots that we never call.
inline constexpr GUID kIidWebView14 = {
    0x6daa4f10, 0x4a90, 0x4753, {0x88, 0x98, 0x77, 0xc5, 0xdf, 0x53, 0x41, 0x65}};
struct WebView14Vtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(WebView14*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(WebView14*);
  ULONG(STDMETHODCALLTYPE* Release)(WebView14*);
  Unused web_view[58];
  Unused web_view_2_to_13[45];
  HRESULT(STDMETHODCALLTYPE* add_ServerCertificateErrorDetected)
  (WebView14*, CertificateErrorHandler*, EventToken*);
  Unused remove_ServerCertificateErrorDetected;
  Unused ClearServerCertificateErrorActions;
};
struct WebView14 {
  const WebView14Vtbl* lpVtbl;
};
static_assert(offsetof(WebView14Vtbl, add_ServerCertificateErrorDetected) == slot(106));
static_assert(sizeof(WebView14Vtbl) == slot(109));

/// ICoreWebView2_22, reached by QueryInterface on a web view of a runtime
/// that has it. Its ancestors ICoreWebView2_2 to _21 add 62 slots that we
/// never call.
inline constexpr GUID kIidWebView22 = {
    0xdb75dfc7, 0xa857, 0x4632, {0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2, 0x6c, 0x0a}};
struct WebView22Vtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(WebView22*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(WebView22*);
  ULONG(STDMETHODCALLTYPE* Release)(WebView22*);
  Unused web_view[58];
  Unused web_view_2_to_21[62];
  HRESULT(STDMETHODCALLTYPE* AddWebResourceRequestedFilterWithRequestSourceKinds)
  (WebView22*, LPCWSTR, int, int);
  Unused RemoveWebResourceRequestedFilterWithRequestSourceKinds;
};
struct WebView22 {
  const WebView22Vtbl* lpVtbl;
};
static_assert(offsetof(WebView22Vtbl, AddWebResourceRequestedFilterWithRequestSourceKinds) ==
              slot(123));
static_assert(sizeof(WebView22Vtbl) == slot(125));

/// ICoreWebView2Settings.
inline constexpr GUID kIidSettings = {
    0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
struct SettingsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Settings*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(Settings*);
  ULONG(STDMETHODCALLTYPE* Release)(Settings*);
  Unused get_IsScriptEnabled;
  Unused put_IsScriptEnabled;
  Unused get_IsWebMessageEnabled;
  Unused put_IsWebMessageEnabled;
  Unused get_AreDefaultScriptDialogsEnabled;
  Unused put_AreDefaultScriptDialogsEnabled;
  Unused get_IsStatusBarEnabled;
  Unused put_IsStatusBarEnabled;
  Unused get_AreDevToolsEnabled;
  HRESULT(STDMETHODCALLTYPE* put_AreDevToolsEnabled)(Settings*, BOOL);
};
struct Settings {
  const SettingsVtbl* lpVtbl;
};
static_assert(offsetof(SettingsVtbl, put_AreDevToolsEnabled) == slot(12));

/// ICoreWebView2NavigationStartingEventArgs.
inline constexpr GUID kIidNavigationStartingArgs = {
    0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}};
struct NavigationStartingArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(NavigationStartingArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(NavigationStartingArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(NavigationStartingArgs*);
  HRESULT(STDMETHODCALLTYPE* get_Uri)(NavigationStartingArgs*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* get_IsUserInitiated)(NavigationStartingArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* get_IsRedirected)(NavigationStartingArgs*, BOOL*);
  Unused get_RequestHeaders;
  HRESULT(STDMETHODCALLTYPE* get_Cancel)(NavigationStartingArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* put_Cancel)(NavigationStartingArgs*, BOOL);
  HRESULT(STDMETHODCALLTYPE* get_NavigationId)(NavigationStartingArgs*, UINT64*);
};
struct NavigationStartingArgs {
  const NavigationStartingArgsVtbl* lpVtbl;
};
static_assert(offsetof(NavigationStartingArgsVtbl, get_Uri) == slot(3));
static_assert(offsetof(NavigationStartingArgsVtbl, get_IsUserInitiated) == slot(4));
static_assert(offsetof(NavigationStartingArgsVtbl, get_IsRedirected) == slot(5));
static_assert(offsetof(NavigationStartingArgsVtbl, get_Cancel) == slot(7));
static_assert(offsetof(NavigationStartingArgsVtbl, put_Cancel) == slot(8));
static_assert(offsetof(NavigationStartingArgsVtbl, get_NavigationId) == slot(9));

/// ICoreWebView2NewWindowRequestedEventArgs.
inline constexpr GUID kIidNewWindowRequestedArgs = {
    0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};
struct NewWindowRequestedArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(NewWindowRequestedArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(NewWindowRequestedArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(NewWindowRequestedArgs*);
  HRESULT(STDMETHODCALLTYPE* get_Uri)(NewWindowRequestedArgs*, LPWSTR*);
  Unused put_NewWindow;
  Unused get_NewWindow;
  HRESULT(STDMETHODCALLTYPE* put_Handled)(NewWindowRequestedArgs*, BOOL);
  HRESULT(STDMETHODCALLTYPE* get_Handled)(NewWindowRequestedArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* get_IsUserInitiated)(NewWindowRequestedArgs*, BOOL*);
};
struct NewWindowRequestedArgs {
  const NewWindowRequestedArgsVtbl* lpVtbl;
};
static_assert(offsetof(NewWindowRequestedArgsVtbl, get_Uri) == slot(3));
static_assert(offsetof(NewWindowRequestedArgsVtbl, put_Handled) == slot(6));
static_assert(offsetof(NewWindowRequestedArgsVtbl, get_Handled) == slot(7));
static_assert(offsetof(NewWindowRequestedArgsVtbl, get_IsUserInitiated) == slot(8));

/// ICoreWebView2NavigationCompletedEventArgs.
inline constexpr GUID kIidNavigationCompletedArgs = {
    0x30d68b7d, 0x20d9, 0x4752, {0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1}};
struct NavigationCompletedArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(NavigationCompletedArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(NavigationCompletedArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(NavigationCompletedArgs*);
  HRESULT(STDMETHODCALLTYPE* get_IsSuccess)(NavigationCompletedArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* get_WebErrorStatus)(NavigationCompletedArgs*, int*);
  HRESULT(STDMETHODCALLTYPE* get_NavigationId)(NavigationCompletedArgs*, UINT64*);
};
struct NavigationCompletedArgs {
  const NavigationCompletedArgsVtbl* lpVtbl;
};
static_assert(offsetof(NavigationCompletedArgsVtbl, get_IsSuccess) == slot(3));
static_assert(offsetof(NavigationCompletedArgsVtbl, get_WebErrorStatus) == slot(4));
static_assert(offsetof(NavigationCompletedArgsVtbl, get_NavigationId) == slot(5));

/// ICoreWebView2ContentLoadingEventArgs.
struct ContentLoadingArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(ContentLoadingArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(ContentLoadingArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(ContentLoadingArgs*);
  HRESULT(STDMETHODCALLTYPE* get_IsErrorPage)(ContentLoadingArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* get_NavigationId)(ContentLoadingArgs*, UINT64*);
};
struct ContentLoadingArgs {
  const ContentLoadingArgsVtbl* lpVtbl;
};
static_assert(offsetof(ContentLoadingArgsVtbl, get_IsErrorPage) == slot(3));
static_assert(offsetof(ContentLoadingArgsVtbl, get_NavigationId) == slot(4));

/// ICoreWebView2SourceChangedEventArgs.
struct SourceChangedArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(SourceChangedArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(SourceChangedArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(SourceChangedArgs*);
  HRESULT(STDMETHODCALLTYPE* get_IsNewDocument)(SourceChangedArgs*, BOOL*);
};
struct SourceChangedArgs {
  const SourceChangedArgsVtbl* lpVtbl;
};
static_assert(offsetof(SourceChangedArgsVtbl, get_IsNewDocument) == slot(3));

/// ICoreWebView2WebResourceRequestedEventArgs.
inline constexpr GUID kIidWebResourceRequestedArgs = {
    0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}};
struct WebResourceRequestedArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(WebResourceRequestedArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(WebResourceRequestedArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(WebResourceRequestedArgs*);
  HRESULT(STDMETHODCALLTYPE* get_Request)(WebResourceRequestedArgs*, WebResourceRequest**);
  Unused get_Response;
  HRESULT(STDMETHODCALLTYPE* put_Response)(WebResourceRequestedArgs*, WebResourceResponse*);
};
struct WebResourceRequestedArgs {
  const WebResourceRequestedArgsVtbl* lpVtbl;
};
static_assert(offsetof(WebResourceRequestedArgsVtbl, get_Request) == slot(3));
static_assert(offsetof(WebResourceRequestedArgsVtbl, put_Response) == slot(5));

/// ICoreWebView2WebResourceRequest.
inline constexpr GUID kIidWebResourceRequest = {
    0x97055cd4, 0x512c, 0x4264, {0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5}};
struct WebResourceRequestVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(WebResourceRequest*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(WebResourceRequest*);
  ULONG(STDMETHODCALLTYPE* Release)(WebResourceRequest*);
  HRESULT(STDMETHODCALLTYPE* get_Uri)(WebResourceRequest*, LPWSTR*);
};
struct WebResourceRequest {
  const WebResourceRequestVtbl* lpVtbl;
};
static_assert(offsetof(WebResourceRequestVtbl, get_Uri) == slot(3));

/// ICoreWebView2WebResourceResponse:
/// made by the environment and handed on, never called.
inline constexpr GUID kIidWebResourceResponse = {
    0xaafcc94f, 0xfa27, 0x48fd, {0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9}};
struct WebResourceResponseVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(WebResourceResponse*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(WebResourceResponse*);
  ULONG(STDMETHODCALLTYPE* Release)(WebResourceResponse*);
};
struct WebResourceResponse {
  const WebResourceResponseVtbl* lpVtbl;
};

/// ICoreWebView2WebMessageReceivedEventArgs.
inline constexpr GUID kIidWebMessageReceivedArgs = {
    0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}};
struct WebMessageReceivedArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(WebMessageReceivedArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(WebMessageReceivedArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(WebMessageReceivedArgs*);
  HRESULT(STDMETHODCALLTYPE* get_Source)(WebMessageReceivedArgs*, LPWSTR*);
  Unused get_WebMessageAsJson;
  HRESULT(STDMETHODCALLTYPE* TryGetWebMessageAsString)(WebMessageReceivedArgs*, LPWSTR*);
};
struct WebMessageReceivedArgs {
  const WebMessageReceivedArgsVtbl* lpVtbl;
};
static_assert(offsetof(WebMessageReceivedArgsVtbl, get_Source) == slot(3));
static_assert(offsetof(WebMessageReceivedArgsVtbl, TryGetWebMessageAsString) == slot(5));

/// ICoreWebView2ProcessFailedEventArgs.
inline constexpr GUID kIidProcessFailedArgs = {
    0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}};
struct ProcessFailedArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(ProcessFailedArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(ProcessFailedArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(ProcessFailedArgs*);
  HRESULT(STDMETHODCALLTYPE* get_ProcessFailedKind)(ProcessFailedArgs*, int*);
};
struct ProcessFailedArgs {
  const ProcessFailedArgsVtbl* lpVtbl;
};
static_assert(offsetof(ProcessFailedArgsVtbl, get_ProcessFailedKind) == slot(3));

/// ICoreWebView2ServerCertificateErrorDetectedEventArgs.
inline constexpr GUID kIidCertificateErrorArgs = {
    0x012193ed, 0x7c13, 0x48ff, {0x96, 0x9d, 0xa8, 0x4c, 0x1f, 0x43, 0x2a, 0x14}};
struct CertificateErrorArgsVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(CertificateErrorArgs*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(CertificateErrorArgs*);
  ULONG(STDMETHODCALLTYPE* Release)(CertificateErrorArgs*);
  Unused get_ErrorStatus;
  HRESULT(STDMETHODCALLTYPE* get_RequestUri)(CertificateErrorArgs*, LPWSTR*);
  Unused get_ServerCertificate;
  Unused get_Action;
  HRESULT(STDMETHODCALLTYPE* put_Action)(CertificateErrorArgs*, int);
};
struct CertificateErrorArgs {
  const CertificateErrorArgsVtbl* lpVtbl;
};
static_assert(offsetof(CertificateErrorArgsVtbl, get_RequestUri) == slot(4));
static_assert(offsetof(CertificateErrorArgsVtbl, put_Action) == slot(7));

/// The runtime's environment export: (always 1, 0 for an installed runtime,
/// browsing-data folder, options or null, completion handler).
using CreateEnvironmentFn = HRESULT(STDMETHODCALLTYPE*)(BOOL, int, LPCWSTR, IUnknown*,
                                                        EnvironmentCompletedHandler*);

}  // namespace shell::webview2::com
