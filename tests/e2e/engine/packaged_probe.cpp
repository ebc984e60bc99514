// Opens the client's packaged launch page in a window of its own, with the
// client's own context and one script of the test's, and prints what that
// script observes there. Each observation leaves the page as a navigation to
// "report:", which the window's filter prints and refuses.
//   packaged_probe headers    the page's response headers and the first
//                             breach of its content security policy, printed
//                             as the "report:" address itself
//   packaged_probe commands   what the page's calls over the command channel
//                             answer, one "result <name>: <answer>" line each;
//                             "report:done" ends the probe
#include <cstdio>
#include <cstdlib>
#include <shell/app.hpp>
#include <shell/report.hpp>
#include <shell/window.hpp>
#include <string>
#include <string_view>
#include <utility>

#include <dromik/service_origin.hpp>

#include "app_record.hpp"

namespace {

constexpr const char* kHeadersScript = R"js(
(() => {
  if (location.protocol !== "app:") return;
  const report = {};
  let sent = false;
  const send = () => {
    if (sent) return;
    sent = true;
    location.href = "report:" + encodeURIComponent(JSON.stringify(report));
  };
  addEventListener("securitypolicyviolation", (event) => {
    report.violated = event.violatedDirective;
    report.blocked = event.blockedURI;
    send();
  });
  addEventListener("DOMContentLoaded", async () => {
    try {
      const page = await fetch(location.href, { cache: "no-store" });
      report.status = page.status;
      report.policy = page.headers.get("Content-Security-Policy");
      report.type = page.headers.get("Content-Type");
      report.bytes = (await page.arrayBuffer()).byteLength;
      report.missing = (await fetch("/index", { cache: "no-store" })).status;
    } catch (error) {
      report.error = String(error);
    }
    report.title = document.title;
    // img-src names no such host: the policy must stop this image.
    new Image().src = "https://elsewhere.invalid/pixel.png";
    setTimeout(send, 5000);
  });
})();
)js";

constexpr const char* kCommandsScript = R"js(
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

constexpr std::string_view kReport = "report:";

bool print_headers(const url::Url& target) {
  if (target.scheme() == "report") {
    std::printf("%s\n", target.href().c_str());
    std::fflush(stdout);
    return false;
  }
  return target.scheme() == "app";
}

bool print_results(const url::Url& target) {
  if (target.scheme() != "report") return target.scheme() == "app";
  const std::string text = target.href().substr(kReport.size());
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

shell::Result<> open_launch_page(shell::App& app, shell::NavigationFilter filter) {
  auto start = shell::packaged_url("/index.html");
  if (!start) return std::unexpected(start.error());
  auto built = shell::WindowBuilder{app, "probe", *std::move(start)}
                   .title("Dromik")
                   .inner_size(640, 480)
                   .on_navigation(std::move(filter))
                   .build();
  if (!built) return std::unexpected(built.error());
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 2 ? argv[1] : "";
  const char* script = nullptr;
  shell::NavigationFilter filter;
  if (mode == "headers") {
    script = kHeadersScript;
    filter = &print_headers;
  } else if (mode == "commands") {
    script = kCommandsScript;
    filter = &print_results;
  } else {
    std::fprintf(stderr, "usage: packaged_probe headers|commands\n");
    return 2;
  }
  // The context of the client as this build releases it.
  auto record = dromik::assemble_record(dromik::kServiceOrigin, DROMIK_VERSION_TEXT);
  if (!record) {
    shell::report_context_failure(record.error());
    return 1;
  }
  shell::Context& context = record->context;
  context.global_scripts.emplace_back(script);
  shell::Builder builder;
  builder.setup([filter](shell::App& app) { return open_launch_page(app, filter); });
  if (auto ran = builder.run(std::move(context)); !ran) {
    std::fprintf(stderr, "%s\n", ran.error().error.text.c_str());
    return 1;
  }
  return 0;
}
