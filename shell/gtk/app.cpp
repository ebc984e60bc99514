// The engine's share of an application's life on WebKitGTK: display, web
// context, event loop.
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app_state.hpp"
#include "backend.hpp"
#include "data_folder.hpp"
#include "environment.hpp"

namespace shell {

const Context& App::context() const { return state_.context; }

namespace backend {

// Sets `state.data_folder` only once the directory exists; on an error it stays as it was. Must
// come before open_session(), which builds the web context from it.
Result<> make_data_folder(AppState& state) {
  auto root = data_folder::xdg_data_home(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!root) {
    return std::unexpected(root.error());
  }
  auto folder = data_folder::for_identifier(*root, state.context.config.identifier);
  if (!folder) {
    return std::unexpected(folder.error());
  }
  // Cookies live here: private to the user.
  if (g_mkdir_with_parents(folder->c_str(), 0700) != 0) {
    return fail("cannot create the browsing-data folder \"" + folder->string() +
                "\": " + g_strerror(errno));
  }
  state.data_folder = *std::move(folder);
  return {};
}

Result<> set_default_icon(AppState&, const Icon& icon) {
  // The pixels are static data: referenced in place, never freed.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               static_cast<int>(icon.width),
                                               static_cast<int>(icon.height),
                                               static_cast<int>(icon.width * 4), nullptr, nullptr);
  // GTK takes its own reference, so ours is dropped next. The pixbuf still points into
  // `icon.rgba`, with rows of width * 4 bytes: 128 for a 32-pixel-wide icon.
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
  return {};
}

namespace {

// Borrowed pointers, handed through GLib's single data argument; the struct lives on run_loop()'s
// stack.
struct Loop {
  AppState* state;
  const std::function<bool()>* ready;
};

gboolean on_loop_ready(gpointer data) {
  const auto& loop = *static_cast<Loop*>(data);
  if (!(*loop.ready)()) {
    quit(*loop.state);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

Result<State> start(Context context) {
  // Unlike gtk_init(), this returns FALSE when no display opens instead of ending the process, so
  // the caller gets an error.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = gdk_get_display_arg_name();
    if (display == nullptr) {
      display = g_getenv("DISPLAY");
    }
    return fail(display != nullptr && display[0] != '\0'
                    ? std::string{"cannot open the display \""} + display + "\""
                    : std::string{"cannot open a display: DISPLAY is not set"});
  }
  auto state = std::make_shared<AppState>();
  state->context = std::move(context);
  return state;
}

void open_session(AppState& state) {
  state.web_context = make_web_context(state, state.data_folder);
}

void run_loop(AppState& state, const std::function<bool()>& ready) {
  Loop loop{&state, &ready};
  // Queued before gtk_main() but run inside it, so a `ready` that returns false has a running loop
  // to quit.
  g_idle_add(&on_loop_ready, &loop);
  gtk_main();
}

void quit(AppState& state) {
  // The flag lets only the first call reach gtk_main_quit(); later ones do nothing.
  if (!state.quitting) {
    state.quitting = true;
    gtk_main_quit();
  }
}

void finish(AppState& state) {
  // Ends only if destroying a window also takes its entry out of the map, hence begin() afresh
  // each round.
  while (!state.windows.empty()) {
    gtk_widget_destroy(state.windows.begin()->second);
  }
  // Released after the windows; open_session() must have set it, as g_object_unref() does not
  // accept null.
  g_object_unref(state.web_context);
  state.web_context = nullptr;
}

}  // namespace backend
}  // namespace shell
