"""Time from the page's navigation to its first frame in the canvas, for the
demo issue served from 127.0.0.1, in headless Chromium: the median of five
fresh loads (new profile each), as measured by the page's own clock
(performance.now() at the first draw).

    web_first_frame.py SITE_DIR
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402


def main():
    site = cdp.Site(sys.argv[1])
    times = []
    try:
        for _ in range(5):
            browser = cdp.Browser()
            try:
                browser.open(site.url("?issue=demo/"))
                times.append(browser.wait_for("window.vzFirstFrameMs && vzFirstFrameMs()", 60,
                                              "the first frame"))
            finally:
                browser.close()
    finally:
        site.stop()
    print("page load to first frame: median %.0f ms (of %s)"
          % (statistics.median(times), ", ".join("%.0f" % t for t in times)))


if __name__ == "__main__":
    main()
