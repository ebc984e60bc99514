// bench_webview: the least a WebKitGTK program does to show the bench's page,
// the yardstick for the client's start-up and memory. One window of the
// client's size whose only child is a web view, the substitute service's
// certificate trusted for its host as the client trusts it; nothing else.
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>

#include "bench_page.hpp"
#include "main_window.hpp"

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("bench_webview: cannot open the display\n", stderr);
    return 1;
  }
  WebKitWebContext* context = webkit_web_context_get_default();
  GError* error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_pem(bench::kCertificatePem, -1, &error);
  if (certificate == nullptr) {
    std::fprintf(stderr, "bench_webview: the certificate is unusable: %s\n", error->message);
    g_error_free(error);
    return 1;
  }
  webkit_web_context_allow_tls_certificate_for_host(context, certificate, bench::kHost);
  g_object_unref(certificate);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(std::lround(dromik::main_window::kWidth)),
                              static_cast<int>(std::lround(dromik::main_window::kHeight)));
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), bench::kAddress);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
