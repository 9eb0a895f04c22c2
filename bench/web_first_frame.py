"""Times from the page's navigation to two moments, for the demo issue served
from 127.0.0.1 in headless Chromium, by the page's own clock (performance.now()):

- the first frame: the canvas's first draw, the reader's blank text-mode
  screen before its start-up check;
- the main menu: the canvas equal to the native reader's frame of the demo's
  main menu (after the check screen and the background's fade-in).

The median of five fresh loads (a new profile each).

    web_first_frame.py SITE_DIR NATIVE_BUILD
"""
import base64
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import cdp  # noqa: E402
from page_test import read_png_rgb  # noqa: E402

# Compares the canvas with the main menu's pixels at every animation frame
# and keeps the time of the first match.
WATCH = """
(() => {
  const want = Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0));
  window.vzMenuMs = null;
  const look = () => {
    const c = document.querySelector('canvas');
    if (c && c.width === %d && c.height === %d) {
      const got = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let same = true;
      for (let i = 0, j = 0; j < want.length; i += 4, j += 3) {
        if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) {
          same = false;
          break;
        }
      }
      if (same) {
        window.vzMenuMs = performance.now();
        return;
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})()
"""


def main_menu_frame(native):
    """The native reader's main menu of the demo issue, the pointer where the
    start leaves it, as RGB bytes."""
    native = os.path.abspath(native)
    work = tempfile.mkdtemp()
    try:
        for name in os.listdir(os.path.join(native, "demo-issue")):
            shutil.copy(os.path.join(native, "demo-issue", name), work)
        with open(os.path.join(work, "input.txt"), "w") as f:
            f.write("wait 8000\nshot menu.png\n")
        env = dict(os.environ, VZ_HEADLESS="1", VZ_INPUT="input.txt", VZ_SHOTS=".")
        subprocess.run([os.path.join(native, "vzine")], cwd=work, env=env, capture_output=True,
                       timeout=60)
        return read_png_rgb(os.path.join(work, "menu.png"))
    finally:
        shutil.rmtree(work)


def main():
    site = cdp.Site(sys.argv[1])
    width, height, menu = main_menu_frame(sys.argv[2])
    watch = WATCH % (base64.b64encode(menu).decode(), width, height)
    first, arrived = [], []
    try:
        for _ in range(5):
            browser = cdp.Browser()
            try:
                browser.open(site.url("?issue=demo/"))
                browser.eval(watch)
                first.append(browser.wait_for("window.vzFirstFrameMs && vzFirstFrameMs()", 60,
                                              "the first frame"))
                arrived.append(browser.wait_for("window.vzMenuMs", 60, "the main menu"))
            finally:
                browser.close()
    finally:
        site.stop()
    for what, times in (("first frame (the blank text-mode screen)", first),
                        ("main menu (after the check screen and the fade-in)", arrived)):
        print("page load to the %s: median %.0f ms (of %s)"
              % (what, statistics.median(times), ", ".join("%.0f" % t for t in times)))


if __name__ == "__main__":
    main()
