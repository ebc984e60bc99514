// The application's life on WebKitGTK: display, web context, event loop.
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "../src/backend.hpp"
#include "../src/data_folder.hpp"
#include "app_state.hpp"
#include "shell/report.hpp"
#include "web_context_gtk.hpp"

namespace shell {

const Context& App::context() const { return state_.context; }

namespace backend {
namespace {

Result<std::filesystem::path> browsing_data_folder(const std::string& identifier) {
  auto root = data_folder::xdg_data_home(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!root) {
    return std::unexpected(root.error());
  }
  auto folder = data_folder::for_identifier(*root, identifier);
  if (!folder) {
    return folder;
  }
  // Cookies live here: private to the user.
  if (g_mkdir_with_parents(folder->c_str(), 0700) != 0) {
    return fail("cannot create the browsing-data folder \"" + folder->string() +
                "\": " + g_strerror(errno));
  }
  return folder;
}

Result<> set_default_icon(const Icon& icon) {
  const auto expected_size = std::size_t{icon.width} * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.width > 4096 || icon.height > 4096 ||
      icon.rgba.size() != expected_size) {
    return fail("the default window icon is not a " + std::to_string(icon.width) + " x " +
                std::to_string(icon.height) + " RGBA image");
  }
  // The pixels are static data: referenced in place, never freed.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               static_cast<int>(icon.width),
                                               static_cast<int>(icon.height),
                                               static_cast<int>(icon.width * 4), nullptr, nullptr);
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
  return {};
}

gboolean on_loop_ready(gpointer data) {
  auto& state = *static_cast<AppState*>(data);
  App app{state};
  if (auto set_up = state.hook(app); !set_up) {
    report_setup_failure(set_up.error());
    state.setup_error = set_up.error();
    quit(state);
    return G_SOURCE_REMOVE;
  }
  // A hook that opened no window leaves nothing that could ever end the loop.
  if (state.windows.empty()) {
    quit(state);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

void quit(AppState& state) {
  if (!state.quitting) {
    state.quitting = true;
    gtk_main_quit();
  }
}

std::expected<void, RunError> run(Context context, SetupHook hook) {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = gdk_get_display_arg_name();
    if (display == nullptr) {
      display = g_getenv("DISPLAY");
    }
    return std::unexpected(RunError{
        .error = Error{display != nullptr && display[0] != '\0'
                           ? std::string{"cannot open the display \""} + display + "\""
                           : std::string{"cannot open a display: DISPLAY is not set"}}});
  }
  auto folder = browsing_data_folder(context.config.identifier);
  if (!folder) {
    return std::unexpected(RunError{.error = folder.error()});
  }
  if (context.default_window_icon) {
    if (auto icon = set_default_icon(*context.default_window_icon); !icon) {
      return std::unexpected(RunError{.error = icon.error()});
    }
  }

  AppState state;
  state.context = std::move(context);
  state.hook = hook;
  state.web_context = make_web_context(state, *folder);
  if (state.context.assets) {
    App app{state};
    // The context holds the provider as const; its set-up is the one call
    // that may change it, made once before any request.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): that one call
    const_cast<AssetProvider&>(*state.context.assets).setup(app);
  }
  g_idle_add(&on_loop_ready, &state);
  gtk_main();

  // Windows still open after a failed set-up go with the loop.
  while (!state.windows.empty()) {
    gtk_widget_destroy(state.windows.begin()->second);
  }
  g_object_unref(state.web_context);
  if (state.setup_error) {
    return std::unexpected(RunError{.setup_failed = true, .error = *state.setup_error});
  }
  return {};
}

}  // namespace backend
}  // namespace shell
