"""The site's search in headless Chromium: for each query, the times the page
itself measures from its start to the first results listed and to their
snippets shown (window.vzSearch), the medians of five fresh loads, and the
bytes it loaded: of the index (search/meta.json and the term shards) and of
the article table and texts of the results shown, each as stored and
gzipped.

    site_query.py SITE_DIR QUERY...
"""
import gzip
import os
import statistics
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402


def sizes(site, files):
    raw = packed = 0
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 6))
    return raw, packed


def main():
    site = sys.argv[1]
    server = cdp.Site(site, held=())
    browser = cdp.Browser()
    try:
        for query in sys.argv[2:]:
            times, full = [], []
            for _ in range(5):
                browser.open("http://127.0.0.1:%d/search.html?q=%s"
                             % (server.port, urllib.parse.quote(query)))
                browser.call("Network.setCacheDisabled", cacheDisabled=True)
                result = browser.wait_for("window.vzSearch", 60, "the answer to " + query)
                times.append(result["ms"])
                full.append(result["snippets"])
            files = result["files"]
            index = [f for f in files if f == "search/meta.json" or f.startswith("search/i/")]
            shown = [f for f in files if f not in index]
            iraw, igz = sizes(site, index)
            sraw, sgz = sizes(site, shown)
            print("  %-22s %6d articles: listed in %5.1f ms, with snippets %5.1f ms (medians of 5);"
                  " index %4d KB (%3d KB gzipped) in %d files, results shown %4d KB (%3d KB"
                  " gzipped)" % ('"' + query + '"', result["count"], statistics.median(times),
                                 statistics.median(full), iraw // 1024, igz // 1024, len(index),
                                 sraw // 1024, sgz // 1024))
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    main()
