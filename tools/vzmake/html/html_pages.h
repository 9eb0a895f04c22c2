// The documents of an issue's web site: the style sheet, the main menu
// (index.html), one page per section menu and one per article. Pages are
// HTML5, in the middle of the window and scaled by whole steps to it, the
// article's text in one column of wrapped lines on a phone's width;
// articles link to the one before and after them in menu order
// (rel=prev/next, access keys p and n, i for the index), and their one
// script steps between their page windows with the arrow and page keys.
#pragma once
#include <string>

#include "tools/vzmake/html/html_issue.h"

namespace vzmake {

constexpr size_t PageLines = 29;  // the lines of one page in the reader's article window

std::string ArticleFileName(size_t article);  // a01.html, a02.html, ...
std::string SectionFileName(size_t entry);    // s01.html for main entry 1, ...
std::string FontFileName(size_t face);        // vz0.ttf .. vz5.ttf
inline constexpr const char* BackgroundFileName = "background.png";

// vzine.css: the faces, the sixteen text colours, the page window and the
// menu windows.
std::string StyleSheet();

std::string IndexPage(const SiteIssue& issue);
// The section menu of main entry `entry` (from 0), which has a section.
std::string SectionPage(const SiteIssue& issue, size_t entry);
std::string ArticlePage(const SiteIssue& issue, size_t article);

}  // namespace vzmake
