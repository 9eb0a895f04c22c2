"""The reader's web page in headless Chromium against the native reader on
the demo issue: the same frames after the same input, keys typed on the page
open an article and page through it, and the audio worklet receives the
device-PCM mix the native VZ_WAV capture records (through the Sound Blaster
and through the AdLib card).

    page_test.py NATIVE_BUILD SITE_DIR
"""
import base64
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

NATIVE = SITE = None

MENU_SCRIPT = "wait 3000\nmouse 630 470\nwait 1000\nshot main-menu.png\n"
# Three Downs and Enter open the fourth entry's article (several pages),
# PgDn shows its second page; its options menu exports the article
# (velozine.exp), then prints it (the printer's spool, printer.txt).
ARTICLE_SCRIPT = MENU_SCRIPT + (
    "key Down\nwait 1000\nshot second.png\nkey Down\nkey Down\nwait 1000\nshot entry.png\n"
    "key Enter\nwait 3000\nshot article.png\n"
    "key PgDn\nwait 2000\nshot article-2.png\n"
    "key Down\nkey Down\nkey Enter\nwait 2000\nkey Up\nkey Up\nkey Enter\nwait 2000\n")
# The pointer on the fourth entry, and a double click there opens its article.
MOUSE_SCRIPT = ("wait 3000\nmouse 60 98\nwait 1000\nshot on-entry.png\n"
                "dblclick 60 98\nwait 3000\nshot article.png\n")
# The main menu's title bar dragged to the middle of the screen.
DRAG_MOVES = ((22, 11), (120, 80), (200, 150))
DRAG_SCRIPT = ("wait 3000\nmouse 20 10\nwait 1000\nshot on-title.png\npress left\nwait 200\n" +
               "".join("mouse %d %d\nwait 200\n" % move for move in DRAG_MOVES) +
               "release left\nwait 1000\nshot dragged.png\n")
AUDIO_SCRIPT = "wait 4000\n"


def read_png_rgb(path):
    """8-bit RGB or RGBA PNG, not interlaced, as RGB bytes."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6) and body[12] == 0, path
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if channels == 3:
            out += line
        else:
            for x in range(width):
                out += line[x * 4:x * 4 + 3]
    return width, height, bytes(out)


def rgb_of_rgba(rgba):
    out = bytearray(len(rgba) // 4 * 3)
    out[0::3] = rgba[0::4]
    out[1::3] = rgba[1::4]
    out[2::3] = rgba[2::4]
    return bytes(out)


def wav_data(path):
    with open(path, "rb") as f:
        data = f.read()
    at = 12
    while at < len(data):
        kind, length = struct.unpack("<4sI", data[at:at + 8])
        if kind == b"data":
            return data[at + 8:at + 8 + length]
        at += 8 + length + (length & 1)
    raise AssertionError(path + ": no data chunk")


def differing_pixels(a, b):
    return sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])


class Fixture:
    """The demo issue with the scripts, for the native reader and the site."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vz-web-test-")
        self.site = os.path.join(self.dir, "site")
        os.mkdir(self.site)
        for name in ("index.html", "page.js", "audio-worklet.js", "vzine.js", "vzine.wasm"):
            os.symlink(os.path.join(SITE, name), os.path.join(self.site, name))
        self.issue = os.path.join(self.site, "t")
        shutil.copytree(os.path.join(SITE, "demo"), self.issue)
        scripts = {"menu.txt": MENU_SCRIPT, "article.txt": ARTICLE_SCRIPT,
                   "mouse.txt": MOUSE_SCRIPT, "drag.txt": DRAG_SCRIPT, "audio.txt": AUDIO_SCRIPT}
        for name, text in scripts.items():
            with open(os.path.join(self.issue, name), "w") as f:
                f.write(text)
        with open(os.path.join(self.issue, "files.txt"), "a") as f:
            f.write("".join(name + "\n" for name in scripts))
        # The same issue set up for the AdLib card (its FM chip as a DAC).
        self.adlib = os.path.join(self.site, "adlib")
        shutil.copytree(self.issue, self.adlib)
        subprocess.run([os.path.join(NATIVE, "vzsetup"), "-q", "--device", "Adlib", "--file",
                        os.path.join(self.adlib, "vzine.ini")], check=True)

    def native(self, script, extra=None, issue=None):
        """Runs the native reader headless on a copy of the issue."""
        work = os.path.join(tempfile.mkdtemp(dir=self.dir, prefix="native-"), "issue")
        shutil.copytree(issue or self.issue, work)
        env = dict(os.environ, VZ_HEADLESS="1", VZ_INPUT=script, VZ_SHOTS=".",
                   VZ_PRINTER="printer.txt", **(extra or {}))
        run = subprocess.run([os.path.join(NATIVE, "vzine")], cwd=work, env=env,
                             capture_output=True, timeout=120)
        assert run.returncode == 124, run.stderr.decode(errors="replace")
        return work

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fixture = Fixture()
        cls.server = cdp.Site(cls.fixture.site)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.fixture.close()

    def setUp(self):
        self.browser = cdp.Browser()

    def tearDown(self):
        self.browser.close()

    def fetch_bytes(self, expression):
        """Bytes a page expression gives (a Uint8Array or an ArrayBuffer view)."""
        text = self.browser.eval(
            "(() => { const v = " + expression + "; if (!v) return null;"
            " const u = new Uint8Array(v.buffer, v.byteOffset, v.byteLength); let s = '';"
            " for (let i = 0; i < u.length; i += 32768)"
            "   s += String.fromCharCode.apply(null, u.subarray(i, i + 32768));"
            " return btoa(s); })()")
        return None if text is None else base64.b64decode(text)

    def canvas_rgb(self):
        return rgb_of_rgba(self.fetch_bytes(
            "canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data"))

    def test_main_menu_equals_the_native_frame(self):
        native = self.fixture.native("menu.txt")
        width, height, want = read_png_rgb(os.path.join(native, "main-menu.png"))
        self.browser.open(self.server.url("?issue=t/&VZ_CLOCK=virtual&VZ_INPUT=menu.txt"))
        self.browser.wait_for("window.vzShot && window.vzShot('main-menu.png') !== null", 60,
                              "the shot of the main menu")
        size = self.browser.eval("[vzShot('main-menu.png').width, vzShot('main-menu.png').height]")
        self.assertEqual(size, [width, height])
        got = rgb_of_rgba(self.fetch_bytes("vzShot('main-menu.png').data"))
        self.assertEqual(differing_pixels(got, want), 0)
        # The shot's PNG file too (the web build's own writer).
        png = os.path.join(self.fixture.dir, "web-main-menu.png")
        with open(png, "wb") as f:
            f.write(self.fetch_bytes("FS.readFile('/issue/main-menu.png')"))
        self.assertEqual(read_png_rgb(png), (width, height, want))
        self.browser.wait_for("window.vzExitStatus !== undefined", 30, "the end of the script")
        self.assertEqual(self.browser.eval("vzExitStatus"), 124)

    def wait_for_canvas(self, want, what, timeout=20, before_each=None):
        end = time.time() + timeout
        differ = None
        while time.time() < end:
            if before_each:
                before_each()
                time.sleep(0.5)  # until the reader has taken it and the page drawn it
            got = self.canvas_rgb()
            differ = differing_pixels(got, want) if len(got) == len(want) else -1
            if differ == 0:
                return
            time.sleep(0.25)
        self.fail("the canvas never showed %s (%s pixels differ)" % (what, differ))

    def native_shots(self, script, names):
        """The native run of `script` and the pixels of its shots `names`."""
        native = self.fixture.native(script)
        return native, {name: read_png_rgb(os.path.join(native, name))[2] for name in names}

    def open_issue(self, browser=None):
        """Opens the test issue in a tab and waits for the page's first frame."""
        browser = browser or self.browser
        browser.open(self.server.url("?issue=t/"))
        browser.wait_for("window.vzFirstFrameMs && vzFirstFrameMs() !== null", 30, "a frame")

    def article_shots(self):
        native, shots = self.native_shots("article.txt", ("main-menu.png", "second.png",
                                                          "entry.png", "article.png",
                                                          "article-2.png"))
        self.assertTrue(shots["article.png"] != shots["article-2.png"], "PgDn shows no new page")
        return native, shots

    def open_at_the_main_menu(self, shots):
        self.open_issue()
        # The pointer to frame pixel (630, 470), where the script puts it,
        # again until the menu shows: the reader's start puts it in the middle.
        self.wait_for_canvas(shots["main-menu.png"], "the main menu",
                             before_each=lambda: self.point_at(630, 470))

    def open_the_article_and_page_it(self, shots, downs=3):
        browser = self.browser
        for _ in range(downs):
            browser.key("ArrowDown", key_code=40)
        self.wait_for_canvas(shots["entry.png"], "the fourth entry chosen")
        browser.key("Enter", key_code=13)
        self.wait_for_canvas(shots["article.png"], "the article")
        browser.key("PageDown", key_code=34)
        self.wait_for_canvas(shots["article-2.png"], "the article's second page")

    def downloads(self):
        """The page's download links: {file name: (link text, bytes)}."""
        links = self.browser.eval(
            "[...document.querySelectorAll('#downloads a')].map((a) => [a.download, a.textContent])")
        got = {}
        for name, text in links:
            self.browser.eval("fetch([...document.querySelectorAll('#downloads a')]"
                              ".find((a) => a.download === %r).href).then((r) => r.arrayBuffer())"
                              ".then((b) => { window.vzDownload = new Uint8Array(b); })" % name,
                              await_promise=True)
            got[name] = (text, self.fetch_bytes("vzDownload"))
        return got

    def test_keys_on_the_page_open_an_article_page_it_and_export_and_print_it(self):
        native, shots = self.article_shots()
        self.open_at_the_main_menu(shots)
        self.open_the_article_and_page_it(shots)
        # Export and printing are offered as downloads while the reader runs,
        # each as written (the native reader's files for the same keys).
        browser = self.browser
        for key, code in (("ArrowDown", 40), ("ArrowDown", 40), ("Enter", 13)):
            browser.key(key, key_code=code)
        browser.wait_for("document.querySelectorAll('#downloads a').length === 1", 10,
                         "the export offered")
        for key, code in (("ArrowUp", 38), ("ArrowUp", 38), ("Enter", 13)):
            browser.key(key, key_code=code)
        browser.wait_for("document.querySelectorAll('#downloads a').length === 2", 10,
                         "the printout offered")
        offered = self.downloads()
        for name in ("velozine.exp", "printer.txt"):
            with open(os.path.join(native, name), "rb") as f:
                want = f.read()
            self.assertTrue(want, name + " is empty natively")
            text, data = offered[name]
            self.assertEqual(text, "Download %s (%d bytes)" % (name, len(want)))
            self.assertTrue(data == want, name + " differs from the native one")

    def page_point(self, px, py):
        """A whole page position (mouse events carry whole pixels) inside
        frame pixel (px, py): the first at or after the pixel's edge."""
        return self.browser.eval("(() => { const r = canvas.getBoundingClientRect();"
                                 " return [Math.ceil(r.left + %d * r.width / canvas.width),"
                                 "         Math.ceil(r.top + %d * r.height / canvas.height)];"
                                 " })()" % (px, py))

    def point_at(self, px, py):
        # From a neighbouring pixel: a move to where the page thinks the
        # pointer already is would not reach the reader.
        for x, y in (self.page_point(px - 1, py - 1), self.page_point(px, py)):
            self.browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def test_a_double_click_on_the_page_opens_an_article(self):
        _, shots = self.native_shots("mouse.txt", ("on-entry.png", "article.png"))
        browser = self.browser
        self.open_issue()
        self.wait_for_canvas(shots["on-entry.png"], "the pointer on the fourth entry",
                             before_each=lambda: self.point_at(60, 98))
        x, y = self.page_point(60, 98)
        for count in (1, 2):
            for kind in ("mousePressed", "mouseReleased"):
                browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                             clickCount=count)
        self.wait_for_canvas(shots["article.png"], "the article")

    def test_a_click_locks_the_pointer_and_its_moves_drag_the_menu(self):
        _, shots = self.native_shots("drag.txt", ("on-title.png", "dragged.png"))
        browser = self.browser
        self.open_issue()
        # The free pointer goes where the page's pointer is.
        self.wait_for_canvas(shots["on-title.png"], "the pointer on the title bar",
                             before_each=lambda: self.point_at(20, 10))
        self.assertIsNone(browser.eval("document.pointerLockElement"))
        x, y = self.page_point(20, 10)
        browser.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                     clickCount=1)
        browser.wait_for("document.pointerLockElement === canvas", 5, "the pointer locked")
        # Locked, the page's pointer follows the motion alone (the events
        # keep the page position where it was locked; the moves' positions
        # give their motion), the button held down: a drag. The moves
        # come as far apart as the script's: a press and a move the reader
        # takes at once are a press where the move ends.
        for px, py in DRAG_MOVES:
            time.sleep(0.2)
            x, y = self.page_point(px, py)
            browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y, button="left",
                         buttons=1)
        time.sleep(0.2)
        browser.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                     clickCount=1)
        self.wait_for_canvas(shots["dragged.png"], "the menu dragged")

    def held(self, hold, what):
        """Holds the page (`hold` returns once it runs again) and checks that
        the machine's clock neither ran ahead to catch up at once nor in a
        burst after, and that it goes on."""
        browser = self.browser
        now = "[performance.now(), vzClock().machineMs]"
        limits = browser.eval("vzClock()")
        host0, machine0 = browser.eval(now)
        hold()
        host1, machine1 = browser.wait_for(
            "vzClock().machineMs !== %r && %s" % (machine0, now), 10, "the clock after " + what)
        self.assertGreater(host1 - host0, 900, "the page was not held")
        # Half a second on, the machine has caught up at most the lag it
        # keeps and the lead it may run ahead (and the few milliseconds the
        # page ran around the hold) beyond the host's time since: not the
        # second it was away.
        time.sleep(0.5)
        host2, machine2 = browser.eval(now)
        caught_up = (machine2 - machine0) - (host2 - host1)
        print("%s: %.0f ms away, machine %.0f ms on at once, %.0f ms beyond the host"
              " half a second later (lag %d, lead %d)" % (what, host1 - host0, machine1 - machine0,
                                                     caught_up, limits["catchUpMs"],
                                                     limits["leadMs"]))
        self.assertLessEqual(caught_up, limits["catchUpMs"] + limits["leadMs"] + 250)
        self.assertGreater(machine2 - machine1, (host2 - host1) / 2, "the clock stands still")

    def test_a_tab_in_the_background_or_held_up_does_not_run_the_clock_ahead(self):
        native, shots = self.article_shots()
        self.open_at_the_main_menu(shots)
        browser = self.browser

        # Frozen, as a browser freezes a tab in the background: hidden, then
        # none of its tasks run while its host clock goes on. Back to
        # active it is still hidden, as a tab is until it is shown.
        def freeze():
            browser.call("Page.setWebLifecycleState", state="frozen")
            time.sleep(1)
            browser.call("Page.setWebLifecycleState", state="active")
        self.held(freeze, "frozen")
        self.assertEqual(browser.eval("document.visibilityState"), "hidden")
        # Hidden, it gets no animation frames and draws nothing (at most the
        # one frame due when it was hidden): the keys reach the reader, and
        # what they change is drawn once the tab is shown.
        browser.key("ArrowDown", key_code=40)
        time.sleep(0.5)
        hidden = self.canvas_rgb()
        for _ in range(2):
            browser.key("ArrowDown", key_code=40)
        time.sleep(0.5)
        self.assertTrue(self.canvas_rgb() == hidden, "a hidden tab drew")
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        self.assertEqual(browser.eval("document.visibilityState"), "visible")
        self.wait_for_canvas(shots["entry.png"], "the fourth entry chosen once shown")

        # Held up by a long task of its own: shown all along, no task of the
        # reader's runs.
        self.held(lambda: browser.eval(
            "(() => { const end = performance.now() + 1000;"
            " while (performance.now() < end) {} })()"), "a long task")
        self.open_the_article_and_page_it(shots, downs=0)

    def drop(self, path):
        """A file or folder from disk dropped on the page's screen."""
        x, y = self.browser.eval("(() => { const r = screenBox.getBoundingClientRect();"
                                 " return [Math.round(r.left + r.width / 2),"
                                 "         Math.round(r.top + r.height / 2)]; })()")
        data = {"items": [], "files": [path], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.browser.call("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)

    def test_a_dropped_issue_folder_or_zip_starts(self):
        zipped = os.path.join(self.fixture.dir, "dropped.zip")
        with zipfile.ZipFile(zipped, "w", zipfile.ZIP_DEFLATED) as z:
            for name in sorted(os.listdir(self.fixture.issue)):
                z.write(os.path.join(self.fixture.issue, name), "edition/" + name)
        native = self.fixture.native("menu.txt")
        want = read_png_rgb(os.path.join(native, "main-menu.png"))[2]
        for path in (zipped, self.fixture.issue):
            with self.subTest(path=os.path.basename(path)):
                self.browser.open(self.server.url("?VZ_CLOCK=virtual&VZ_INPUT=menu.txt"))
                self.browser.wait_for("!document.getElementById('start').hidden", 30,
                                      "the start button")
                self.drop(path)
                self.browser.wait_for("window.vzShot && window.vzShot('main-menu.png') !== null",
                                      60, "the shot of the main menu")
                got = rgb_of_rgba(self.fetch_bytes("vzShot('main-menu.png').data"))
                self.assertEqual(differing_pixels(got, want), 0)

    def test_a_dropped_zip_or_folder_without_an_issue_is_named(self):
        folder = os.path.join(self.fixture.dir, "holiday")
        os.mkdir(folder)
        with open(os.path.join(folder, "readme.txt"), "w") as f:
            f.write("not an issue")
        zipped = os.path.join(self.fixture.dir, "photos.zip")
        with zipfile.ZipFile(zipped, "w") as z:
            z.writestr("photos/readme.txt", "not an issue")
        for path, said in ((zipped, "photos.zip holds no VZINE.CMP: it is not an issue"),
                           (folder, "The folder holiday holds no VZINE.CMP")):
            with self.subTest(path=os.path.basename(path)):
                self.browser.open(self.server.url())
                self.browser.wait_for("!document.getElementById('start').hidden", 30,
                                      "the start button")
                self.drop(path)
                status = self.browser.wait_for(
                    "(() => { const s = document.getElementById('status');"
                    " return s.classList.contains('problem') ? s.textContent : null; })()", 10,
                    "the complaint")
                self.assertIn(said, status)
                # Nothing started, and the page still takes an issue.
                self.assertIsNone(self.browser.eval("window.vzFirstFrameMs()"))
                self.assertFalse(self.browser.eval("started"))

    def status_after(self, query, what, before=None):
        self.browser.open(self.server.url(query), before)
        return self.browser.wait_for(
            "(() => { const s = document.getElementById('status');"
            " return s.classList.contains('problem') ? s.textContent : null; })()", 30, what)

    # Bad addresses: the page says what is wrong and starts nothing.
    def test_an_issue_address_that_does_not_answer_is_named(self):
        # A port nothing listens on: taken and let go again.
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            closed = "http://127.0.0.1:%d/ed12/" % s.getsockname()[1]
        # A server that takes the request and sends nothing, the page told
        # to wait a second for it.
        self.server.routes["/silent/files.txt"] = lambda handler: self.server.stopping.wait(10)
        for query, said in (("?issue=nowhere/", "nowhere/files.txt: HTTP 404"),
                            ("?issue=" + closed, "The issue at %s does not answer (%sfiles.txt: "
                             % (closed, closed)),
                            ("?issue=silent/&wait=1", "The issue at silent/ does not answer"
                             " (silent/files.txt: no answer in 1 s)")):
            with self.subTest(query=query):
                status = self.status_after(query, "the complaint")
                self.assertIn(said, status)
                self.assertIsNone(self.browser.eval("window.vzFirstFrameMs()"))

    def test_the_readers_last_words_are_shown_as_a_problem(self):
        # A checksum file that does not match, and a machine without VESA
        # BIOS: the native reader prints why and ends (with status 0).
        badcrc = os.path.join(self.fixture.site, "badcrc")
        shutil.copytree(self.fixture.issue, badcrc)
        with open(os.path.join(badcrc, "VZINE.CRC"), "wb") as f:
            f.write(b"xxxxxx")
        for issue, extra in (("badcrc", {}), ("t", {"VZ_NO_VESA": "1"})):
            with self.subTest(issue=issue):
                env = dict(os.environ, VZ_HEADLESS="1", VZ_CLOCK="virtual", **extra)
                run = subprocess.run([os.path.join(NATIVE, "vzine")],
                                     cwd=os.path.join(self.fixture.site, issue), env=env,
                                     capture_output=True, timeout=60)
                said = [line for line in run.stdout.decode().splitlines() if line.strip()][-2:]
                query = "?issue=%s/&VZ_CLOCK=virtual" % issue + "".join(
                    "&%s=%s" % item for item in extra.items())
                self.browser.open(self.server.url(query))
                self.browser.wait_for("window.vzExitStatus !== undefined", 60, "the end")
                shown = self.browser.eval(
                    "(() => { const box = document.getElementById('last-words');"
                    " return box.hidden ? null : box.textContent; })()")
                self.assertIsNotNone(shown)
                for line in said:
                    self.assertIn(line.strip(), shown)
                self.assertTrue(self.browser.eval(
                    "document.getElementById('status').classList.contains('problem')"))
                self.assertIn("saying what went wrong", self.browser.eval(
                    "document.getElementById('status').textContent"))

    def test_a_normal_end_shows_no_last_words(self):
        self.browser.open(self.server.url("?issue=t/&VZ_CLOCK=virtual&VZ_INPUT=menu.txt"))
        self.browser.wait_for("window.vzExitStatus !== undefined", 60, "the end of the script")
        self.assertTrue(self.browser.eval("document.getElementById('last-words').hidden"))

    def test_a_zip_whose_member_runs_through_a_file_is_damaged(self):
        with zipfile.ZipFile(os.path.join(self.fixture.site, "through.zip"), "w") as z:
            for name in ("VZINE.CMP", "vzine.ini", "vzine.ini/x"):
                z.writestr("iss/" + name, "x")
        status = self.status_after("?issue=through.zip", "the complaint")
        self.assertIn("through.zip is a damaged zip: iss/vzine.ini/x lies inside iss/vzine.ini",
                      status)
        self.assertIsNone(self.browser.eval("window.vzFirstFrameMs()"))

    def test_wait_values_a_timer_cannot_take_are_brought_into_range(self):
        self.server.routes["/silent/files.txt"] = lambda handler: self.server.stopping.wait(10)
        for wait, note, gives_up in (("1e12", "wait=1e12 is more than a day: waiting 86400 s", False),
                                     ("Infinity", "wait=Infinity is more than a day", False),
                                     ("-1", "wait=-1 is less than a second: waiting 1 s", True),
                                     ("0.001", "wait=0.001 is less than a second", True),
                                     ("soon", "wait=soon is no number of seconds: waiting 30 s",
                                      False)):
            with self.subTest(wait=wait):
                status = self.status_after("?issue=silent/&wait=" + wait, "the note")
                self.assertIn(note, status)
                if gives_up:
                    self.browser.wait_for("document.getElementById('status').textContent"
                                          ".includes('no answer in 1 s')", 10, "the give-up")
                else:
                    # Not at once, as a timer beyond 2^31 ms would.
                    time.sleep(2)
                    self.assertNotIn("does not answer", self.browser.eval(
                        "document.getElementById('status').textContent"))

    def test_a_browser_without_webassembly_simd_is_told(self):
        # Such a browser finds every module that uses SIMD invalid.
        status = self.status_after("?issue=t/", "the complaint",
                                   before="WebAssembly.validate = () => false;")
        self.assertIn("This browser has no WebAssembly SIMD, which the reader needs", status)
        self.assertIsNone(self.browser.eval("window.vzFirstFrameMs()"))

    def test_an_issue_that_arrives_in_part_names_the_missing_files(self):
        partial = os.path.join(self.fixture.site, "partial")
        shutil.copytree(self.fixture.issue, partial)
        os.unlink(os.path.join(partial, "TEMA2.MOD"))
        # And one whose module breaks off after 1000 of its bytes, and one
        # whose module falls silent there (the page told to wait a second).
        size = os.path.getsize(os.path.join(self.fixture.issue, "TEMA1.MOD"))

        def first_bytes(handler, then):
            handler.send_response(200)
            handler.send_header("Content-Length", str(size))
            handler.end_headers()
            with open(os.path.join(self.fixture.issue, "TEMA1.MOD"), "rb") as f:
                handler.wfile.write(f.read(1000))
            handler.wfile.flush()
            then()
            handler.close_connection = True
        for folder, then in (("cut", lambda: time.sleep(0.3)),
                             ("quiet", lambda: self.server.stopping.wait(10))):
            shutil.copytree(self.fixture.issue, os.path.join(self.fixture.site, folder))
            self.server.routes["/%s/TEMA1.MOD" % folder] = (
                lambda handler, then=then: first_bytes(handler, then))
        for query, said in (("?issue=partial/", r"TEMA2\.MOD: HTTP 404"),
                            ("?issue=cut/", r"TEMA1\.MOD: cut off at \d+ of %d bytes" % size),
                            ("?issue=quiet/&wait=1", r"TEMA1\.MOD: cut off at \d+ of %d bytes"
                             r" \(nothing came for 1 s\)" % size)):
            with self.subTest(query=query):
                status = self.status_after(query, "the complaint")
                self.assertIn("arrived in part: 1 of", status)
                self.assertRegex(status, said)
                self.assertIsNone(self.browser.eval("window.vzFirstFrameMs()"))

    def test_sound_held_back_until_a_click_or_key_is_said_and_starts_then(self):
        def click(browser):
            for kind in ("mousePressed", "mouseReleased"):
                browser.call("Input.dispatchMouseEvent", type=kind, x=100, y=100,
                             button="left", clickCount=1)

        self.browser.close()
        self.browser = browser = cdp.Browser(autoplay=False)
        # Each case a new tab, which the user has not touched yet.
        # x: a key the main menu does nothing with.
        for what, act in (("a click", click), ("a key", lambda b: b.key("x", "KeyX", 88))):
            with self.subTest(what=what):
                self.open_issue(browser)
                browser.wait_for("document.getElementById('status').textContent"
                                 ".includes('click the page or press a key to hear the music')",
                                 10, "the note that the browser holds the sound back")
                self.assertEqual(browser.eval("audioContext.state"), "suspended")
                act(browser)
                browser.wait_for("audioContext.state === 'running'", 10, "the sound after it")
                browser.wait_for("!document.getElementById('status').textContent"
                                 ".includes('click')", 5, "the status line without the note")
                # The worklet plays the mix from then on.
                browser.wait_for("audioPlayed > 0", 10, "the music played")

    def test_a_zipped_issue_reads_as_its_folder(self):
        # A zip of the issue's folder, deflated, the folder inside it.
        with zipfile.ZipFile(os.path.join(self.fixture.site, "issue.zip"), "w",
                             zipfile.ZIP_DEFLATED) as z:
            for name in sorted(os.listdir(self.fixture.issue)):
                z.write(os.path.join(self.fixture.issue, name), "edition/" + name)
        native = self.fixture.native("menu.txt")
        want = read_png_rgb(os.path.join(native, "main-menu.png"))[2]
        self.browser.open(self.server.url("?issue=issue.zip&VZ_CLOCK=virtual&VZ_INPUT=menu.txt"))
        self.browser.wait_for("window.vzShot && window.vzShot('main-menu.png') !== null", 60,
                              "the shot of the main menu")
        got = rgb_of_rgba(self.fetch_bytes("vzShot('main-menu.png').data"))
        self.assertEqual(differing_pixels(got, want), 0)

    def test_a_zip_without_an_issue_is_named(self):
        with zipfile.ZipFile(os.path.join(self.fixture.site, "other.zip"), "w") as z:
            z.writestr("notes/readme.txt", "not an issue")
        status = self.status_after("?issue=other.zip", "the complaint")
        self.assertIn("other.zip holds no VZINE.CMP: it is not an issue", status)

    def played_and_captured(self, issue):
        """The frames the worklet got for the audio script, and the native capture's."""
        native = self.fixture.native("audio.txt", {"VZ_WAV": "native.wav"},
                                     os.path.join(self.fixture.site, issue))
        want = wav_data(os.path.join(native, "native.wav"))
        self.browser.open(self.server.url(
            "?issue=%s/&capture=1&VZ_CLOCK=virtual&VZ_INPUT=audio.txt&VZ_WAV=/issue/web.wav"
            % issue))
        self.browser.wait_for("window.vzExitStatus !== undefined", 60, "the end of the script")
        self.assertEqual(self.browser.eval("vzExitStatus"), 124)
        self.browser.eval("vzAudioCapture().then((f) => { window.vzCaptured = f; })",
                          await_promise=True)
        self.browser.wait_for("window.vzCaptured !== undefined", 10, "the worklet's capture")
        received = self.fetch_bytes("vzCaptured")
        web_wav = wav_data_bytes(self.fetch_bytes("FS.readFile('/issue/web.wav')"))
        # The worklet gets every frame of the mix, as the page's own capture has it.
        self.assertGreater(len(received), 4 * 48000 * 3)
        self.assertTrue(received == web_wav, "the worklet got other frames than the mix")
        return received, want

    def assert_same_samples(self, received, want, what):
        """The same machine time as the native capture, frame for frame, and the
        same samples but for one step in a few: both sides run the same libsoxr
        (and the same OPL2 core), but the filter and FFT tables it makes come
        from the C library's sin, cos and exp, whose last bit differs between
        glibc and emscripten's libc. The float samples then differ by about
        1e-6, and a 16-bit sample that lies at a rounding edge by one step."""
        self.assertEqual(len(received), len(want))
        count = len(want) // 2
        a = struct.unpack("<%dh" % count, want)
        b = struct.unpack("<%dh" % count, received)
        self.assertGreater(sum(v * v for v in a), 0, "the native capture is silent")
        differing = sum(1 for x, y in zip(a, b) if x != y)
        largest = max(abs(x - y) for x, y in zip(a, b))
        print("audio (%s): %d frames, %d samples differ from native (%.3f %%), by at most %d"
              % (what, count // 2, differing, 100.0 * differing / count, largest))
        self.assertLessEqual(largest, 1)
        self.assertLess(differing, count // 100)

    def test_audio_worklet_receives_the_mix(self):
        received, want = self.played_and_captured("t")
        self.assert_same_samples(received, want, "DMA-SB-Stereo")

    def test_the_adlib_card_is_heard(self):
        received, want = self.played_and_captured("adlib")
        self.assert_same_samples(received, want, "AdLib")


def wav_data_bytes(data):
    path = tempfile.mktemp(suffix=".wav")
    with open(path, "wb") as f:
        f.write(data)
    try:
        return wav_data(path)
    finally:
        os.unlink(path)


if __name__ == "__main__":
    NATIVE, SITE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
