/*
 * Checks directory searches and the 8.3 aliases they hand out for host names that DOS could not
 * express. FindAll drives DosFindFirst and DosFindNext to the end, and the tests compare its list
 * with files made by Put. Several tests then open or delete by alias, to show that a listed name
 * leads back to the same host file. Alias numbers depend on what a directory held when it was
 * searched, so the order of Put, search and remove matters in these tests.
 */
#include <sys/stat.h>

#include <vector>

#include "platform/dos/files.h"
#include "platform/dos/internal/handles.h"
#include "tests/platform/dos_test_dir.h"

namespace platform {
namespace {

using platform_test::DosTestDir;

struct Found {
  std::string name;
  uint8_t attributes;
  uint32_t size;
  // Compares name, attributes and size, so one EXPECT_EQ checks a whole entry.
  bool operator==(const Found&) const = default;
};

// Runs a search to its end and returns the entries in the order found. An empty list alone does
// not say why nothing was found, so a caller that must tell a missing directory from no match
// passes first_result. Any other final code fails the test.
std::vector<Found> FindAll(std::string_view pattern, uint8_t mask,
                           uint16_t* first_result = nullptr) {
  std::vector<Found> found;
  DosSearch search;
  uint16_t result = DosFindFirst(pattern, mask, search);
  // Saved before the loop, which overwrites result with the code that ends the search.
  if (first_result) *first_result = result;
  // DosFindNext refills the same search record, so each entry is copied out before the next call.
  for (; result == DosOk; result = DosFindNext(search))
    found.push_back({search.name, search.attributes, search.size});
  EXPECT_TRUE(result == DosNoMoreFiles || result == DosPathNotFound) << result;
  return found;
}

std::vector<std::string> Names(const std::vector<Found>& found) {
  std::vector<std::string> names;
  for (const Found& f : found) names.push_back(f.name);
  return names;
}

using DosSearchTest = DosTestDir;

TEST_F(DosSearchTest, ArchiveMaskFindsOrdinaryFilesInNameOrder) {
  Put("zeta.mod", "12345");
  Put("Alpha.S3M", "1");
  Put("beta.669", "12");
  Put(".hidden.mod");
  Put("subdir/inner.mod");
  Put("readonly.stm", "123");
  chmod((dir_ / "readonly.stm").c_str(), 0444);
  // A FIFO is neither an ordinary file nor a directory; it is listed only when the mask has
  // AttrSystem.
  mkfifo((dir_ / "pipe.mod").c_str(), 0644);

  const std::vector<Found> found = FindAll("*.*", AttrArchive);
  // The hidden file, the directory and the FIFO are left out, since the mask did not ask for them.
  // ASSERT stops the test here on a wrong count, before found is indexed.
  ASSERT_EQ(Names(found),
            (std::vector<std::string>{"ALPHA.S3M", "BETA.669", "READONLY.STM", "ZETA.MOD"}));
  EXPECT_EQ(found[0], (Found{"ALPHA.S3M", AttrArchive, 1}));
  EXPECT_EQ(found[3], (Found{"ZETA.MOD", AttrArchive, 5}));
  // Root can write to a file whatever its mode, so the read-only attribute is expected only for
  // other users.
  if (geteuid() != 0) {
    EXPECT_EQ(found[2].attributes, AttrArchive | AttrReadOnly);
  }

  EXPECT_EQ(Names(FindAll("*.MOD", AttrArchive)), (std::vector<std::string>{"ZETA.MOD"}));
  const std::vector<std::string> with_dirs = Names(FindAll("*.*", AttrArchive | AttrDirectory));
  EXPECT_EQ(with_dirs, (std::vector<std::string>{"ALPHA.S3M", "BETA.669", "READONLY.STM", "SUBDIR",
                                                 "ZETA.MOD"}));
  // The attribute widens the search rather than narrowing it: ZETA.MOD is still the second entry.
  // The leading dot is not valid in an 8.3 name, so the hidden file shows up under an alias.
  const std::vector<Found> hidden = FindAll("*.MOD", AttrArchive | AttrHidden);
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_EQ(hidden[0].name, "HIDDEN~1.MOD");
  EXPECT_EQ(hidden[0].attributes, AttrArchive | AttrHidden);
  const std::vector<Found> system = FindAll("*.MOD", AttrArchive | AttrSystem);
  EXPECT_EQ(Names(system), (std::vector<std::string>{"PIPE.MOD", "ZETA.MOD"}));
  EXPECT_TRUE(FindAll("*.*", AttrVolume).empty());  // host drives have no label
}

TEST_F(DosSearchTest, SearchInOtherDirectoriesAndItsErrors) {
  Put("mods/one.mod");
  Put("mods/two.mod");
  EXPECT_EQ(Names(FindAll("MODS\\*.*", AttrArchive)),
            (std::vector<std::string>{"ONE.MOD", "TWO.MOD"}));
  // A path that ends in a separator has no pattern and lists the whole directory.
  EXPECT_EQ(Names(FindAll("mods/", AttrArchive)), (std::vector<std::string>{"ONE.MOD", "TWO.MOD"}));
  EXPECT_EQ(Names(FindAll(DosExpandPath("mods") + "\\T*.*", AttrArchive)),
            (std::vector<std::string>{"TWO.MOD"}));
  uint16_t first = 0;
  // A missing directory and an existing one without a match both give an empty list; only the
  // first code tells them apart.
  EXPECT_TRUE(FindAll("NOWHERE\\*.*", AttrArchive, &first).empty());
  EXPECT_EQ(first, DosPathNotFound);
  EXPECT_TRUE(FindAll("mods\\*.XM", AttrArchive, &first).empty());
  EXPECT_EQ(first, DosNoMoreFiles);
  DosSearch search;
  // Without wildcards there is a single match, so the very next call is already at the end.
  ASSERT_EQ(DosFindFirst("mods\\one.mod", AttrArchive, search), DosOk);
  EXPECT_EQ(DosFindNext(search), DosNoMoreFiles);
  EXPECT_EQ(DosFindNext(search), DosNoMoreFiles);  // and stays at the end
}

TEST_F(DosSearchTest, LongNamesGetDeterministicUniqueAliasesThatOpenBack) {
  Put("longname_b.mod", "b");
  Put("longname_a.mod", "a");
  Put("LongName_c.MOD", "c");
  Put("LONGNA~1.MOD", "real");  // a real 8.3 name that looks like an alias
  Put("Song.mod", "lower");
  Put("SONG.MOD", "upper");  // the two collide ignoring case
  Put("plain.mod", "p");
  Put("caf\xC3\xA9.mod", "utf8");

  // The list is sorted by DOS name, while numbers are given in host-name order. The real
  // LONGNA~1.MOD keeps its name, so aliases with that basis start at ~2. Both spellings of
  // song.mod are numbered, as neither could be told from the other, and 'O' sorts before 'o',
  // which gives SONG.MOD the ~1. The accented letter is two bytes in UTF-8, hence two underscores.
  const std::vector<std::string> expected = {"CAF__~1.MOD",  "LONGNA~1.MOD", "LONGNA~2.MOD",
                                             "LONGNA~3.MOD", "LONGNA~4.MOD", "PLAIN.MOD",
                                             "SONG~1.MOD",   "SONG~2.MOD"};
  EXPECT_EQ(Names(FindAll("*.MOD", AttrArchive)), expected);
  EXPECT_EQ(Names(FindAll("*.MOD", AttrArchive)), expected);  // same directory, same names

  // Numbered in host-name order: "LongName_c.MOD" < "longname_a.mod" < "longname_b.mod".
  struct Case {
    const char* dos_name;
    const char* contents;
  };
  // Aliases open in either case, and the last entry shows that the long host name still works as
  // well.
  const Case cases[] = {{"LONGNA~1.MOD", "real"}, {"longna~2.mod", "c"},   {"LONGNA~3.MOD", "a"},
                        {"LONGNA~4.MOD", "b"},    {"SONG~1.MOD", "upper"}, {"SONG~2.MOD", "lower"},
                        {"CAF__~1.MOD", "utf8"},  {"longname_a.mod", "a"}};
  for (const Case& c : cases) {
    DosHandle h = 0;
    ASSERT_EQ(DosOpen(c.dos_name, OpenAccess::Read, h), DosOk) << c.dos_name;
    char buffer[16];
    uint32_t done = 0;
    DosRead(h, buffer, sizeof buffer, done);
    DosClose(h);
    // The buffer has no terminating zero, so the count read sets the length.
    EXPECT_EQ(std::string(buffer, done), c.contents) << c.dos_name;
  }
}

// Aliases belong to a directory, not to the path that reached it: after a
// change of the working directory "." is another directory with aliases of
// its own.
TEST_F(DosSearchTest, EachWorkingDirectoryHasItsOwnAliases) {
  Put("first/longname_a.mod", "a");
  Put("first/longname_b.mod", "b");
  Put("second/longname_b.mod", "b");
  std::filesystem::current_path(dir_ / "first");
  EXPECT_EQ(Names(FindAll("*.MOD", AttrArchive)),
            (std::vector<std::string>{"LONGNA~1.MOD", "LONGNA~2.MOD"}));
  // Here longname_b.mod is ~1, although it was ~2 in the first directory; numbers kept under the
  // path "." would mix the two up.
  std::filesystem::current_path(dir_ / "second");
  EXPECT_EQ(Names(FindAll("*.MOD", AttrArchive)), std::vector<std::string>{"LONGNA~1.MOD"});
}

TEST_F(DosSearchTest, AnAliasStaysWithItsFileWhileOthersComeAndGo) {
  Put("longname_b.mod", "b");
  // Searching while this file is alone gives it number 1, before a name that sorts ahead of it
  // exists.
  EXPECT_EQ(Names(FindAll("*.MOD", AttrArchive)), std::vector<std::string>{"LONGNA~1.MOD"});
  // A name that sorts first arrives, and the first one goes: no alias moves
  // to another file, so a path formed before still names the same file.
  Put("longname_a.mod", "a");
  // The newcomer sorts first by host name but takes the next free number, so ~2 is longname_a.mod.
  EXPECT_EQ(Names(FindAll("*.MOD", AttrArchive)),
            (std::vector<std::string>{"LONGNA~1.MOD", "LONGNA~2.MOD"}));
  // Number 1 is not reused once its file is gone: longname_c.mod becomes ~3.
  std::filesystem::remove(dir_ / "longname_b.mod");
  Put("longname_c.mod", "c");
  EXPECT_EQ(Names(FindAll("*.MOD", AttrArchive)),
            (std::vector<std::string>{"LONGNA~2.MOD", "LONGNA~3.MOD"}));
  for (const auto& [alias, contents] :
       {std::pair{"LONGNA~2.MOD", "a"}, std::pair{"LONGNA~3.MOD", "c"}}) {
    DosHandle h = 0;
    ASSERT_EQ(DosOpen(alias, OpenAccess::Read, h), DosOk) << alias;
    char buffer[4];
    uint32_t done = 0;
    DosRead(h, buffer, sizeof buffer, done);
    DosClose(h);
    EXPECT_EQ(std::string(buffer, done), contents) << alias;
  }
  DosHandle h = 0;
  // The retired alias must fail to open rather than lead to one of the remaining files.
  EXPECT_EQ(DosOpen("LONGNA~1.MOD", OpenAccess::Read, h), DosFileNotFound);
}

TEST_F(DosSearchTest, AliasNumbersPastNineShortenTheBasis) {
  // Numbers from 100 to 110 all have three digits, so name order is also numeric order.
  for (int i = 0; i < 11; ++i) Put("collection_" + std::to_string(100 + i) + ".mod");
  const std::vector<std::string> names = Names(FindAll("*.*", AttrArchive));
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names.front(), "COLLEC~1.MOD");
  EXPECT_EQ(names[8], "COLLEC~9.MOD");
  // Basis, '~' and number share eight characters, so a second digit costs a letter: COLLEC~9, then
  // COLLE~10. It still sorts after COLLEC~9 because 'C' comes before '~'.
  EXPECT_EQ(names[9], "COLLE~10.MOD");
  EXPECT_EQ(names[10], "COLLE~11.MOD");
  DosHandle h = 0;
  ASSERT_EQ(DosOpen("colle~11.mod", OpenAccess::Read, h), DosOk);
  DosClose(h);
  // Deleting goes through the alias too and must remove the host file with the long name.
  EXPECT_EQ(DosDelete("COLLE~11.MOD"), DosOk);
  EXPECT_FALSE(Exists("collection_110.mod"));  // the last in name order had ~11
}

}  // namespace
}  // namespace platform
