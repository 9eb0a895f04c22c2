/*
 * Turns the arguments after "site" into SiteOptions, has WriteShelfSite do the work and reports
 * the result. Options may stand anywhere among the operands; the first operand is the output
 * directory and the rest are the issues in shelf order. Findings and failures go to stderr, the
 * summary of a written site to stdout, and the return value is the exit status.
 */
#include "tools/vzmake/site/site_command.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/vzmake/site/site_build.h"

#ifndef VZ_WEB_READER_DIR
#define VZ_WEB_READER_DIR "build-web/site"
#endif

namespace vzmake::site {
namespace {

constexpr const char* kUsage =
    "usage: vzmake site [--force] [--skip-bad] [--reader DIR] [--jobs N] OUT_DIR ISSUE...\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "vzmake site: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int RunSiteCommand(int argc, char** argv) {
  SiteOptions options;
  options.reader = VZ_WEB_READER_DIR;
  std::vector<std::string> operands;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--force") {
      options.force = true;
    } else if (arg == "--skip-bad") {
      options.skip_bad = true;
    } else if (arg == "--reader" || arg == "--jobs") {
      if (i + 1 >= argc) return Usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--reader") {
        options.reader = value;
      } else {
        char* end = nullptr;
        const unsigned long jobs = std::strtoul(value.c_str(), &end, 10);
        // `*end` catches trailing text such as "12x"; an empty value needs its own test, as `*end`
        // is then already the terminator. A number too large for strtoul comes back as the largest
        // unsigned long and fails the range test.
        if (value.empty() || *end || jobs < 1 || jobs > 1024) {
          return Usage("--jobs takes a number from 1 to 1024, not \"" + value + "\"");
        }
        options.jobs = static_cast<unsigned>(jobs);
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here: it is taken as an operand.
      return Usage("unknown option " + arg);
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() < 2) return Usage("give OUT_DIR and at least one ISSUE");
  options.out = operands[0];
  options.issues.assign(operands.begin() + 1, operands.end());

  const SiteReport report = WriteShelfSite(options);
  std::fputs(FormatFindings(report.findings).c_str(), stderr);
  if (report.refused) return 2;
  if (!report.written) {
    std::fprintf(stderr, "vzmake: %s not written", options.out.c_str());
    // Filled on failure even without --skip-bad. When it is empty, the reason is among the
    // findings printed above.
    if (!report.skipped.empty()) {
      std::fprintf(stderr, ": %zu issue(s) have defects (--skip-bad leaves them out):",
                   report.skipped.size());
      for (const std::string& bad : report.skipped) std::fprintf(stderr, " %s", bad.c_str());
    }
    std::fputs("\n", stderr);
    return 1;
  }
  std::printf("%s written: %zu issue(s), %zu article(s), %zu warning(s)\n", options.out.c_str(),
              report.issues, report.articles, report.findings.WarningCount());
  for (const std::string& skipped : report.skipped) {
    std::printf("left out (defects above): %s\n", skipped.c_str());
  }
  return 0;
}

}  // namespace vzmake::site
