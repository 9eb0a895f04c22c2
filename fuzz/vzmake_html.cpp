// Fuzzes vzmake html with damaged pages files (VZINE.CMP). Reading the menus
// and articles and writing every page must finish on any input; no byte of
// the issue may turn into markup (every tag is one the writer makes, every
// entity one it escapes with); and when the check finds no error, each
// article's page holds every line the reader reads to its end marker. The
// site's search index of the articles is made of the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vzmake/check/pages_check.h"
#include "tools/vzmake/html/html_issue.h"
#include "tools/vzmake/html/html_pages.h"
#include "tools/vzmake/site/site_search.h"

namespace {

constexpr std::string_view kTags[] = {
    "!DOCTYPE html>",
    "html",
    "/html>",
    "head>",
    "/head>",
    "meta ",
    "title>",
    "/title>",
    "link ",
    "body",
    "/body>",
    "main>",
    "/main>",
    "nav ",
    "/nav>",
    "article>",
    "/article>",
    "section ",
    "/section>",
    "div ",
    "/div>",
    "span ",
    "span>",
    "/span>",
    "a ",
    "/a>",
    "h1 ",
    "/h1>",
    "ol ",
    "/ol>",
    "li>",
    "/li>",
    "img ",
    "script>",
    "/script>",
};
constexpr std::string_view kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};

bool StartsWithOneOf(std::string_view text, std::span<const std::string_view> list) {
  for (std::string_view s : list) {
    if (text.substr(0, s.size()) == s) return true;
  }
  return false;
}

// Every '<' opens a tag of the writer's and every '&' one of its escapes.
// Text never holds a raw '<' or '&': they would be one of these otherwise.
void CheckMarkup(const std::string& page) {
  for (size_t i = 0; i < page.size(); ++i) {
    const std::string_view rest = std::string_view(page).substr(i);
    if (page[i] == '<' && !StartsWithOneOf(rest.substr(1), kTags)) std::abort();
    if (page[i] == '&' && !StartsWithOneOf(rest, kEntities)) std::abort();
  }
}

size_t Count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The lines from `offset` to the end marker (a line that starts with 255),
// counted on their own; a line the file cuts off is not one.
size_t LinesTo255(std::span<const uint8_t> pages, size_t offset) {
  size_t lines = 0;
  for (size_t pos = offset; pos < pages.size() && pages[pos] != 255; ++pos) {
    while (pos < pages.size() && pages[pos] != 0) ++pos;
    if (pos < pages.size()) ++lines;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> pages(data, size);
  const vzmake::SiteIssue issue = vzmake::ReadSitePages(pages);
  CheckMarkup(vzmake::IndexPage(issue));
  for (size_t k = 0; k < issue.main.size(); ++k) {
    if (issue.main[k].opens && !issue.main[k].section.empty())
      CheckMarkup(vzmake::SectionPage(issue, k));
  }
  vzmake::Findings findings;
  vzmake::CheckPages(pages, "VZINE.CMP", findings);
  for (size_t a = 0; a < issue.articles.size(); ++a) {
    const std::string page = vzmake::ArticlePage(issue, a);
    CheckMarkup(page);
    if (!findings.HasErrors() &&
        Count(page, "<div class=\"l\" id=") != LinesTo255(pages, issue.articles[a].offset)) {
      std::abort();  // a line the reader shows is missing from the page
    }
  }
  // The site's search index of the same articles: one line of text per
  // stored line, and no byte of the issue as markup in its JSON.
  std::vector<vzmake::site::SearchDoc> docs;
  for (const vzmake::SiteArticle& article : issue.articles) {
    docs.push_back(vzmake::site::MakeSearchDoc(article.lines));
    if (docs.back().lines.size() != article.lines.size()) std::abort();
  }
  for (const auto& [name, json] : vzmake::site::SearchFiles({}, docs)) {
    if (json.find('<') != std::string::npos) std::abort();
  }
  return 0;
}
