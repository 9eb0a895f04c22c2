// The reader's command line as the start-up sees it. A host path given as
// the music directory (~/Music/mods, ./mods/x) is mounted as a DOS drive by
// the launcher, and the start-up sees that drive's DOS path instead.
#pragma once
#include <string>
#include <vector>

namespace app {

// True for parameters that name a host directory rather than a DOS path.
bool IsHostPath(const std::string& parameter);

// Mounts the parameter when it is a host path; call once before start-up.
// A path that is no directory is left as it is (the scan finds nothing in
// it), with a note on standard error.
void MountHostMusicDirectory();

// The command line with "--issue PATH" (or "--issue=PATH") taken out: the
// reader's own parameters stay in `arguments`, as the program saw them.
// Returns false with `error` set for an "--issue" without its path.
bool TakeIssueOption(std::vector<char*>& arguments, std::string& issue, std::string& error);

// Opens the issue named by --issue (a directory or a zip file) as the
// reader's current directory; a path that is no issue ends the program with
// a message and status 2.
void OpenIssueOrExit(const std::string& issue);

// Said after the reader's own message when the current directory holds no
// issue: what was looked for, and how to point the reader at an issue
// (with where the demo issue is, once it is set).
void ExplainMissingIssue();
void SetDemoIssueDir(const std::string& dir);

// ParamCount/ParamStr with the mounted drive in place of a host path.
int ReaderParamCount();
std::string ReaderParamStr(int index);

}  // namespace app
