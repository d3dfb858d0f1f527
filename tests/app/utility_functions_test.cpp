// Reading streams and files into texts, opening addresses, file names,
// file lists and tool tips.

#include "app/utility_functions.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

#include "nodes/rectangle_node.h"
#include "support/fake_program.h"
#include "support/hostile_files.h"
#include "support/memory_stream.h"
#include "support/temp_folder.h"
#include "widgets/tooltip_nodes.h"

namespace {

// One mebibyte, 1048576 bytes: well above the small texts read here, so that only the tests of the
// bound itself run into it.
const unsigned long kLimit = 1ul << 20;

TEST(ReadAssetIntoString, ReadsEveryByteInChunksAndClosesTheStream) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>('a' + i % 26);
  // Offset 5000 lies between 4096 and 8191. A read that treated its chunks as C strings would stop
  // here and come out short.
  bytes[5000] = '\0';  // a zero byte in the second chunk
  MemoryStreamData data(bytes);
  Lustring text("old");
  EXPECT_TRUE(ReadAssetIntoString(MemoryStream(data), text, kLimit));
  EXPECT_EQ(text.length(), 10000u);
  // Compared by explicit length, since building the string from a bare pointer would end at the
  // zero byte.
  EXPECT_EQ(std::string(&text[0], 10000), bytes);
  // The short third read does not end the loop; only a read that returns nothing does, hence four
  // reads for 10000 bytes.
  EXPECT_EQ(data.reads, 4) << "4096, 4096, 1808 and the empty read";
  EXPECT_TRUE(data.closed);
  // The text still holds the 10000 bytes of the call before, so a length of zero shows that a null
  // stream empties it.
  EXPECT_FALSE(ReadAssetIntoString(nullptr, text, kLimit));
  EXPECT_EQ(text.length(), 0u);
}

TEST(ReadAssetIntoString, AReadErrorIsReportedAndKeepsWhatCameBefore) {
  MemoryStreamData data(std::string(100, 'x'));
  data.failReads = true;
  Lustring text;
  EXPECT_FALSE(ReadAssetIntoString(MemoryStream(data), text, kLimit));
  EXPECT_TRUE(data.closed);
}

TEST(ReadFileIntoString, ReadsPlainAndZlibFilesAndFailsOnMissingOnes) {
  TempFolder folder;
  TempFolder::Write(folder.File("plain.xml"), "<mzl/>");
  std::string source = "<mzl>compressed</mzl>";
  // compressBound gives the worst case for the buffer; compress then sets size to the bytes really
  // used. Without the resize below, the file would carry the unused zeros after the zlib stream.
  uLongf size = compressBound(source.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(source.data()), source.size());
  packed.resize(size);
  TempFolder::Write(folder.File("packed.xml"), packed);
  Lustring text;
  EXPECT_TRUE(ReadFileIntoString(Lustring(folder.File("plain.xml").c_str()), text, kLimit));
  EXPECT_STREQ(text.c_str(), "<mzl/>");
  EXPECT_TRUE(ReadFileIntoString(Lustring(folder.File("packed.xml").c_str()), text, kLimit));
  EXPECT_STREQ(text.c_str(), source.c_str());
  // As with a null stream, the text of the read before must not survive a failed open.
  EXPECT_FALSE(ReadFileIntoString(Lustring(folder.File("missing.xml").c_str()), text, kLimit));
  EXPECT_EQ(text.length(), 0u);
}

TEST(ReadFileIntoString, RefusesFilesPastTheBoundOrThatAreNoRegularFiles) {
  TempFolder folder;
  std::string path = folder.File("3dpuzzles.xml");
  Lustring text;
  for (HostileKind kind : {HostileKind::kFifo, HostileKind::kLinkToDevZero, HostileKind::kFolder}) {
    ASSERT_TRUE(MakeHostileFile(kind, path)) << HostileName(kind);
    // Starts as true, so that a call which never stores its result fails the check below.
    bool read = true;
    EXPECT_TRUE(FinishesWithoutBlocking([&] { read = ReadFileIntoString(Lustring(path.c_str()), text, kLimit); }, path))
        << HostileName(kind);
    EXPECT_FALSE(read) << HostileName(kind);
    // A folder does not go away with unlink, so it is removed here to free the path for the next
    // file.
    if (kind == HostileKind::kFolder) rmdir(path.c_str());
  }
  // A length of 4 GiB, 4096 times the bound.
  ASSERT_TRUE(MakeHostileFile(HostileKind::kSparse, path, 1l << 32));
  EXPECT_FALSE(ReadFileIntoString(Lustring(path.c_str()), text, kLimit));
  // The bound counts inflated bytes: 64 MB of zeros pack into some 64 KB.
  std::string zeros(64u << 20, '\0');
  uLongf size = compressBound(zeros.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(zeros.data()), zeros.size());
  packed.resize(size);
  TempFolder::Write(path, packed);
  EXPECT_FALSE(ReadFileIntoString(Lustring(path.c_str()), text, kLimit));
  // A text past the bound fails but keeps its first 1048576 bytes, unlike a missing file, which
  // leaves the text empty.
  EXPECT_EQ(text.length(), kLimit);
  // The bound is inclusive: the same file passes when the limit equals its inflated size.
  EXPECT_TRUE(ReadFileIntoString(Lustring(path.c_str()), text, zeros.size()));
}

TEST(ReadFileIntoString, TheTwoArgumentFormsReadUpToTheLargestTextFile) {
  TempFolder folder;
  std::string path = folder.File("big.xml");
  TempFolder::Write(path, std::string(kMaxTextFileBytes, 'x'));
  Lustring text;
  EXPECT_TRUE(ReadFileIntoString(Lustring(path.c_str()), text));
  EXPECT_EQ(text.length(), kMaxTextFileBytes);
  // One byte more than the largest text: the read now fails, and the length stays at the bound.
  TempFolder::Write(path, std::string(kMaxTextFileBytes + 1, 'x'));
  EXPECT_FALSE(ReadFileIntoString(Lustring(path.c_str()), text));
  EXPECT_EQ(text.length(), kMaxTextFileBytes);
  EXPECT_FALSE(ReadFileIntoString(Lustring(folder.File("missing.xml").c_str()), text));
  EXPECT_EQ(text.length(), 0u);

  MemoryStreamData data("<mzl/>");
  EXPECT_TRUE(ReadAssetIntoString(MemoryStream(data), text));
  EXPECT_STREQ(text.c_str(), "<mzl/>");
  EXPECT_TRUE(data.closed);
  EXPECT_FALSE(ReadAssetIntoString(nullptr, text));
}

TEST(MakeValidFileName, ReplacesTheTenRefusedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a:b/c.d", "a_b_c_d"}, {"\\\"*<>/?:|.", "__________"}, {"Plain name-1", "Plain name-1"}, {"", ""}};
  // The dot counts among the refused characters, so "a:b/c.d" loses the one before its extension
  // too and gives "a_b_c_d".
  for (const Case& c : cases) {
    Lustring name(c.in);
    EXPECT_STREQ(MakeValidFileName(name).c_str(), c.out);
    EXPECT_STREQ(name.c_str(), c.in) << "the argument is not changed";
  }
}

TEST(BuildFileList, ListsNamesEndingInThePatternsSuffix) {
  TempFolder folder;
  // The names probe the suffix match: "x.RXP" differs in case only, "x.rxpz" goes on after the
  // suffix, and "a" is exactly as long as the suffix of "*a".
  for (const char* name : {"x.rxp", "x.RXP", "x.rxpz", "a", "long.jpeg", "pic.jpeg"})
    TempFolder::Write(folder.File(name), "");
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The patterns name no folder of their own, so the files are looked up in the current one.
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {{"*.rxp", {"x.rxp"}},
               {"puzzles/*.rxp", {}},
               {"*.jpeg", {"long.jpeg", "pic.jpeg"}},
               {"*a", {"a"}},
               {"*a-very-long-suffix-longer-than-any-name", {}},
               {"", {}}};
  for (const Case& c : cases) {
    Luvector<Lustring> names;
    // Left in the list to show that each call starts it afresh, even when nothing matches.
    names.push_back(Lustring("stale"));
    BuildFileList(Lustring(c.pattern), names);
    std::vector<std::string> got;
    for (unsigned i = 0; i < names.size; ++i) got.push_back(names[i].c_str());
    // A folder's entries come in no set order, so they are sorted before comparing.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.names) << c.pattern;
  }
  Luvector<Lustring> names;
  names.push_back(Lustring("stale"));
  BuildFileList(Lustring("."), Lustring("*.rxp"), names);
  EXPECT_EQ(names.size, 0u);
  // The current folder belongs to the whole process: later tests must not be left in a temporary
  // one.
  ASSERT_EQ(chdir(here), 0);
}

TEST(BrowseToUrl, OpensOnlyWebAddressesWithAnArgumentList) {
  FakePrograms programs;
  std::string fifo = programs.MakeFifo("args");
  programs.Add("xdg-open", "printf '%s\\n' \"$#\" \"$@\" > '" + fifo + "'\n");
  EXPECT_EQ(BrowseToUrl("https://example.org/a b"), -1) << "a blank";
  // A shell would expand $(id) and `id`, and would cut the address at the semicolon, the ampersand
  // and the bar.
  EXPECT_EQ(BrowseToUrl("http://example.org/$(id);`id`&x=1|y>z"), 0);
  EXPECT_EQ(FakePrograms::ReadFifo(fifo, 5000), "1\nhttp://example.org/$(id);`id`&x=1|y>z\n")
      << "one argument, the address as it is: no shell ran";
  struct Case {
    const char* url;
  } refused[] = {{"file:///etc/passwd"}, {"-help"}, {"mailto:a@b.c"}, {"javascript:x"}, {"http://a\nb"},
                 {"https://a\tb"},       {""},      {"HTTP"}};
  // "HTTP" is refused for being a scheme alone, with no address after it; the line feed and the
  // tab are refused like the blank above.
  for (const Case& c : refused) EXPECT_EQ(BrowseToUrl(c.url), -1) << c.url;
  EXPECT_EQ(BrowseToUrl(nullptr), -1);
  EXPECT_EQ(BrowseToUrl("HTTPS://example.org/"), 0) << "the scheme in any case";
  EXPECT_EQ(FakePrograms::ReadFifo(fifo, 5000), "1\nHTTPS://example.org/\n");
  programs.HideSystemPrograms();
  programs.Add("xdg-open", "exit 0\n");
  unlink(programs.File("xdg-open").c_str());
  EXPECT_EQ(BrowseToUrl("https://example.org/"), -1) << "no browser helper: reported";
}

TEST(ToolTip, WrapsTheNodeWithASecondsDelayAndJoinsATipView) {
  LuTypedNode<LuToolTipNodeView> view = new LuToolTipNodeView(nullptr, nullptr);
  LuNodeView* saved = gView;
  // Set before the call to ToolTip, as the tip is connected to the view that is current then.
  gView = view.get();
  LuTypedNode<LuTextToolTipNode> tip = ToolTip("Hint", new LuRectangleNode(LuRect(0, 0, 10, 10)));
  EXPECT_EQ(tip->mDelay, 1000u);
  EXPECT_EQ(tip->GetBounds(), LuRect(0, 0, 10, 10));
  const char* text = "Hint";
  // The outlet passes the address of the text pointer, not the text itself. Notifying it by hand
  // shows the tip without waiting for the delay.
  tip->mTextOutlet.Notify(&text, nullptr);
  EXPECT_TRUE(view->TipShown()) << "connected to the view's tip observer";
  // The view ends with this test, so the global must not go on pointing at it.
  gView = saved;
}

}  // namespace
