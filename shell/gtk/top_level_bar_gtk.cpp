#include "top_level_bar_gtk.hpp"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <utility>
#include <vector>

#include "../src/unnamed_frame.hpp"

namespace shell::backend {
namespace {

constexpr const char* kBarKey = "shell-top-level-bar";
// One rule list a web view, replaced as a whole by every new address.
constexpr const char* kRuleListName = "shell-top-level-bar";
// The addresses barred at once: older ones are dropped, since their decisions
// were made long ago and a new attempt on them meets the filter again.
constexpr std::size_t kBarredAddresses = 64;

// WebKit's policy error for a load that a content-blocker rule stopped; the
// 4.1 headers do not name it.
constexpr gint kBlockedByContentRules = 104;

struct Waiting {
  WebKitPolicyDecision* decision;
  std::string address;
};

struct Bar {
  WebKitWebView* view = nullptr;
  WebKitUserContentFilterStore* store = nullptr;
  std::deque<std::string> addresses;
  std::vector<Waiting> waiting;     // not yet in a rule list being made
  std::vector<Waiting> in_making;   // in the rule list being made
  bool making = false;

  Bar() = default;
  Bar(const Bar&) = delete;
  Bar& operator=(const Bar&) = delete;
  // Decisions are held only while a list is made, and the view is kept alive
  // until then, so none is left here.
  ~Bar() {
    if (store != nullptr) {
      g_object_unref(store);
    }
  }
};

Bar* bar_of(WebKitWebView* view) {
  return static_cast<Bar*>(g_object_get_data(G_OBJECT(view), kBarKey));
}

void make_rules(Bar& bar);

void on_rules_made(GObject*, GAsyncResult* result, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  Bar* bar = bar_of(view);
  GError* error = nullptr;
  WebKitUserContentFilter* rules =
      webkit_user_content_filter_store_save_finish(bar->store, result, &error);
  if (rules != nullptr) {
    // Added before the decisions are answered: the engine receives the rules
    // first, and the top level meets them before its request goes out.
    webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view), rules);
    webkit_user_content_filter_unref(rules);
  } else {
    g_error_free(error);
  }
  for (const Waiting& held : bar->in_making) {
    if (rules != nullptr) {
      webkit_policy_decision_use(held.decision);
    } else {
      webkit_policy_decision_ignore(held.decision);
    }
    g_object_unref(held.decision);
  }
  bar->in_making.clear();
  bar->making = false;
  if (!bar->waiting.empty()) {
    make_rules(*bar);
  }
  g_object_unref(view);
}

// One list is made at a time, so that a list with fewer addresses never
// replaces a newer one while a decision relies on it.
void make_rules(Bar& bar) {
  bar.making = true;
  bar.in_making = std::exchange(bar.waiting, {});
  const std::string text = top_level_bars(bar.addresses);
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  // The view stays alive until its rules are made.
  webkit_user_content_filter_store_save(bar.store, kRuleListName, bytes, nullptr, on_rules_made,
                                        g_object_ref(bar.view));
  g_bytes_unref(bytes);
}

}  // namespace

void add_top_level_bar(WebKitWebView* view) {
  auto* bar = new Bar;
  bar->view = view;
  WebKitWebsiteDataManager* manager =
      webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view));
  const char* cache = webkit_website_data_manager_get_base_cache_directory(manager);
  const std::filesystem::path folder =
      std::filesystem::path{cache != nullptr ? cache : g_get_user_cache_dir()} / "top-level-bar";
  bar->store = webkit_user_content_filter_store_new(folder.c_str());
  g_object_set_data_full(G_OBJECT(view), kBarKey, bar,
                         [](gpointer data) { delete static_cast<Bar*>(data); });
}

bool stopped_by_bar(const GError* error) {
  return g_error_matches(error, WEBKIT_POLICY_ERROR, kBlockedByContentRules) != FALSE;
}

void go_ahead_in_frames(WebKitWebView* view, WebKitPolicyDecision* decision, std::string address) {
  Bar* bar = bar_of(view);
  if (std::find(bar->addresses.begin(), bar->addresses.end(), address) == bar->addresses.end()) {
    bar->addresses.push_back(address);
    if (bar->addresses.size() > kBarredAddresses) {
      bar->addresses.pop_front();
    }
  }
  bar->waiting.push_back({WEBKIT_POLICY_DECISION(g_object_ref(decision)), std::move(address)});
  if (!bar->making) {
    make_rules(*bar);
  }
}

}  // namespace shell::backend
