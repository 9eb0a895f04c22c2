/*
 * Exercises File and TextFile on real files in a scratch directory, along with the printer names
 * that lead to a spool instead. Opening returns a DOS code for the caller to check, whereas a
 * failed read or write ends the program with that code as its exit status. The fatal cases
 * therefore run as death tests through RunAsProgram, and the others stay in the test process.
 * Machine settings and open handles are shared by the whole process, so the fixture resets both
 * after each test.
 */
#include <cstdio>

#include "platform/dos/internal/handles.h"
#include "platform/dos/internal/io_check.h"
#include "platform/dos/rtl_file.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "tests/platform/dos_test_dir.h"

namespace platform {
namespace {

using platform_test::DosTestDir;

class RtlFile : public DosTestDir {
 protected:
  // Handles are closed before the base class deletes the directory their files are in. Default
  // settings then replace any printer_spool a test has set, which would otherwise carry over to
  // the next one.
  void TearDown() override {
    CloseAllDosHandles();
    ConfigureMachine(MachineSettings{});
    DosTestDir::TearDown();
  }
};

// Runs `body` as a program on a headless machine and exits with its status,
// so a death test sees the exit code and the exit handlers' output.
[[noreturn]] void RunAsProgram(const std::function<void()>& body) {
  setenv("VZ_HEADLESS", "1", 1);
  // The entries of argv are plain char pointers, so the name needs a writable array; a string
  // literal would not convert.
  char name[] = "test";
  char* argv[] = {name, nullptr};
  const int code = RunProgram(1, argv, [&] {
    // Its line on stderr lets a test check that a runtime error still runs the exit handlers,
    // after the report.
    AddExitHandler([] { std::fprintf(stderr, "exit handler ran\n"); });
    body();
  });
  std::exit(code);
}

TEST_F(RtlFile, TypedReadPastTheEndEndsTheProgramWithCode100) {
  Put("five.bin", "12345");
  EXPECT_EXIT(RunAsProgram([] {
                File f;
                f.Assign("five.bin");
                // Records are 9 bytes and the file has 5, so not even one whole record can be
                // read. Statuses 50 and 51 differ from the expected 100 and show which step went
                // wrong.
                if (f.Reset(9) != DosOk) Exit(50);
                char record[9];
                f.Read(record);
                Exit(51);  // not reached
              }),
              ::testing::ExitedWithCode(100),
              "Runtime error 100: disk read error \\(five.bin\\).*exit handler ran");
}

TEST_F(RtlFile, OperationsOnAClosedFileEndWithCode103) {
  EXPECT_EXIT(RunAsProgram([] {
                File f;
                // Assign only gives the file its name; with no Reset or Rewrite after it, the
                // first transfer finds the file closed.
                f.Assign("never.bin");
                char byte;
                f.BlockRead(&byte, 1);
              }),
              ::testing::ExitedWithCode(103), "Runtime error 103: file not open \\(never.bin\\)");
  EXPECT_EXIT(RunAsProgram([] {
                TextFile t;
                t.Assign("never.txt");
                t.WriteLn("x");
              }),
              ::testing::ExitedWithCode(103), "Runtime error 103");
}

TEST_F(RtlFile, WriteToAReadOnlyOpenEndsWithTheDosCode) {
  Put("data.bin", "abc");
  EXPECT_EXIT(RunAsProgram([] {
                File f;
                // The name differs in case from the file on disk, and the report quotes it as
                // assigned.
                f.Assign("DATA.BIN");
                f.Reset(1);
                f.Write("z");
              }),
              ::testing::ExitedWithCode(5), "Runtime error 5: file access denied \\(DATA.BIN\\)");
}

TEST_F(RtlFile, ReportNamesCodeAndFile) {
  EXPECT_EQ(IoErrorReport(100, "VZINE.INI"), "Runtime error 100: disk read error (VZINE.INI)");
  EXPECT_EQ(IoErrorReport(101, "X"), "Runtime error 101: disk write error (X)");
  // An empty name leaves out the parentheses too.
  EXPECT_EQ(IoErrorReport(2, ""), "Runtime error 2: file not found");
  EXPECT_EQ(IoErrorReport(160, "LPT1"), "Runtime error 160: device write fault (LPT1)");
  EXPECT_EQ(IoErrorReport(162, "LPT1"), "Runtime error 162: I/O error (LPT1)");
}

TEST_F(RtlFile, OpeningIsCheckedByHand) {
  File f;
  f.Assign("missing.bin");
  EXPECT_EQ(f.Reset(1), DosFileNotFound);
  EXPECT_FALSE(f.IsOpen());
  // A missing directory has a code of its own, apart from a missing file, and Rewrite does not
  // create the directory.
  f.Assign("nodir\\missing.bin");
  EXPECT_EQ(f.Reset(1), DosPathNotFound);
  EXPECT_EQ(f.Rewrite(1), DosPathNotFound);
  File unnamed;
  EXPECT_EQ(unnamed.Reset(1), IoFileNotAssigned);
}

TEST_F(RtlFile, RecordsBlocksPositionsAndEof) {
  File out;
  out.Assign("recs.bin");
  ASSERT_EQ(out.Rewrite(4), DosOk);
  // Rewrite(4) makes the record 4 bytes, and counts, positions and sizes are in records: three
  // here and one from Write make 4, not 16.
  out.BlockWrite("aaaabbbbcccc", 3);
  out.Write("dddd");
  EXPECT_EQ(out.FilePos(), 4u);
  EXPECT_EQ(out.FileSize(), 4u);
  out.Close();
  EXPECT_FALSE(out.IsOpen());

  File in;
  in.Assign("RECS.BIN");
  ASSERT_EQ(in.Reset(4), DosOk);
  char buffer[16] = {};
  // Record 1 is the second one, so three of the four remain and a request for 5 returns 3, that is
  // 12 bytes.
  in.Seek(1);
  EXPECT_EQ(in.BlockRead(buffer, 5), 3u);  // short at the end, no error
  EXPECT_EQ(std::string(buffer, 12), "bbbbccccdddd");
  EXPECT_TRUE(in.Eof());
  in.Seek(3);
  EXPECT_FALSE(in.Eof());
  in.Read(buffer);
  EXPECT_EQ(std::string(buffer, 4), "dddd");
  in.Close();
}

TEST_F(RtlFile, TextAppendToAMissingFileCreatesNothing) {
  TextFile t;
  t.Assign("velozine.exp");
  EXPECT_EQ(t.Append(), DosFileNotFound);
  EXPECT_FALSE(t.IsOpen());
  EXPECT_FALSE(Exists("velozine.exp"));
  // Append needs an existing file, so Rewrite has to create it first.
  ASSERT_EQ(t.Rewrite(), DosOk);
  t.WriteLn("one");
  t.Close();
  ASSERT_EQ(t.Append(), DosOk);
  t.Write("two");
  t.WriteLn();
  t.Close();
  EXPECT_EQ(Get("velozine.exp"), "one\r\ntwo\r\n");
}

TEST_F(RtlFile, TextLinesEndInCrLfLfOrTheEnd) {
  // The byte 1A ends the text, so "after eof" is never returned. It is a separate literal because
  // the 'a' that follows would be taken as another hex digit. After "third" the lone CR ends that
  // line, and the CR LF behind it ends an empty one.
  Put("lines.txt", std::string("first\r\nsecond\nthird\r\r\nlast") + "\x1A" + "after eof");
  TextFile t;
  t.Assign("LINES.TXT");
  ASSERT_EQ(t.Reset(), DosOk);
  std::vector<std::string> lines;
  std::string line;
  while (t.ReadLn(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third", "", "last"}));
  EXPECT_FALSE(t.ReadLn(line));
  // A failed ReadLn clears the string, so no text of the last line is left in it.
  EXPECT_EQ(line, "");
  t.Close();
}

TEST_F(RtlFile, PrinterWritesToTheSpoolFile) {
  MachineSettings settings;
  settings.printer_spool = (dir_ / "spool.prn").string();
  ConfigureMachine(settings);
  Put("spool.prn", "before\n");
  TextFile printer;
  printer.Assign("lpt1");
  ASSERT_EQ(printer.Rewrite(), DosOk);
  printer.WriteLn("          Hello \x87");
  // Read before Close on purpose: the line must be in the spool as soon as WriteLn returns.
  EXPECT_EQ(Get("spool.prn"), "before\n          Hello \x87\r\n");  // appended, bytes unchanged
  printer.Close();
  EXPECT_FALSE(Exists("lpt1"));
}

TEST_F(RtlFile, PrinterPipesToACommand) {
  MachineSettings settings;
  // A leading '|' makes the rest a shell command; the quotes keep the path one word.
  settings.printer_spool = "|cat > '" + (dir_ / "piped.txt").string() + "'";
  ConfigureMachine(settings);
  TextFile printer;
  printer.Assign("PRN");
  ASSERT_EQ(printer.Rewrite(), DosOk);
  printer.WriteLn("page");
  printer.Close();
  CloseAllDosHandles();  // the spool ends with the machine; the command finishes
  EXPECT_EQ(Get("piped.txt"), "page\r\n");
}

TEST_F(RtlFile, PrinterWithoutSpoolAppendsToLpt1Txt) {
  TextFile printer;
  printer.Assign("LPT1");
  ASSERT_EQ(printer.Rewrite(), DosOk);
  ::testing::internal::CaptureStderr();
  printer.WriteLn("x");
  // Capturing began after Rewrite, so the note naming the default file has to come with the first
  // line written, not with the open.
  const std::string note = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(note.find("lpt1.txt"), std::string::npos);
  printer.Close();
  EXPECT_EQ(Get("lpt1.txt"), "x\r\n");
}

}  // namespace
}  // namespace platform
