#include "app/command_line.h"

#include <cstdio>

#include "platform/dos/files.h"
#include "platform/program.h"

namespace app {
namespace {

std::string& MountedFirstParameter() {
  static std::string mounted;
  return mounted;
}

}  // namespace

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

int ReaderParamCount() { return platform::ParamCount(); }

std::string ReaderParamStr(int index) {
  if (index == 1 && !MountedFirstParameter().empty()) return MountedFirstParameter();
  return platform::ParamStr(index);
}

}  // namespace app
