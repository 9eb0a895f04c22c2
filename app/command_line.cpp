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

bool MountHostMusicDirectory() {
  MountedFirstParameter().clear();
  if (platform::ParamCount() != 1) return true;
  const std::string parameter = platform::ParamStr(1);
  if (!IsHostPath(parameter)) return true;
  MountedFirstParameter() = platform::DosMountHostDirectory(parameter);
  if (MountedFirstParameter().empty()) {
    std::fprintf(stderr, "vzine: %s: no such directory\n", parameter.c_str());
    return false;
  }
  return true;
}

int ReaderParamCount() { return platform::ParamCount(); }

std::string ReaderParamStr(int index) {
  if (index == 1 && !MountedFirstParameter().empty()) return MountedFirstParameter();
  return platform::ParamStr(index);
}

}  // namespace app
