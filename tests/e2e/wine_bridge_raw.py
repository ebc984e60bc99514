#!/usr/bin/env python3
"""Hostile clients against a running bridge: raw bytes that no HTTP client
would send. Each case must get its answer within its bound, and the bridge
must still answer /status afterwards. Usage: wine_bridge_raw.py"""
import selectors
import socket
import sys
import threading
import time

ENDPOINT = ("127.0.0.1", 24892)
GOOD = b"GET /status HTTP/1.1\r\nHost: 127.0.0.1:24892\r\n\r\n"


def exchange(payload, *, pause_after=None, close_write=False, timeout=15.0):
    """Sends payload, returns (status line or '', seconds until the bridge closed)."""
    start = time.monotonic()
    with socket.create_connection(ENDPOINT, timeout=timeout) as s:
        try:
            s.sendall(payload)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the bridge answered and closed before taking everything
        if close_write:
            s.shutdown(socket.SHUT_WR)
        answer = b""
        try:
            while True:
                chunk = s.recv(4096)
                if not chunk:
                    break
                answer += chunk
        except ConnectionResetError:
            pass
        except socket.timeout:
            return "hung", time.monotonic() - start
    line = answer.split(b"\r\n", 1)[0].decode("latin-1")
    return line, time.monotonic() - start


def expect(name, payload, status, within, **kw):
    line, took = exchange(payload, **kw)
    ok = line.startswith(f"HTTP/1.1 {status} ") and took <= within
    print(f"{'ok  ' if ok else 'FAIL'} {name}: {line!r} after {took:.1f}s (want {status} within {within}s)")
    return ok


def keep_idle_connections(count, stop, opened):
    """One client that holds `count` idle connections and opens a new one as
    soon as the bridge drops one, until `stop` is set. Kept modest (a short
    pause after each reopening): Wine's socket layer gives out under a flood
    without pauses."""
    with selectors.DefaultSelector() as selector:
        def open_one():
            try:
                s = socket.create_connection(ENDPOINT, timeout=2)
            except OSError:
                return
            selector.register(s, selectors.EVENT_READ)
            opened[0] += 1
        for _ in range(count):
            open_one()
        while not stop.is_set():
            for key, _ in selector.select(timeout=0.1):
                selector.unregister(key.fileobj)
                key.fileobj.close()
                time.sleep(0.005)
                open_one()
        for key in list(selector.get_map().values()):
            key.fileobj.close()


def flood_of_idle_connections(holders=40, requests=5):
    """While one client keeps more idle connections open than the bridge has
    slots, each fresh request is answered within a second."""
    stop, opened = threading.Event(), [0]
    flood = threading.Thread(target=keep_idle_connections, args=(holders, stop, opened))
    flood.start()
    try:
        time.sleep(1.0)  # every slot taken
        answered = 0
        for _ in range(requests):
            try:
                line, took = exchange(GOOD, timeout=1.0)
                answered += line.startswith("HTTP/1.1 200 ") and took <= 1.0
            except OSError:
                pass
            time.sleep(0.2)
    finally:
        stop.set()
        flood.join(timeout=10)
    ok = answered == requests and not flood.is_alive()
    print(f"{'ok  ' if ok else 'FAIL'} {answered} of {requests} requests answered within 1 s while one client "
          f"held {holders} idle connections ({opened[0]} opened)")
    return ok


def main():
    results = [
        expect("TLS hello", b"\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03" + bytes(range(256)), 400, 3),
        expect("NUL bytes", b"\0" * 64, 400, 3),
        expect("non-ASCII target", "GET /статус HTTP/1.1\r\nHost: 127.0.0.1:24892\r\n\r\n".encode(), 400, 3),
        expect("non-ASCII header", "GET /status HTTP/1.1\r\nHost: 127.0.0.1:24892\r\nX: ü\r\n\r\n".encode(), 400, 3),
        expect("words", b"hello bridge\r\n\r\n", 400, 3),
        expect("oversized header", b"GET /status HTTP/1.1\r\nHost: 127.0.0.1:24892\r\nX-Pad: "
               + b"a" * 20000 + b"\r\n\r\n", 431, 3),
        expect("endless line", b"GET /" + b"A" * 200000, 431, 3),
        expect("body too large", b"POST /handoff HTTP/1.1\r\nHost: 127.0.0.1:24892\r\nContent-Length: 100000\r\n\r\n",
               413, 3),
        expect("chunked body", b"POST /handoff HTTP/1.1\r\nHost: 127.0.0.1:24892\r\nTransfer-Encoding: chunked\r\n\r\n",
               501, 3),
        expect("truncated", b"GET /status HTTP/1.1\r\nHo", 400, 3, close_write=True),
        expect("slow", b"GET /status HTTP/1.1\r\n", 408, 9),
        expect("bare LF line ends", b"GET /status HTTP/1.1\nHost: 127.0.0.1:24892\n\n", 400, 3),
    ]

    # More idle connections than the bridge serves at once: the extra ones are
    # closed, the rest time out, and then the bridge answers again.
    flood = []
    for _ in range(48):
        try:
            flood.append(socket.create_connection(ENDPOINT, timeout=5))
        except OSError:
            break
    time.sleep(0.5)
    deadline = time.monotonic() + 15
    answered = False
    while time.monotonic() < deadline and not answered:
        try:
            answered = exchange(GOOD, timeout=10)[0].startswith("HTTP/1.1 200 ")
        except OSError:
            pass
        if not answered:
            time.sleep(0.5)
    for s in flood:
        s.close()
    print(f"{'ok  ' if answered else 'FAIL'} answers /status after a flood of {len(flood)} idle connections")
    results.append(answered)

    results.append(flood_of_idle_connections())
    results.append(expect("still serving", GOOD, 200, 3))
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
