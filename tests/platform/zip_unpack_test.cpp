// An issue's zip unpacked into a directory: the issue's folder found, its
// members stored or deflated, and every damaged or hostile zip refused with
// nothing written outside the target.
#include "platform/dos/zip_unpack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/zip_writer.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::ZipFile;
using fixtures::ZipMember;

// Every regular file below `dir`, by its path there, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  // Keys are paths relative to the directory given. Directories are skipped, so an empty folder
  // left behind does not show in the result, and the tests can compare files only.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), dir).string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// Both maps are copies of file contents, since the scratch directory they were read from is gone
// by the time a test looks at them. An empty error means the unpacking succeeded.
struct Unpacked {
  std::string error;
  std::map<std::string, std::string> target;  // what landed in the target
  std::map<std::string, std::string> around;  // everything else in the scratch directory
};

// Runs one unpacking in a fresh scratch directory and reports what changed on disk. The zip and
// the target lie side by side there, so a member that climbs one level with "../" lands in the
// scratch directory, where the second walk finds it.
Unpacked Unpack(const std::vector<uint8_t>& zip, const ZipLimits& limits = {},
                const std::string& skip = "") {
  fixtures::TempDir scratch;
  fixtures::WriteBytes(scratch.path() / "issue.zip", zip);
  fs::create_directory(scratch.path() / "target");
  const int zip_fd = open((scratch.path() / "issue.zip").c_str(), O_RDONLY);
  // O_DIRECTORY makes open fail if the path is not a directory. The unpacker gets only this
  // descriptor for its target, not a path.
  const int target_fd = open((scratch.path() / "target").c_str(), O_RDONLY | O_DIRECTORY);
  Unpacked out;
  out.error = UnpackIssueZip(zip_fd, target_fd, skip, limits);
  close(zip_fd);
  close(target_fd);
  out.target = Tree(scratch.path() / "target");
  out.around = Tree(scratch.path());
  // The walk of the whole scratch directory also meets the target's files, under names such as
  // "target/vzine.cmp". Taking these and the zip itself out leaves just the strays, so an empty
  // map means nothing was written beside the target.
  for (const auto& [name, bytes] : out.target) out.around.erase("target/" + name);
  out.around.erase("issue.zip");
  return out;
}

// The expected names lose the "ed12/" prefix but keep their case, and README.txt, which lies
// outside that folder, is left out. Both the folder search and the skipped name ignore case:
// "vzine.cmp" marks the folder, and "VELOZINE.EXP" keeps "velozine.exp" from being unpacked.
TEST(ZipUnpack, TheFolderHoldingVzineCmpIsUnpackedStoredAndDeflated) {
  const std::string song(5000, 'm');
  const auto zip = ZipFile({
      {"README.txt", Bytes("outside the issue")},
      {"ed12/", {}},
      {"ed12/vzine.cmp", Bytes("pages"), true},
      {"ed12/VZINE.CRC", Bytes("sums")},
      {"ed12/mods/", {}},
      {"ed12/mods/TEMA.MOD", Bytes(song), true},
      {"ed12/velozine.exp", Bytes("an old export")},
  });
  const Unpacked unpacked = Unpack(zip, {}, "VELOZINE.EXP");
  EXPECT_EQ(unpacked.error, "");
  const std::map<std::string, std::string> expected{
      {"vzine.cmp", "pages"}, {"VZINE.CRC", "sums"}, {"mods/TEMA.MOD", song}};
  EXPECT_EQ(unpacked.target, expected);
  EXPECT_TRUE(unpacked.around.empty());
}

TEST(ZipUnpack, DamagedOrHostileZipsAreRefusedAndNothingIsWrittenOutside) {
  // Most cases include this valid member so that the refusal comes from the bad member next to it
  // and not from a missing VZINE.CMP.
  const ZipMember key{"VZINE.CMP", Bytes("pages")};
  const std::vector<uint8_t> not_zip = Bytes("PK but no directory at all, just text");
  // The error is a fragment to be found in the message, not the whole text. In the longer member
  // lists the values after the deflate flag are, in order, the declared size, the CRC-32, the
  // method and the flags, whose bit 0 marks encryption.
  struct Case {
    const char* what;
    std::vector<uint8_t> zip;
    std::string error;
  } cases[] = {
      {"no zip", not_zip, "neither a directory nor a zip file"},
      {"no VZINE.CMP", ZipFile({{"iss/VZINE.CRC", Bytes("x")}}), "holds no VZINE.CMP"},
      {"a member climbing out", ZipFile({key, {"../evil.txt", Bytes("x")}}),
       "climbs out of its folder (../evil.txt)"},
      {"a climb in the middle", ZipFile({key, {"mods/../../evil.txt", Bytes("x")}}),
       "climbs out of its folder"},
      {"a backslash climb", ZipFile({key, {"..\\evil.txt", Bytes("x")}}), "climbs out"},
      {"an absolute member", ZipFile({key, {"/tmp/evil.txt", Bytes("x")}}), "absolute name"},
      {"declared sizes past the limit",
       ZipFile({key, {"BIG.MOD", Bytes("tiny"), true, 0xFFFFFF00u}}), "an issue may take"},
      {"inflating past its declared size",
       ZipFile({key, {"A.MOD", Bytes(std::string(9000, 'a')), true, 10}}),
       "more than its declared size"},
      {"a wrong CRC", ZipFile({key, {"A.MOD", Bytes("abc"), false, std::nullopt, 1234}}),
       "fails its CRC-32"},
      {"an unknown method",
       ZipFile({key, {"A.MOD", Bytes("abc"), false, std::nullopt, std::nullopt, 12}}), "method 12"},
      {"an encrypted member",
       ZipFile({key, {"A.MOD", Bytes("abc"), false, std::nullopt, std::nullopt, std::nullopt, 1}}),
       "encrypted"},
      {"a path through a file",
       ZipFile({key, {"vzine.ini", Bytes("x")}, {"vzine.ini/x", Bytes("y")}}),
       "runs through a file"},
      {"a member twice", ZipFile({key, {"A.MOD", Bytes("1")}, {"A.MOD", Bytes("2")}}), "twice"},
  };
  for (const Case& c : cases) {
    // The limits are 1 MiB in total and 100 members. The case declaring 0xFFFFFF00 bytes, almost 4
    // GiB, therefore fails on size although its data is four bytes long.
    const Unpacked unpacked = Unpack(c.zip, {1 << 20, 100});
    EXPECT_NE(unpacked.error.find(c.error), std::string::npos) << c.what << ": " << unpacked.error;
    // Only the surroundings are checked. The target may hold members that were unpacked before the
    // bad one was reached.
    EXPECT_TRUE(unpacked.around.empty()) << c.what;
  }
}

// The declared sizes are added before anything is written: a bomb leaves the
// target as empty as it was.
TEST(ZipUnpack, ABombIsRefusedBeforeAnythingIsUnpacked) {
  // The sizes add up to 5 + 600 + 600 = 1205 bytes, the figure the message must name.
  const auto zip = ZipFile({{"VZINE.CMP", Bytes("pages")},
                            {"A.MOD", Bytes(std::string(600, 'a')), true},
                            {"B.MOD", Bytes(std::string(600, 'b')), true}});
  const Unpacked refused = Unpack(zip, {1000, 100});
  EXPECT_NE(refused.error.find("would unpack to 1205 bytes"), std::string::npos) << refused.error;
  EXPECT_TRUE(refused.target.empty());
  // The size limit is inclusive: 1205 bytes pass under a limit of 1205. The next call leaves ample
  // room for bytes but allows two members, so there the count of three alone causes the refusal.
  EXPECT_EQ(Unpack(zip, {1205, 100}).error, "");
  EXPECT_NE(Unpack(zip, {1 << 20, 2}).error.find("holds 3 members"), std::string::npos);
}

}  // namespace
}  // namespace platform
