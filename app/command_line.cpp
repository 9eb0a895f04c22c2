/*
 * Separates the reader's own parameters from the options that choose an issue, and swaps a host
 * music path for the DOS path it is mounted under. MountHostMusicDirectory stores its result in a
 * string that ReaderParamStr consults, so the mount has to come before the start-up reads its
 * parameters. The demo directory is kept the same way and affects only the text
 * ExplainMissingIssue prints.
 */
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "platform/dos/files.h"
#include "platform/dos/issue.h"
#include "platform/program.h"

namespace app {
namespace {

// Empty means nothing is mounted; ReaderParamStr then passes the real parameter through.
std::string& MountedFirstParameter() {
  static std::string mounted;
  return mounted;
}

std::string& DemoIssue() {
  static std::string dir;
  return dir;
}

}  // namespace

// "./mods/x" counts by its slash and "~" by its first character, while "C:\MODS" has neither and
// stays a DOS path. The empty test guards the index, so an empty parameter is false.
bool IsHostPath(const std::string& parameter) {
  return parameter.find('/') != std::string::npos || (!parameter.empty() && parameter[0] == '~');
}

void MountHostMusicDirectory() {
  MountedFirstParameter().clear();
  if (platform::ParamCount() != 1) return;
  const std::string parameter = platform::ParamStr(1);
  if (!IsHostPath(parameter)) return;
  MountedFirstParameter() = platform::DosMountHostDirectory(parameter);
  // As with a DOS path that does not exist, the scan then finds no music and
  // the reader goes on; the note says why it is silent.
  if (MountedFirstParameter().empty()) {
    std::fprintf(stderr, "vzine: %s: no such directory; no music\n", parameter.c_str());
  }
}

// The program name at index 0 is never taken as an option, and the last of several options wins.
// On failure `arguments` is unchanged, though `issue` may already hold an earlier option's path.
bool TakeIssueOption(std::vector<char*>& arguments, std::string& issue, std::string& error) {
  std::vector<char*> kept;
  for (size_t i = 0; i < arguments.size(); ++i) {
    char* argument = arguments[i];
    if (i > 0 && std::strcmp(argument, "--issue") == 0) {
      if (i + 1 >= arguments.size() || arguments[i + 1][0] == '\0') {
        error = "--issue needs an issue's directory or zip file";
        return false;
      }
      // The extra step consumes the path too: vzine --issue a.zip C:\MODS leaves vzine C:\MODS.
      issue = arguments[++i];
    } else if (i > 0 && std::strncmp(argument, "--issue=", 8) == 0) {
      if (argument[8] == '\0') {
        error = "--issue needs an issue's directory or zip file";
        return false;
      }
      issue = argument + 8;
    } else {
      kept.push_back(argument);
    }
  }
  arguments = kept;
  return true;
}

void OpenIssueOrExit(const std::string& issue) {
  if (issue.empty()) return;
  const std::string error = platform::DosOpenIssue(issue);
  if (error.empty()) return;
  std::fprintf(stderr, "vzine: %s\n", error.c_str());
  platform::Exit(2);
}

void ExplainMissingIssue() {
  // Standard output is flushed first so that text still buffered there comes out ahead of this
  // explanation.
  std::fflush(stdout);
  std::fprintf(stderr,
               "vzine: no issue in %s (looked for VZINE.CRC, VZINE.CMP, vbzine.inf and "
               "Mouse.pcx there); run vzine in an issue's directory, or name one: "
               "vzine --issue DIR or vzine --issue FILE.zip\n",
               platform::DosWorkingDirectoryName().c_str());
  if (!DemoIssue().empty()) {
    std::fprintf(stderr, "vzine: the demo issue is in %s: vzine --demo reads it\n",
                 DemoIssue().c_str());
  }
}

void SetDemoIssueDir(const std::string& dir) { DemoIssue() = dir; }

int ReaderParamCount() { return platform::ParamCount(); }

std::string ReaderParamStr(int index) {
  if (index == 1 && !MountedFirstParameter().empty()) return MountedFirstParameter();
  return platform::ParamStr(index);
}

}  // namespace app
