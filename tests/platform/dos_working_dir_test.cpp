// C:'s current directory held by a handle: names below it reach their files
// whatever the directory's path, and never land in "/" when it is gone.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos/files.h"
#include "platform/dos/internal/drives.h"
#include "platform/dos/internal/handles.h"
#include "tests/platform/dos_test_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform_test::DosTestDir;

class DosWorkingDir : public DosTestDir {
 protected:
  void TearDown() override {
    CloseAllDosHandles();
    UnmountHostDirectories();
    if (chdir(dir_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    DosTestDir::TearDown();
  }

  // Reads `name` whole; the DOS error of the open when it fails.
  uint16_t Read(std::string_view name, std::string& bytes) {
    DosHandle h = 0;
    if (const uint16_t error = DosOpen(name, OpenAccess::Read, h)) return error;
    bytes.assign(100, '\0');
    uint32_t done = 0;
    DosRead(h, bytes.data(), 100, done);
    bytes.resize(done);
    DosClose(h);
    return DosOk;
  }
  uint16_t Create(std::string_view name) {
    DosHandle h = 0;
    const uint16_t error = DosCreate(name, h);
    if (error == DosOk) DosClose(h);
    return error;
  }

  // A directory below the scratch one whose path passes 4,096 bytes, made
  // (and entered) one component at a time.
  fs::path DeepDirectory() {
    const std::string part(200, 'd');
    fs::path deep = dir_;
    if (chdir(dir_.c_str()) != 0) ADD_FAILURE();
    for (int i = 0; i < 22; ++i) {
      if (mkdir(part.c_str(), 0700) != 0 || chdir(part.c_str()) != 0) ADD_FAILURE() << i;
      deep /= part;
    }
    EXPECT_GT(deep.string().size(), 4096u);
    return deep;
  }
};

TEST_F(DosWorkingDir, APathLongerThanPathMaxStillReachesItsFiles) {
  DeepDirectory();  // the process's working directory now
  ASSERT_EQ(Create("VZINE.CRC"), DosOk);
  std::string bytes;
  EXPECT_EQ(Read("vzine.crc", bytes), DosOk);
  DosSearch search;
  EXPECT_EQ(DosFindFirst("*.*", AttrArchive, search), DosOk);
  EXPECT_EQ(search.name, "VZINE.CRC");

  // The same through a handle chosen there, from elsewhere.
  ASSERT_EQ(DosSetWorkingDirectory("."), "");
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  bytes.clear();
  EXPECT_EQ(Read("VZINE.CRC", bytes), DosOk);
  EXPECT_EQ(Create("VELOZINE.EXP"), DosOk);
  EXPECT_FALSE(Exists("VELOZINE.EXP"));  // in the deep directory, not here
}

TEST_F(DosWorkingDir, AChosenDirectoryIsCsCurrentOneAndTheProcessStaysPut) {
  Put("issue/VZINE.CMP", "pages");
  Put("VZINE.CMP", "elsewhere");
  ASSERT_EQ(DosSetWorkingDirectory((dir_ / "issue").string()), "");
  std::string bytes;
  EXPECT_EQ(Read("VZINE.CMP", bytes), DosOk);
  EXPECT_EQ(bytes, "pages");
  EXPECT_EQ(Read("..\\VZINE.CMP", bytes), DosOk);
  EXPECT_EQ(bytes, "elsewhere");
  EXPECT_EQ(Create("velozine.exp"), DosOk);
  EXPECT_TRUE(Exists("issue/velozine.exp"));
  EXPECT_EQ(fs::current_path(), dir_);
  EXPECT_TRUE(DosExpandPath("x.mod").ends_with("\\ISSUE\\X.MOD")) << DosExpandPath("x.mod");
  EXPECT_NE(DosSetWorkingDirectory((dir_ / "none").string()), "");
}

// Removed while the program runs: an error (3) and a message, where the name
// used to resolve against "/" (and, as root, wrote /velozine.exp).
TEST_F(DosWorkingDir, ARemovedDirectoryIsAnErrorNeverTheRoot) {
  struct Case {
    const char* what;
    bool chosen;  // by DosSetWorkingDirectory, or the process's own
  } cases[] = {{"the process's working directory", false}, {"a chosen directory", true}};
  for (const Case& c : cases) {
    const fs::path gone = dir_ / (c.chosen ? "chosen" : "own");
    fs::create_directory(gone);
    if (c.chosen) {
      ASSERT_EQ(DosSetWorkingDirectory(gone.string()), "");
    } else {
      ASSERT_EQ(chdir(gone.c_str()), 0);
    }
    fs::remove(gone);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Create("velozine.exp"), DosPathNotFound) << c.what;
    std::string bytes;
    EXPECT_EQ(Read("VZINE.CRC", bytes), DosPathNotFound) << c.what;
    DosSearch search;
    EXPECT_EQ(DosFindFirst("*.MOD", AttrArchive, search), DosPathNotFound) << c.what;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("was removed while the program ran"), std::string::npos) << said;
    EXPECT_EQ(said.find("removed", said.find("removed") + 1), std::string::npos) << "said once";
    EXPECT_FALSE(fs::exists("/velozine.exp"));
    UnmountHostDirectories();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
}

}  // namespace
}  // namespace platform
