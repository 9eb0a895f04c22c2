// The reader's command line as the start-up sees it. A host path given as
// the music directory (~/Music/mods, ./mods/x) is mounted as a DOS drive by
// the launcher, and the start-up sees that drive's DOS path instead.
#pragma once
#include <string>

namespace app {

// True for parameters that name a host directory rather than a DOS path.
bool IsHostPath(const std::string& parameter);

// Mounts the parameter when it is a host path; call once before start-up.
// A path that is no directory is left as it is (the scan finds nothing in
// it), with a note on standard error.
void MountHostMusicDirectory();

// ParamCount/ParamStr with the mounted drive in place of a host path.
int ReaderParamCount();
std::string ReaderParamStr(int index);

}  // namespace app
