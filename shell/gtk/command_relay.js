// Runs in the shell's private script world of the top frame, where the raw
// message handler lives: pages and frames cannot reach the handler, only ask
// this relay, and the native side learns the caller from the web view.
(() => {
  "use strict";
  const handler = window.webkit.messageHandlers.__shell;
  window.addEventListener("__shell:invoke", (event) => {
    const message = event.detail;
    if (typeof message !== "string") return;
    handler.postMessage(message).then((reply) => {
      window.dispatchEvent(new CustomEvent("__shell:reply", { detail: reply }));
    }, () => {});
  }, true);
})();
