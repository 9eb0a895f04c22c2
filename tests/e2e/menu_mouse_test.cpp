// The menus driven by the mouse: a press highlights, a double click chooses,
// the title bar drags the window (kept on the screen).
#include <gtest/gtest.h>

#include <string>

#include "magazine_builder.h"
#include "reader_screens.h"
#include "tests/support/reader_scenario.h"
#include "tests/support/square_song.h"

namespace {

using fixtures::PixelAt;
using fixtures::ReaderScenario;

const std::string kStart = "wait 3000\n";
const std::string kSettle = "wait 5000\n";

// Main menu at (0, 0), 172 x 93: entry 1 an article, 2 a section, 3 the end.
// Entry i's row runs from y = 25 + 21 (i - 1) to 21 pixels below.
fixtures::IssueFiles ThreeEntryIssue() {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  issue.pages =
      e2e::PagesFile({{"Artigo", 0}, {"Secao", -1, "", {{"Unico artigo", 1}}}, {"Sair"}},
                     {{e2e::NumberedLines("Linha", 10)}, {e2e::NumberedLines("Secao", 10)}});
  return issue;
}

platform::Frame ShotAfter(const std::string& input) {
  ReaderScenario scenario(ThreeEntryIssue());
  const auto run = scenario.Run(kStart + input + kSettle + "shot after.png\n");
  EXPECT_EQ(run.exit_code, 124) << input << run.err;
  return scenario.Shot("after.png");
}

TEST(MenuMouse, DoubleClickChoosesTheEntryUnderThePointer) {
  struct Case {
    const char* input;
    bool section;  // else the article
  } cases[] = {
      {"dblclick 50 30\n", false},
      {"dblclick 50 55\n", true},
      {"dblclick 172 55\n", true},  // the right edge counts
      // y = 46 is both the last row of entry 1 and the first of entry 2:
      // the lower entry, whose button starts there, has it.
      {"dblclick 50 46\n", true},
      {"dblclick 50 45\n", false},
      // A press only highlights; Enter then chooses.
      {"click 50 55\nwait 500\nkey Enter\n", true},
      // A double click outside the rows chooses nothing.
      {"click 50 55\nwait 500\ndblclick 300 300\nwait 500\nkey Up\nkey Enter\n", false},
  };
  for (const Case& c : cases) {
    const platform::Frame shot = ShotAfter(c.input);
    if (c.section) {
      EXPECT_TRUE(e2e::SectionMenuShown(shot)) << c.input;
    } else {
      EXPECT_TRUE(e2e::ArticleShown(shot)) << c.input;
    }
  }
}

// A drag starts with a move while the button is held and the pointer is
// still on the title bar, as a hand moving a mouse makes it; later moves may
// go anywhere.
TEST(MenuMouse, TitleBarDragMovesTheWindowAndItsEntriesWithIt) {
  ReaderScenario scenario(ThreeEntryIssue());
  const auto run = scenario.Run(
      kStart +
      "mouse 20 10\npress left\nwait 200\nmouse 22 11\nwait 200\nmouse 120 80\nwait 200\n"
      "mouse 200 150\nwait 200\nshot dragging.png\nrelease left\n" +
      kSettle + "shot moved.png\ndblclick 250 206\n" + kSettle + "shot section.png\n");
  EXPECT_EQ(run.exit_code, 124) << run.err;
  const platform::Frame dragging = scenario.Shot("dragging.png");
  EXPECT_TRUE(e2e::MainMenuShown(dragging));  // still drawn at its old place
  const platform::Frame moved = scenario.Shot("moved.png");
  EXPECT_FALSE(e2e::MainMenuShown(moved));
  EXPECT_EQ(PixelAt(moved, 3, 40), 0u);  // the screen beneath is back
  EXPECT_EQ(PixelAt(moved, 203, 190), e2e::kMainFace);
  EXPECT_EQ(PixelAt(moved, 200 + 171, 190), e2e::kMainDarkEdge);
  // Entry 2 now lies at y = 150 + 46 .. 150 + 67.
  EXPECT_TRUE(e2e::SectionMenuShown(scenario.Shot("section.png")));
}

// Kept as the menus have always dragged: the window's corner goes to the
// pointer (not the point it was grabbed by), and whether a drag begins is
// decided by the pointer at the first drag event, not at the press. A
// press on the title bar whose first move report already lies 20 pixels
// below it moves nothing; the same press with a small first move drags, and
// the corner lands on the pointer.
TEST(MenuMouse, TheFirstDragEventDecidesAndTheCornerGoesToThePointer) {
  struct Case {
    const char* what;
    const char* first_move;
    bool moved;
  } cases[] = {{"a fast first move off the title bar", "mouse 20 30\n", false},
               {"a small first move on it", "mouse 21 12\n", true}};
  for (const Case& c : cases) {
    const platform::Frame shot =
        ShotAfter(std::string("mouse 20 10\npress left\nwait 200\n") + c.first_move +
                  "wait 200\nmouse 300 200\nwait 200\nrelease left\n");
    EXPECT_EQ(e2e::MainMenuShown(shot), !c.moved) << c.what;
    // The corner, not the grab point 20 x 10 inside it, is at (300, 200).
    EXPECT_EQ(PixelAt(shot, 300 + 3, 200 + 40) == e2e::kMainFace, c.moved) << c.what;
    EXPECT_EQ(PixelAt(shot, 300 + 171, 200 + 40) == e2e::kMainDarkEdge, c.moved) << c.what;
  }
}

TEST(MenuMouse, WindowDraggedToTheFarCornerStaysOnTheScreen) {
  // 172 x 93: its corner goes no further than (640 - 173, 480 - 94).
  const platform::Frame shot = ShotAfter(
      "mouse 20 10\npress left\nwait 200\nmouse 22 11\nwait 200\nmouse 400 300\nwait 200\n"
      "mouse 639 479\n"
      "wait 200\nrelease left\n");
  EXPECT_EQ(PixelAt(shot, 467 + 3, 386 + 40), e2e::kMainFace);
  EXPECT_EQ(PixelAt(shot, 467 + 171, 386 + 40), e2e::kMainDarkEdge);
  EXPECT_EQ(PixelAt(shot, 467 + 60, 386 + 92), e2e::kMainDarkEdge);
  EXPECT_EQ(PixelAt(shot, 466, 386 + 40), 0u);
}

TEST(MenuMouse, DragFromAnEntryLeavesTheWindowWhereItIs) {
  const platform::Frame shot = ShotAfter(
      "mouse 50 55\npress left\nwait 200\nmouse 52 56\nwait 200\nmouse 300 300\nwait 200\n"
      "release left\n");
  EXPECT_TRUE(e2e::MainMenuShown(shot));
  EXPECT_EQ(PixelAt(shot, 303, 340), 0u);
}

// Two presses are a double click when they come less than 6 timer ticks
// (330 ms) apart by the BIOS tick count, with music on the Sound Blaster
// too: its DMA ring is the program's own memory, never the BIOS data area
// where the count is kept.
TEST(MenuMouse, PressesMakeADoubleClickByTheTimerTicksWhileTheSoundBlasterPlays) {
  fixtures::IssueFiles issue = ThreeEntryIssue();
  issue.config = {14, 13, 1, 7, 0, 0, 2, 1, 0};  // DMA-SB-Stereo, 22,000 Hz
  for (const int gap_ms : {100, 500}) {
    ReaderScenario scenario(issue);
    scenario.Write("A.MOD", fixtures::SquareSong(428, 60));
    const auto run = scenario.Run(
        kStart + "mouse 50 30\nwait 500\npress left\nrelease left\nwait " + std::to_string(gap_ms) +
        "\npress left\nrelease left\n" + kSettle + "shot after.png\n");
    EXPECT_EQ(run.exit_code, 124) << run.err;
    const platform::Frame shot = scenario.Shot("after.png");
    EXPECT_EQ(e2e::ArticleShown(shot), gap_ms < 330) << gap_ms << " ms apart";
    EXPECT_EQ(e2e::MainMenuShown(shot), gap_ms >= 330) << gap_ms << " ms apart";
  }
}

}  // namespace
