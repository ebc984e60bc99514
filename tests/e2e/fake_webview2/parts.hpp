// What the stand-in runtime's parts share: fake_webview2_runtime.cpp (the
// objects and the export) and the files beside this one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "com/webview2.hpp"
#include "fake.hpp"

namespace fake_webview2 {

// --- reference counts (ledger.cpp) -------------------------------------------
/// The references the client holds on one object the stand-in handed out.
struct Counted {
  std::string name;
  long held = 0;
};
/// A new entry, named "<kind> <n>" with n counting the kind from 1; it lives
/// as long as the process, so that a late call still finds it.
Counted& count_new(const char* kind);
ULONG add_ref(Counted& object);
/// Logs "<name> released" at the last reference, and "<name> released too
/// often" when the client releases a reference it does not hold.
ULONG release(Counted& object);
/// Logs what the client still holds, or that it let go of everything.
void say_what_the_client_holds();

// --- the loop and the handlers (loop.cpp) ------------------------------------
/// Readies the calling thread for the stand-in: its hidden window and its
/// watch on the thread's message loop. Idempotent.
void watch_thread();
/// Calls `then` once, about `ms` milliseconds later, through the loop.
UINT_PTR later(UINT ms, TIMERPROC then);
/// Marks that a handler of the client's runs, for as long as it lives.
class InsideHandler {
 public:
  InsideHandler();
  ~InsideHandler();
  InsideHandler(const InsideHandler&) = delete;
  InsideHandler& operator=(const InsideHandler&) = delete;
};
/// The caller's apartment, as the export's documented codes need it: S_OK in
/// a single-threaded apartment, else the code to return. Logs what it saw.
HRESULT check_apartment();

// --- the environment (environment.cpp) ----------------------------------------
struct FakeEnvironment {
  shell::webview2::com::Environment5 com;
  Counted* refs;
  /// The BrowserProcessExited handlers the client registered.
  std::vector<IUnknown*> exit_handlers;
};
/// A new environment with that table (the controller's and response's slots
/// are the runtime file's).
FakeEnvironment* make_environment(const shell::webview2::com::Environment5Vtbl& table);
FakeEnvironment* environment_of(shell::webview2::com::Environment* com);
HRESULT STDMETHODCALLTYPE query_environment(shell::webview2::com::Environment*, REFIID, void**);
ULONG STDMETHODCALLTYPE add_ref_environment(shell::webview2::com::Environment*);
ULONG STDMETHODCALLTYPE release_environment(shell::webview2::com::Environment*);
HRESULT STDMETHODCALLTYPE add_browser_exited(shell::webview2::com::Environment5*,
                                             shell::webview2::com::BrowserProcessExitedHandler*,
                                             shell::webview2::com::EventToken*);
HRESULT STDMETHODCALLTYPE remove_browser_exited(shell::webview2::com::Environment5*,
                                                shell::webview2::com::EventToken);
/// Raises BrowserProcessExited (exit kind "failed") on `environment`.
void announce_browser_exit(FakeEnvironment& environment);

// --- loads by name (companion.cpp) ----------------------------------------------
/// Loads the companion library beside the stand-in by bare name, once, later,
/// as a delayed import would, and logs what came of it.
void load_companion_later();

}  // namespace fake_webview2
