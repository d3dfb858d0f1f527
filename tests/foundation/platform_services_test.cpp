/*
 * Checks the platform services by the effects a caller can see: streams over stdio files, dialogs,
 * clipboard, browser, window caption and random numbers. The stream tests work on a small file
 * that the fixture writes anew for each of them. The dialog and browser tests put shell scripts in
 * the place of zenity and xdg-open; a script prints the answer the test wants or leaves its
 * arguments in a file or fifo, which the test then reads back.
 */
#include "foundation/platform_services.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "support/fake_program.h"
#include "support/temp_folder.h"

namespace {

// Copies by length, not up to the first NUL, so a stray NUL in a result makes a comparison fail
// instead of hiding what follows it.
std::string S(const Lustring& s) { return std::string(s.c_str(), s.length()); }

// ---- Stdio stream ----------------------------------------------------------

class StdioStream : public ::testing::Test {
 protected:
  void SetUp() override {
    mPath = mFolder.File("data.bin");
    // Each character tells its own offset: digits stand at 0 to 9 and letters from 10 on, so f is
    // at 15. The file has 36 bytes.
    TempFolder::Write(mPath, "0123456789abcdefghijklmnopqrstuvwxyz");
  }
  TempFolder mFolder;
  std::string mPath;
};

TEST_F(StdioStream, SeeksReadsAndWrites) {
  SDL_RWops* s = SDL_RWFromStdioFile(fopen(mPath.c_str(), "r+b"), true);
  ASSERT_TRUE(s);
  EXPECT_EQ(SDL_RWseek(s, 5, SEEK_SET), 5);
  EXPECT_EQ(SDL_RWseek(s, 10, SEEK_CUR), 15);  // relative, made absolute
  char buffer[8] = {};
  EXPECT_EQ(SDL_RWread(s, buffer, 2, 3), 3);  // whole objects
  EXPECT_EQ(std::string(buffer, 6), "fghijk");
  // The read took six bytes from 15, so the position is 21 and -4 leads to 17. From the end, 36 -
  // 2 gives 34.
  EXPECT_EQ(SDL_RWseek(s, -4, SEEK_CUR), 17);
  EXPECT_EQ(SDL_RWseek(s, -2, SEEK_END), 34);
  EXPECT_EQ(SDL_RWread(s, buffer, 4, 1), 0);  // two bytes left: no whole object
  EXPECT_EQ(SDL_RWseek(s, -100, SEEK_CUR), -1);
  EXPECT_EQ(SDL_RWseek(s, -1, SEEK_SET), -1);
  // Negative sizes and counts give 0. fread takes size_t, in which -1 would be a huge number.
  EXPECT_EQ(SDL_RWread(s, buffer, -1, 4), 0);
  EXPECT_EQ(SDL_RWread(s, buffer, 4, -1), 0);
  // C asks for a seek between reading and writing on a file opened for both, so this does more
  // than choose the place.
  EXPECT_EQ(SDL_RWseek(s, 0, SEEK_SET), 0);
  EXPECT_EQ(SDL_RWwrite(s, "XYZW", 2, 2), 2);
  EXPECT_EQ(SDL_RWwrite(s, "XY", -2, 1), 0);
  EXPECT_EQ(SDL_RWclose(s), 0);
  // Read back only after the close, when buffered bytes have reached the file. Four bytes are
  // replaced and the rest stays.
  EXPECT_EQ(TempFolder::Read(mPath).substr(0, 6), "XYZW45");
}

TEST_F(StdioStream, ClosingHonoursOwnership) {
  FILE* file = fopen(mPath.c_str(), "rb");
  SDL_RWops* borrowed = SDL_RWFromStdioFile(file, false);
  ASSERT_TRUE(borrowed);
  EXPECT_EQ(SDL_RWclose(borrowed), 0);
  // The file stays open and usable after the stream is gone.
  char c = 0;
  EXPECT_EQ(fread(&c, 1, 1, file), 1u);
  EXPECT_EQ(c, '0');
  EXPECT_EQ(fclose(file), 0);

  EXPECT_EQ(qv_stdio_close(nullptr), 0);
  // A null file gives a null stream, so the result of a failed fopen can be passed straight in,
  // and the assertion after it catches both failures.
  EXPECT_EQ(SDL_RWFromStdioFile(nullptr, true), nullptr);
  // An owned file is closed with the stream (the leak checker sees a miss).
  SDL_RWops* owned = SDL_RWFromStdioFile(fopen(mPath.c_str(), "rb"), true);
  ASSERT_TRUE(owned);
  EXPECT_EQ(SDL_RWclose(owned), 0);
}

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminating NUL, so the string is built from the length it returned.
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

TEST_F(StdioStream, ExeFileOpensNextToTheExecutable) {
  // The process id keeps test programs that run from the same folder at the same time off each
  // other's file.
  std::string name = "exefile-test-" + std::to_string(getpid()) + ".txt";
  std::string beside = ExecutableFolder() + "/" + name;
  TempFolder::Write(beside, "beside the program");
  SDL_RWops* s = SDL_RWFromExeFile(name.c_str(), nullptr);
  // Removed before the first assertion, so a failure leaves nothing beside the program. The open
  // stream can still read the file, which lasts until it is closed.
  unlink(beside.c_str());
  ASSERT_TRUE(s);
  char buffer[6] = {};
  EXPECT_EQ(SDL_RWread(s, buffer, 1, 6), 6);
  EXPECT_EQ(std::string(buffer, 6), "beside");
  SDL_RWclose(s);

  // An absolute path is opened as it stands, not joined to the program's folder.
  SDL_RWops* absolute = SDL_RWFromExeFile(mPath.c_str(), "rb");
  ASSERT_TRUE(absolute);
  SDL_RWclose(absolute);
  EXPECT_EQ(SDL_RWFromExeFile("no-such-file-beside-the-program", "rb"), nullptr);
  EXPECT_EQ(SDL_RWFromExeFile("", "rb"), nullptr);
  EXPECT_EQ(SDL_RWFromExeFile(nullptr, "rb"), nullptr);
}

// ---- Dialogs, clipboard and the rest ---------------------------------------

TEST(PlatformServices, EmptyResultsOfThisPlatform) {
  FakePrograms fake;
  std::string log = fake.File("zenity.log");
  // The script would answer with a path, so an empty result cannot come from a zenity that ran and
  // found nothing.
  fake.Add("zenity", "echo called > '" + log + "'\nprintf '/x\\n'\n");
  const char* filters[] = {"Pictures", "*.jpg"};
  EXPECT_EQ(S(FileSaveDialog("Save", filters, 2)), "");
  EXPECT_EQ(S(FileOpenSaveDialog(false, "Save", nullptr, 0)), "");
  EXPECT_FALSE(TempFolder::Exists(log));  // the save form shows nothing
  EXPECT_EQ(S(FolderOpenDialog("Folder")), "");
  EXPECT_EQ(S(MyDocuments("Rondix")), "");
  Lustring text("copied");
  CopyToClipboard(text);
  EXPECT_EQ(S(text), "copied");
  EXPECT_EQ(S(CopyFromClipboard()), "");
  EXPECT_EQ(GetHandleCount(), 0);
  int before = sComReferrers;
  InitializeCom();
  InitializeCom();
  FinalizeCom();
  // Measured against the count at the start, which need not be 0: two calls up and one down leave
  // it one higher.
  EXPECT_EQ(sComReferrers, before + 1);
  FinalizeCom();
  LocalInitializeCom();
  LocalFinalizeCom();
}

TEST(PlatformServices, OpenDialogStartsInTheWorkingDirectory) {
  FakePrograms fake;
  TempFolder work;
  std::string log = fake.File("zenity.log");
  // Writes its arguments one to a line, then answers with three paths, of which the dialog returns
  // the last.
  fake.Add("zenity", "printf '%s\\n' \"$@\" > '" + log + "'\nprintf '/p/one\\n/p/two\\n/p/three\\n'\n");
  char old[PATH_MAX];
  ASSERT_TRUE(getcwd(old, sizeof old));
  ASSERT_EQ(chdir(work.Path().c_str()), 0);
  Lustring chosen = FileOpenDialog("Open a picture", nullptr, 0);
  // The working directory belongs to the whole process, so it is put back before any check of the
  // result.
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(S(chosen), "/p/three");
  EXPECT_NE(TempFolder::Read(log).find("--filename=" + work.Path() + "/\n"), std::string::npos);

  // zenity exits with 1 when the user cancels; the caller then gets an empty string.
  fake.Add("zenity", "exit 1\n");
  EXPECT_EQ(S(FileOpenDialog("Open", nullptr, 0)), "");
  fake.HideSystemPrograms();
  EXPECT_EQ(S(FileOpenDialog("Open", nullptr, 0)), "");
}

TEST(PlatformServices, OpenUrlReachesTheBrowserOnlyWhenSafe) {
  FakePrograms fake;
  std::string fifo = fake.MakeFifo("arguments");
  // Each argument gets its own brackets and line, so the exact match below also proves that the
  // URL came as a single argument.
  fake.Add("xdg-open", "printf '[%s]\\n' \"$@\" > '" + fifo + "'\n");
  // Refused texts start nothing; the one safe URL after them is the first
  // and only thing the fake browser reports.
  OpenUrl(Lustring("file:///etc/passwd"));
  OpenUrl(Lustring("-http://x"));
  Lustring hidden("http://a");  // then a NUL and " -x"
  hidden.resize(12);
  hidden[9] = ' ';
  hidden[10] = '-';
  hidden[11] = 'x';
  OpenUrl(hidden);
  OpenUrl(Lustring("http://example.com/x"));
  EXPECT_EQ(FakePrograms::ReadFifo(fifo, 10000), "[http://example.com/x]\n");
}

TEST(PlatformServices, WindowCaption) {
  // SDL reads this when the video subsystem starts, so it must be set first. The dummy driver
  // needs no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SetWindowCaption("Rondix", "ignored");
  char* title = nullptr;
  char* icon = nullptr;
  // The strings stay SDL's own: they are not freed here, and are compared before the subsystem
  // quits.
  SDL_WM_GetCaption(&title, &icon);
  EXPECT_STREQ(title, "Rondix");
  EXPECT_STREQ(icon, "Rondix");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(PlatformServices, Random) {
  LuRandom::Seed();
  for (int k = 0; k < 100; ++k) {
    int r = LuRandom::Random();
    EXPECT_GE(r, 0);
    EXPECT_LE(r, RAND_MAX);
  }
}

}  // namespace
