#include "top_level_bar.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace shell::backend {
namespace {

constexpr const char* kBarKey = "shell-top-level-bar";
// Each web view's list has a name of its own, made from this and a count.
constexpr std::string_view kRuleListName = "shell-top-level-bar-";

// WebKit's policy error for a load that a content-blocker rule stopped; the
// 4.1 headers do not name it.
constexpr gint kBlockedByContentRules = 104;

struct Waiting {
  WebKitPolicyDecision* decision;
  TopLevelAllowance allowance;
};

struct Bar {
  WebKitWebView* view = nullptr;
  WebKitUserContentFilterStore* store = nullptr;
  std::string name;
  bool in_force = false;
  TopLevelAllowances allowed;  // by the list in force
  TopLevelAllowances wanted;   // by the list in force and the one being made
  std::vector<Waiting> waiting;    // for the next list
  std::vector<Waiting> in_making;  // for the list being made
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

// Answers the decisions that waited for a list. Without any list in force
// nothing blocks the top level, so admitted navigations go ahead; once a list
// is in force, one whose allowance it lacks would be blocked, and is refused.
void answer(Bar& bar, bool made) {
  for (const Waiting& held : bar.in_making) {
    if (made || !bar.in_force) {
      webkit_policy_decision_use(held.decision);
    } else {
      webkit_policy_decision_ignore(held.decision);
    }
    g_object_unref(held.decision);
  }
  bar.in_making.clear();
  bar.making = false;
}

void on_rules_made(GObject*, GAsyncResult* result, gpointer data) {
  auto* view = static_cast<WebKitWebView*>(data);
  Bar* bar = bar_of(view);
  GError* error = nullptr;
  WebKitUserContentFilter* rules =
      webkit_user_content_filter_store_save_finish(bar->store, result, &error);
  if (rules != nullptr) {
    // In force before the decisions are answered: the engine receives the
    // rules first, and the top level meets them before its request goes out.
    webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view), rules);
    webkit_user_content_filter_unref(rules);
    bar->in_force = true;
    bar->allowed = bar->wanted;
  } else {
    std::fprintf(stderr, "the top level's rules could not be made: %s\n", error->message);
    g_error_free(error);
    bar->wanted = bar->allowed;
  }
  answer(*bar, rules != nullptr);
  if (!bar->waiting.empty()) {
    make_rules(*bar);
  }
  g_object_unref(view);
}

// One list is made at a time, each from every allowance wanted so far, so a
// list never replaces one that allows more.
void make_rules(Bar& bar) {
  bar.making = true;
  bar.in_making = std::exchange(bar.waiting, {});
  for (const Waiting& held : bar.in_making) {
    if (std::ranges::find(bar.wanted, held.allowance) == bar.wanted.end()) {
      bar.wanted.push_back(held.allowance);
    }
  }
  const auto text = top_level_rules(bar.wanted);
  if (!text) {
    std::fprintf(stderr, "the top level's rules cannot allow \"%s://%s\"\n",
                 bar.wanted.back().scheme.c_str(), bar.wanted.back().host.c_str());
    bar.wanted = bar.allowed;
    answer(bar, false);
    return;
  }
  GBytes* bytes = g_bytes_new(text->data(), text->size());
  // The view stays alive until its rules are made.
  webkit_user_content_filter_store_save(bar.store, bar.name.c_str(), bytes, nullptr,
                                        on_rules_made, g_object_ref(bar.view));
  g_bytes_unref(bytes);
}

void hold(Bar& bar, WebKitPolicyDecision* decision, TopLevelAllowance allowance) {
  bar.waiting.push_back({WEBKIT_POLICY_DECISION(g_object_ref(decision)), std::move(allowance)});
  if (!bar.making) {
    make_rules(bar);
  }
}

}  // namespace

void add_top_level_bar(WebKitWebView* view, const url::Url& start) {
  static unsigned made = 0;
  auto* bar = new Bar;
  bar->view = view;
  bar->name = std::string{kRuleListName} + std::to_string(++made);
  WebKitWebsiteDataManager* manager =
      webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view));
  const char* cache = webkit_website_data_manager_get_base_cache_directory(manager);
  const std::filesystem::path folder =
      std::filesystem::path{cache != nullptr ? cache : g_get_user_cache_dir()} / "top-level-bar";
  bar->store = webkit_user_content_filter_store_new(folder.c_str());
  g_object_set_data_full(G_OBJECT(view), kBarKey, bar,
                         [](gpointer data) { delete static_cast<Bar*>(data); });
  bar->wanted.push_back(top_level_allowance(start));
  make_rules(*bar);
}

gboolean go_ahead_admitted(WebKitWebView* view, WebKitPolicyDecision* decision,
                           const url::Url& target) {
  Bar* bar = bar_of(view);
  if (bar->in_force && allows(bar->allowed, target)) {
    return FALSE;
  }
  if (!bar->in_force && !bar->making) {
    return FALSE;  // no list could be made: nothing blocks the top level
  }
  hold(*bar, decision, top_level_allowance(target));
  return TRUE;
}

std::optional<TopLevelAllowances> barred_except(WebKitWebView* view) {
  const Bar* bar = bar_of(view);
  if (!bar->in_force) {
    return std::nullopt;
  }
  return bar->wanted;
}

bool stopped_by_bar(const GError* error) {
  return g_error_matches(error, WEBKIT_POLICY_ERROR, kBlockedByContentRules) != FALSE;
}

}  // namespace shell::backend
