/*
 * Checks how the data folder path is worked out from the environment, how the folder is made and
 * entered, and where the asset archive and seed folder are looked for. The path rules are tested
 * by passing two strings, the rest against temporary folders on disk. Entering changes the working
 * folder of the process, and the held and unlockable marks outlive the call that sets them, so
 * ResetForTests clears them between steps.
 */
#include "platform/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

// Returns the permission bits without the file type, or -1 when stat fails, so a missing folder
// can never compare equal to 0700.
int Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

}  // namespace

TEST(DataFolder, PathFromTheEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {nullptr, "/home/ann", "/home/ann/.local/share/Rondix"},
      {"/data/ann", "/home/ann", "/data/ann/Rondix"},
      {"/data/ann/", "/home/ann", "/data/ann/Rondix"},
      {"relative/place", "/home/ann", "/home/ann/.local/share/Rondix"},  // not absolute: ignored
      {"", "/home/ann", "/home/ann/.local/share/Rondix"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {nullptr, "ann", ""},
  };
  // An absolute XDG path wins and HOME is the fallback: "/data/ann/" gives "/data/ann/Rondix" with
  // no doubled slash, while "relative/place" falls back to HOME. With neither absolute, the answer
  // is empty.
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, LuDataFolder::PathFor(c.xdg, c.home))
        << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
}

TEST(DataFolder, EnterMakesPrivateFoldersAndEntersThem) {
  TempFolder home;
  ScopedWorkingFolder cwd;
  ScopedEnv h("HOME", home.Path().c_str());
  ScopedEnv x("XDG_DATA_HOME", nullptr);
  std::string folder, error;
  ASSERT_TRUE(LuDataFolder::Enter(&folder, &error)) << error;
  EXPECT_EQ(home.Path() + "/.local/share/Rondix", folder);
  EXPECT_EQ(folder, cwd.Now());
  EXPECT_EQ(0700, Mode(folder));
  // The parent made on the way is private too, not just the last folder of the path.
  EXPECT_EQ(0700, Mode(home.Path() + "/.local"));
  EXPECT_TRUE(LuDataFolder::IsAvailable());
  // A second start finds it in place.
  ASSERT_TRUE(LuDataFolder::Enter(&folder, &error)) << error;
  // Held by another copy of the game, it is entered but not for writing.
  LuDataFolder::MarkHeldElsewhere();
  // The mark ends availability without leaving the folder: the working folder checked below is
  // still the data folder.
  EXPECT_FALSE(LuDataFolder::IsAvailable());
  EXPECT_TRUE(LuDataFolder::HeldElsewhere());
  EXPECT_EQ(folder, cwd.Now());
  LuDataFolder::ResetForTests();
  EXPECT_FALSE(LuDataFolder::HeldElsewhere());
  // With a lock file that is not a plain file, it is entered but not for
  // writing either.
  ASSERT_TRUE(LuDataFolder::Enter(&folder, &error)) << error;
  LuDataFolder::MarkUnlockable();
  EXPECT_FALSE(LuDataFolder::IsAvailable());
  EXPECT_TRUE(LuDataFolder::Unlockable());
  EXPECT_FALSE(LuDataFolder::HeldElsewhere());
  EXPECT_EQ(folder, cwd.Now());
  LuDataFolder::ResetForTests();
  EXPECT_FALSE(LuDataFolder::Unlockable());
}

TEST(DataFolder, WithoutHomeOrWithAnUnusableOneNothingIsMadeOrEntered) {
  TempFolder home;
  ScopedWorkingFolder cwd;
  ScopedEnv x("XDG_DATA_HOME", nullptr);
  std::string before = cwd.Now();
  std::string folder, error;
  {
    ScopedEnv h("HOME", nullptr);
    EXPECT_FALSE(LuDataFolder::Enter(&folder, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(LuDataFolder::IsAvailable());
  }
  // A file where the folder should go.
  TempFolder::Write(home.File(".local"), "not a folder");
  {
    ScopedEnv h("HOME", home.Path().c_str());
    // Cleared because the first failure left its text here, and the check below would pass without
    // a new message.
    error.clear();
    EXPECT_FALSE(LuDataFolder::Enter(&folder, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(LuDataFolder::IsAvailable());
  }
  EXPECT_EQ(before, cwd.Now());
}

TEST(DataFolder, ArchiveAndSeedFolderAreFoundBesideTheExecutableOrUnderThePrefix) {
  TempFolder tree;
  std::string bin = tree.File("bin");
  mkdir(bin.c_str(), 0755);
  EXPECT_EQ("", LuDataFolder::FindAssetArchive(bin, nullptr));
  EXPECT_EQ("", LuDataFolder::FindSeedFolder(bin, nullptr));

  // Installed: <prefix>/share/rondix/.
  mkdir(tree.File("share").c_str(), 0755);
  mkdir(tree.File("share/rondix").c_str(), 0755);
  mkdir(tree.File("share/rondix/data").c_str(), 0755);
  TempFolder::Write(tree.File("share/rondix/Rondix.lmz"), "installed");
  EXPECT_EQ(tree.File("share/rondix/Rondix.lmz"), LuDataFolder::FindAssetArchive(bin, nullptr));
  EXPECT_EQ(tree.File("share/rondix/data"), LuDataFolder::FindSeedFolder(bin, nullptr));
  // The compiled-in prefix, when the executable was moved elsewhere.
  TempFolder other;
  // The folder passed for the executable is empty, so the answer has to come from the prefix in
  // the second argument.
  EXPECT_EQ(tree.File("share/rondix/Rondix.lmz"), LuDataFolder::FindAssetArchive(other.Path(), tree.Path().c_str()));

  // Build tree: beside the executable wins.
  TempFolder::Write(bin + "/Rondix.lmz", "built");
  // The installed copies are still in place, so both kinds exist now and the checks below test the
  // order of search.
  mkdir((bin + "/data").c_str(), 0755);
  EXPECT_EQ(bin + "/Rondix.lmz", LuDataFolder::FindAssetArchive(bin, nullptr));
  EXPECT_EQ(bin + "/data", LuDataFolder::FindSeedFolder(bin, nullptr));

  // A folder of that name is no archive.
  TempFolder odd;
  mkdir(odd.File("Rondix.lmz").c_str(), 0755);
  EXPECT_EQ("", LuDataFolder::FindAssetArchive(odd.Path(), nullptr));
}
