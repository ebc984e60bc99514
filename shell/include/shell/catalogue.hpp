// The shell's permission catalogue: the commands of each area and the
// permissions that allow or deny them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// Separates an area from a command in a shell command's name: "window|set_title".
inline constexpr char kAreaSeparator = '|';

/// One permission: it allows or denies one command of its area.
struct Permission {
  /// "<area>:allow-<command>" or "<area>:deny-<command>", the command's
  /// underscores written as hyphens.
  std::string identifier;
  /// The command's full name, "<area>|<command>".
  std::string command;
  bool allows = false;
};

/// Everything the catalogue holds for one area.
struct CatalogueArea {
  std::string_view name;
  /// The commands of the area, by their short name ("set_title").
  std::vector<std::string_view> commands;
  /// An allow and a deny permission for each command, in the commands' order.
  std::vector<Permission> permissions;
  /// Identifiers of the permissions in the area's default set.
  std::vector<std::string> default_set;
};

/// The shell's catalogue: fixed when the shell is built.
class Catalogue {
 public:
  /// The catalogue of this shell's nine areas.
  static const Catalogue& shell();

  /// Every area, in a fixed order.
  std::span<const CatalogueArea> areas() const { return areas_; }
  /// The area named `name`, or nullptr.
  const CatalogueArea* area(std::string_view name) const;
  /// True when `name` is "<area>|<command>" for a command of the catalogue.
  bool knows(std::string_view name) const;

 private:
  explicit Catalogue(std::vector<CatalogueArea> areas) : areas_(std::move(areas)) {}
  std::vector<CatalogueArea> areas_;
};

}  // namespace shell
