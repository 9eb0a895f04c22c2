// Opening an issue from anywhere (vzine --issue): a directory, or a zip file
// of an issue's folder.
#pragma once
#include <string>

namespace platform {

// Makes the issue at `host_path` the DOS current directory of drive C:.
// A directory is used where it is (files the program writes, velozine.exp,
// land in it). A zip file is unpacked into a private directory below
// $TMPDIR (or /tmp), removed when the program ends; velozine.exp there
// stands for the file of that name in the directory the program was started
// from, so exported articles are kept. Returns "" or a message naming the
// path and what is wrong (no such file, not an issue, a damaged or hostile
// zip), for the caller to print before it exits with status 2. Call while
// the machine runs (the program's body).
std::string DosOpenIssue(const std::string& host_path);

// The host path of C:'s current directory, for messages.
std::string DosWorkingDirectoryName();

}  // namespace platform
