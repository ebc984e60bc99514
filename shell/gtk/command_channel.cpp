#include "command_channel.hpp"

#include "environment.hpp"
#include "page_script.hpp"
#include "shell/command.hpp"

namespace shell::backend {
namespace {

/// The private script world of the relay and the raw handler.
constexpr const char* kWorld = "shell-commands";
/// The raw handler's name, seen only inside that world.
constexpr const char* kHandler = "__shell";

constexpr char kRelaySource[] = {
#include "shell/command_relay.js.inc"
    '\0'};

struct Channel {
  const Authority* authority;
  std::string label;
  WebKitWebView* view;  // not owned: the view owns the content manager that owns this
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  const auto& channel = *static_cast<Channel*>(data);
  std::string raw;
  if (jsc_value_is_string(value)) {
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    raw.assign(text != nullptr ? text : "", size);
    g_bytes_unref(bytes);
  }
  // Who calls comes from the engine: the labels this view was built with and
  // the address its top frame shows, the only frame the relay runs in.
  const char* address = webkit_web_view_get_uri(channel.view);
  const Caller caller = caller_of(channel.label, address != nullptr ? address : "", kAppOrigin);

  const std::string answer = handle_command_message(*channel.authority, caller, raw);
  JSCValue* result = jsc_value_new_string(jsc_value_get_context(value), answer.c_str());
  webkit_script_message_reply_return_value(reply, result);
  g_object_unref(result);
  return TRUE;
}

void add_script(WebKitUserContentManager* manager, const char* source, const char* world) {
  WebKitUserScript* script =
      world == nullptr
          ? webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)
          : webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                             nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

Result<> attach_command_channel(WebKitWebView* view, const Context& context, const std::string& label) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  // Frames get no script: a frame of another origin must not speak for the
  // page that embeds it, and the engine names no frame to the handler.
  for (const std::string& source : document_scripts(context)) {
    add_script(manager, source.c_str(), nullptr);
  }
  add_script(manager, kRelaySource, kWorld);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, kWorld);
  g_signal_connect_data(manager, (std::string{"script-message-with-reply-received::"} + kHandler).c_str(),
                        G_CALLBACK(on_message), new Channel{&context.authority, label, view},
                        [](gpointer data, GClosure*) { delete static_cast<Channel*>(data); },
                        GConnectFlags{});
  return {};
}

}  // namespace shell::backend
