// Our own WebView2 declarations against the official SDK header, included in
// its C interface form so that every vtable slot has a name: the same IIDs,
// the same slot for every method we declare, the same base, the same
// constant values. Slot positions fail the build; IIDs, which the header
// holds as link-time constants, fail the run (under Wine).
#define COBJMACROS
#define CINTERFACE
#include <windows.h>

#include <cstddef>
#include <cstdio>

#include "WebView2.h"
#include "com/handler.hpp"
#include "com/webview2.hpp"

namespace ours = shell::webview2::com;

// Every slot of ours sits where the header puts the method of that name, and
// ours is no longer than the header's table.
static_assert(sizeof(ours::EnvironmentVtbl) <= sizeof(ICoreWebView2EnvironmentVtbl));
// A COM call is compiled as "load the pointer at this offset of the table and call it", so the
// offset is all that ties a name of ours to the runtime's method. QueryInterface, AddRef and
// Release take slots 0, 1 and 2, which is bytes 0, 8 and 16 in a 64-bit build. A field placed in
// front of them would shift the calls made through this table to a neighbouring method.
static_assert(offsetof(ours::EnvironmentVtbl, QueryInterface) ==
              offsetof(ICoreWebView2EnvironmentVtbl, QueryInterface));
static_assert(offsetof(ours::EnvironmentVtbl, AddRef) ==
              offsetof(ICoreWebView2EnvironmentVtbl, AddRef));
static_assert(offsetof(ours::EnvironmentVtbl, Release) ==
              offsetof(ICoreWebView2EnvironmentVtbl, Release));
// The interface's own methods start after the three of IUnknown: slot 3, byte 24 in a 64-bit
// build.
static_assert(offsetof(ours::EnvironmentVtbl, CreateCoreWebView2Controller) ==
              offsetof(ICoreWebView2EnvironmentVtbl, CreateCoreWebView2Controller));
// Last slot compared for this table. A declaration that stops before the header's end still works,
// because the runtime supplies the table and callers only read through it; hence the size check
// above asks for "no longer" instead of "equal".
static_assert(offsetof(ours::EnvironmentVtbl, CreateWebResourceResponse) ==
              offsetof(ICoreWebView2EnvironmentVtbl, CreateWebResourceResponse));

// Version 5 extends the plain environment interface, so its table is the earlier one with more
// methods appended. Ours nests the earlier slots in a member named base.
static_assert(sizeof(ours::Environment5Vtbl) <= sizeof(ICoreWebView2Environment5Vtbl));
// In its C form the header repeats the inherited methods as one flat list, while ours reaches them
// through base. The offsets still have to agree, so base must be the first member and have no
// padding after it.
static_assert(offsetof(ours::Environment5Vtbl, base.QueryInterface) ==
              offsetof(ICoreWebView2Environment5Vtbl, QueryInterface));
static_assert(offsetof(ours::Environment5Vtbl, base.AddRef) ==
              offsetof(ICoreWebView2Environment5Vtbl, AddRef));
static_assert(offsetof(ours::Environment5Vtbl, base.Release) ==
              offsetof(ICoreWebView2Environment5Vtbl, Release));
static_assert(offsetof(ours::Environment5Vtbl, base.CreateCoreWebView2Controller) ==
              offsetof(ICoreWebView2Environment5Vtbl, CreateCoreWebView2Controller));
static_assert(offsetof(ours::Environment5Vtbl, base.CreateWebResourceResponse) ==
              offsetof(ICoreWebView2Environment5Vtbl, CreateWebResourceResponse));
// Ties the end of base to the next slot. CreateWebResourceResponse is slot 4 and this is slot 5
// (byte 40 with 8-byte pointers), so base must hold exactly five pointers. A sixth method appended
// to the type of base would move this field to byte 48 and stop the build here.
static_assert(offsetof(ours::Environment5Vtbl, get_BrowserVersionString) ==
              offsetof(ICoreWebView2Environment5Vtbl, get_BrowserVersionString));
static_assert(offsetof(ours::Environment5Vtbl, add_NewBrowserVersionAvailable) ==
              offsetof(ICoreWebView2Environment5Vtbl, add_NewBrowserVersionAvailable));
static_assert(offsetof(ours::Environment5Vtbl, remove_NewBrowserVersionAvailable) ==
              offsetof(ICoreWebView2Environment5Vtbl, remove_NewBrowserVersionAvailable));
// Slots 8 to 11 come from versions 2 to 4 of the environment interface. They have to be declared
// in the header's order even where nobody calls them, because they hold the distance to the
// version 5 methods that follow.
static_assert(offsetof(ours::Environment5Vtbl, CreateWebResourceRequest) ==
              offsetof(ICoreWebView2Environment5Vtbl, CreateWebResourceRequest));
static_assert(offsetof(ours::Environment5Vtbl, CreateCoreWebView2CompositionController) ==
              offsetof(ICoreWebView2Environment5Vtbl, CreateCoreWebView2CompositionController));
static_assert(offsetof(ours::Environment5Vtbl, CreateCoreWebView2PointerInfo) ==
              offsetof(ICoreWebView2Environment5Vtbl, CreateCoreWebView2PointerInfo));
static_assert(offsetof(ours::Environment5Vtbl, GetAutomationProviderForWindow) ==
              offsetof(ICoreWebView2Environment5Vtbl, GetAutomationProviderForWindow));
// The pair that version 5 adds, at slots 12 and 13 (bytes 96 and 104 in a 64-bit build). A slot
// left out anywhere above would make this registration call land on an older method.
static_assert(offsetof(ours::Environment5Vtbl, add_BrowserProcessExited) ==
              offsetof(ICoreWebView2Environment5Vtbl, add_BrowserProcessExited));
static_assert(offsetof(ours::Environment5Vtbl, remove_BrowserProcessExited) ==
              offsetof(ICoreWebView2Environment5Vtbl, remove_BrowserProcessExited));

// Event arguments get the same treatment as the interfaces: the runtime creates the object, and a
// handler reads it through our table, so a wrong slot would show up only when the event arrives.
static_assert(sizeof(ours::BrowserProcessExitedArgsVtbl) <=
              sizeof(ICoreWebView2BrowserProcessExitedEventArgsVtbl));
static_assert(offsetof(ours::BrowserProcessExitedArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2BrowserProcessExitedEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::BrowserProcessExitedArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2BrowserProcessExitedEventArgsVtbl, AddRef));
static_assert(offsetof(ours::BrowserProcessExitedArgsVtbl, Release) ==
              offsetof(ICoreWebView2BrowserProcessExitedEventArgsVtbl, Release));
// The two getters differ only in position as far as this check goes, and both write through an out
// pointer. With the pair swapped, a caller would read a process id as an exit kind, for example
// 4312 where it expects one of the two constants below.
static_assert(offsetof(ours::BrowserProcessExitedArgsVtbl, get_BrowserProcessExitKind) ==
              offsetof(ICoreWebView2BrowserProcessExitedEventArgsVtbl, get_BrowserProcessExitKind));
static_assert(offsetof(ours::BrowserProcessExitedArgsVtbl, get_BrowserProcessId) ==
              offsetof(ICoreWebView2BrowserProcessExitedEventArgsVtbl, get_BrowserProcessId));
// The runtime reports the exit kind as a plain number, so our constants must carry the header's
// values. These are compile-time enum values, which lets a static_assert compare them, unlike the
// IIDs checked in main.
static_assert(ours::kBrowserExitNormal == COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_NORMAL);
static_assert(ours::kBrowserExitFailed == COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED);

// For options the direction is reversed: the application hands the object in and the runtime calls
// its methods. A table behind such an object has to offer the slots the runtime may call, not just
// the ones our code uses.
static_assert(sizeof(ours::EnvironmentOptionsVtbl) <= sizeof(ICoreWebView2EnvironmentOptionsVtbl));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, QueryInterface));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, AddRef) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, AddRef));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, Release) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, Release));
// Each property takes two slots, getter first. From slot 3 on, the four properties fill slots 3 to
// 10, so the getter of property n, counted from 0, sits at slot 3 + 2n; get_Language, n = 1, is
// slot 5.
static_assert(offsetof(ours::EnvironmentOptionsVtbl, get_AdditionalBrowserArguments) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, get_AdditionalBrowserArguments));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, put_AdditionalBrowserArguments) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, put_AdditionalBrowserArguments));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, get_Language) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, get_Language));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, put_Language) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, put_Language));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, get_TargetCompatibleBrowserVersion) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, get_TargetCompatibleBrowserVersion));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, put_TargetCompatibleBrowserVersion) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, put_TargetCompatibleBrowserVersion));
static_assert(offsetof(ours::EnvironmentOptionsVtbl, get_AllowSingleSignOnUsingOSPrimaryAccount) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, get_AllowSingleSignOnUsingOSPrimaryAccount));
// Final slot of the options table, number 10. Since it has to sit there and the size check allows
// nothing longer than the header's table, the length is fixed at eleven pointers, or 88 bytes in a
// 64-bit build.
static_assert(offsetof(ours::EnvironmentOptionsVtbl, put_AllowSingleSignOnUsingOSPrimaryAccount) ==
              offsetof(ICoreWebView2EnvironmentOptionsVtbl, put_AllowSingleSignOnUsingOSPrimaryAccount));

// The size check catches a surplus slot but not an exchange: two neighbours swapped leave the size
// unchanged. That is why the slots are also compared one by one by name.
static_assert(sizeof(ours::ControllerVtbl) <= sizeof(ICoreWebView2ControllerVtbl));
static_assert(offsetof(ours::ControllerVtbl, QueryInterface) ==
              offsetof(ICoreWebView2ControllerVtbl, QueryInterface));
static_assert(offsetof(ours::ControllerVtbl, AddRef) ==
              offsetof(ICoreWebView2ControllerVtbl, AddRef));
static_assert(offsetof(ours::ControllerVtbl, Release) ==
              offsetof(ICoreWebView2ControllerVtbl, Release));
// Visibility, bounds and zoom are getter and setter pairs from slot 3 to slot 8. Get and put of a
// pair must not trade places: a setter's value would then be taken by the getter as the address to
// write to.
static_assert(offsetof(ours::ControllerVtbl, get_IsVisible) ==
              offsetof(ICoreWebView2ControllerVtbl, get_IsVisible));
static_assert(offsetof(ours::ControllerVtbl, put_IsVisible) ==
              offsetof(ICoreWebView2ControllerVtbl, put_IsVisible));
static_assert(offsetof(ours::ControllerVtbl, get_Bounds) ==
              offsetof(ICoreWebView2ControllerVtbl, get_Bounds));
static_assert(offsetof(ours::ControllerVtbl, put_Bounds) ==
              offsetof(ICoreWebView2ControllerVtbl, put_Bounds));
static_assert(offsetof(ours::ControllerVtbl, get_ZoomFactor) ==
              offsetof(ICoreWebView2ControllerVtbl, get_ZoomFactor));
static_assert(offsetof(ours::ControllerVtbl, put_ZoomFactor) ==
              offsetof(ICoreWebView2ControllerVtbl, put_ZoomFactor));
// Event slots come in add and remove pairs. The add method writes a registration token through a
// pointer and the remove method takes that token back, which is why the token's size is compared
// near the end of the assertions.
static_assert(offsetof(ours::ControllerVtbl, add_ZoomFactorChanged) ==
              offsetof(ICoreWebView2ControllerVtbl, add_ZoomFactorChanged));
static_assert(offsetof(ours::ControllerVtbl, remove_ZoomFactorChanged) ==
              offsetof(ICoreWebView2ControllerVtbl, remove_ZoomFactorChanged));
// A single method between two event pairs, at slot 11. Leaving it out would pull MoveFocus and the
// slots after it down by one, so MoveFocus would call SetBoundsAndZoomFactor.
static_assert(offsetof(ours::ControllerVtbl, SetBoundsAndZoomFactor) ==
              offsetof(ICoreWebView2ControllerVtbl, SetBoundsAndZoomFactor));
static_assert(offsetof(ours::ControllerVtbl, MoveFocus) ==
              offsetof(ICoreWebView2ControllerVtbl, MoveFocus));
// Three focus events take slots 13 to 18, two each. Their add methods look alike, so a pair in the
// wrong order would register a handler for the wrong event instead of failing visibly.
static_assert(offsetof(ours::ControllerVtbl, add_MoveFocusRequested) ==
              offsetof(ICoreWebView2ControllerVtbl, add_MoveFocusRequested));
static_assert(offsetof(ours::ControllerVtbl, remove_MoveFocusRequested) ==
              offsetof(ICoreWebView2ControllerVtbl, remove_MoveFocusRequested));
static_assert(offsetof(ours::ControllerVtbl, add_GotFocus) ==
              offsetof(ICoreWebView2ControllerVtbl, add_GotFocus));
static_assert(offsetof(ours::ControllerVtbl, remove_GotFocus) ==
              offsetof(ICoreWebView2ControllerVtbl, remove_GotFocus));
static_assert(offsetof(ours::ControllerVtbl, add_LostFocus) ==
              offsetof(ICoreWebView2ControllerVtbl, add_LostFocus));
static_assert(offsetof(ours::ControllerVtbl, remove_LostFocus) ==
              offsetof(ICoreWebView2ControllerVtbl, remove_LostFocus));
static_assert(offsetof(ours::ControllerVtbl, add_AcceleratorKeyPressed) ==
              offsetof(ICoreWebView2ControllerVtbl, add_AcceleratorKeyPressed));
static_assert(offsetof(ours::ControllerVtbl, remove_AcceleratorKeyPressed) ==
              offsetof(ICoreWebView2ControllerVtbl, remove_AcceleratorKeyPressed));
static_assert(offsetof(ours::ControllerVtbl, get_ParentWindow) ==
              offsetof(ICoreWebView2ControllerVtbl, get_ParentWindow));
static_assert(offsetof(ours::ControllerVtbl, put_ParentWindow) ==
              offsetof(ICoreWebView2ControllerVtbl, put_ParentWindow));
static_assert(offsetof(ours::ControllerVtbl, NotifyParentWindowPositionChanged) ==
              offsetof(ICoreWebView2ControllerVtbl, NotifyParentWindowPositionChanged));
// Close takes no arguments, so a call that reached its slot through a shifted table would shut the
// browser control down without any sign of a wrong signature. It belongs at slot 24.
static_assert(offsetof(ours::ControllerVtbl, Close) ==
              offsetof(ICoreWebView2ControllerVtbl, Close));
// The step from the controller to the web view itself, and the last of 26 slots: byte 200 in a
// 64-bit build. Being last, it moves if a slot is missing or added anywhere above it.
static_assert(offsetof(ours::ControllerVtbl, get_CoreWebView2) ==
              offsetof(ICoreWebView2ControllerVtbl, get_CoreWebView2));

// The largest table checked here: 61 slots, which is 488 bytes with 8-byte pointers. That length
// matters beyond this interface, because the tables for versions 14 and 22 further down start with
// the same slots.
static_assert(sizeof(ours::WebViewVtbl) <= sizeof(ICoreWebView2Vtbl));
static_assert(offsetof(ours::WebViewVtbl, QueryInterface) ==
              offsetof(ICoreWebView2Vtbl, QueryInterface));
static_assert(offsetof(ours::WebViewVtbl, AddRef) == offsetof(ICoreWebView2Vtbl, AddRef));
static_assert(offsetof(ours::WebViewVtbl, Release) == offsetof(ICoreWebView2Vtbl, Release));
// Gives access to the settings object, whose own table is compared further down. It is slot 3, the
// first after IUnknown.
static_assert(offsetof(ours::WebViewVtbl, get_Settings) ==
              offsetof(ICoreWebView2Vtbl, get_Settings));
static_assert(offsetof(ours::WebViewVtbl, get_Source) == offsetof(ICoreWebView2Vtbl, get_Source));
// Navigate and NavigateToString both take one wide string, so nothing in the parameters would
// reveal a swap: an address would be shown as page text. Only the position tells the two apart.
static_assert(offsetof(ours::WebViewVtbl, Navigate) == offsetof(ICoreWebView2Vtbl, Navigate));
static_assert(offsetof(ours::WebViewVtbl, NavigateToString) ==
              offsetof(ICoreWebView2Vtbl, NavigateToString));
// Start of a run of ten events, from NavigationStarting at slots 7 and 8 to ProcessFailed at slots
// 25 and 26. Event number n of the run, counted from 0, has its add method at slot 7 + 2n;
// NavigationCompleted, n = 4, is slot 15.
static_assert(offsetof(ours::WebViewVtbl, add_NavigationStarting) ==
              offsetof(ICoreWebView2Vtbl, add_NavigationStarting));
static_assert(offsetof(ours::WebViewVtbl, remove_NavigationStarting) ==
              offsetof(ICoreWebView2Vtbl, remove_NavigationStarting));
static_assert(offsetof(ours::WebViewVtbl, add_ContentLoading) ==
              offsetof(ICoreWebView2Vtbl, add_ContentLoading));
static_assert(offsetof(ours::WebViewVtbl, remove_ContentLoading) ==
              offsetof(ICoreWebView2Vtbl, remove_ContentLoading));
static_assert(offsetof(ours::WebViewVtbl, add_SourceChanged) ==
              offsetof(ICoreWebView2Vtbl, add_SourceChanged));
static_assert(offsetof(ours::WebViewVtbl, remove_SourceChanged) ==
              offsetof(ICoreWebView2Vtbl, remove_SourceChanged));
static_assert(offsetof(ours::WebViewVtbl, add_HistoryChanged) ==
              offsetof(ICoreWebView2Vtbl, add_HistoryChanged));
static_assert(offsetof(ours::WebViewVtbl, remove_HistoryChanged) ==
              offsetof(ICoreWebView2Vtbl, remove_HistoryChanged));
static_assert(offsetof(ours::WebViewVtbl, add_NavigationCompleted) ==
              offsetof(ICoreWebView2Vtbl, add_NavigationCompleted));
static_assert(offsetof(ours::WebViewVtbl, remove_NavigationCompleted) ==
              offsetof(ICoreWebView2Vtbl, remove_NavigationCompleted));
// The frame events mirror the top-level navigation events and have handlers of the same shape.
// Only the slot decides whether a handler hears of the page's own navigations or of those inside
// its frames.
static_assert(offsetof(ours::WebViewVtbl, add_FrameNavigationStarting) ==
              offsetof(ICoreWebView2Vtbl, add_FrameNavigationStarting));
static_assert(offsetof(ours::WebViewVtbl, remove_FrameNavigationStarting) ==
              offsetof(ICoreWebView2Vtbl, remove_FrameNavigationStarting));
static_assert(offsetof(ours::WebViewVtbl, add_FrameNavigationCompleted) ==
              offsetof(ICoreWebView2Vtbl, add_FrameNavigationCompleted));
static_assert(offsetof(ours::WebViewVtbl, remove_FrameNavigationCompleted) ==
              offsetof(ICoreWebView2Vtbl, remove_FrameNavigationCompleted));
static_assert(offsetof(ours::WebViewVtbl, add_ScriptDialogOpening) ==
              offsetof(ICoreWebView2Vtbl, add_ScriptDialogOpening));
static_assert(offsetof(ours::WebViewVtbl, remove_ScriptDialogOpening) ==
              offsetof(ICoreWebView2Vtbl, remove_ScriptDialogOpening));
static_assert(offsetof(ours::WebViewVtbl, add_PermissionRequested) ==
              offsetof(ICoreWebView2Vtbl, add_PermissionRequested));
static_assert(offsetof(ours::WebViewVtbl, remove_PermissionRequested) ==
              offsetof(ICoreWebView2Vtbl, remove_PermissionRequested));
// Last of the ten event pairs. The argument object it delivers and the failure kinds it reports
// are compared below as well, so the whole path of this event is covered.
static_assert(offsetof(ours::WebViewVtbl, add_ProcessFailed) ==
              offsetof(ICoreWebView2Vtbl, add_ProcessFailed));
static_assert(offsetof(ours::WebViewVtbl, remove_ProcessFailed) ==
              offsetof(ICoreWebView2Vtbl, remove_ProcessFailed));
// Adding a script is asynchronous: its completion handler receives the id that
// RemoveScriptToExecuteOnDocumentCreated takes. The layout of that handler is checked with the
// other handlers below.
static_assert(offsetof(ours::WebViewVtbl, AddScriptToExecuteOnDocumentCreated) ==
              offsetof(ICoreWebView2Vtbl, AddScriptToExecuteOnDocumentCreated));
static_assert(offsetof(ours::WebViewVtbl, RemoveScriptToExecuteOnDocumentCreated) ==
              offsetof(ICoreWebView2Vtbl, RemoveScriptToExecuteOnDocumentCreated));
static_assert(offsetof(ours::WebViewVtbl, ExecuteScript) ==
              offsetof(ICoreWebView2Vtbl, ExecuteScript));
static_assert(offsetof(ours::WebViewVtbl, CapturePreview) ==
              offsetof(ICoreWebView2Vtbl, CapturePreview));
// Reload is slot 31, byte 248 in a 64-bit build. Like Stop, GoBack and GoForward it takes no
// arguments, so a slip of one slot among such methods would run the wrong action and still return
// normally.
static_assert(offsetof(ours::WebViewVtbl, Reload) == offsetof(ICoreWebView2Vtbl, Reload));
// The two posting methods have the same parameters. Swapped, a plain string would be parsed as
// JSON and JSON text would be delivered as a string, so the order of slots 32 and 33 is what keeps
// them apart.
static_assert(offsetof(ours::WebViewVtbl, PostWebMessageAsJson) ==
              offsetof(ICoreWebView2Vtbl, PostWebMessageAsJson));
static_assert(offsetof(ours::WebViewVtbl, PostWebMessageAsString) ==
              offsetof(ICoreWebView2Vtbl, PostWebMessageAsString));
// The incoming half of the message channel whose outgoing half is the pair of methods just above.
// Its argument table is compared further down.
static_assert(offsetof(ours::WebViewVtbl, add_WebMessageReceived) ==
              offsetof(ICoreWebView2Vtbl, add_WebMessageReceived));
static_assert(offsetof(ours::WebViewVtbl, remove_WebMessageReceived) ==
              offsetof(ICoreWebView2Vtbl, remove_WebMessageReceived));
// The methods from here to Stop, slots 36 to 43, follow no get and put or add and remove pattern.
// Their order can only be copied from the header, not worked out.
static_assert(offsetof(ours::WebViewVtbl, CallDevToolsProtocolMethod) ==
              offsetof(ICoreWebView2Vtbl, CallDevToolsProtocolMethod));
static_assert(offsetof(ours::WebViewVtbl, get_BrowserProcessId) ==
              offsetof(ICoreWebView2Vtbl, get_BrowserProcessId));
static_assert(offsetof(ours::WebViewVtbl, get_CanGoBack) ==
              offsetof(ICoreWebView2Vtbl, get_CanGoBack));
static_assert(offsetof(ours::WebViewVtbl, get_CanGoForward) ==
              offsetof(ICoreWebView2Vtbl, get_CanGoForward));
static_assert(offsetof(ours::WebViewVtbl, GoBack) == offsetof(ICoreWebView2Vtbl, GoBack));
static_assert(offsetof(ours::WebViewVtbl, GoForward) == offsetof(ICoreWebView2Vtbl, GoForward));
static_assert(offsetof(ours::WebViewVtbl, GetDevToolsProtocolEventReceiver) ==
              offsetof(ICoreWebView2Vtbl, GetDevToolsProtocolEventReceiver));
static_assert(offsetof(ours::WebViewVtbl, Stop) == offsetof(ICoreWebView2Vtbl, Stop));
// New window requests sit at slots 44 and 45, far from the navigation events that precede slot 27.
// The table keeps the header's order, so grouping related events together in our declaration would
// break it.
static_assert(offsetof(ours::WebViewVtbl, add_NewWindowRequested) ==
              offsetof(ICoreWebView2Vtbl, add_NewWindowRequested));
static_assert(offsetof(ours::WebViewVtbl, remove_NewWindowRequested) ==
              offsetof(ICoreWebView2Vtbl, remove_NewWindowRequested));
static_assert(offsetof(ours::WebViewVtbl, add_DocumentTitleChanged) ==
              offsetof(ICoreWebView2Vtbl, add_DocumentTitleChanged));
static_assert(offsetof(ours::WebViewVtbl, remove_DocumentTitleChanged) ==
              offsetof(ICoreWebView2Vtbl, remove_DocumentTitleChanged));
// A title getter directly after its change event, where the full-screen state below is arranged
// the same way: add, remove, then the getter.
static_assert(offsetof(ours::WebViewVtbl, get_DocumentTitle) ==
              offsetof(ICoreWebView2Vtbl, get_DocumentTitle));
// Slot 49, the first of the two host object methods. The parameter types of a slot are not part of
// this comparison; what is compared is how many bytes precede it.
static_assert(offsetof(ours::WebViewVtbl, AddHostObjectToScript) ==
              offsetof(ICoreWebView2Vtbl, AddHostObjectToScript));
static_assert(offsetof(ours::WebViewVtbl, RemoveHostObjectFromScript) ==
              offsetof(ICoreWebView2Vtbl, RemoveHostObjectFromScript));
static_assert(offsetof(ours::WebViewVtbl, OpenDevToolsWindow) ==
              offsetof(ICoreWebView2Vtbl, OpenDevToolsWindow));
static_assert(offsetof(ours::WebViewVtbl, add_ContainsFullScreenElementChanged) ==
              offsetof(ICoreWebView2Vtbl, add_ContainsFullScreenElementChanged));
static_assert(offsetof(ours::WebViewVtbl, remove_ContainsFullScreenElementChanged) ==
              offsetof(ICoreWebView2Vtbl, remove_ContainsFullScreenElementChanged));
static_assert(offsetof(ours::WebViewVtbl, get_ContainsFullScreenElement) ==
              offsetof(ICoreWebView2Vtbl, get_ContainsFullScreenElement));
// The event pair and the two filter methods work together: the event is raised only for requests
// that match a filter added before. All four slots, 55 to 58, therefore have to be right for
// resource interception to work.
static_assert(offsetof(ours::WebViewVtbl, add_WebResourceRequested) ==
              offsetof(ICoreWebView2Vtbl, add_WebResourceRequested));
static_assert(offsetof(ours::WebViewVtbl, remove_WebResourceRequested) ==
              offsetof(ICoreWebView2Vtbl, remove_WebResourceRequested));
static_assert(offsetof(ours::WebViewVtbl, AddWebResourceRequestedFilter) ==
              offsetof(ICoreWebView2Vtbl, AddWebResourceRequestedFilter));
static_assert(offsetof(ours::WebViewVtbl, RemoveWebResourceRequestedFilter) ==
              offsetof(ICoreWebView2Vtbl, RemoveWebResourceRequestedFilter));
// The last pair, slots 59 and 60, which closes the table. Since slot 60 is checked and the size
// may not exceed the header's, our table is exactly as long as the header's.
static_assert(offsetof(ours::WebViewVtbl, add_WindowCloseRequested) ==
              offsetof(ICoreWebView2Vtbl, add_WindowCloseRequested));
static_assert(offsetof(ours::WebViewVtbl, remove_WindowCloseRequested) ==
              offsetof(ICoreWebView2Vtbl, remove_WindowCloseRequested));

// The runtime's settings table continues past the developer tools switch, the last one compared
// here. A shorter table on our side passes, as the extra slots would only matter to code that
// calls them.
static_assert(sizeof(ours::SettingsVtbl) <= sizeof(ICoreWebView2SettingsVtbl));
static_assert(offsetof(ours::SettingsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2SettingsVtbl, QueryInterface));
static_assert(offsetof(ours::SettingsVtbl, AddRef) == offsetof(ICoreWebView2SettingsVtbl, AddRef));
static_assert(offsetof(ours::SettingsVtbl, Release) ==
              offsetof(ICoreWebView2SettingsVtbl, Release));
// Five switches, each a getter followed by a setter, fill slots 3 to 12. The setters all take a
// BOOL, so a shift by two slots would silently change a different switch: put_IsWebMessageEnabled,
// slot 6, would become put_AreDefaultScriptDialogsEnabled, slot 8.
static_assert(offsetof(ours::SettingsVtbl, get_IsScriptEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, get_IsScriptEnabled));
static_assert(offsetof(ours::SettingsVtbl, put_IsScriptEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, put_IsScriptEnabled));
static_assert(offsetof(ours::SettingsVtbl, get_IsWebMessageEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, get_IsWebMessageEnabled));
static_assert(offsetof(ours::SettingsVtbl, put_IsWebMessageEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, put_IsWebMessageEnabled));
static_assert(offsetof(ours::SettingsVtbl, get_AreDefaultScriptDialogsEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, get_AreDefaultScriptDialogsEnabled));
static_assert(offsetof(ours::SettingsVtbl, put_AreDefaultScriptDialogsEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, put_AreDefaultScriptDialogsEnabled));
static_assert(offsetof(ours::SettingsVtbl, get_IsStatusBarEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, get_IsStatusBarEnabled));
static_assert(offsetof(ours::SettingsVtbl, put_IsStatusBarEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, put_IsStatusBarEnabled));
static_assert(offsetof(ours::SettingsVtbl, get_AreDevToolsEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, get_AreDevToolsEnabled));
// Slot 12, byte 96 in a 64-bit build, is the furthest of the settings slots compared.
static_assert(offsetof(ours::SettingsVtbl, put_AreDevToolsEnabled) ==
              offsetof(ICoreWebView2SettingsVtbl, put_AreDevToolsEnabled));

// Read by the handler for NavigationStarting while the runtime waits for its answer; the answer
// travels back through put_Cancel in this same table.
static_assert(sizeof(ours::NavigationStartingArgsVtbl) <= sizeof(ICoreWebView2NavigationStartingEventArgsVtbl));
static_assert(offsetof(ours::NavigationStartingArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::NavigationStartingArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, AddRef));
static_assert(offsetof(ours::NavigationStartingArgsVtbl, Release) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, Release));
static_assert(offsetof(ours::NavigationStartingArgsVtbl, get_Uri) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, get_Uri));
static_assert(offsetof(ours::NavigationStartingArgsVtbl, get_IsUserInitiated) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, get_IsUserInitiated));
static_assert(offsetof(ours::NavigationStartingArgsVtbl, get_IsRedirected) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, get_IsRedirected));
// Returns an interface, where its neighbours on both sides return a BOOL through a pointer. It
// must keep its place at slot 6, as get_Cancel and put_Cancel are counted from it.
static_assert(offsetof(ours::NavigationStartingArgsVtbl, get_RequestHeaders) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, get_RequestHeaders));
static_assert(offsetof(ours::NavigationStartingArgsVtbl, get_Cancel) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, get_Cancel));
// Slot 8 is how a handler stops a navigation. If the table slipped by one towards the front, the
// call would reach get_Cancel with a BOOL in place of an address.
static_assert(offsetof(ours::NavigationStartingArgsVtbl, put_Cancel) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, put_Cancel));
// Last slot, number 9. The same id is offered by the content loading and navigation completed
// arguments, though at other slots there (4 and 5), so a position cannot be carried over from one
// table to another.
static_assert(offsetof(ours::NavigationStartingArgsVtbl, get_NavigationId) ==
              offsetof(ICoreWebView2NavigationStartingEventArgsVtbl, get_NavigationId));

// The arguments a handler uses to decide what becomes of a requested window. The header's table
// has further slots after the ones compared here.
static_assert(sizeof(ours::NewWindowRequestedArgsVtbl) <= sizeof(ICoreWebView2NewWindowRequestedEventArgsVtbl));
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, AddRef));
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, Release) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, Release));
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, get_Uri) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, get_Uri));
// The order here is setter first, then getter, for both NewWindow and Handled, the reverse of the
// settings, controller and options tables. Rearranging them into the usual get and put order would
// exchange slots 4 with 5 and 6 with 7.
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, put_NewWindow) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, put_NewWindow));
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, get_NewWindow) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, get_NewWindow));
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, put_Handled) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, put_Handled));
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, get_Handled) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, get_Handled));
// Also present in the navigation starting arguments, but at slot 4 there and at slot 8 here. The
// two tables share nothing beyond IUnknown.
static_assert(offsetof(ours::NewWindowRequestedArgsVtbl, get_IsUserInitiated) ==
              offsetof(ICoreWebView2NewWindowRequestedEventArgsVtbl, get_IsUserInitiated));

// Six slots in all: three of IUnknown, then success, error status and navigation id. The web error
// constants compared near the end are values that the second of these getters can report.
static_assert(sizeof(ours::NavigationCompletedArgsVtbl) <= sizeof(ICoreWebView2NavigationCompletedEventArgsVtbl));
static_assert(offsetof(ours::NavigationCompletedArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2NavigationCompletedEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::NavigationCompletedArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2NavigationCompletedEventArgsVtbl, AddRef));
static_assert(offsetof(ours::NavigationCompletedArgsVtbl, Release) ==
              offsetof(ICoreWebView2NavigationCompletedEventArgsVtbl, Release));
static_assert(offsetof(ours::NavigationCompletedArgsVtbl, get_IsSuccess) ==
              offsetof(ICoreWebView2NavigationCompletedEventArgsVtbl, get_IsSuccess));
static_assert(offsetof(ours::NavigationCompletedArgsVtbl, get_WebErrorStatus) ==
              offsetof(ICoreWebView2NavigationCompletedEventArgsVtbl, get_WebErrorStatus));
static_assert(offsetof(ours::NavigationCompletedArgsVtbl, get_NavigationId) ==
              offsetof(ICoreWebView2NavigationCompletedEventArgsVtbl, get_NavigationId));

// Only two methods of its own, at slots 3 and 4, so the table is five pointers long: 40 bytes in a
// 64-bit build.
static_assert(sizeof(ours::ContentLoadingArgsVtbl) <= sizeof(ICoreWebView2ContentLoadingEventArgsVtbl));
static_assert(offsetof(ours::ContentLoadingArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2ContentLoadingEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::ContentLoadingArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2ContentLoadingEventArgsVtbl, AddRef));
static_assert(offsetof(ours::ContentLoadingArgsVtbl, Release) ==
              offsetof(ICoreWebView2ContentLoadingEventArgsVtbl, Release));
static_assert(offsetof(ours::ContentLoadingArgsVtbl, get_IsErrorPage) ==
              offsetof(ICoreWebView2ContentLoadingEventArgsVtbl, get_IsErrorPage));
static_assert(offsetof(ours::ContentLoadingArgsVtbl, get_NavigationId) ==
              offsetof(ICoreWebView2ContentLoadingEventArgsVtbl, get_NavigationId));

// One method of its own, which makes four pointers. The length can be neither more, by the size
// check, nor less, by the check of slot 3.
static_assert(sizeof(ours::SourceChangedArgsVtbl) <= sizeof(ICoreWebView2SourceChangedEventArgsVtbl));
static_assert(offsetof(ours::SourceChangedArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2SourceChangedEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::SourceChangedArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2SourceChangedEventArgsVtbl, AddRef));
static_assert(offsetof(ours::SourceChangedArgsVtbl, Release) ==
              offsetof(ICoreWebView2SourceChangedEventArgsVtbl, Release));
static_assert(offsetof(ours::SourceChangedArgsVtbl, get_IsNewDocument) ==
              offsetof(ICoreWebView2SourceChangedEventArgsVtbl, get_IsNewDocument));

// Carries both halves of an intercepted request: the request to look at and the response to put in
// its place.
static_assert(sizeof(ours::WebResourceRequestedArgsVtbl) <= sizeof(ICoreWebView2WebResourceRequestedEventArgsVtbl));
static_assert(offsetof(ours::WebResourceRequestedArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2WebResourceRequestedEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::WebResourceRequestedArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2WebResourceRequestedEventArgsVtbl, AddRef));
static_assert(offsetof(ours::WebResourceRequestedArgsVtbl, Release) ==
              offsetof(ICoreWebView2WebResourceRequestedEventArgsVtbl, Release));
static_assert(offsetof(ours::WebResourceRequestedArgsVtbl, get_Request) ==
              offsetof(ICoreWebView2WebResourceRequestedEventArgsVtbl, get_Request));
static_assert(offsetof(ours::WebResourceRequestedArgsVtbl, get_Response) ==
              offsetof(ICoreWebView2WebResourceRequestedEventArgsVtbl, get_Response));
// The call that answers a request, slot 5, directly after the getter for the same response. The
// object passed in is one that the environment's CreateWebResourceResponse makes.
static_assert(offsetof(ours::WebResourceRequestedArgsVtbl, put_Response) ==
              offsetof(ICoreWebView2WebResourceRequestedEventArgsVtbl, put_Response));

// Only the address getter is compared beyond IUnknown. It comes first among the interface's own
// methods, so nothing has to be declared before it except the three base slots.
static_assert(sizeof(ours::WebResourceRequestVtbl) <= sizeof(ICoreWebView2WebResourceRequestVtbl));
static_assert(offsetof(ours::WebResourceRequestVtbl, QueryInterface) ==
              offsetof(ICoreWebView2WebResourceRequestVtbl, QueryInterface));
static_assert(offsetof(ours::WebResourceRequestVtbl, AddRef) ==
              offsetof(ICoreWebView2WebResourceRequestVtbl, AddRef));
static_assert(offsetof(ours::WebResourceRequestVtbl, Release) ==
              offsetof(ICoreWebView2WebResourceRequestVtbl, Release));
static_assert(offsetof(ours::WebResourceRequestVtbl, get_Uri) ==
              offsetof(ICoreWebView2WebResourceRequestVtbl, get_Uri));

// Only the IUnknown slots are compared for the response. That is enough to hold it, pass it on and
// release it; a method of its own added to our table would need its own line here.
static_assert(sizeof(ours::WebResourceResponseVtbl) <= sizeof(ICoreWebView2WebResourceResponseVtbl));
static_assert(offsetof(ours::WebResourceResponseVtbl, QueryInterface) ==
              offsetof(ICoreWebView2WebResourceResponseVtbl, QueryInterface));
static_assert(offsetof(ours::WebResourceResponseVtbl, AddRef) ==
              offsetof(ICoreWebView2WebResourceResponseVtbl, AddRef));
static_assert(offsetof(ours::WebResourceResponseVtbl, Release) ==
              offsetof(ICoreWebView2WebResourceResponseVtbl, Release));

// For messages sent by a page. The source address comes first, so a handler can tell where a
// message came from before it uses the content.
static_assert(sizeof(ours::WebMessageReceivedArgsVtbl) <= sizeof(ICoreWebView2WebMessageReceivedEventArgsVtbl));
static_assert(offsetof(ours::WebMessageReceivedArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2WebMessageReceivedEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::WebMessageReceivedArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2WebMessageReceivedEventArgsVtbl, AddRef));
static_assert(offsetof(ours::WebMessageReceivedArgsVtbl, Release) ==
              offsetof(ICoreWebView2WebMessageReceivedEventArgsVtbl, Release));
static_assert(offsetof(ours::WebMessageReceivedArgsVtbl, get_Source) ==
              offsetof(ICoreWebView2WebMessageReceivedEventArgsVtbl, get_Source));
static_assert(offsetof(ours::WebMessageReceivedArgsVtbl, get_WebMessageAsJson) ==
              offsetof(ICoreWebView2WebMessageReceivedEventArgsVtbl, get_WebMessageAsJson));
// TryGetWebMessageAsString fails when the page posted something other than a string, while
// get_WebMessageAsJson, one slot earlier, works for either. Exchanging slots 4 and 5 would change
// which messages are accepted and how they are quoted.
static_assert(offsetof(ours::WebMessageReceivedArgsVtbl, TryGetWebMessageAsString) ==
              offsetof(ICoreWebView2WebMessageReceivedEventArgsVtbl, TryGetWebMessageAsString));

// One getter beyond IUnknown is compared, at slot 3. The number it yields is matched against the
// process failure constants below.
static_assert(sizeof(ours::ProcessFailedArgsVtbl) <= sizeof(ICoreWebView2ProcessFailedEventArgsVtbl));
static_assert(offsetof(ours::ProcessFailedArgsVtbl, QueryInterface) ==
              offsetof(ICoreWebView2ProcessFailedEventArgsVtbl, QueryInterface));
static_assert(offsetof(ours::ProcessFailedArgsVtbl, AddRef) ==
              offsetof(ICoreWebView2ProcessFailedEventArgsVtbl, AddRef));
static_assert(offsetof(ours::ProcessFailedArgsVtbl, Release) ==
              offsetof(ICoreWebView2ProcessFailedEventArgsVtbl, Release));
static_assert(offsetof(ours::ProcessFailedArgsVtbl, get_ProcessFailedKind) ==
              offsetof(ICoreWebView2ProcessFailedEventArgsVtbl, get_ProcessFailedKind));

// ICoreWebView2_14: its own three methods follow the chain of bases up to _13.
static_assert(offsetof(ours::WebView14Vtbl, add_ServerCertificateErrorDetected) ==
              offsetof(ICoreWebView2_14Vtbl, add_ServerCertificateErrorDetected));
// States the same position from the other side: the first method new in version 14 begins where
// the whole table of version 13 ends. This shows that our opaque range plus the slots before it
// add up to the complete chain of bases.
static_assert(offsetof(ours::WebView14Vtbl, add_ServerCertificateErrorDetected) ==
              sizeof(ICoreWebView2_13Vtbl));
// Equality here, not "no longer": with the start of the own methods fixed above, an equal total
// leaves room for exactly the three of them.
static_assert(sizeof(ours::WebView14Vtbl) == sizeof(ICoreWebView2_14Vtbl));
// The opaque range has to begin right after the 61 slots of the first interface, at byte 488 in a
// 64-bit build. Together with the start of the own methods this fixes both ends of the range, so
// its length is proved as well.
static_assert(offsetof(ours::WebView14Vtbl, web_view_2_to_13) == sizeof(ICoreWebView2Vtbl));

static_assert(sizeof(ours::CertificateErrorArgsVtbl) <=
              sizeof(ICoreWebView2ServerCertificateErrorDetectedEventArgsVtbl));
// The IUnknown slots have no line of their own for this table. The offset of get_RequestUri still
// fixes how many pointers come before it, though not what those pointers are called.
static_assert(offsetof(ours::CertificateErrorArgsVtbl, get_RequestUri) ==
              offsetof(ICoreWebView2ServerCertificateErrorDetectedEventArgsVtbl, get_RequestUri));
// The handler's verdict on a bad certificate goes out through this slot, with a value such as the
// cancel constant compared below. The getter of the same property must not take its place, or the
// verdict would never reach the runtime.
static_assert(offsetof(ours::CertificateErrorArgsVtbl, put_Action) ==
              offsetof(ICoreWebView2ServerCertificateErrorDetectedEventArgsVtbl, put_Action));

// ICoreWebView2_22: its own two methods follow the whole chain of bases.
static_assert(offsetof(ours::WebView22Vtbl, AddWebResourceRequestedFilterWithRequestSourceKinds) ==
              offsetof(ICoreWebView2_22Vtbl, AddWebResourceRequestedFilterWithRequestSourceKinds));
// Same argument as for version 14: the own methods start where the complete table of version 21
// ends, so the count of skipped slots is checked against the header and not against a number
// written by hand.
static_assert(offsetof(ours::WebView22Vtbl, AddWebResourceRequestedFilterWithRequestSourceKinds) ==
              sizeof(ICoreWebView2_21Vtbl));
// An equal total, with the start fixed above, leaves exactly the two methods that version 22 adds.
static_assert(sizeof(ours::WebView22Vtbl) == sizeof(ICoreWebView2_22Vtbl));
// Our opaque ranges cover exactly the bases': ICoreWebView2 and _2 to _21.
static_assert(offsetof(ours::WebView22Vtbl, web_view_2_to_21) == sizeof(ICoreWebView2Vtbl));

// The handlers we implement: Invoke right after IUnknown, as in each
// handler's table in the header.
static_assert(offsetof(ours::NavigationStarting::Vtbl, Invoke) ==
              offsetof(ICoreWebView2NavigationStartingEventHandlerVtbl, Invoke));
// For handlers the roles are reversed: our object provides the table and the runtime calls into
// it. Invoke must be slot 3, byte 24 in a 64-bit build, because the runtime jumps there without
// asking for a name.
static_assert(offsetof(ours::EnvironmentCompleted::Vtbl, Invoke) ==
              offsetof(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandlerVtbl, Invoke));
// The two completion handlers, for environment and controller, receive a result code and the
// created object, whereas the event handlers receive the sender and the event's arguments. The
// slot is the same for both kinds; the parameters are not compared here.
static_assert(offsetof(ours::ControllerCompleted::Vtbl, Invoke) ==
              offsetof(ICoreWebView2CreateCoreWebView2ControllerCompletedHandlerVtbl, Invoke));
static_assert(offsetof(ours::NewWindowRequested::Vtbl, Invoke) ==
              offsetof(ICoreWebView2NewWindowRequestedEventHandlerVtbl, Invoke));
static_assert(offsetof(ours::WebResourceRequested::Vtbl, Invoke) ==
              offsetof(ICoreWebView2WebResourceRequestedEventHandlerVtbl, Invoke));
static_assert(offsetof(ours::WebMessageReceived::Vtbl, Invoke) ==
              offsetof(ICoreWebView2WebMessageReceivedEventHandlerVtbl, Invoke));
static_assert(offsetof(ours::ProcessFailed::Vtbl, Invoke) ==
              offsetof(ICoreWebView2ProcessFailedEventHandlerVtbl, Invoke));
// The completion handler for AddScriptToExecuteOnDocumentCreated. The pointer it is called with is
// the script's id as a wide string, not an interface.
static_assert(offsetof(ours::ScriptAdded::Vtbl, Invoke) ==
              offsetof(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandlerVtbl, Invoke));
// Belongs to the event that version 14 of the web view introduces, so it comes into use only where
// the runtime offers that interface.
static_assert(offsetof(ours::CertificateError::Vtbl, Invoke) ==
              offsetof(ICoreWebView2ServerCertificateErrorDetectedEventHandlerVtbl, Invoke));
static_assert(offsetof(ours::WindowCloseRequested::Vtbl, Invoke) ==
              offsetof(ICoreWebView2WindowCloseRequestedEventHandlerVtbl, Invoke));
// The offset of Invoke alone would allow more slots after it. Comparing the length shows that this
// handler's table ends there: four pointers, 32 bytes in a 64-bit build.
static_assert(sizeof(ours::NavigationStarting::Vtbl) ==
              sizeof(ICoreWebView2NavigationStartingEventHandlerVtbl));

// Constants.
static_assert(ours::kMoveFocusProgrammatic == COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
// Passed to AddWebResourceRequestedFilter to match requests of any kind. A different value would
// still compile at the call and simply intercept fewer requests.
static_assert(ours::kResourceContextAll == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
// Both sides are cast to unsigned because a mask with all bits set may be held as a signed or an
// unsigned value: -1 and 0xFFFFFFFF both become 4294967295. Without the casts the comparison could
// depend on the type each side was declared with.
static_assert(static_cast<unsigned>(ours::kRequestSourceKindsAll) ==
              static_cast<unsigned>(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL));
// The three failure kinds that our side names, as reported by get_ProcessFailedKind. The header
// knows more of them, so code that switches on the kind must expect values without a name here.
static_assert(ours::kBrowserProcessExited == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
static_assert(ours::kRenderProcessExited == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
static_assert(ours::kRenderProcessUnresponsive ==
              COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
// An action for put_Action, so a wrong value would not just misreport something but change what
// the runtime does with the connection. The other actions of the header have no counterpart in
// this check.
static_assert(ours::kCertificateErrorCancel == COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL);
// Two of the many statuses that get_WebErrorStatus can give. They are compared one at a time
// against the header, since their values depend on their place in its long enumeration.
static_assert(ours::kWebErrorConnectionAborted == COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED);
static_assert(ours::kWebErrorOperationCanceled == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
// The add methods write a token through our pointer, so a smaller type of ours would let the
// runtime write past its end. The remove methods take the token by value, where the size also has
// to match. The header's token holds one 64-bit integer: 8 bytes.
static_assert(sizeof(ours::EventToken) == sizeof(EventRegistrationToken));

namespace {

// Counts the IIDs that differ. same_iid raises it and main reads it once all comparisons are done,
// so a single run reports all the differences.
int mismatches = 0;

// Prints a line and counts when the two ids differ, and stays silent when they agree. The name is
// used for the message alone: what is compared is decided by the other two arguments, so the three
// must be kept in step at each call. IID is another name for GUID, which is why the two parameter
// types can be compared directly.
void same_iid(const char* name, const GUID& mine, const IID& theirs) {
  // Compares all 16 bytes of the id. A single wrong digit is enough for QueryInterface to refuse
  // the interface at run time, and nothing in the build would point to it.
  if (!IsEqualGUID(mine, theirs)) {
    std::printf("IID of %s differs from the header's\n", name);
    ++mismatches;
  }
}

}  // namespace

// Reaching this point means the layouts and constants already agreed, since the assertions above
// stop the build otherwise. What remains is the ids: the header only declares its IIDs, with the
// values supplied at link time, so the compiler has nothing to compare and the program has to run.
int main() {
  // The one id here that belongs to COM itself and not to WebView2. An object of ours asked for
  // its identity has to recognise it.
  same_iid("IUnknown", ours::kIidUnknown, IID_IUnknown);
  same_iid("ICoreWebView2Environment", ours::kIidEnvironment, IID_ICoreWebView2Environment);
  // A later version of an interface has an id of its own, although its table begins with the same
  // slots as the earlier one. The id is what QueryInterface is asked with, so an older runtime can
  // decline it before any of the newer slots is called.
  same_iid("ICoreWebView2Environment5", ours::kIidEnvironment5, IID_ICoreWebView2Environment5);
  // Ids of handler interfaces matter in the other direction: the runtime may ask our object for
  // one of these, and the object has to answer to it. For arguments and browser objects it is our
  // side that asks.
  same_iid("ICoreWebView2BrowserProcessExitedEventHandler", ours::kIidBrowserProcessExitedHandler,
           IID_ICoreWebView2BrowserProcessExitedEventHandler);
  same_iid("ICoreWebView2BrowserProcessExitedEventArgs", ours::kIidBrowserProcessExitedArgs,
           IID_ICoreWebView2BrowserProcessExitedEventArgs);
  same_iid("ICoreWebView2EnvironmentOptions", ours::kIidEnvironmentOptions,
           IID_ICoreWebView2EnvironmentOptions);
  same_iid("ICoreWebView2Controller", ours::kIidController, IID_ICoreWebView2Controller);
  same_iid("ICoreWebView2", ours::kIidWebView, IID_ICoreWebView2);
  // Versions 14 and 22 are compared separately from the plain web view because they are separate
  // interfaces with unrelated ids; nothing about one can be derived from another.
  same_iid("ICoreWebView2_14", ours::kIidWebView14, IID_ICoreWebView2_14);
  same_iid("ICoreWebView2_22", ours::kIidWebView22, IID_ICoreWebView2_22);
  // Handler and arguments of one event have names that differ only in their last word, here and in
  // the pairs below. Their ids are different, so taking one for the other is just the kind of slip
  // this comparison brings out.
  same_iid("ICoreWebView2ServerCertificateErrorDetectedEventHandler",
           ours::kIidCertificateErrorHandler,
           IID_ICoreWebView2ServerCertificateErrorDetectedEventHandler);
  same_iid("ICoreWebView2ServerCertificateErrorDetectedEventArgs", ours::kIidCertificateErrorArgs,
           IID_ICoreWebView2ServerCertificateErrorDetectedEventArgs);
  same_iid("ICoreWebView2Settings", ours::kIidSettings, IID_ICoreWebView2Settings);
  same_iid("ICoreWebView2NavigationStartingEventArgs", ours::kIidNavigationStartingArgs,
           IID_ICoreWebView2NavigationStartingEventArgs);
  same_iid("ICoreWebView2NewWindowRequestedEventArgs", ours::kIidNewWindowRequestedArgs,
           IID_ICoreWebView2NewWindowRequestedEventArgs);
  same_iid("ICoreWebView2NavigationCompletedEventArgs", ours::kIidNavigationCompletedArgs,
           IID_ICoreWebView2NavigationCompletedEventArgs);
  same_iid("ICoreWebView2WebResourceRequestedEventArgs", ours::kIidWebResourceRequestedArgs,
           IID_ICoreWebView2WebResourceRequestedEventArgs);
  same_iid("ICoreWebView2WebResourceRequest", ours::kIidWebResourceRequest,
           IID_ICoreWebView2WebResourceRequest);
  same_iid("ICoreWebView2WebResourceResponse", ours::kIidWebResourceResponse,
           IID_ICoreWebView2WebResourceResponse);
  // The handler for the result of creating the environment, the first of the asynchronous steps:
  // the controller handler compared next belongs to the step after it.
  same_iid("ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler",
           ours::kIidEnvironmentCompletedHandler,
           IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler);
  same_iid("ICoreWebView2CreateCoreWebView2ControllerCompletedHandler",
           ours::kIidControllerCompletedHandler,
           IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler);
  same_iid("ICoreWebView2NavigationStartingEventHandler", ours::kIidNavigationStartingHandler,
           IID_ICoreWebView2NavigationStartingEventHandler);
  same_iid("ICoreWebView2NewWindowRequestedEventHandler", ours::kIidNewWindowRequestedHandler,
           IID_ICoreWebView2NewWindowRequestedEventHandler);
  same_iid("ICoreWebView2WebResourceRequestedEventHandler", ours::kIidWebResourceRequestedHandler,
           IID_ICoreWebView2WebResourceRequestedEventHandler);
  same_iid("ICoreWebView2WebMessageReceivedEventHandler", ours::kIidWebMessageReceivedHandler,
           IID_ICoreWebView2WebMessageReceivedEventHandler);
  same_iid("ICoreWebView2WebMessageReceivedEventArgs", ours::kIidWebMessageReceivedArgs,
           IID_ICoreWebView2WebMessageReceivedEventArgs);
  // The handler's name on our side is shorter than in the header, so the pairing is made here by
  // hand: ScriptAdded stands for the completion of AddScriptToExecuteOnDocumentCreated.
  same_iid("ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler",
           ours::kIidScriptAddedHandler,
           IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler);
  same_iid("ICoreWebView2ProcessFailedEventHandler", ours::kIidProcessFailedHandler,
           IID_ICoreWebView2ProcessFailedEventHandler);
  same_iid("ICoreWebView2WindowCloseRequestedEventHandler", ours::kIidWindowCloseRequestedHandler,
           IID_ICoreWebView2WindowCloseRequestedEventHandler);
  same_iid("ICoreWebView2ProcessFailedEventArgs", ours::kIidProcessFailedArgs,
           IID_ICoreWebView2ProcessFailedEventArgs);
  // Printed only for a run without differences, so a log shows a positive result and not just
  // silence.
  if (mismatches == 0) {
    std::printf("every IID matches the header\n");
  }
  // The count is reduced to 0 or 1 instead of being returned: one difference and five differences
  // both give 1, and the printed lines tell which ids they are.
  return mismatches == 0 ? 0 : 1;
}
