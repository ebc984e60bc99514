// Opens the client's packaged launch page in a window of its own and prints
// what a script at the application's origin observes there: the page's
// response headers and the first breach of its content security policy.
// The report leaves the page as a navigation to "report:", which the
// window's filter prints and refuses.
#include <cstdio>
#include <shell/app.hpp>
#include <shell/report.hpp>
#include <shell/window.hpp>

#include <dromik/service_origin.hpp>

#include "app_record.hpp"

namespace {

constexpr const char* kProbeScript = R"js(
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

bool print_reports(const url::Url& target) {
  if (target.scheme() == "report") {
    std::printf("%s\n", target.href().c_str());
    std::fflush(stdout);
    return false;
  }
  return target.scheme() == "app";
}

shell::Result<> open_launch_page(shell::App& app) {
  auto start = shell::packaged_url("/index.html");
  if (!start) {
    return std::unexpected(start.error());
  }
  auto built = shell::WindowBuilder{app, "probe", *std::move(start)}
                   .title("Dromik")
                   .inner_size(640, 480)
                   .on_navigation(&print_reports)
                   .build();
  if (!built) {
    return std::unexpected(built.error());
  }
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
  context.global_scripts.emplace_back(kProbeScript);
  shell::Builder builder;
  builder.setup(&open_launch_page);
  auto ran = builder.run(std::move(context));
  if (!ran) {
    std::fprintf(stderr, "%s\n", ran.error().error.text.c_str());
    return 1;
  }
  return 0;
}
