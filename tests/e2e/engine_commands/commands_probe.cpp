// Shows the client's packaged launch page in a test-only window, with the
// client's own context, and prints what the page's calls over the command
// channel answer. Each answer leaves the page as a navigation to "report:",
// which the window's filter prints and refuses; "report:done" ends the probe.
#include <cstdio>
#include <cstdlib>
#include <shell/app.hpp>
#include <shell/report.hpp>
#include <shell/window.hpp>
#include <string>

#include <dromik/service_origin.hpp>

#include "app_record.hpp"

namespace {

constexpr const char* kCallScript = R"js(
(() => {
  if (location.protocol !== "app:") return;
  addEventListener("DOMContentLoaded", async () => {
    for (const name of ["window|set_title", "nowhere|thing", "greet"]) {
      let text;
      try {
        await window.__shell.invoke(name, {});
        text = "resolved";
      } catch (error) {
        text = error.message;
      }
      location.href = "report:" + encodeURIComponent(name + ": " + text);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    location.href = "report:done";
  });
})();
)js";

bool print_reports(const url::Url& target) {
  if (target.scheme() != "report") return target.scheme() == "app";
  std::string text = target.href().substr(std::string{"report:"}.size());
  if (text == "done") {
    std::fflush(stdout);
    // A filter cannot close its window; the probe has said all it had to.
    std::_Exit(0);
  }
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  std::printf("result %s\n", decoded.c_str());
  std::fflush(stdout);
  return false;
}

shell::Result<> open_launch_page(shell::App& app) {
  auto start = shell::packaged_url("/index.html");
  if (!start) return std::unexpected(start.error());
  auto built = shell::WindowBuilder{app, "probe", *std::move(start)}
                   .title("Dromik")
                   .inner_size(640, 480)
                   .on_navigation(&print_reports)
                   .build();
  if (!built) return std::unexpected(built.error());
  return {};
}

}  // namespace

int main() {
  // The context of the client as this build releases it.
  auto record = dromik::assemble_record(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
  if (!record) {
    shell::report_context_failure(record.error());
    return 1;
  }
  shell::Context& context = record->context;
  context.global_scripts.emplace_back(kCallScript);
  shell::Builder builder;
  builder.setup(&open_launch_page);
  if (auto ran = builder.run(std::move(context)); !ran) {
    std::fprintf(stderr, "%s\n", ran.error().error.text.c_str());
    return 1;
  }
  return 0;
}
