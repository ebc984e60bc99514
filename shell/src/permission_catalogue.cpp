// The catalogue's contents. Each area lists its commands and which of them its
// default set allows: the read-only ones, and those a page needs to follow the
// shell's own conventions (closing resources, listening to events).
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "shell/catalogue.hpp"

namespace shell {
namespace {

// One area as written in the source. The lists do not own their strings' arrays: a copy of an
// AreaTable refers to the same arrays, which live as long as the table they were first written in.
struct AreaTable {
  std::string_view name;
  std::initializer_list<std::string_view> commands;
  // Must be a subset of commands. Nothing checks this: a name found only here would put an
  // identifier in the default set that no permission carries.
  std::initializer_list<std::string_view> defaults;
};

// The count appears here and in the definition below, and both change with the number of areas.
// Too many entries do not compile; too few leave a last area with an empty name, which build_areas
// would turn into a catalogue entry.
const std::array<AreaTable, 9>& area_tables() {
  // Static because the function returns a reference, and because the arrays behind the lists last
  // only as long as this object.
  static const std::array<AreaTable, 9> tables{{
      {"app",
       {"version", "name", "identifier", "default_window_icon", "app_show", "app_hide",
        "set_app_theme", "fetch_data_store_identifiers", "remove_data_store"},
       {"version", "name", "identifier", "default_window_icon"}},
      {"event", {"listen", "unlisten", "emit", "emit_to"}, {"listen", "unlisten", "emit", "emit_to"}},
      {"image",
       {"new", "from_bytes", "from_path", "rgba", "size"},
       {"new", "from_bytes", "rgba", "size"}},
      {"menu",
       {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
        "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled",
        "set_accelerator", "is_checked", "set_checked", "set_icon"},
       {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
        "text", "set_text", "is_enabled", "set_enabled", "set_accelerator", "is_checked",
        "set_checked", "set_icon"}},
      {"path",
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
        "is_absolute"},
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
        "is_absolute"}},
      {"resources", {"close"}, {"close"}},
      {"tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"},
       {}},
      {"webview",
       {"create_webview", "create_webview_window", "get_all_webviews", "webview_position",
        "webview_size", "webview_close", "set_webview_size", "set_webview_position",
        "set_webview_focus", "set_webview_zoom", "set_webview_background_color", "webview_hide",
        "webview_show", "reparent", "clear_all_browsing_data", "print", "internal_toggle_devtools"},
       {"get_all_webviews", "webview_position", "webview_size"}},
      {"window",
       {"create", "get_all_windows", "scale_factor", "inner_position", "outer_position",
        "inner_size", "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused",
        "is_decorated", "is_resizable", "is_maximizable", "is_minimizable", "is_closable",
        "is_visible", "title", "current_monitor", "primary_monitor", "monitor_from_point",
        "available_monitors", "cursor_position", "theme", "center", "request_user_attention",
        "set_resizable", "set_maximizable", "set_minimizable", "set_closable", "set_title",
        "maximize", "unmaximize", "toggle_maximize", "minimize", "unminimize", "show", "hide",
        "close", "destroy", "set_decorations", "set_shadow", "set_effects", "set_always_on_top",
        "set_always_on_bottom", "set_content_protected", "set_size", "set_min_size",
        "set_max_size", "set_position", "set_fullscreen", "set_focus", "set_icon",
        "set_skip_taskbar", "set_cursor_grab", "set_cursor_visible", "set_cursor_icon",
        "set_cursor_position", "set_ignore_cursor_events", "start_dragging",
        "start_resize_dragging", "set_progress_bar", "set_badge_count", "set_theme",
        "set_background_color", "internal_toggle_maximize"},
       {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
        "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused",
        "is_decorated", "is_resizable", "is_maximizable", "is_minimizable", "is_closable",
        "is_visible", "title", "current_monitor", "primary_monitor", "monitor_from_point",
        "available_monitors", "cursor_position", "theme", "internal_toggle_maximize"}},
  }};
  return tables;
}

// Builds the identifier from area, verdict and command, with underscores in the command turned
// into dashes: "app", "app_show" and true give "app:allow-app-show". The area is copied unchanged.
// Commands that differ only in dash and underscore would get the same identifier.
std::string permission_identifier(std::string_view area, std::string_view command, bool allows) {
  std::string id{area};
  id += allows ? ":allow-" : ":deny-";
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

// Expands the tables into full catalogue areas, keeping their order. Each command yields an allow
// and a deny permission, so "app" with its 9 commands gets 18 permissions, and its 4 defaults give
// 4 identifiers in the default set.
std::vector<CatalogueArea> build_areas() {
  std::vector<CatalogueArea> areas;
  for (const AreaTable& table : area_tables()) {
    CatalogueArea area{.name = table.name, .commands = table.commands, .permissions = {},
                       .default_set = {}};
    for (std::string_view command : table.commands) {
      // The full name keeps the command's underscores, unlike the identifier; both permissions of
      // a command carry the same full name.
      const std::string full = std::string{table.name} + kAreaSeparator + std::string{command};
      area.permissions.push_back({permission_identifier(table.name, command, true), full, true});
      area.permissions.push_back({permission_identifier(table.name, command, false), full, false});
    }
    for (std::string_view command : table.defaults) {
      // Uses the same function and the allow form, so that the text equals the identifier pushed
      // above. For "tray" the loop does not run and its default set stays empty.
      area.default_set.push_back(permission_identifier(table.name, command, true));
    }
    areas.push_back(std::move(area));
  }
  return areas;
}

}  // namespace

const Catalogue& Catalogue::shell() {
  // Built on the first call and then shared; the language makes this initialisation happen once
  // even when threads call together.
  static const Catalogue catalogue{build_areas()};
  return catalogue;
}

// Finds an area by its exact name, or gives null. The pointer leads into areas_, so it is good
// only as long as this catalogue is.
const CatalogueArea* Catalogue::area(std::string_view name) const {
  auto found = std::ranges::find(areas_, name, &CatalogueArea::name);
  return found == areas_.end() ? nullptr : &*found;
}

// Takes a full name, as built in build_areas, and not a permission identifier: the command must be
// spelled with its underscores.
bool Catalogue::knows(std::string_view name) const {
  const auto bar = name.find(kAreaSeparator);
  // A bare area or command name, with no separator, is not known.
  if (bar == std::string_view::npos) return false;
  const CatalogueArea* found = area(name.substr(0, bar));
  // The null test comes first because an unknown area has no commands to search. The + 1 steps
  // over a separator of one character.
  return found != nullptr && std::ranges::find(found->commands, name.substr(bar + 1)) !=
                                 found->commands.end();
}

}  // namespace shell
