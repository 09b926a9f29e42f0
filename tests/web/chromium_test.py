#!/usr/bin/env python3
"""The page in Debian's Chromium, headless, driven through its DevTools protocol over a pipe
(--remote-debugging-pipe: JSON messages ended by NUL on the browser's file descriptors 3 and
4), as a person would use it: opened from file:// and from http://127.0.0.1, files chosen in
its file input and files dropped on it, by keyboard a seed's file downloaded. Each verdict in
#verdicts must be the native program's line for that file; the download must have the SHA-256
of --print's bytes; and the page must make no network request but for itself, nor be able to.
Screenshots (wide and narrow) are saved in OUT_DIR for CI to keep.

Usage: chromium_test.py CHROMIUM PAGE.html CHECKER FILES_DIR OUT_DIR
"""
import base64
import fcntl
import hashlib
import http.server
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

chromium, page, checker, files_dir, out_dir = sys.argv[1:6]
page, checker, files_dir = (os.path.abspath(p) for p in (page, checker, files_dir))
os.makedirs(out_dir, exist_ok=True)
TIMEOUT = 60  # seconds for any one wait: the page judges all the files in a few
passed = failed = 0


def check(what, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print(f"FAIL {what}" + (f"\n  {detail}" if detail else ""), flush=True)


def high_fd(fd):
    """fd moved to a descriptor from 10 up."""
    high = fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
    os.close(fd)
    return high


class Browser:
    """Chromium with a fresh profile, and one page attached, spoken to over the pipe."""

    def __init__(self, profile, log):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--remote-debugging-pipe",
                 "--window-size=1100,1400", "about:blank"]
        # Chromium refuses to run as root inside its sandbox; a user keeps it.
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        # The shell puts the pipe's ends at the descriptors Chromium reads and writes, from
        # descriptors above them, which those redirections cannot overwrite.
        to_browser_r, from_browser_w = high_fd(to_browser_r), high_fd(from_browser_w)
        command = f'exec "$0" "$@" 3<&{to_browser_r} 4>&{from_browser_w}'
        self.proc = subprocess.Popen(["bash", "-c", command, chromium] + flags,
                                     pass_fds=(to_browser_r, from_browser_w),
                                     stdout=log, stderr=log)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.replies = {}
        self.events = queue.Queue()
        self.all_events = []
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        targets = self.send("Target.getTargets")["targetInfos"]
        target = next(t for t in targets if t["type"] == "page")
        self.session = self.send("Target.attachToTarget", targetId=target["targetId"],
                                 flatten=True)["sessionId"]

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                return
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                m = json.loads(message)
                with self.lock:
                    if "id" in m:
                        self.replies[m["id"]] = m
                    else:
                        self.all_events.append(m)
                        self.events.put(m)
                    self.lock.notify_all()

    def send(self, method, session=None, **params):
        with self.lock:
            self.next_id += 1
            i = self.next_id
        message = {"id": i, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        with self.lock:
            if not self.lock.wait_for(lambda: i in self.replies, TIMEOUT):
                raise RuntimeError(f"no answer to {method}")
            reply = self.replies.pop(i)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply["result"]

    def page(self, method, **params):
        return self.send(method, session=self.session, **params)

    def js(self, expression):
        r = self.page("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def press_enter(self, in_field=False):
        """Enter pressed and let go, as a keyboard does; in a text field it types its CR too."""
        typed = {"text": "\r"} if in_field else {}
        self.page("Input.dispatchKeyEvent", type="keyDown", key="Enter", code="Enter",
                  windowsVirtualKeyCode=13, **typed)
        self.page("Input.dispatchKeyEvent", type="keyUp", key="Enter", code="Enter",
                  windowsVirtualKeyCode=13)

    def wait_for(self, expression, what):
        end = time.time() + TIMEOUT
        while time.time() < end:
            if self.js(expression):
                return True
            time.sleep(0.05)
        check(what, False, "timed out")
        return False

    def close(self):
        try:
            self.send("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def native_line(name):
    r = subprocess.run([checker, name], cwd=files_dir, capture_output=True)
    return r.stdout.decode().rstrip("\n")


class Quiet(http.server.SimpleHTTPRequestHandler):
    requests = []

    def log_message(self, *args):
        pass

    def do_GET(self):
        Quiet.requests.append(self.path)
        super().do_GET()


def serve(directory):
    handler = lambda *a, **k: Quiet(*a, directory=directory, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


VERDICTS = "[...document.getElementById('verdicts').children]"


def session(url, label, chosen, dropped):
    """Opens url in a fresh browser, chooses then drops files, downloads a seed's file."""
    profile = tempfile.mkdtemp(prefix="powerlaw-chromium-")
    downloads = tempfile.mkdtemp(prefix="powerlaw-downloads-")
    log = open(os.path.join(out_dir, f"{label}-chromium.log"), "wb")
    b = Browser(profile, log)
    try:
        b.page("Page.enable")
        b.page("Runtime.enable")
        b.page("Network.enable")
        # The worker's requests too: every target the page makes is attached and watched.
        b.page("Target.setAutoAttach", autoAttach=True, waitForDebuggerOnStart=False, flatten=True)
        b.send("Browser.setDownloadBehavior", behavior="allowAndName", downloadPath=downloads,
               eventsEnabled=True)
        b.page("Page.navigate", url=url)
        if not b.wait_for("document.body && document.body.dataset.ready === 'true'",
                          f"{label}: the checker is ready"):
            return
        print(f"{label}: ready {b.js('document.body.dataset.readyMs')} ms after the page began",
              flush=True)
        for e in list(b.all_events):
            if e.get("method") == "Target.attachedToTarget":
                b.send("Network.enable", session=e["params"]["sessionId"])

        # Files chosen in the input, as the file dialog gives them.
        paths = [os.path.join(files_dir, n) for n in chosen]
        node = b.page("Runtime.evaluate", expression="document.getElementById('files')")
        b.page("DOM.setFileInputFiles", files=paths, objectId=node["result"]["objectId"])
        b.wait_for(f"{VERDICTS}.length === {len(chosen)} && "
                   f"{VERDICTS}.every(e => e.getAttribute('aria-busy') === 'false')",
                   f"{label}: the chosen files are judged")
        # Files dropped on the page, after those.
        paths = [os.path.join(files_dir, n) for n in dropped]
        for kind in ("dragEnter", "dragOver", "drop"):
            b.page("Input.dispatchDragEvent", type=kind, x=300, y=300,
                   data={"items": [], "files": paths, "dragOperationsMask": 1})
        everything = chosen + dropped
        b.wait_for(f"{VERDICTS}.length === {len(everything)} && "
                   f"{VERDICTS}.every(e => e.getAttribute('aria-busy') === 'false')",
                   f"{label}: the dropped files are judged")
        shown = b.js(f"{VERDICTS}.map(e => e.textContent)") or []
        times = b.js(f"{VERDICTS}.map(e => e.dataset.ms)") or []
        print(f"{label}: " + ", ".join(f"{n} {t} ms" for n, t in zip(everything, times)), flush=True)
        for i, name in enumerate(everything):
            want = native_line(name)
            got = shown[i] if i < len(shown) else None
            check(f"{label}: verdict {i + 1}, {name}", got == want, f"page   {got!r}\n  native {want!r}")

        # By keyboard: the last verdict selected with Enter shows its picture and its JSON.
        b.js(f"{VERDICTS}[{len(everything) - 1}].focus()")
        b.press_enter()
        check(f"{label}: Enter selects a verdict, drawn with its JSON",
              b.js(f"{VERDICTS}.at(-1).getAttribute('aria-selected') === 'true' && "
                   "!document.getElementById('view').hidden && "
                   "document.querySelectorAll('#strip svg rect').length > 1 && "
                   "document.querySelectorAll('#density svg circle').length > 10 && "
                   "JSON.parse(document.getElementById('json').textContent).file === "
                   f"{json.dumps(everything[-1])}"))

        # A seed's file, typed and asked for by keyboard, downloaded; a seed --print refuses
        # first, refused as it refuses it.
        b.js("document.getElementById('seed').focus()")
        b.page("Input.insertText", text="65536")
        b.press_enter(in_field=True)
        said = b.js("document.getElementById('status').textContent")
        check(f"{label}: seed 65536 is refused", said == "invalid seed '65536' (0 to 65535)", said)
        b.js("document.getElementById('seed').value = ''")
        b.page("Input.insertText", text="4242")
        b.press_enter(in_field=True)
        guid = None
        end = time.time() + TIMEOUT
        while time.time() < end and guid is None:
            try:
                e = b.events.get(timeout=1)
            except queue.Empty:
                continue
            if e.get("method") == "Browser.downloadProgress" and e["params"]["state"] == "completed":
                guid = e["params"]["guid"]
        downloaded = [e for e in b.all_events if e.get("method") == "Browser.downloadWillBegin"]
        check(f"{label}: one download, named r.txt", len(downloaded) == 1 and
              downloaded[0]["params"]["suggestedFilename"] == "r.txt", f"{downloaded}")
        want = hashlib.sha256(subprocess.run([checker, "--print", "4242"], capture_output=True,
                                             check=True).stdout).hexdigest()
        got = None
        if guid is not None:
            with open(os.path.join(downloads, guid), "rb") as f:
                got = hashlib.sha256(f.read()).hexdigest()
        check(f"{label}: the seed's download is --print's bytes", got == want, f"{got} != {want}")

        # No connection can be made: the policy refuses one asked for.
        refused = b.js("fetch('http://127.0.0.1:9/').then(() => false, () => true)")
        check(f"{label}: a connection is refused", refused is True)

        shot = b.page("Page.captureScreenshot", format="png", captureBeyondViewport=True)
        with open(os.path.join(out_dir, f"{label}.png"), "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        # A narrow window: nothing wider than it.
        b.page("Emulation.setDeviceMetricsOverride", width=360, height=800, deviceScaleFactor=1,
               mobile=True)
        time.sleep(0.3)
        width = b.js("document.documentElement.scrollWidth")
        wide = b.js("[...document.querySelectorAll('body *')].filter(e => "
                    "e.getBoundingClientRect().right > 360).map(e => e.tagName + '#' + e.id)"
                    ".slice(0, 5).join(' ')")
        check(f"{label}: fits a window 360 px wide", width is not None and width <= 360,
              f"{width} px: {wide}")
        shot = b.page("Page.captureScreenshot", format="png")
        with open(os.path.join(out_dir, f"{label}-narrow.png"), "wb") as f:
            f.write(base64.b64decode(shot["data"]))

        # Every request the page and its worker made: the page itself, and blobs of its own.
        requests = [e["params"]["request"]["url"] for e in b.all_events
                    if e.get("method") == "Network.requestWillBeSent"]
        others = [u for u in requests if u != url and not u.startswith(("blob:", "data:"))]
        check(f"{label}: no network request but the page", others == [] and url in requests,
              f"{others}")
    finally:
        b.close()
        log.close()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(downloads, ignore_errors=True)


names = sorted(os.listdir(files_dir))
chosen = ["r.txt", "changed.txt", "ünïcödé.txt", "it's.txt", "empty.txt", "sorted.txt", "dp2.txt",
          "utf16.txt", "other.txt"]
dropped = ["tenth.txt", "a name with spaces.txt", "pieces.txt"]
session("file://" + page, "file", chosen, dropped)
server = serve(os.path.dirname(page))
url = f"http://127.0.0.1:{server.server_address[1]}/{os.path.basename(page)}"
session(url, "http", [n for n in names if n not in dropped], dropped)
server.shutdown()
check("http: the server gave the page and nothing else",
      Quiet.requests == ["/" + os.path.basename(page)], f"{Quiet.requests}")
print(f"{passed} passed, {failed} failed")
sys.exit(0 if failed == 0 else 1)
