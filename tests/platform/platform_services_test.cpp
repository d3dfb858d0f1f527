/*
 * Checks which URLs may go to the browser, how programs are started detached or run for their
 * output, and how the file chooser's answer is read. FakePrograms supplies small shell scripts
 * under the names of the real tools, so the tests control what those tools print and return. A
 * detached program reports back through a FIFO, which the test reads with a deadline; the
 * chooser's log is an ordinary file, read after the call returns.
 */
#include "platform/platform_services.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_program.h"

namespace {

using namespace LuPlatformServices;

const int kDeadlineMs = 10000;  // a fake program that never runs fails the test, late

TEST(PlatformServices, SafeBrowserUrls) {
  struct Case {
    const char* url;
    bool safe;
  } cases[] = {
      {"http://example.com/", true},
      {"https://example.com/a?b=c#d", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.org", true},
      {"http://host/$(reboot);`id`|x&y", true},  // argv, never a shell: plain bytes
      {"http://", false},
      {"mailto:", false},
      {"", false},
      {"-http://x", false},
      {"--help", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"/usr/bin/xterm", false},
      {"example.com", false},
      {"http://host/a b", false},
      {"http://host/\n--x", false},
      {"http://host/\t", false},
      {"http://host/\x7f", false},
      {"http:/host", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeBrowserUrl(c.url), c.safe) << c.url;
  EXPECT_FALSE(IsSafeBrowserUrl(nullptr));
}

TEST(PlatformServices, OpenUrlHandsTheUrlToXdgOpenAsOneArgument) {
  FakePrograms fake;
  std::string fifo = fake.MakeFifo("arguments");
  // Prints each argument in brackets on its own line, so a URL split in two or changed by a shell
  // would show in the text read back.
  fake.Add("xdg-open", "printf '[%s]\\n' \"$@\" > '" + fifo + "'\n");
  const char* url = "https://example.com/p?q=1;echo&x='y'";
  ASSERT_TRUE(OpenUrlInBrowser(url));
  EXPECT_EQ(FakePrograms::ReadFifo(fifo, kDeadlineMs), std::string("[") + url + "]\n");
}

TEST(PlatformServices, UnsafeUrlsAndMissingProgramsAreRefused) {
  FakePrograms fake;
  fake.HideSystemPrograms();
  EXPECT_FALSE(OpenUrlInBrowser("http://example.com/"));  // no xdg-open
  fake.Add("xdg-open", "exit 0\n");
  // xdg-open can be found now, so these refusals come from the URL check and not from a missing
  // program.
  EXPECT_FALSE(OpenUrlInBrowser("file:///etc/passwd"));
  EXPECT_FALSE(OpenUrlInBrowser("-x"));
  EXPECT_FALSE(SpawnDetached({}));
  EXPECT_FALSE(SpawnDetached({"no-such-program-here"}));
}

TEST(PlatformServices, SpawnedProgramsGetNoInheritedFiles) {
  FakePrograms fake;
  std::string fifo = fake.MakeFifo("fds");
  // Lists the descriptors ls holds: its standard three and the folder it reads.
  fake.Add("listfds", "ls /proc/self/fd > '" + fifo + "'\n");
  int opened = open("/dev/null", O_RDONLY);  // without close-on-exec
  // F_DUPFD gives the lowest free descriptor from 200 up, with close-on-exec clear, so a plain
  // exec would pass it on.
  int stray = fcntl(opened, F_DUPFD, 200);   // far above what ls opens itself
  close(opened);
  // A failed fcntl gives -1, which is never listed, and the search below would then pass without
  // testing anything.
  ASSERT_GE(stray, 200);
  ASSERT_TRUE(SpawnDetached({"listfds"}));
  std::string fds = FakePrograms::ReadFifo(fifo, kDeadlineMs);
  close(stray);
  // The newlines on both sides match the whole number, so 200 is not found inside a longer one.
  EXPECT_EQ(fds.find("\n" + std::to_string(stray) + "\n"), std::string::npos) << fds;
}

TEST(PlatformServices, RunForOutput) {
  FakePrograms fake;
  fake.Add("speak", "printf 'line one\\nline two'; exit 3\n");
  fake.Add("chatty", "head -c 100000 /dev/zero\n");
  fake.Add("killed", "kill -9 $$\n");
  std::string out;
  // The exit status is returned and the output kept even when the status is not 0.
  EXPECT_EQ(RunForOutput({"speak"}, &out, 100), 3);
  EXPECT_EQ(out, "line one\nline two");
  EXPECT_EQ(RunForOutput({"chatty"}, &out, 1000), -1);  // more than the limit
  EXPECT_EQ(out, "");
  // With no string to fill, the limit of 0 does not make the call fail, and the exit status comes
  // back.
  EXPECT_EQ(RunForOutput({"chatty"}, nullptr, 0), 0);
  EXPECT_EQ(RunForOutput({"killed"}, &out, 100), -1);
  EXPECT_EQ(RunForOutput({"not-installed-anywhere"}, &out, 100), -1);
  EXPECT_EQ(RunForOutput({}, &out, 100), -1);
}

TEST(PlatformServices, FileChooserAnswersTheLastChosenPath) {
  FakePrograms fake;
  std::string log = fake.File("zenity.log");
  // Records its arguments, then answers three paths as zenity does.
  fake.Add("zenity", "printf '[%s]\\n' \"$@\" > '" + log + "'\n" +
                         "printf '/data/a.jpg\\n/data/b|c.jpg\\n/data/last one.jpg\\n'\n");
  // Paths are split at newlines because zenity's default separator, '|', may occur in a file name,
  // as in "b|c.jpg". The last of the three is returned.
  EXPECT_EQ(ChooseFileToOpen("Open", "/data/start"), "/data/last one.jpg");
  EXPECT_EQ(TempFolder::Read(log),
            "[--file-selection]\n[--multiple]\n[--separator=\n]\n[--title=Open]\n[--filename=/data/start/]\n");
  // No title, a folder that ends in a slash.
  EXPECT_EQ(ChooseFileToOpen(nullptr, "/x/"), "/data/last one.jpg");
  EXPECT_EQ(TempFolder::Read(log), "[--file-selection]\n[--multiple]\n[--separator=\n]\n[--filename=/x/]\n");

  fake.Add("zenity", "printf '/data/only.png\\n'\n");
  EXPECT_EQ(ChooseFileToOpen(nullptr, "/"), "/data/only.png");
  fake.Add("zenity", "exit 1\n");  // cancelled
  EXPECT_EQ(ChooseFileToOpen(nullptr, "/"), "");
  // A path printed before a nonzero exit is discarded.
  fake.Add("zenity", "printf '/data/partial'; exit 5\n");  // failed
  EXPECT_EQ(ChooseFileToOpen(nullptr, "/"), "");
  fake.Add("zenity", "exit 0\n");  // nothing chosen
  EXPECT_EQ(ChooseFileToOpen(nullptr, "/"), "");
}

TEST(PlatformServices, FileChooserMissing) {
  FakePrograms fake;
  fake.HideSystemPrograms();
  EXPECT_EQ(ChooseFileToOpen("Open", "/"), "");
}

}  // namespace
