// Carries the page script's calls to the shell over chrome.webview and the
// shell's replies back. The native side learns the caller from the runtime's
// report of the sending document, never from the message.
(() => {
  "use strict";
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const post = webview.postMessage.bind(webview);
  const listen = EventTarget.prototype.addEventListener;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const ShellEvent = CustomEvent;
  listen.call(window, "__shell:invoke", (event) => {
    const message = event.detail;
    if (typeof message !== "string") return;
    post(message);
  }, true);
  listen.call(webview, "message", (event) => {
    if (typeof event.data !== "string") return;
    dispatch.call(window, new ShellEvent("__shell:reply", { detail: event.data }));
  });
})();
