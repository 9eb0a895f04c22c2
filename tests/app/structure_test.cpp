// Reading the structure header of VZINE.CMP into the menu tables.
#include "app/structure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/rtl_file.h"
#include "platform/program.h"
#include "tests/support/scratch_drive.h"

namespace {

// Builds one 71-byte entry: the text padded or cut to 60 bytes, then the offset right-aligned in
// 11. An offset of more than 11 characters would make the unsigned padding count wrap, so callers
// must keep within that.
void AddEntry(std::vector<uint8_t>& out, std::string text, const std::string& offset) {
  text.resize(60, ' ');
  std::string field = offset;
  field.insert(0, 11 - field.size(), ' ');
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), field.begin(), field.end());
}

class StructureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartTestMachine();
    drive_ = std::make_unique<fixtures::ScratchDrive>();
  }

  // Runs ReadStructure on `bytes`; returns the exit code when it ends the
  // program, or -1 when it returns.
  int Read(const std::vector<uint8_t>& bytes) {
    drive_->Write("VZINE.CMP", bytes);
    platform::File file;
    file.Assign(drive_->Dos("VZINE.CMP"));
    EXPECT_EQ(file.Reset(1), 0);
    try {
      app::ReadStructure(file);
    } catch (const platform::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }

  std::unique_ptr<fixtures::ScratchDrive> drive_;
};

TEST_F(StructureTest, MainEntriesAndASectionFillTheTables) {
  // The header is a format byte of 0, the main count and its entries, then the section count; each
  // section has its owner's number from 1, its article count and its entries. Here that makes 2 +
  // 213 + 1 + 2 + 142 = 360 bytes, and the valid nonzero offsets lie between that and the file's
  // 2200.
  std::vector<uint8_t> header{0, 3};
  AddEntry(header, "  Editorial", "1234");
  AddEntry(header, "Artigos", "0");
  AddEntry(header, "\x01Sair   ", "12a");
  header.push_back(1);  // one section
  header.push_back(2);  // of main entry 2
  header.push_back(2);  // with two articles
  AddEntry(header, "Primeiro", "2000");
  AddEntry(header, "Segundo", "   +2100");
  header.resize(2200, 0);  // the articles lie behind the header

  ASSERT_EQ(Read(header), -1);
  const app::MagazineStructure& s = app::Structure();
  EXPECT_EQ(s.MainCount, 3);
  EXPECT_EQ(s.MainItems[0], "Editorial");
  EXPECT_EQ(s.MainItems[2], "Sair");
  EXPECT_EQ(s.PagePos[0][0], 1234);
  EXPECT_EQ(s.PagePos[2][0], 0);  // not a number
  EXPECT_EQ(s.SubCount[0], 0);
  // The two articles are followed by a return entry that is not in the file, hence 3; a main entry
  // without a section has 0.
  EXPECT_EQ(s.SubCount[1], 3);
  EXPECT_EQ(s.SubItems[1][0], "Primeiro");
  EXPECT_EQ(s.SubItems[1][2], "Retornar ao Menu Anterior");
  EXPECT_EQ(s.PagePos[1][0], 2000);
  EXPECT_EQ(s.PagePos[1][1], 2100);
}

TEST_F(StructureTest, DamagedHeadersEndWithTheirMessage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
  };
  std::vector<uint8_t> one_entry{0, 1};
  AddEntry(one_entry, "Sair", "0");
  // Appends a single section to the valid one-entry header, so that the owner or the count is the
  // one thing wrong in each case built with it.
  auto with_section = [&](uint8_t owner, uint8_t count) {
    std::vector<uint8_t> h = one_entry;
    h.insert(h.end(), {1, owner, count});
    for (int i = 0; i < count; ++i) AddEntry(h, "x", "0");
    return h;
  };
  std::vector<uint8_t> two_sections = one_entry;
  // Two sections are announced, the first of main entry 1 with one article; the second, added
  // below, names entry 1 again.
  two_sections.insert(two_sections.end(), {2, 1, 1});
  AddEntry(two_sections, "a", "0");
  two_sections.insert(two_sections.end(), {1, 1});
  AddEntry(two_sections, "b", "0");
  // One entry with its own article offset; 200 bytes of article follow the
  // 74-byte header.
  auto offset_header = [](const std::string& offset) {
    std::vector<uint8_t> h{0, 1};
    AddEntry(h, "Sair", offset);
    h.push_back(0);
    h.resize(h.size() + 200, 0);
    return h;
  };
  const Case cases[] = {
      {"format byte 1", {1, 1}},
      {"no main entries", {0, 0}},
      {"21 main entries", {0, 21}},
      {"section of entry 0", with_section(0, 1)},
      {"section of entry 21", with_section(21, 1)},
      {"section of 10 articles", with_section(1, 10)},
      {"empty section", with_section(1, 0)},
      {"section of an entry past the main count", with_section(2, 1)},
      {"two sections of one entry", two_sections},
      {"offset inside the header", offset_header("10")},
      {"offset at the end of the file", offset_header(std::to_string(73 + 1 + 200))},
      {"negative offset", offset_header("-5")},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    const int code = Read(c.header);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Exit code 0 with the message tells a rejected structure from an accepted one (-1) and from a
    // short file, which ends with 100.
    EXPECT_EQ(code, 0) << c.what;
    EXPECT_EQ(out, "ERRO NA ESTRUTURA !!!\n") << c.what;
  }
}

TEST_F(StructureTest, OffsetsFromTheHeaderEndToTheLastByteAreKept) {
  // A 74-byte header (one entry, no sections), then 10 bytes of article.
  for (const int32_t offset : {74, 83}) {
    std::vector<uint8_t> header{0, 1};
    AddEntry(header, "Sair", std::to_string(offset));
    header.push_back(0);
    // With 84 bytes in all, 83 is the last byte of the file; the rejected case in the test above
    // uses the file length itself, one past the end.
    header.resize(84, 0);
    ASSERT_EQ(Read(header), -1) << offset;
    EXPECT_EQ(app::Structure().PagePos[0][0], offset);
  }
}

TEST_F(StructureTest, ShortFileEndsThroughTheIoCheck) {
  std::vector<uint8_t> header{0, 2};
  AddEntry(header, "Sair", "0");  // the second entry is missing
  ::testing::internal::CaptureStderr();
  // The file stops after 73 bytes, so reading the second entry fails and the program ends with the
  // disk read error 100, not with the 0 of a damaged structure.
  EXPECT_EQ(Read(header), 100);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
