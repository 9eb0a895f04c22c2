/*
 * Runs the DOS file calls against real files in a host test directory. Put and Get work on the
 * host side directly while the Dos calls take DOS names, so a test can compare both views of one
 * file. The calls return an error code and hand results back through reference parameters. Open
 * handles live outside the fixture in one limited table, which is why they are closed after each
 * test.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/dos/files.h"
#include "platform/dos/internal/handles.h"
#include "platform/internal/machine_parts.h"
#include "platform/machine.h"
#include "platform/registers.h"
#include "platform/settings.h"
#include "tests/platform/dos_test_dir.h"
#include "tests/support/headless_machine.h"

namespace platform {
namespace {

using platform_test::DosTestDir;

class DosFiles : public DosTestDir {
 protected:
  // Closes the handles before the base class does its own teardown; one left open would take up a
  // place in the next test's table.
  void TearDown() override {
    CloseAllDosHandles();
    DosTestDir::TearDown();
  }
  // Reads with one call of up to 1000 bytes and cuts the string to what arrived, so a longer file
  // comes back shortened. The checks are EXPECT because ASSERT works only in functions that return
  // void.
  std::string ReadAll(std::string_view name) {
    DosHandle h = 0;
    EXPECT_EQ(DosOpen(name, OpenAccess::Read, h), DosOk) << name;
    std::string bytes(1000, '\0');
    uint32_t done = 0;
    EXPECT_EQ(DosRead(h, bytes.data(), 1000, done), DosOk);
    DosClose(h);
    bytes.resize(done);
    return bytes;
  }
};

TEST_F(DosFiles, NamesResolveIgnoringCaseAndSeparators) {
  Put("Music/Song.Mod", "tune");
  const std::string dos_dir = DosExpandPath(".");
  for (std::string name :
       {"MUSIC\\SONG.MOD", "music/song.mod", "mUsIc\\Song.mod", ".\\MUSIC\\..\\MUSIC\\SONG.MOD"}) {
    EXPECT_EQ(ReadAll(name), "tune") << name;
  }
  EXPECT_EQ(ReadAll(dos_dir + "\\MUSIC\\SONG.MOD"), "tune");
  // substr(2) takes off the drive and its colon, so the same path can be tried with a lower-case
  // drive letter.
  EXPECT_EQ(ReadAll("c:" + dos_dir.substr(2) + "\\music\\song.mod"), "tune");
}

TEST_F(DosFiles, CreateWriteSeekSizeAndReadBack) {
  DosHandle h = 0;
  ASSERT_EQ(DosCreate("new.dat", h), DosOk);
  EXPECT_GE(h, DosFirstFileHandle);
  uint32_t done = 0;
  ASSERT_EQ(DosWrite(h, "0123456789", 10, done), DosOk);
  EXPECT_EQ(done, 10u);
  uint32_t position = 0;
  // Of ten bytes, 4 back from the end is position 6, and the read then takes bytes 6 to 9 and
  // leaves the position at 10.
  ASSERT_EQ(DosSeek(h, -4, SeekOrigin::End, position), DosOk);
  EXPECT_EQ(position, 6u);
  char four[4];
  ASSERT_EQ(DosRead(h, four, 4, done), DosOk);
  EXPECT_EQ(std::string(four, done), "6789");
  // 2 back from position 10 is 8, where only two bytes are left for the next request of four.
  ASSERT_EQ(DosSeek(h, -2, SeekOrigin::Current, position), DosOk);
  EXPECT_EQ(position, 8u);
  ASSERT_EQ(DosRead(h, four, 4, done), DosOk);
  EXPECT_EQ(done, 2u);  // short at the end, no error
  uint32_t size = 0;
  ASSERT_EQ(DosFileSize(h, size), DosOk);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(DosClose(h), DosOk);
  EXPECT_EQ(Get("new.dat"), "0123456789");    // the host name is spelt as created
  ASSERT_EQ(DosCreate("NEW.DAT", h), DosOk);  // truncates the same file
  DosClose(h);
  EXPECT_EQ(Get("new.dat"), "");
}

TEST_F(DosFiles, LargeTransfersInOneCall) {
  // 3 << 20 is 3145728 bytes, far more than the 65535 that a 16-bit count can express, so the
  // 32-bit count has to get through whole.
  std::vector<uint8_t> data(3u << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  DosHandle h = 0;
  ASSERT_EQ(DosCreate("BIG.BIN", h), DosOk);
  uint32_t done = 0;
  ASSERT_EQ(DosWrite(h, data.data(), static_cast<uint32_t>(data.size()), done), DosOk);
  EXPECT_EQ(done, data.size());
  uint32_t position = 0;
  DosSeek(h, 0, SeekOrigin::Start, position);
  std::vector<uint8_t> back(data.size());
  ASSERT_EQ(DosRead(h, back.data(), static_cast<uint32_t>(back.size()), done), DosOk);
  EXPECT_EQ(done, data.size());
  EXPECT_EQ(back, data);
  DosClose(h);
}

// Reads come from a read-ahead block; what is read must still be what the
// file holds after every way of changing it: a write through another
// handle, a re-creation, a seek into the block, a read across its end.
TEST_F(DosFiles, ByteReadsSeeWhatEveryHandleWrote) {
  std::string content(10000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
  Put("data.bin", content);
  DosHandle reader = 0, writer = 0;
  ASSERT_EQ(DosOpen("data.bin", OpenAccess::Read, reader), DosOk);
  ASSERT_EQ(DosOpen("data.bin", OpenAccess::ReadWrite, writer), DosOk);
  uint32_t done = 0, position = 0;
  char byte = 0;
  // Reads one byte through the reader and gives '\0' at the end of the file, a value that the
  // letters in the file cannot be mistaken for.
  auto next = [&] {
    EXPECT_EQ(DosRead(reader, &byte, 1, done), DosOk);
    return done == 1 ? byte : '\0';
  };
  EXPECT_EQ(next(), 'a');
  EXPECT_EQ(next(), 'b');
  // Another handle writes inside the block already read ahead.
  ASSERT_EQ(DosSeek(writer, 2, SeekOrigin::Start, position), DosOk);
  // Bytes 2 and 3 are the next ones the reader takes; a stale block would still give 'c' and 'd'.
  ASSERT_EQ(DosWrite(writer, "XY", 2, done), DosOk);
  EXPECT_EQ(next(), 'X');
  EXPECT_EQ(next(), 'Y');
  // A seek back inside the block, and one past it.
  ASSERT_EQ(DosSeek(reader, 0, SeekOrigin::Start, position), DosOk);
  EXPECT_EQ(next(), 'a');
  // 9999 is the last byte of the 10000, so the read after it finds the end and reports zero bytes
  // without an error.
  ASSERT_EQ(DosSeek(reader, 9999, SeekOrigin::Start, position), DosOk);
  EXPECT_EQ(next(), content[9999]);
  EXPECT_EQ(DosRead(reader, &byte, 1, done), DosOk);
  EXPECT_EQ(done, 0u) << "the end of the file";
  // A read that spans the end of one block and the start of the next.
  std::string span(200, '\0');
  ASSERT_EQ(DosSeek(reader, 4000, SeekOrigin::Start, position), DosOk);
  // The single byte moves the position to 4001, so the 200 bytes that follow are 4001 to 4200.
  ASSERT_EQ(DosRead(reader, span.data(), 1, done), DosOk);
  ASSERT_EQ(DosRead(reader, span.data(), 200, done), DosOk);
  EXPECT_EQ(span, content.substr(4001, 200));
  uint32_t here = 0;
  // A seek by 0 from the current position only reports it. The answer has to be where the caller
  // has read to, 4201, and not how far the read-ahead has gone.
  ASSERT_EQ(DosSeek(reader, 0, SeekOrigin::Current, here), DosOk);
  EXPECT_EQ(here, 4201u);
  // The file made anew under the reader's feet.
  DosHandle again = 0;
  // The reader keeps its handle while the file is emptied and refilled with three bytes. Its next
  // read has to give these three and none of the old 10000.
  ASSERT_EQ(DosCreate("data.bin", again), DosOk);
  ASSERT_EQ(DosWrite(again, "new", 3, done), DosOk);
  DosClose(again);
  ASSERT_EQ(DosSeek(reader, 0, SeekOrigin::Start, position), DosOk);
  std::string now(10, '\0');
  ASSERT_EQ(DosRead(reader, now.data(), 10, done), DosOk);
  EXPECT_EQ(now.substr(0, done), "new");
  DosClose(writer);
  DosClose(reader);
}

TEST_F(DosFiles, ErrorCodes) {
  Put("sub/file.txt");
  mkdir((dir_ / "locked").c_str(), 0755);
  Put("readonly.txt");
  chmod((dir_ / "readonly.txt").c_str(), 0444);
  const bool root = geteuid() == 0;  // root may write anything
  DosHandle h = 0;
  // A missing last component is a missing file; a missing or unsuitable folder on the way to it is
  // a missing path.
  EXPECT_EQ(DosOpen("missing.txt", OpenAccess::Read, h), DosFileNotFound);
  EXPECT_EQ(DosOpen("nodir\\file.txt", OpenAccess::Read, h), DosPathNotFound);
  EXPECT_EQ(DosOpen("sub\\file.txt\\x", OpenAccess::Read, h),
            DosPathNotFound);  // a file is no folder
  EXPECT_EQ(DosCreate("nodir\\new.txt", h), DosPathNotFound);
  // A directory is found by its name but cannot be opened, created over or deleted as a file, so
  // the answer is a refusal and not "not found".
  EXPECT_EQ(DosOpen("SUB", OpenAccess::Read, h), DosAccessDenied);
  EXPECT_EQ(DosCreate("sub", h), DosAccessDenied);
  EXPECT_EQ(DosDelete("sub"), DosAccessDenied);
  EXPECT_EQ(DosDelete("missing.txt"), DosFileNotFound);
  EXPECT_EQ(DosDelete("nodir\\x"), DosPathNotFound);
  if (!root) {
    EXPECT_EQ(DosOpen("readonly.txt", OpenAccess::Write, h), DosAccessDenied);
    EXPECT_EQ(DosCreate("READONLY.TXT", h), DosAccessDenied);
    EXPECT_EQ(DosDelete("readonly.txt"), DosAccessDenied);
  }
  EXPECT_EQ(DosOpen("readonly.txt", OpenAccess::Read, h), DosOk);
  uint32_t done = 0;
  EXPECT_EQ(DosWrite(h, "x", 1, done), DosAccessDenied);  // opened for reading only
  DosClose(h);

  uint32_t value = 0;
  char byte = 0;
  // Handle 3 is open without any DosOpen, as DOS opens its standard devices itself, so it is known
  // but refuses the read. The others are not open.
  for (DosHandle bad :
       {DosHandle{3}, DosHandle{17}, DosHandle{19}, DosHandle{20}, DosHandle{999}}) {
    EXPECT_EQ(DosRead(bad, &byte, 1, done), bad == 3 ? DosAccessDenied : DosInvalidHandle) << bad;
  }
  EXPECT_EQ(DosWrite(17, "x", 1, done), DosInvalidHandle);
  EXPECT_EQ(DosSeek(17, 0, SeekOrigin::Start, value), DosInvalidHandle);
  EXPECT_EQ(DosFileSize(17, value), DosInvalidHandle);
  EXPECT_EQ(DosClose(17), DosInvalidHandle);
}

TEST_F(DosFiles, HostNamesDifferingOnlyInCaseAreNeitherOpenedNorCreated) {
  Put("VZINE.CMP", "upper");
  Put("vzine.cmp", "lower");
  DosHandle h = 0;
  // DOS names carry no case, so nothing says which of the two is meant. Even an exact host
  // spelling is refused, and creating is refused too, as it would empty one of them.
  for (std::string name : {"VZINE.CMP", "vzine.cmp", "Vzine.Cmp"}) {
    EXPECT_EQ(DosOpen(name, OpenAccess::Read, h), DosAccessDenied) << name;
    EXPECT_EQ(DosCreate(name, h), DosAccessDenied) << name;
  }
  // Each twin keeps its bytes and stays reachable through its alias.
  EXPECT_EQ(ReadAll("VZINE~1.CMP"), "upper");
  EXPECT_EQ(ReadAll("VZINE~2.CMP"), "lower");
}

TEST_F(DosFiles, NoPositionPassesTheLargestDosFile) {
  // The largest position that 32 bits can hold, 4294967295. In a longer file the last bytes could
  // not be addressed.
  constexpr off_t kLimit = 0xFFFFFFFF;
  Put("huge.dat", "");
  // truncate sets the length without the test having to write four gigabytes.
  ASSERT_EQ(truncate((dir_ / "huge.dat").c_str(), kLimit + 2836), 0);
  DosHandle h = 0;
  EXPECT_EQ(DosOpen("HUGE.DAT", OpenAccess::Read, h), DosAccessDenied);

  // A file that reaches the limit while open is read and written up to it.
  ASSERT_EQ(truncate((dir_ / "huge.dat").c_str(), kLimit - 10), 0);
  ASSERT_EQ(DosOpen("HUGE.DAT", OpenAccess::ReadWrite, h), DosOk);
  uint32_t position = 0;
  ASSERT_EQ(DosSeek(h, -4, SeekOrigin::End, position), DosOk);
  // The file is kLimit - 10 bytes long, and 4 back from its end is kLimit - 14.
  EXPECT_EQ(position, kLimit - 14);
  uint32_t done = 0;
  const std::vector<uint8_t> bytes(100, 7);
  ASSERT_EQ(DosWrite(h, bytes.data(), 100, done), DosOk);
  // Only 14 of the 100 bytes fit below the limit. The call still returns DosOk, so a caller has to
  // look at done to notice the short write.
  EXPECT_EQ(done, 14u);
  std::vector<uint8_t> back(100);
  ASSERT_EQ(DosRead(h, back.data(), 100, done), DosOk);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(DosSeek(h, 0, SeekOrigin::Current, position), DosOk);
  EXPECT_EQ(position, kLimit);
  uint32_t size = 0;
  ASSERT_EQ(DosFileSize(h, size), DosOk);
  EXPECT_EQ(size, kLimit);
  DosClose(h);
}

TEST_F(DosFiles, TwentyHandlesAsWithFiles20) {
  Put("one.txt");
  std::vector<DosHandle> handles;
  DosHandle h = 0;
  while (DosOpen("one.txt", OpenAccess::Read, h) == DosOk) handles.push_back(h);
  // The handles below DosFirstFileHandle are in use from the start, so files get only the rest of
  // the table.
  EXPECT_EQ(handles.size(), size_t{DosHandleCount - DosFirstFileHandle});
  EXPECT_EQ(DosOpen("one.txt", OpenAccess::Read, h), DosTooManyOpenFiles);
  EXPECT_EQ(DosCreate("two.txt", h), DosTooManyOpenFiles);
  EXPECT_EQ(DosClose(handles.back()), DosOk);
  EXPECT_EQ(DosClose(handles.back()), DosInvalidHandle);  // closed twice
  EXPECT_EQ(DosOpen("one.txt", OpenAccess::Read, h), DosOk);
  EXPECT_EQ(h, handles.back());  // the lowest free handle comes back
}

TEST_F(DosFiles, DeleteRemovesTheHostFileByItsAlias) {
  Put("a long file name.txt");
  // The alias leaves out the spaces, keeps six letters and adds a number: "a long file name"
  // becomes ALONGF~1.
  EXPECT_EQ(DosDelete("ALONGF~1.TXT"), DosOk);
  EXPECT_FALSE(Exists("a long file name.txt"));
}

TEST_F(DosFiles, MountedDriveKeepsDotDotInside) {
  Put("mods/inner/tune.mod", "in");
  Put("outside.txt", "out");
  const std::string drive = DosMountHostDirectory((dir_ / "mods").string());
  // The result is a drive root of three characters, such as D:\, to which a name can be added
  // directly. A failed mount gives an empty string, as the check near the end shows.
  ASSERT_EQ(drive.size(), 3u);
  EXPECT_EQ(drive.substr(1), ":\\");
  EXPECT_GE(drive[0], 'D');
  EXPECT_EQ(DosMountHostDirectory((dir_ / "mods").string()), drive);  // mounted once
  EXPECT_EQ(ReadAll(drive + "INNER\\TUNE.MOD"), "in");
  EXPECT_EQ(ReadAll(drive + "inner\\..\\inner\\tune.mod"), "in");
  DosHandle h = 0;
  // Climbing above the mounted root is refused and not stopped at the root. OUTSIDE.TXT does exist
  // one level up on the host, so a path that got there would open it.
  EXPECT_EQ(DosOpen(drive + "..\\OUTSIDE.TXT", OpenAccess::Read, h), DosPathNotFound);
  EXPECT_EQ(DosOpen(drive + "INNER\\..\\..\\OUTSIDE.TXT", OpenAccess::Read, h), DosPathNotFound);
  EXPECT_EQ(DosCreate(drive + "..\\ESCAPE.TXT", h), DosPathNotFound);
  EXPECT_FALSE(Exists("ESCAPE.TXT"));
  EXPECT_EQ(DosMountHostDirectory((dir_ / "outside.txt").string()), "");  // no directory
  EXPECT_EQ(DosOpen("Q:\\X", OpenAccess::Read, h), DosPathNotFound);      // no such drive
}

TEST_F(DosFiles, HostFileNameIsTheFilesDosNameOnItsDirectorysDrive) {
  Put("tunes/a long name.mod", "long");
  Put("tunes/SHORT.MOD", "short");
  Put("tunes/bare", "bare");
  Put("tunes/sub/x.mod", "sub");
  // Mounting the same directory again gives the same drive, so the names found below can be
  // compared with this one.
  const std::string drive = DosMountHostDirectory((dir_ / "tunes").string());
  ASSERT_FALSE(drive.empty());
  const struct {
    const char* host;
    const char* dos;  // after the drive; "" = no such file
  } cases[] = {
      {"tunes/a long name.mod", "ALONGN~1.MOD"},
      {"tunes/SHORT.MOD", "SHORT.MOD"},
      {"tunes/bare", "BARE"},
      {"tunes/sub", ""},
      {"tunes/missing.mod", ""},
      {"nowhere/x.mod", ""},
  };
  // A name without an extension gets no final dot. A directory, a missing file and a file in a
  // missing folder all give an empty string, without even the drive.
  for (const auto& c : cases) {
    const std::string name = DosHostFileName((dir_ / c.host).string());
    EXPECT_EQ(name, *c.dos ? drive + c.dos : std::string()) << c.host;
  }
  EXPECT_EQ(ReadAll(DosHostFileName((dir_ / "tunes/a long name.mod").string())), "long");
  // A final dot only says "no extension".
  EXPECT_EQ(ReadAll(drive + "BARE."), "bare");
  EXPECT_EQ(ReadAll(drive + "bare."), "bare");
}

TEST_F(DosFiles, MountOfTildeMeansTheHomeDirectory) {
  Put("home/mods/tune.mod", "home");
  const char* saved = std::getenv("HOME");
  // The text is copied because setenv may invalidate the pointer from getenv. The pointer itself
  // then serves only to tell an unset HOME from an empty one.
  const std::string saved_home = saved != nullptr ? saved : "";
  setenv("HOME", (dir_ / "home").string().c_str(), 1);
  const std::string drive = DosMountHostDirectory("~/mods");
  // HOME is put back before the first assertion, so a failing mount does not leave the changed
  // value to later tests.
  if (saved != nullptr) {
    setenv("HOME", saved_home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  ASSERT_FALSE(drive.empty());
  // HOME has its old value again here, so the tilde has to have been resolved at mount time and
  // not at each open.
  EXPECT_EQ(ReadAll(drive + "TUNE.MOD"), "home");
}

TEST_F(DosFiles, ExpandPathAgainstTheWorkingDirectory) {
  Put("Long Directory Name/x");
  const std::string here = DosExpandPath("");
  std::string upper = dir_.filename().string();
  // toupper is defined only for values of unsigned char and EOF, so a char that may be negative is
  // cast first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(here, "C:\\TMP\\" + upper);
  // The files named from here on need not exist. In the next line "." is dropped and ".." takes B
  // away, leaving A\C.MOD; after that a final backslash is kept, and a drive with no directory
  // starts at its root.
  EXPECT_EQ(DosExpandPath("song.mod"), here + "\\SONG.MOD");
  EXPECT_EQ(DosExpandPath("a\\.\\b\\..\\c.mod"), here + "\\A\\C.MOD");
  EXPECT_EQ(DosExpandPath("\\mods\\"), "C:\\MODS\\");
  EXPECT_EQ(DosExpandPath("c:/x/../../y"), "C:\\Y");  // ".." stops at the root
  EXPECT_EQ(DosExpandPath("d:tune.mod"), "D:\\TUNE.MOD");
  std::filesystem::current_path(dir_ / "Long Directory Name");
  EXPECT_EQ(DosExpandPath("f"), here + "\\LONGDI~1\\F");  // long components show as aliases
}

TEST_F(DosFiles, EnvironmentAndDiskFree) {
  setenv("VZ_DOS_TEST_VAR", "value", 1);
  EXPECT_EQ(DosGetEnv("VZ_DOS_TEST_VAR"), "value");
  EXPECT_EQ(DosGetEnv("VZ_DOS_TEST_UNSET"), "");
  setenv("TMP", "C:\\TEMP", 1);
  EXPECT_EQ(DosGetEnv("TMP"), "C:\\TEMP");
  setenv("TMP", "", 1);
  EXPECT_EQ(DosGetEnv("TMP"), "");  // set but empty stays empty
  unsetenv("TMP");
  // With TMP unset, TMPDIR takes its place and its host path is turned into a DOS one. A TMP that
  // is set comes back just as it stands.
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(DosGetEnv("TMP"), "C:\\VAR\\TMP");
  unsetenv("TMPDIR");
  EXPECT_GT(DosDiskFree(), 0u);
  // Drives count from 1 for A:, so 3 is C: and 17 is Q:, while 0 means the current drive. A drive
  // that does not exist reports no free space.
  EXPECT_EQ(DosDiskFree(17), 0u);  // no drive Q:
  // The current drive is C:. Other programs write to the same file system
  // while this runs, so the two are compared in a moment when C: reads the
  // same before and after: a drive 0 that were not C: never agrees.
  bool agreed = false;
  for (int attempt = 0; attempt < 1000 && !agreed; ++attempt) {
    const uint64_t before = DosDiskFree(3);
    const uint64_t current = DosDiskFree(0);
    agreed = current == before && DosDiskFree(3) == before;
  }
  EXPECT_TRUE(agreed) << "drive 0 never read as C: does";
}

TEST_F(DosFiles, DeviceInfoMarksThePrinter) {
  Put("f.txt");
  DosHandle file = 0, printer = 0;
  ASSERT_EQ(DosOpen("f.txt", OpenAccess::Read, file), DosOk);
  ASSERT_EQ(DosCreate("LPT1", printer), DosOk);
  uint16_t info = 0;
  ASSERT_EQ(DosGetDeviceInfo(printer, info), DosOk);
  // Bit 7, 80h, marks a device and bit 5, 20h, its raw mode. The mask A0h looks at these two
  // alone.
  EXPECT_EQ(info & 0xA0, 0x80);  // a device, cooked
  ASSERT_EQ(DosSetDeviceInfo(printer, info | 0x20), DosOk);
  DosGetDeviceInfo(printer, info);
  EXPECT_EQ(info & 0xA0, 0xA0);  // raw now
  ASSERT_EQ(DosGetDeviceInfo(file, info), DosOk);
  EXPECT_EQ(info & 0x80, 0);
  // The raw mode belongs to devices, so setting it on a file's handle is refused even though the
  // handle is valid.
  EXPECT_EQ(DosSetDeviceInfo(file, 0x20), DosInvalidFunction);
  EXPECT_EQ(DosGetDeviceInfo(17, info), DosInvalidHandle);
}

TEST_F(DosFiles, DeviceControlThroughInt21) {
  // CallInt goes through the machine's interrupt instead of calling the DOS functions directly, so
  // this test starts a machine of its own.
  const fixtures::HeadlessMachine machine;
  DosHandle printer = 0;
  ASSERT_EQ(DosCreate("PRN", printer), DosOk);
  Registers regs;
  // Function 44h takes its subfunction in AL: 00h reads the device information into DX and 01h
  // sets it from there. BX holds the handle for both calls.
  regs.ax = 0x4400;
  regs.bx = printer;
  CallInt(0x21, regs);
  ASSERT_FALSE(regs.carry);
  EXPECT_EQ(regs.dx & 0x80, 0x80);
  regs.ax = 0x4401;
  // DOS expects DH to be zero when the information is set, so only the low byte goes back, with
  // bit 5 added.
  regs.dx = (regs.dx & 0xFF) | 0x20;  // raw mode, as the printer module sets it
  CallInt(0x21, regs);
  EXPECT_FALSE(regs.carry);
  uint16_t info = 0;
  DosGetDeviceInfo(printer, info);
  EXPECT_EQ(info & 0x20, 0x20);
  regs.ax = 0x4400;
  regs.bx = 18;  // not open
  CallInt(0x21, regs);
  // An error sets the carry flag and puts into AX the same code that the direct call returns.
  EXPECT_TRUE(regs.carry);
  EXPECT_EQ(regs.ax, DosInvalidHandle);
}

}  // namespace
}  // namespace platform
