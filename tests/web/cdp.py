"""Headless Chromium driven through the DevTools protocol over a pipe
(--remote-debugging-pipe: NUL-terminated JSON on file descriptors 3 and 4),
and a local HTTP server for a site directory. Standard library only."""
import base64
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


class Browser:
    def __init__(self, chromium="chromium", autoplay=True):
        self.profile = tempfile.mkdtemp(prefix="vz-chromium-")
        to_chrome_r, to_chrome_w = os.pipe()
        from_chrome_r, from_chrome_w = os.pipe()

        def child_fds():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        self.proc = subprocess.Popen(
            [chromium, "--headless", "--disable-gpu", "--mute-audio",
             "--autoplay-policy=" + ("no-user-gesture-required" if autoplay
                                     else "document-user-activation-required"),
             "--remote-debugging-pipe",
             "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
             "--user-data-dir=" + self.profile, "about:blank"]
            # Chromium's sandbox refuses to run as root.
            + (["--no-sandbox"] if os.geteuid() == 0 else []),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=child_fds, pass_fds=(3, 4))
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.out = os.fdopen(to_chrome_w, "wb", buffering=0)
        self.inp = os.fdopen(from_chrome_r, "rb", buffering=0)
        self.pending = b""
        self.next_id = 1
        self.events = []
        self.session = None
        self.target = None

    def _read_message(self):
        while b"\0" not in self.pending:
            chunk = self.inp.read(65536)
            if not chunk:
                raise RuntimeError("Chromium closed the DevTools pipe")
            self.pending += chunk
        raw, self.pending = self.pending.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, session=True, **params):
        message = {"id": self.next_id, "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        self.next_id += 1
        self.out.write(json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("id") == message["id"]:
                if "error" in reply:
                    raise RuntimeError(method + ": " + reply["error"]["message"])
                return reply["result"]
            self.events.append(reply)

    def open(self, url, before=None):
        """Opens url in a new tab, in place of the last one (whose reader
        would run on beside it); `before` is a script run ahead of the page's
        own."""
        if self.target:
            self.call("Target.closeTarget", session=False, targetId=self.target)
        target = self.call("Target.createTarget", session=False, url="about:blank")["targetId"]
        self.target = target
        self.session = self.call("Target.attachToTarget", session=False, targetId=target,
                                 flatten=True)["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")
        # Room for the 640 x 480 canvas at scale 1: each page pixel is a
        # frame pixel, so a pointer position reaches any pixel.
        self.call("Emulation.setDeviceMetricsOverride", width=1024, height=768,
                  deviceScaleFactor=1, mobile=False)
        if before:
            self.call("Page.addScriptToEvaluateOnNewDocument", source=before)
        self.call("Page.navigate", url=url)

    def eval(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError("page: " + json.dumps(result["exceptionDetails"])[:500])
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            # Before the page has loaded, what the expression reads may not be
            # there yet: an exception counts as not yet.
            try:
                value = self.eval(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            time.sleep(0.1)
        raise TimeoutError("waited %d s for %s; the page says: %s; its console ends: %s"
                           % (timeout, what, self.eval("document.getElementById('status') &&"
                                                       " document.getElementById('status')"
                                                       ".textContent"), self.console()[-5:]))

    def key(self, dom_key, code=None, key_code=0, text=None):
        """A key press as the page sees it: keydown (with its text) and keyup."""
        if text is None:
            text = dom_key if len(dom_key) == 1 else ""
        common = {"key": dom_key, "code": code or dom_key, "windowsVirtualKeyCode": key_code}
        self.call("Input.dispatchKeyEvent", type="keyDown", text=text, **common)
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def console(self):
        lines = []
        for event in self.events:
            if event.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", "")) for a in event["params"]["args"]))
        return lines

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.out.close()
        self.inp.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Site:
    """Serves `root` on 127.0.0.1. The pages `held` (the reader's) are sent
    whole but their responses are held open until the server stops:
    headless Chromium runs a page in real time only while the page is still
    loading."""

    def __init__(self, root, held=("/", "/index.html")):
        self.stopping = threading.Event()
        stopping = self.stopping
        # Paths answered by a function of the request handler in place of the
        # file (a server that breaks off, for one).
        self.routes = routes = {}

        class Handler(http.server.SimpleHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=root, **kwargs)

            def log_message(self, *args):
                pass

            def do_GET(self):
                route = routes.get(self.path.split("?")[0])
                if route:
                    return route(self)
                path = self.path.split("?")[0]
                if path not in held:
                    return super().do_GET()
                page = path.lstrip("/") or "index.html"
                with open(os.path.join(root, page), "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                self.wfile.write(b"%x\r\n%s\r\n" % (len(body), body))
                self.wfile.flush()
                while not stopping.wait(0.5):
                    try:
                        self.wfile.write(b"1\r\n\n\r\n")
                        self.wfile.flush()
                    except OSError:
                        return
                self.close_connection = True

        http.server.ThreadingHTTPServer.daemon_threads = True
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, query=""):
        return "http://127.0.0.1:%d/index.html%s" % (self.port, query)

    def stop(self):
        self.stopping.set()
        self.server.shutdown()


def rgba_of(image_data_b64):
    return base64.b64decode(image_data_b64)
