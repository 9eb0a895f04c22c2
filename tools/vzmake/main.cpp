// vzmake: makes a magazine issue from plain text sources, and checks an
// issue directory before a reader sees it.
//
//   vzmake check DIR               exit 0: the reader reads it; 1: defects
//   vzmake build SRC_DIR OUT_DIR   exit 0: built; 1: refused (nothing written)
//   vzmake html [--force] DIR OUT_DIR
//                                  exit 0: the site is written; 1: the issue
//                                  has defects (the site written as far as it
//                                  reads) or writing failed
//   vzmake extract [--force] DIR SRC_DIR
//                                  exit 0: sources written; 1: the issue has
//                                  defects (sources written as far as they go)
//   vzmake site [--force] [--skip-bad] [--reader DIR] [--jobs N] OUT_DIR ISSUE...
//                                  many issues as one site (tools/vzmake/site/)
//
// Usage errors exit 2. Findings go to standard error, one per line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/arg_scanner.h"
#include "tools/vzmake/build/issue_build.h"
#include "tools/vzmake/check/diagnostics.h"
#include "tools/vzmake/check/issue_check.h"
#include "tools/vzmake/extract/extract_issue.h"
#include "tools/vzmake/html/html_site.h"
#include "tools/vzmake/site/site_command.h"

namespace {

constexpr const char* kUsage =
    "usage: vzmake check DIR\n"
    "       vzmake build SRC_DIR OUT_DIR\n"
    "       vzmake html [--force] [--lang pt|en] DIR OUT_DIR\n"
    "       vzmake extract [--force] DIR SRC_DIR\n"
    "       vzmake site [--force] [--skip-bad] [--reader DIR] [--jobs N] OUT_DIR ISSUE...\n"
    "       vzmake --help | --version\n"
    "Checks an issue directory, builds one from its sources, writes an issue as a\n"
    "static web site, or turns one back into sources that build makes into the same\n"
    "files (--force replaces an existing OUT_DIR or SRC_DIR; --lang gives the web\n"
    "pages' own navigation words, Portuguese by default), or writes many issues as\n"
    "one site with a shelf, the web reader and search (docs/site.md);\n"
    "docs/making-an-issue.md.\n";

void Print(const vzmake::Findings& findings) {
  std::fputs(vzmake::FormatFindings(findings).c_str(), stderr);
}

int Check(const std::string& dir) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    std::fprintf(stderr, "vzmake: %s: not a directory\n", dir.c_str());
    return 2;
  }
  const vzmake::Findings findings = vzmake::CheckIssue(dir);
  Print(findings);
  std::printf("%s: %zu error(s), %zu warning(s)\n", dir.c_str(), findings.ErrorCount(),
              findings.WarningCount());
  return findings.HasErrors() ? 1 : 0;
}

int Build(const std::string& source, const std::string& out) {
  std::error_code error;
  if (!std::filesystem::is_directory(source, error)) {
    std::fprintf(stderr, "vzmake: %s: not a directory\n", source.c_str());
    return 2;
  }
  const vzmake::Findings findings = vzmake::BuildIssue(source, out);
  Print(findings);
  if (findings.HasErrors()) {
    std::fprintf(stderr, "vzmake: %s not built: %zu error(s)\n", out.c_str(),
                 findings.ErrorCount());
    return 1;
  }
  std::printf("%s built, %zu warning(s)\n", out.c_str(), findings.WarningCount());
  return 0;
}

int Html(const std::string& dir, const std::string& out, bool force,
         const vzmake::SiteWords& words) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    std::fprintf(stderr, "vzmake: %s: not a directory\n", dir.c_str());
    return 2;
  }
  const vzmake::SiteResult result = vzmake::WriteSite(dir, out, force, words);
  const vzmake::Findings& findings = result.findings;
  Print(findings);
  if (result.refused) return 2;
  if (!result.written) {
    std::fprintf(stderr, "vzmake: %s not written\n", out.c_str());
    return 1;
  }
  if (findings.HasErrors()) {
    std::fprintf(stderr, "vzmake: %s written as far as %s reads: %zu error(s)\n", out.c_str(),
                 dir.c_str(), findings.ErrorCount());
    return 1;
  }
  std::printf("%s written, %zu warning(s)\n", out.c_str(), findings.WarningCount());
  return 0;
}

int Extract(const std::string& dir, const std::string& sources, bool force) {
  const vzmake::ExtractResult result = vzmake::ExtractIssue(dir, sources, force);
  Print(result.findings);
  if (result.refused) return 2;
  if (!result.written) {
    std::fprintf(stderr, "vzmake: %s not written\n", sources.c_str());
    return 1;
  }
  std::printf("%s written; %s: %zu error(s), %zu warning(s)\n", sources.c_str(), dir.c_str(),
              result.findings.ErrorCount(), result.findings.WarningCount());
  return result.findings.HasErrors() ? 1 : 0;
}

// A command's options and operands: options may come before, between or
// after the operands ("vzmake html DIR OUT --force"); "--" ends them.
struct CommandLine {
  std::vector<std::string> operands;
  bool force = false;
  const vzmake::SiteWords* words = &vzmake::SiteLanguages[0];
  std::string error;
};

CommandLine ParseCommand(int argc, char** argv, bool takes_force, bool takes_lang) {
  CommandLine line;
  tools::ArgScanner scan(argv, argv + argc);
  while (scan.Next()) {
    if (!scan.IsOption()) {
      line.operands.push_back(scan.Name());
    } else if (takes_force && scan.Is("--force")) {
      if (!scan.NoValue()) line.error = "option --force takes no value";
      line.force = true;
    } else if (takes_lang && scan.Is("--lang")) {
      std::string code;
      if (!scan.Value(code)) {
        line.error = "option --lang needs a language: pt or en";
      } else if ((line.words = vzmake::WordsFor(code)) == nullptr) {
        line.error = "--lang " + code + ": the languages are pt and en";
        line.words = &vzmake::SiteLanguages[0];
      }
    } else if (line.error.empty()) {
      line.error = "unknown option " + scan.Typed();
    }
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && (!std::strcmp(argv[1], "--version") || !std::strcmp(argv[1], "-V"))) {
    std::printf("vzmake %s\n", VZ_VERSION);
    return 0;
  }
  if (argc >= 2 && !std::strcmp(argv[1], "site"))
    return vzmake::site::RunSiteCommand(argc - 2, argv + 2);
  struct Command {
    const char* name;
    size_t operands;
    bool takes_force;
  };
  constexpr Command kCommands[] = {
      {"check", 1, false}, {"build", 2, false}, {"html", 2, true}, {"extract", 2, true}};
  for (const Command& command : kCommands) {
    if (argc < 2 || std::strcmp(argv[1], command.name) != 0) continue;
    const bool html = command.name == std::string("html");
    const CommandLine line = ParseCommand(argc - 2, argv + 2, command.takes_force, html);
    if (!line.error.empty()) {
      std::fprintf(stderr, "vzmake %s: %s\n", command.name, line.error.c_str());
      break;
    }
    if (line.operands.size() != command.operands) break;
    const std::vector<std::string>& o = line.operands;
    if (command.name == std::string("check")) return Check(o[0]);
    if (command.name == std::string("build")) return Build(o[0], o[1]);
    if (html) return Html(o[0], o[1], line.force, *line.words);
    return Extract(o[0], o[1], line.force);
  }
  std::fputs(kUsage, stderr);
  return 2;
}
