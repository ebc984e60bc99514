// Paths and texts the install flow tests share.
#pragma once

#include <string>

#include <dromik/service_origin.hpp>

#include "fake_system.hpp"
#include "pelvane/text.hpp"

namespace pelvane::testing {

/// The fake user's install folder, target and installed script.
inline const Path kInstallFolder = u"C:\\Users\\user\\AppData\\Local\\Dromik\\Pelvane";
/// The installed bridge.
inline const Path kTarget = kInstallFolder + u"\\Pelvane.exe";
/// The installed start script.
inline const Path kScript = kInstallFolder + u"\\PELVANE-START.cmd";
/// Every box carries this title.
inline const std::u16string kTitle = u"Pelvane — установка";

/// The text of the failure box for a failure's own text.
inline std::u16string failure_box(std::u16string_view own_text) {
  return u"Не удалось установить Pelvane:\n\n" + std::u16string(own_text);
}

/// The five registry values for an installed target, as the flow writes them.
inline Registry registered(const Path& target) {
  const std::u16string quoted = u"\"" + target + u"\"";
  return {
      {u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", {{u"Dromik Pelvane", quoted}}},
      {u"Software\\Classes\\dromik-bridge", {{u"", u"URL:Dromik Bridge Protocol"}, {u"URL Protocol", u""}}},
      {u"Software\\Classes\\dromik-bridge\\DefaultIcon", {{u"", quoted + u",0"}}},
      {u"Software\\Classes\\dromik-bridge\\shell\\open\\command", {{u"", quoted + u" \"%1\""}}},
  };
}

/// The address the browser is asked to open.
inline std::string brenvik_installed() {
  return std::string(dromik::kServiceOrigin) + "/dashboard/laser?bridge=installed";
}

}  // namespace pelvane::testing
