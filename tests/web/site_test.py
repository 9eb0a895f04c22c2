"""`vzmake site` in headless Chromium: a site of three small issues written
here (one with accented words, one given as a zip) gives a shelf of the three,
a search that finds the articles it should, and links that open the reader
at an article with the frame the native reader shows after the same keys.

    site_test.py NATIVE_BUILD WEB_SITE_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
from page_test import differing_pixels, read_png_rgb, rgb_of_rgba  # noqa: E402

NATIVE = READER = None

# Article texts (UTF-8; vzmake build writes code page 437). "zebra" stands
# on the second page of its article.
MODEMS = ("Os modems de 2400 bps chegaram ao Brasil.\n" +
          "Uma linha longa sobre modems, BBS e discos rigidos antigos.\n" +
          "".join("Linha %d sobre modems e BBS.\n" % n for n in range(3, 35)) +
          "Uma zebra no fim do artigo.\n")
ISSUES = {
    "ed-a": {
        "title": "Primeira edição\n1994-01\n",
        "structure": ("main Abertura = abertura.txt\nmain Colunas\nsub Modems = modems.txt\n"
                      "sub Jogos = jogos.txt\nmain Sair\n"),
        "articles": {
            "abertura.txt": "O velho disco da revista chegou.\nUm leitor fala de modems.\n",
            "modems.txt": MODEMS,
            "jogos.txt": "Jogos de aventura em texto.\n",
        },
    },
    "ed-b": {
        "title": "Edição acentuada\n1994-02\n",
        "structure": "main Receitas = receitas.txt\nmain Sair\n",
        "articles": {"receitas.txt": "Café com açúcar e pé.\nNa ÉPOCA o PINGÜIM comeu Açúcar.\n"},
    },
    "ed-c": {
        "title": "Terceira\n",
        "structure": "main Notas = notas.txt\nmain Sair\n",
        "articles": {"notas.txt": "Um disco rigido e modems velhos.\n"},
    },
}


def png(path, width, height, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y)."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6,
                                                                     0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def write_sources(src, issue, shade):
    os.makedirs(os.path.join(src, "articles"))
    with open(os.path.join(src, "structure.txt"), "w") as f:
        f.write("background = background.png\npointer = pointer.png\n" + issue["structure"])
    for name, text in issue["articles"].items():
        with open(os.path.join(src, "articles", name), "w") as f:
            f.write(text)
    png(os.path.join(src, "background.png"), 200, 150,
        lambda x, y: (x * 255 // 199, y * 255 // 149, shade, 255))
    png(os.path.join(src, "pointer.png"), 8, 8,
        lambda x, y: (255, 255, 255, 255 if x <= y else 0))


class Fixture:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vz-site-test-")
        vzmake = os.path.join(NATIVE, "vzmake")
        self.issues = []
        for k, (name, issue) in enumerate(ISSUES.items()):
            src = os.path.join(self.dir, "src", name)
            out = os.path.join(self.dir, "issues", name)
            write_sources(src, issue, 60 * k)
            run = subprocess.run([vzmake, "build", src, out], capture_output=True, text=True)
            assert run.returncode == 0, run.stderr
            with open(os.path.join(out, "issue.txt"), "w") as f:
                f.write(issue["title"])
            self.issues.append(out)
        # The third as a zip of its folder.
        zipped = os.path.join(self.dir, "ed-c.zip")
        with zipfile.ZipFile(zipped, "w", zipfile.ZIP_DEFLATED) as z:
            for name in sorted(os.listdir(self.issues[2])):
                z.write(os.path.join(self.issues[2], name), "terceira/" + name)
        self.site = os.path.join(self.dir, "site")
        run = subprocess.run([vzmake, "site", "--reader", READER, self.site] + self.issues[:2] +
                             [zipped],
                             capture_output=True, text=True)
        assert run.returncode == 0, run.stderr

    def native(self, issue, script):
        """The native reader's shots after `script`, on a copy of the issue."""
        work = os.path.join(tempfile.mkdtemp(dir=self.dir), "issue")
        shutil.copytree(os.path.join(self.dir, "issues", issue), work)
        with open(os.path.join(work, "script.txt"), "w") as f:
            f.write(script)
        env = dict(os.environ, VZ_HEADLESS="1", VZ_INPUT="script.txt", VZ_SHOTS=".",
                   VZ_CLOCK="virtual")
        run = subprocess.run([os.path.join(NATIVE, "vzine")], cwd=work, env=env,
                             capture_output=True, timeout=120)
        assert run.returncode == 124, run.stderr.decode(errors="replace")
        return work

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class SiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fixture = Fixture()
        cls.server = cdp.Site(cls.fixture.site, held=("/reader/index.html",))

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.fixture.close()

    def setUp(self):
        self.browser = cdp.Browser()

    def tearDown(self):
        self.browser.close()

    def url(self, page):
        return "http://127.0.0.1:%d/%s" % (self.server.port, page)

    def open(self, page):
        self.browser.open(self.url(page))
        self.browser.wait_for("document.readyState === 'complete'", 20, page)

    def test_the_shelf_lists_the_three_issues_with_titles_and_thumbnails(self):
        self.open("index.html")
        cards = self.browser.eval(
            "[...document.querySelectorAll('.card')].map((c) => ({"
            " title: c.querySelector('h2').textContent,"
            " date: (c.querySelector('.date') || {}).textContent || '',"
            " thumb: c.querySelector('img') ? [c.querySelector('img').complete,"
            "   c.querySelector('img').naturalWidth, c.querySelector('img').naturalHeight] : null,"
            " entries: [...c.querySelectorAll('ul li')].map((li) => li.textContent),"
            " links: [...c.querySelectorAll('a')].map((a) => a.getAttribute('href'))}))")
        self.assertEqual([(c["title"], c["date"]) for c in cards],
                         [("Primeira edição", "1994-01"), ("Edição acentuada", "1994-02"),
                          ("Terceira", "")])
        for card in cards:
            self.assertEqual(card["thumb"], [True, 100, 75])
        self.assertEqual(cards[0]["entries"], ["Abertura", "Colunas"])
        self.assertEqual(cards[1]["links"], ["reader/index.html?issue=../ed-b/issue/",
                                             "ed-b/html/index.html"])
        # The thumbnails differ as the pictures do (their blue channel).
        blues = self.browser.eval(
            "[...document.querySelectorAll('.card img')].map((img) => {"
            " const c = document.createElement('canvas'); c.width = 100; c.height = 75;"
            " const g = c.getContext('2d'); g.drawImage(img, 0, 0);"
            " return g.getImageData(50, 37, 1, 1).data[2]; })")
        self.assertEqual(len(set(blues)), 3, blues)

    def search(self, q):
        self.open("search.html?q=" + urllib.parse.quote(q))
        self.browser.wait_for("window.vzSearch", 10, "the answer to " + q[:40])
        return self.browser.eval(
            "[...document.querySelectorAll('#results li')].map((li) => [li.querySelector('h2')"
            ".textContent, li.querySelector('.where').textContent])")

    def test_search_finds_the_articles_that_hold_every_word(self):
        cases = (
            ("modems", {("Modems", "Primeira edição · Colunas"),
                        ("Abertura", "Primeira edição"), ("Notas", "Terceira")}),
            ("disco revista", {("Abertura", "Primeira edição")}),
            ('"disco rigido"', {("Notas", "Terceira")}),
            ('"rigido disco"', set()),
            ("acucar", {("Receitas", "Edição acentuada")}),
            ("PINGUIM pe", {("Receitas", "Edição acentuada")}),
            ("época", {("Receitas", "Edição acentuada")}),
            ("xilofone", set()),
        )
        for q, want in cases:
            with self.subTest(q=q):
                self.assertEqual(set(map(tuple, self.search(q))), want)
        # Best first: the article that says it most.
        self.assertEqual(self.search("modems")[0][0], "Modems")

    def test_a_result_marks_the_words_and_links_the_line(self):
        self.search("ACUCAR")
        snippet = self.browser.eval("document.querySelector('#results .snippet').innerHTML")
        self.assertEqual(snippet, "Café com <mark>açúcar</mark> e pé.\n"
                                  "Na ÉPOCA o PINGÜIM comeu <mark>Açúcar</mark>.")
        self.search("zebra")
        links = self.browser.eval("[...document.querySelectorAll('#results a')]"
                                  ".map((a) => a.getAttribute('href'))")
        self.assertEqual(links, ["ed-a/html/a02.html#l35",
                                 "reader/index.html?issue=../ed-a/issue/&open=2.1&page=2"])
        self.open("ed-a/html/a02.html#l35")
        self.assertIn("zebra", self.browser.eval("document.getElementById('l35').textContent"))

    def test_a_phrase_over_many_articles_is_checked_as_the_results_are_asked_for(self):
        # 133 articles that all hold "alfa" and "beta", two in three of
        # them in that order: more than the page checks at once.
        src = os.path.join(self.fixture.dir, "src", "ed-d")
        structure, articles = "", {}
        for e in range(19):
            structure += "main Parte %d\n" % (e + 1)
            for a in range(7):
                n = e * 7 + a
                name = "n%d.txt" % n
                structure += "sub Nota %d = %s\n" % (n, name)
                articles[name] = ("alfa beta %d\n" % n) if n % 3 else ("beta alfa %d\n" % n)
        structure += "main Sair\n"
        write_sources(src, {"structure": structure, "articles": articles}, 0)
        issue = os.path.join(self.fixture.dir, "issues", "ed-d")
        vzmake = os.path.join(NATIVE, "vzmake")
        for args in (["build", src, issue], ["site", "--reader", READER,
                                             os.path.join(self.fixture.dir, "site-d"), issue]):
            run = subprocess.run([vzmake] + args, capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
        server = cdp.Site(os.path.join(self.fixture.dir, "site-d"), held=())
        try:
            self.browser.open("http://127.0.0.1:%d/search.html?q=%s"
                              % (server.port, urllib.parse.quote('"alfa beta"')))
            self.browser.wait_for("window.vzSearch", 20, "the first results")
            note = self.browser.eval("document.getElementById('note').textContent")
            self.assertRegex(note, r"^\d+\+ articles hold \"alfa beta\"\. \(133 hold all its words")
            shown = lambda: self.browser.eval(  # noqa: E731
                "[...document.querySelectorAll('#results h2')].map((h) => h.textContent)")
            self.assertEqual(len(shown()), 20)
            for _ in range(5):
                if self.browser.eval("document.getElementById('more').hidden"):
                    break
                before = len(shown())
                self.browser.eval("document.getElementById('more').click()")
                self.browser.wait_for("document.querySelectorAll('#results h2').length > %d"
                                      % before, 10, "more results")
            want = sorted("Nota %d" % n for n in range(133) if n % 3)
            self.assertEqual(sorted(shown()), want)
            self.assertTrue(self.browser.eval("document.getElementById('more').hidden"))
            self.assertTrue(self.browser.eval("document.getElementById('note').textContent")
                            .startswith("%d articles hold" % len(want)))
        finally:
            server.stop()

    def test_bad_queries_are_answered_as_text(self):
        for q in ("x" * 10000, "!@#$%^&*()_+ ░▒▓ ½", "<b>bold</b><img src=x onerror=alert(1)>",
                  " ".join("modems" for _ in range(5000))):
            with self.subTest(q=q[:30]):
                start = time.time()
                self.search(q)
                self.assertLess(time.time() - start, 10)
                self.assertEqual(self.browser.eval(
                    "document.querySelectorAll('main b, main img, #note *').length"), 0)
                self.assertTrue(self.browser.eval("document.getElementById('note').textContent"))
        # Markup typed is words to find, and stays as typed in the box.
        self.search("<b>modems</b>")
        self.assertEqual(self.browser.eval("document.getElementById('q').value"),
                         "<b>modems</b>")
        self.assertEqual(self.browser.eval("vzSearch.count"), 0)

    def test_search_works_by_keyboard_and_without_the_reader(self):
        self.browser.open(self.url("search.html"))
        self.browser.wait_for("document.readyState === 'complete' &&"
                              " document.activeElement === document.getElementById('q')", 10,
                              "the focus in the box")
        for c in "modems":
            self.browser.key(c)
        self.browser.wait_for("document.getElementById('q').value === 'modems'", 10,
                              "the word typed")
        self.browser.key("Enter", key_code=13, text="\r")
        self.browser.wait_for("location.search === '?q=modems'", 20, "the form sent")
        self.browser.wait_for("window.vzSearch && vzSearch.count === 3", 10, "the results")
        self.browser.key("ArrowDown", key_code=40)
        self.assertEqual(self.browser.eval("document.activeElement.textContent"), "Modems")
        self.browser.key("ArrowDown", key_code=40)
        self.assertNotEqual(self.browser.eval("document.activeElement.textContent"), "Modems")
        # No script of the reader's was loaded.
        self.assertFalse(self.browser.eval(
            "performance.getEntriesByType('resource').some((r) => /vzine|wasm/.test(r.name))"))

    def canvas_rgb(self):
        return rgb_of_rgba(bytes(self.browser.eval(
            "Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width,"
            " canvas.height).data)")))

    def wait_for_canvas(self, want, what, timeout=30):
        end = time.time() + timeout
        differ = None
        while time.time() < end:
            try:
                got = self.canvas_rgb()
            except RuntimeError:  # the page is still loading
                time.sleep(0.5)
                continue
            differ = differing_pixels(got, want) if len(got) == len(want) else -1
            if differ == 0:
                return
            time.sleep(0.5)
        self.fail("the canvas never showed %s (%s pixels differ)" % (what, differ))

    def test_a_result_opens_the_reader_at_its_article_and_page(self):
        native = self.fixture.native("ed-a", "wait 3000\nkey Down\nkey Enter\nwait 1000\n"
                                     "key Enter\nwait 1000\nkey PgDn\nwait 2000\nshot z.png\n")
        want = read_png_rgb(os.path.join(native, "z.png"))[2]
        self.search("zebra")
        self.browser.eval("document.querySelectorAll('#results a')[1].click()")
        self.browser.wait_for("location.pathname === '/reader/index.html'", 10, "the reader")
        self.wait_for_canvas(want, "the second page of Modems")
        self.assertFalse(self.browser.eval(
            "document.getElementById('status').classList.contains('problem')"))

    def layer_lines(self):
        return self.browser.eval("[...document.getElementById('text-layer').children]"
                                 ".map((d) => d.textContent.replace(/\\n$/, ''))")

    def test_the_text_layer_holds_the_shown_page_at_its_glyphs(self):
        lines = MODEMS.splitlines()
        native = self.fixture.native("ed-a", "wait 3000\nkey Down\nkey Enter\nwait 1000\n"
                                     "key Enter\nwait 2000\nshot p1.png\n")
        want = read_png_rgb(os.path.join(native, "p1.png"))[2]
        self.browser.open(self.url("reader/index.html?issue=../ed-a/issue/&open=2.1"))
        self.wait_for_canvas(want, "the first page of Modems")
        self.assertEqual(self.layer_lines(), lines[:29])
        # Find in page finds a word of the page; a selection of the layer
        # copies its lines as plain text.
        self.assertTrue(self.browser.eval("window.find('2400 bps')"))
        self.assertFalse(self.browser.eval("window.find('zebra')"))
        self.assertEqual(self.browser.eval(
            "(() => { const r = document.createRange();"
            " r.selectNodeContents(document.getElementById('text-layer'));"
            " const s = getSelection(); s.removeAllRanges(); s.addRange(r);"
            " return s.toString(); })()").rstrip("\n").split("\n"), lines[:29])
        # Each word lies over its glyphs: under "2400" the canvas holds the
        # text's colour and the page's, and the same box to the right of the
        # line's end only the page's.
        box = self.browser.eval(
            "(() => { const t = document.getElementById('text-layer').children[0].firstChild"
            ".firstChild; const r = document.createRange();"
            " r.setStart(t, t.data.indexOf('2400')); r.setEnd(t, t.data.indexOf('2400') + 4);"
            " const b = r.getBoundingClientRect(), c = canvas.getBoundingClientRect();"
            " const k = canvas.width / c.width;"
            " return [Math.round((b.left - c.left) * k), Math.round((b.top - c.top) * k),"
            "         Math.round(b.width * k), Math.round(b.height * k)]; })()")
        x, y, w, h = box
        self.assertEqual((w, h), (32, 16))
        frame = self.canvas_rgb()

        def colours(left):
            return {frame[((y + j) * 640 + left + i) * 3:((y + j) * 640 + left + i) * 3 + 3]
                    for j in range(h) for i in range(w)}
        self.assertGreater(len(colours(x)), 1)
        self.assertEqual(len(colours(x + 8 * 36)), 1)
        # The next page replaces the layer.
        self.browser.key("PageDown", key_code=34)
        self.browser.wait_for("document.getElementById('text-layer').textContent"
                              ".includes('zebra')", 20, "the second page's text")
        self.assertEqual(self.layer_lines(), lines[29:])

    def open_sized(self, page, width, height, mobile=False):
        self.browser.open("about:blank")
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=1, mobile=mobile)
        self.browser.call("Page.navigate", url=self.url(page))
        self.browser.wait_for("document.readyState === 'complete' && document.fonts.status"
                              " === 'loaded'", 20, page)

    def rect(self, selector):
        return self.browser.eval("(() => { const r = document.querySelector(%r)"
                                 ".getBoundingClientRect(); return [r.left, r.top, r.width,"
                                 " r.height]; })()" % selector)

    def test_html_pages_are_centred_and_scaled_by_whole_steps(self):
        # At 1280 x 1024 the menu screen and an article's page window twice
        # their size, in the middle across (the article's below its
        # navigation line).
        for page, selector, width, height in (("ed-a/html/index.html", ".screen", 640, 480),
                                              ("ed-a/html/a02.html", ".page", 486, 480)):
            with self.subTest(page=page):
                self.open_sized(page, 1280, 1024)
                left, top, w, h = self.rect(selector)
                self.assertEqual((w, h), (2 * width, 2 * height))
                # In the middle, on a whole pixel (of the even width below
                # the window's, which a scroll bar may make odd).
                inner = self.browser.eval("document.documentElement.clientWidth")
                self.assertEqual(left, (inner // 2 * 2 - 2 * width) // 2)
        # At 801 x 601, once, on whole pixels.
        self.open_sized("ed-a/html/a02.html", 801, 601)
        left, top, w, h = self.rect(".page")
        inner = self.browser.eval("document.documentElement.clientWidth")
        self.assertEqual((left, w, h), ((inner // 2 * 2 - 486) // 2, 486, 480))
        self.assertEqual(top, int(top))

    def test_page_keys_step_between_an_articles_pages(self):
        self.open_sized("ed-a/html/a02.html", 800, 600)
        # The page window nearest the middle of the window.
        current = ("(() => { const pages = [...document.querySelectorAll('.page')];"
                   " const off = (p) => Math.abs(p.getBoundingClientRect().top +"
                   " p.offsetHeight / 2 - innerHeight / 2);"
                   " return pages.reduce((a, b) => (off(b) < off(a) ? b : a)).id; })()")
        self.assertEqual(self.browser.eval(current), "p1")
        for key, code, page in (("PageDown", 34, "p2"), ("PageDown", 34, "p2"),
                                ("ArrowUp", 38, "p1"), ("ArrowRight", 39, "p2"),
                                ("PageUp", 33, "p1")):
            with self.subTest(key=key):
                self.browser.key(key, key_code=code)
                self.browser.wait_for(current + " === %r" % page, 5, page + " shown")

    def test_on_a_phones_width_an_article_is_one_column_of_its_faces(self):
        self.open_sized("ed-a/html/a02.html", 360, 740, mobile=True)
        got = self.browser.eval(
            "(() => { const lines = [...document.querySelectorAll('.l')];"
            " return { scroll: document.scrollingElement.scrollWidth, width: innerWidth,"
            "  right: Math.max(...lines.map((l) => l.getBoundingClientRect().right)),"
            "  lefts: new Set(lines.map((l) => l.getBoundingClientRect().left)).size,"
            "  wrapped: lines.filter((l) => l.getBoundingClientRect().height > 16).length,"
            "  size: getComputedStyle(lines[0].querySelector('span')).fontSize,"
            "  face: getComputedStyle(lines[0].querySelector('span')).fontFamily }; })()")
        self.assertLessEqual(got["scroll"], got["width"])
        self.assertLessEqual(got["right"], got["width"])
        self.assertEqual(got["lefts"], 1)
        self.assertGreater(got["wrapped"], 0)  # the long second line
        self.assertEqual(got["size"], "16px")
        self.assertTrue(got["face"].startswith("vz"), got["face"])

    def test_an_accessibility_checker_finds_nothing_serious(self):
        axe = os.path.join(os.path.dirname(os.path.abspath(__file__)), "a11y", "node_modules",
                           "axe-core", "axe.min.js")
        self.assertTrue(os.path.exists(axe), "axe-core is not installed: run"
                        " scripts/install-deps.sh test (npm ci in tests/web/a11y)")
        with open(axe) as f:
            source = f.read()
        for page in ("index.html", "ed-a/html/index.html", "ed-a/html/s02.html",
                     "ed-a/html/a02.html", "ed-b/html/a01.html", "search.html?q=modems"):
            with self.subTest(page=page):
                self.open_sized(page, 1280, 1024)
                if page.startswith("search"):
                    self.browser.wait_for("window.vzSearch", 10, "the results")
                self.browser.eval(source)
                found = self.browser.eval(
                    "axe.run(document, { resultTypes: ['violations'] }).then((r) =>"
                    " r.violations.map((v) => [v.id, v.impact, v.nodes.length,"
                    " v.nodes[0].html.slice(0, 120)]))", await_promise=True)
                serious = [v for v in found if v[1] in ("serious", "critical")]
                self.assertEqual(serious, [], page)

    def test_a_link_to_no_such_entry_opens_the_menu_and_says_so(self):
        native = self.fixture.native("ed-c", "wait 3000\nshot menu.png\n")
        want = read_png_rgb(os.path.join(native, "menu.png"))[2]
        for query, said in (("&open=7", "main entry 7, but the main menu has 1 entries"),
                            ("&open=1.2", "article 2 of main entry 1, which has no section"),
                            ("&open=x", "The link names no entry")):
            with self.subTest(query=query):
                self.browser.open(self.url("reader/index.html?issue=../ed-c/issue/" + query))
                status = self.browser.wait_for(
                    "(() => { const s = document.getElementById('status');"
                    " return s.classList.contains('problem') ? s.textContent : null; })()", 20,
                    "the note")
                self.assertIn(said, status)
                self.wait_for_canvas(want, "the main menu")


if __name__ == "__main__":
    NATIVE, READER = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
