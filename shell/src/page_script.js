// The shell's page script, run at document start in the page's own world.
// It gives the page window.__shell, whose invoke() hands a call to the
// backend's transport as an "__shell:invoke" event and settles the promise
// when the matching "__shell:reply" event comes back. The transport, not
// this script, tells the shell who is calling.
(() => {
  "use strict";
  // Taken now, before any page script can replace them.
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const stop = Event.prototype.stopImmediatePropagation;
  const ShellEvent = CustomEvent;
  const ShellError = Error;
  const ShellPromise = Promise;
  const ShellMap = Map;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const pending = new ShellMap();
  const get = ShellMap.prototype.get;
  const set = ShellMap.prototype.set;
  const remove = ShellMap.prototype.delete;
  let next = 1;

  listen.call(window, "__shell:reply", (event) => {
    // Replies are the shell's business alone.
    stop.call(event);
    let reply;
    try {
      reply = parse(event.detail);
    } catch (_) {
      return;
    }
    const waiting = get.call(pending, reply.callback);
    if (waiting === undefined) return;
    remove.call(pending, reply.callback);
    if (reply.ok === true) {
      waiting.resolve(reply.value);
    } else {
      waiting.reject(new ShellError(String(reply.error)));
    }
  }, true);

  function invoke(command, args) {
    return new ShellPromise((resolve, reject) => {
      const callback = next++;
      let message;
      try {
        message = stringify({ cmd: command, callback, payload: args === undefined ? {} : args });
      } catch (error) {
        reject(error);
        return;
      }
      set.call(pending, callback, { resolve, reject });
      dispatch.call(window, new ShellEvent("__shell:invoke", { detail: message }));
    });
  }

  Object.defineProperty(window, "__shell", {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // Drag regions: a primary press on a marked element starts a window drag,
  // a double press toggles maximisation. Both are commands like any other,
  // and the grant decides them.
  listen.call(document, "mousedown", (event) => {
    if (event.button !== 0) return;
    const target = event.target;
    if (!(target instanceof Element) || !target.hasAttribute("data-shell-drag-region")) return;
    const command = event.detail === 2 ? "window|internal_toggle_maximize" : "window|start_dragging";
    invoke(command).catch(() => {});
  });
})();
