/*
 * Exercises the file store (one key, a TAB and a value per line), the handle that passes calls on
 * to a store, and the INI reader over an SDL stream. A typical file test puts bytes on disk, opens
 * a store in an inner scope and changes it; the changes go to the shared background writer, so the
 * test must wait for that writer before it reads the file back. Loading puts each new key in front
 * and saving goes through the table front to back, so a rewritten file comes out reversed, which
 * lets tests tell a rewrite from an untouched file.
 */
#include "foundation/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "foundation/background_writer.h"
#include "foundation/unreadable_files.h"
#include "support/held_writer.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"
#include "support/unwritable_folder.h"
#include "support/writer_waits.h"

namespace {

// The colour key calls are made with this local type, so they have to be generic over it.
// Initialisers such as Colour{255, 128, 0, 7} depend on the member order.
struct Colour {
  uint8_t r, g, b, a;
};

// A store hands its file to the shared writer; a test reads it once written.
void WritesEnded() { ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs)); }

class SettingsFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // Built from folder, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string path = folder.File("rondix.dat");
};

TEST_F(SettingsFileTest, NewKeyGoesFirstAndTheFileIsRewrittenWhole) {
  TempFolder::Write(path, "a\t1\nb\t2\n");
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    const auto& e = store.GetEntries();
    ASSERT_EQ(e.size, 2u);
    EXPECT_TRUE(e.data[0].first == "b");
    EXPECT_TRUE(e.data[1].first == "a");
    EXPECT_TRUE(store.WriteKey("c", 3L));
  }
  WritesEnded();
  // The loaded table is b, a; the new c goes in front of both, and the file follows the table.
  EXPECT_EQ(TempFolder::Read(path), "c\t3\nb\t2\na\t1\n");
}

TEST_F(SettingsFileTest, ARunThatWritesNothingLeavesTheFileAlone) {
  TempFolder::Write(path, "a\t1\nb\t2\n");
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    Lustring v;
    EXPECT_TRUE(store.ReadKey("a", v, "x"));
    EXPECT_FALSE(store.IsDirty());
  }
  WritesEnded();
  // A rewrite would have put b first, so the unchanged order shows that the file was not touched.
  EXPECT_EQ(TempFolder::Read(path), "a\t1\nb\t2\n");
}

TEST_F(SettingsFileTest, ReadingRulesForLineEndsTabsAndBrokenLines) {
  // CRLF reads like LF, later TABs belong to the value, a line without TAB
  // and an unterminated last line are dropped.
  TempFolder::Write(path, "a\t1\r\nt\tx\ty\r\nnotab\r\n\r\nb\t2\nlast\tlost");
  LuSimpleSettingsImp store(Lustring(path.c_str()));
  const auto& e = store.GetEntries();
  // Three of the six lines count: a, t and b. The line without a TAB, the empty one and the
  // unterminated last one give no entry.
  ASSERT_EQ(e.size, 3u);
  EXPECT_TRUE(e.data[0].first == "b");
  EXPECT_TRUE(e.data[1].first == "t");
  EXPECT_TRUE(e.data[1].second == "x\ty");
  EXPECT_TRUE(e.data[2].first == "a");
  EXPECT_TRUE(e.data[2].second == "1");
}

TEST_F(SettingsFileTest, ARepeatedKeyKeepsItsPlaceAndTakesTheLastValue) {
  TempFolder::Write(path, "a\t1\nb\t2\na\t3\n");
  LuSimpleSettingsImp store(Lustring(path.c_str()));
  ASSERT_EQ(store.GetEntries().size, 2u);
  Lustring v;
  store.ReadKey("a", v, nullptr);
  EXPECT_TRUE(v == "3");
  // The second "a" changes the value in place. Had it been inserted anew, it would stand in front
  // of b, at index 0.
  EXPECT_TRUE(store.GetEntries().data[1].first == "a");
}

TEST_F(SettingsFileTest, TypedReadsAndWrites) {
  LuSimpleSettingsImp store(Lustring(path.c_str()));  // no file yet
  EXPECT_EQ(store.GetEntries().size, 0u);
  store.WriteKey("n", "12abc");
  store.WriteKey("e", "");
  store.WriteKey("m", -5L);
  // A null string is stored as an empty value, so the key exists afterwards; the read of "z" below
  // returns true and ignores its default.
  store.WriteKey("z", static_cast<const char*>(nullptr));
  // Starts at a value that is neither expected nor a default, so a read that leaves it alone
  // shows.
  long v = 99;
  // The number ends at the first character that is no digit: "12abc" gives 12.
  EXPECT_TRUE(store.ReadKey("n", v, 7L));
  EXPECT_EQ(v, 12);
  // Beyond the int range a number saturates.
  store.WriteKey("big", "99999999999999999999");
  // One below the smallest int, with a leading space that the number reader has to skip.
  store.WriteKey("small", " -2147483649");
  EXPECT_TRUE(store.ReadKey("big", v, 7L));
  EXPECT_EQ(v, INT_MAX);
  EXPECT_TRUE(store.ReadKey("small", v, 7L));
  EXPECT_EQ(v, INT_MIN);
  // An empty value is a found key that reads as 0, not as the default 7.
  EXPECT_TRUE(store.ReadKey("e", v, 7L));
  EXPECT_EQ(v, 0);
  Lustring s;
  EXPECT_TRUE(store.ReadKey("m", s, nullptr));
  EXPECT_TRUE(s == "-5");
  EXPECT_TRUE(store.ReadKey("z", s, "d"));
  EXPECT_TRUE(s == "");
  // A missing key returns false but still hands out the default, so callers may use the value
  // without checking the result.
  EXPECT_FALSE(store.ReadKey("missing", v, 7L));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(store.ReadKey("missing", s, nullptr));
  EXPECT_TRUE(s == "");
  EXPECT_FALSE(store.ReadKey("missing", s, "dflt"));
  EXPECT_TRUE(s == "dflt");
  char data[4] = {};
  // Raw data is refused in both directions, even though "n" exists as text.
  EXPECT_FALSE(store.ReadKey("n", data, 4));
  EXPECT_FALSE(store.WriteKey("n", data, 4));
}

TEST_F(SettingsFileTest, RemoveKeyKeepsTheOrderOfTheOthers) {
  TempFolder::Write(path, "a\t1\nb\t2\nc\t3\n");
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    // Removing an unknown key must not mark the store as changed.
    EXPECT_FALSE(store.RemoveKey("x"));
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.RemoveKey("b"));
    EXPECT_TRUE(store.IsDirty());
  }
  WritesEnded();
  EXPECT_EQ(TempFolder::Read(path), "c\t3\na\t1\n");
}

// A value written again marks the store as changed, but the file holds
// those settings already: it is not written again, at once or at the end.
// A changed value is.
TEST_F(SettingsFileTest, WritingTheSameValueWritesNoFileAgain) {
  TempFolder::Write(path, "a\t1\nb\t2\n");
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    store.WriteKey("a", "1");
    EXPECT_TRUE(store.IsDirty());
    // Flush reports success although there is nothing to write: the file already holds these
    // settings.
    EXPECT_TRUE(store.Flush());
  }
  WritesEnded();
  EXPECT_EQ(TempFolder::Read(path), "a\t1\nb\t2\n");
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    store.WriteKey("a", "2");
    store.WriteKey("a", "1");  // back as the file has it
  }
  WritesEnded();
  // The values are the old ones, but the order is now that of the table: the passing change to "2"
  // was enough to have the file written.
  EXPECT_EQ(TempFolder::Read(path), "b\t2\na\t1\n");
}

TEST_F(SettingsFileTest, LineBreaksCannotInjectEntries) {
  LuSimpleSettingsImp store(Lustring(path.c_str()));
  // Written as it stands, this value would come back as two entries, the second one being
  // "language".
  EXPECT_FALSE(store.WriteKey("currentpuzzle", "x.rxp\nlanguage\t../.."));
  // A lone CR ends a line for the reader too, so it is as harmful in a value as LF.
  EXPECT_FALSE(store.WriteKey("currentpuzzle", "x\ry"));
  // A TAB in a key would move the border between key and value: "a\tb" with value "1" would read
  // back as key "a" with value "b\t1".
  EXPECT_FALSE(store.WriteKey("a\tb", "1"));
  EXPECT_FALSE(store.WriteKey("a\nb", "1"));
  EXPECT_FALSE(store.WriteKey(nullptr, "1"));
  // A refused write leaves no trace: no entry and no changed mark.
  EXPECT_FALSE(store.IsDirty());
  EXPECT_EQ(store.GetEntries().size, 0u);
  EXPECT_TRUE(store.WriteKey("tabs", "a\tb"));  // TABs are fine in values
  ASSERT_TRUE(store.Flush());
  // The second store reads the file while the first is still open. No wait is needed, because
  // Flush returns only when the file is written.
  LuSimpleSettingsImp again(Lustring(path.c_str()));
  Lustring v;
  EXPECT_TRUE(again.ReadKey("tabs", v, nullptr));
  EXPECT_TRUE(v == "a\tb");
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileAndTheChanges) {
  std::string sub = folder.File("locked");
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  std::string lockedPath = sub + "/rondix.dat";
  TempFolder::Write(lockedPath, "a\t1\n");
  // Opened while the folder is still writable; only the saving is meant to fail.
  LuSimpleSettingsImp store(Lustring(lockedPath.c_str()));
  {
    testfolders::ReadOnlyFolder locked(sub);  // no new file can be made there
    if (!locked.Ok()) GTEST_SKIP() << "no folder can be made read-only here";
    store.WriteKey("b", "2");
    EXPECT_FALSE(store.Flush());
    // The changed mark has to survive the failure, or the later Flush would find nothing to do and
    // "b" would be lost.
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(TempFolder::Read(lockedPath), "a\t1\n");
  }
  // The folder is writable again once the scope has ended, and the same pending change goes
  // through without a new WriteKey.
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.IsDirty());
  EXPECT_EQ(TempFolder::Read(lockedPath), "b\t2\na\t1\n");
}

// A crash or a kill keeps every change: the file is written when a value
// changes, off the calling thread, not only when the store goes.
TEST_F(SettingsFileTest, AChangeIsWrittenAtOnceInTheBackground) {
  TempFolder::Write(path, "a\t1\n");
  LuSimpleSettingsImp store(Lustring(path.c_str()));
  // One change to the store and the whole file expected after it.
  struct Step {
    const char* key;
    const char* value;  // null removes the key
    const char* file;
  };
  // The steps build on each other: a new key goes in front, a changed one keeps its place, a
  // removed one leaves the rest as it was.
  const Step steps[] = {
      {"b", "2", "b\t2\na\t1\n"},
      {"a", "3", "b\t2\na\t3\n"},
      {"b", nullptr, "a\t3\n"},
  };
  for (const Step& step : steps) {
    if (step.value)
      ASSERT_TRUE(store.WriteKey(step.key, step.value));
    else
      ASSERT_TRUE(store.RemoveKey(step.key));
    // Asserted here and not through WritesEnded, because a failed ASSERT ends only the function it
    // stands in and the loop would go on.
    ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
    EXPECT_EQ(TempFolder::Read(path), step.file) << step.key;
  }
  // The same value again writes nothing until the store is flushed.
  testsupport::HeldWriter held;
  ASSERT_TRUE(store.WriteKey("a", "3"));
  held.Open();
  ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
  // The wait above comes first, so a write that was queued by mistake would have been counted by
  // now.
  EXPECT_EQ(held.Entered(), 0);
  // Before the game runs changes wait; once it runs they are written.
  store.WriteChangesAtOnce(false);
  ASSERT_TRUE(store.WriteKey("c", "4"));
  ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
  EXPECT_EQ(held.Entered(), 0);
  // Switching back on is itself the trigger: "c" is written without another change.
  store.WriteChangesAtOnce(true);
  ASSERT_TRUE(LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs));
  EXPECT_EQ(TempFolder::Read(path), "c\t4\na\t3\n");
}

// A change whose write failed is written once the disk takes writes again
// (another file's save goes through), with no other change, no flush and
// no quit; written, it is not written again.
TEST_F(SettingsFileTest, AChangeWhoseWriteFailedIsWrittenOnceTheDiskTakesWritesAgain) {
  TempFolder::Write(path, "a\t1\n");
  LuSimpleSettingsImp store(Lustring(path.c_str()));
  testsupport::HeldWriter held(LuBackgroundWriter::Shared(), true);
  // From here on writes fail as on a full disk.
  held.Fail(ENOSPC);
  ASSERT_TRUE(store.WriteKey("sound", "0"));
  WritesEnded();
  EXPECT_EQ(TempFolder::Read(path), "a\t1\n");
  held.Fail(0);
  // Saves an unrelated file. Its success is what makes the writer try the settings again.
  LuBackgroundWriter::Shared().Write(folder.File("tiles.rxs"), "progress");
  WritesEnded();
  EXPECT_EQ(TempFolder::Read(path), "sound\t0\na\t1\n");
  // Taken after the retry, so that the Flush below can be shown to cause no further write.
  const int entered = held.Entered();
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.IsDirty());
  WritesEnded();
  EXPECT_EQ(held.Entered(), entered);
  held.Fail(0);
}

TEST_F(SettingsFileTest, AWriteIntoAMissingFolderFailsAndStaysPending) {
  std::string missing = folder.File("nofolder/rondix.dat");
  LuSimpleSettingsImp store(Lustring(missing.c_str()));
  store.WriteKey("a", "1");
  // The missing folder is not created on the way, so the write fails and the change stays pending.
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.IsDirty());
  LuSettings handle(nullptr);
  // A handle without a store has nothing to flush and reports failure.
  EXPECT_FALSE(handle.Flush());
}

TEST_F(SettingsFileTest, NoTemporaryFileIsLeftBehind) {
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    store.WriteKey("a", "1");
  }
  WritesEnded();
  // The whole set of names is compared, so any extra file left by the save makes this fail.
  EXPECT_EQ(TempFolder::Names(folder.Path()), std::set<std::string>{"rondix.dat"});
}

// The reading rules, one line at a time through the lookup's own insert:
// the reference the file reader must agree with.
void ReferenceParse(const std::string& bytes, Lulookup<Lustring, Lustring>& entries) {
  std::string key, value;
  // True once the line's first TAB is seen; further TABs then fall through to the value.
  bool inValue = false;
  for (char c : bytes) {
    // CR and LF each end a line. In CRLF the LF ends an empty line, which adds nothing.
    if (c == '\r' || c == '\n') {
      // Entries are added only at a line end, so an unterminated last line is dropped. c_str()
      // cuts key and value at the first NUL. A line that starts with a TAB gives an entry with an
      // empty key.
      if (inValue) entries[Lustring(key.c_str())] = Lustring(value.c_str());
      key.clear();
      value.clear();
      inValue = false;
    } else if (c == '\t' && !inValue) {
      inValue = true;
    } else {
      (inValue ? value : key) += c;
    }
  }
}

// Flattens the table in its own order, for example to "b=2;a=1;", so that one comparison covers
// keys, values and order.
std::string Dump(const Lulookup<Lustring, Lustring>& entries) {
  std::string out;
  for (unsigned i = 0; i < entries.size; ++i)
    out += std::string(entries.data[i].first.c_str()) + "=" + entries.data[i].second.c_str() + ";";
  return out;
}

TEST(SettingsParseTest, AgreesWithTheLineByLineRulesOnAnyBytes) {
  // Few distinct keys, so that repeats, NULs (which end a key early and so
  // merge keys), CR, LF and TAB all come up often; parsed into an empty
  // table and into one that already holds some of the keys.
  uint32_t state = 12345;
  // A small generator with a fixed start, so each run tests the same bytes and a failing round can
  // be repeated. The unsigned product wraps by definition.
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after few steps. The
    // result lies in 0 to 32767.
    return (state >> 16) & 0x7FFF;
  };
  // An array of characters and not a string, so sizeof counts exactly these eight, the NUL
  // included.
  const char alphabet[] = {'a', 'b', 'c', '\t', '\n', '\r', '\0', 'x'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    unsigned length = next() % 200;
    for (unsigned i = 0; i < length; ++i) bytes += alphabet[next() % sizeof alphabet];
    for (bool preset : {false, true}) {
      Lulookup<Lustring, Lustring> expected, got;
      if (preset) {
        expected[Lustring("a")] = "old";
        // There is no 'z' in the alphabet, so this entry can never be overwritten and has to come
        // through the parse.
        expected[Lustring("zz")] = "keep";
        got = expected;
      }
      ReferenceParse(bytes, expected);
      // The length is passed along because the bytes may hold NULs.
      LuSimpleSettingsImp::Parse(bytes.data(), static_cast<unsigned>(bytes.size()), got);
      ASSERT_EQ(Dump(got), Dump(expected)) << "round " << round << (preset ? " over entries" : "");
    }
  }
}

TEST_F(SettingsFileTest, AFileThatIsNoRegularFileGivesNoEntriesAndIsNotWaitedFor) {
  for (HostileKind kind : {HostileKind::kFifo, HostileKind::kLinkToDevZero, HostileKind::kFolder}) {
    ASSERT_TRUE(MakeHostileFile(kind, path)) << HostileName(kind);
    // Neither 0 nor a likely count, so a body that never got to the assignment is noticed.
    unsigned size = 99;
    // Opening a FIFO for reading can wait for a writer without end, and /dev/zero never reports
    // its end, so the store is built under a watch.
    EXPECT_TRUE(FinishesWithoutBlocking(
        [&] {
          LuSimpleSettingsImp store(Lustring(path.c_str()));
          size = store.GetEntries().size;
        },
        path))
        << HostileName(kind);
    EXPECT_EQ(size, 0u) << HostileName(kind);
    if (kind == HostileKind::kFolder) rmdir(path.c_str());
  }
}

TEST_F(SettingsFileTest, AFileLongerThanTheBoundIsDamagedAndReplacedOnWrite) {
  // Lines up to the bound, then one byte more: the same lines just within
  // the bound are read.
  std::string line = "key00000\t" + std::string(90, 'v') + "\n";
  std::string within;
  while (within.size() + line.size() <= kMaxSettingsBytes) within += line;
  // Pads to exactly the bound with line ends. They form empty lines, which add no entries.
  within.resize(kMaxSettingsBytes, '\n');
  TempFolder::Write(path, within);
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    // The lines all carry the same key, so they make one entry however many there are.
    EXPECT_EQ(store.GetEntries().size, 1u);
  }
  TempFolder::Write(path, within + "\n");
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    // One byte too many discards the whole file; it is not read up to the bound.
    EXPECT_EQ(store.GetEntries().size, 0u);
    store.WriteKey("a", "1");
  }
  WritesEnded();
  EXPECT_EQ(TempFolder::Read(path), "a\t1\n");
  // The size given is 4294967296, which does not fit into 32 bits.
  ASSERT_TRUE(MakeHostileFile(HostileKind::kSparse, path, 1l << 32));
  LuSimpleSettingsImp store(Lustring(path.c_str()));
  EXPECT_EQ(store.GetEntries().size, 0u);
}

TEST_F(SettingsFileTest, AFileLongerThanTheBoundIsKeptAsideAndToldOnce) {
  // The notes are shared by the whole process, so those left by earlier tests must go first.
  LuUnreadableFiles::ResetForTests();
  // Begins with a valid line, so an empty table shows that not even the readable part was used.
  const std::string longer = "currentpuzzle\tpuzzles/Windmill.rxs\n" + std::string(kMaxSettingsBytes, 'x');
  TempFolder::Write(path, longer);
  {
    LuSimpleSettingsImp store(Lustring(path.c_str()));
    EXPECT_EQ(store.GetEntries().size, 0u);
    store.WriteKey("a", "1");
  }
  // The player's file is kept whole beside the new one, and told of.
  WritesEnded();
  EXPECT_EQ(TempFolder::Read(path + ".bad"), longer);
  EXPECT_EQ(TempFolder::Read(path), "a\t1\n");
  LuUnreadableFiles::Note note;
  ASSERT_TRUE(LuUnreadableFiles::Take(&note));
  EXPECT_EQ(note.path, path);
  EXPECT_EQ(note.message.English(), "Your settings file could not be read: \"" + path +
                                        "\". It is larger than 1 MB, the most a settings file may hold. It was kept "
                                        "as: \"" +
                                        path + ".bad\". The game starts with its default settings.");
  // Taking a note removes it, and there was just one.
  EXPECT_FALSE(LuUnreadableFiles::Take(&note));
  // A file within the bound, or none, tells nothing.
  { LuSimpleSettingsImp store(Lustring(path.c_str())); }
  unlink(path.c_str());
  { LuSimpleSettingsImp store(Lustring(path.c_str())); }
  EXPECT_FALSE(LuUnreadableFiles::Take(&note));
  LuUnreadableFiles::ResetForTests();
}

TEST(SettingsHandleTest, WithoutAStoreEverythingFailsAndValuesStay) {
  LuSettings settings;
  Lustring s("keep");
  long v = 42;
  // Unlike a store that lacks the key, a handle without a store does not hand out the default: s
  // stays "keep" and v stays 42.
  EXPECT_FALSE(settings.ReadKey("a", s, "d"));
  EXPECT_FALSE(settings.ReadKey("a", v, 1L));
  EXPECT_TRUE(s == "keep");
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(settings.WriteKey("a", "1"));
  EXPECT_FALSE(settings.WriteKey("a", 1L));
  EXPECT_FALSE(settings.RemoveKey("a"));
  EXPECT_FALSE(settings.WriteColorKey("c", Colour{1, 2, 3, 4}));
  // Colours are returned, not filled in, so here the default does come back, with its alpha of 4
  // replaced by 255.
  Colour c = settings.ReadColorKey("c", Colour{1, 2, 3, 4});
  EXPECT_EQ(c.r, 1);
  EXPECT_EQ(c.b, 3);
  EXPECT_EQ(c.a, 255);
}

TEST(SettingsHandleTest, SetSettingsWritesTheOldStore) {
  TempFolder folder;
  std::string path = folder.File("s.dat");
  LuSettings settings(new LuSimpleSettingsImp(Lustring(path.c_str())));
  EXPECT_TRUE(settings.WriteKey("sound", 0L));
  // Letting go of the old store must not lose its change; the file is checked without any Flush.
  settings.SetSettings(nullptr);
  WritesEnded();
  EXPECT_EQ(TempFolder::Read(path), "sound\t0\n");
  EXPECT_FALSE(settings.WriteKey("sound", 1L));
}

TEST(SettingsHandleTest, ColourKeys) {
  TempFolder folder;
  LuSettings settings(new LuSimpleSettingsImp(Lustring(folder.File("s.dat").c_str())));
  // Stored as six lower-case hex digits. The alpha of 7 is not kept.
  EXPECT_TRUE(settings.WriteColorKey("c", Colour{255, 128, 0, 7}));
  Lustring text;
  settings.ReadKey("c", text, nullptr);
  EXPECT_TRUE(text == "ff8000");

  // Two hex digits make one channel, in either case; a pair that is missing or not hex counts as
  // 0. So "ff80" gives 255, 128, 0 and "zz8000" gives 0, 128, 0. An empty value is black, not the
  // default.
  struct Case {
    const char* stored;
    uint8_t r, g, b;
  } cases[] = {{"FF8000", 255, 128, 0}, {"ff8000", 255, 128, 0}, {"ff80", 255, 128, 0},
               {"zz8000", 0, 128, 0},   {"", 0, 0, 0},           {"0a0B0c", 10, 11, 12}};
  for (const Case& k : cases) {
    settings.WriteKey("c", k.stored);
    // No case expects a 9, so a default used by mistake shows in every channel.
    Colour c = settings.ReadColorKey("c", Colour{9, 9, 9, 9});
    EXPECT_EQ(c.r, k.r) << k.stored;
    EXPECT_EQ(c.g, k.g) << k.stored;
    EXPECT_EQ(c.b, k.b) << k.stored;
    EXPECT_EQ(c.a, 255) << k.stored;
  }
  Colour d = settings.ReadColorKey("missing", Colour{1, 2, 3, 0});
  EXPECT_EQ(d.r, 1);
  EXPECT_EQ(d.g, 2);
  EXPECT_EQ(d.b, 3);
  EXPECT_EQ(d.a, 255);
}

class IniTest : public ::testing::Test {
 protected:
  std::string text;
  // SDL_RWFromConstMem reads the caller's bytes in place, so they are kept in the fixture, which
  // outlives the reader. A second call in one test would pull the bytes from under the first
  // reader. The caller owns the result.
  LuIniSettings* Make(const std::string& t) {
    text = t;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    return new LuIniSettings(*rw);
  }
};

TEST_F(IniTest, FindsKeysAtLineStarts) {
  // "xa=0" comes first on purpose: a search for "a=" that ignored line starts would find 0.
  std::unique_ptr<LuIniSettings> ini(Make("xa=0\na=1\r\nb=hello\nlast=end"));
  Lustring v("unchanged");
  EXPECT_TRUE(ini->ReadKey("a", v, "d"));
  EXPECT_TRUE(v == "1");  // no CR in the value
  EXPECT_TRUE(ini->ReadKey("b", v, "d"));
  EXPECT_TRUE(v == "hello");
  EXPECT_TRUE(ini->ReadKey("last", v, "d"));  // last line without LF
  EXPECT_TRUE(v == "end");
  // With a null default the caller's value stays as it was; with a default it is replaced, though
  // the result is false both times.
  EXPECT_FALSE(ini->ReadKey("c", v, nullptr));
  EXPECT_TRUE(v == "end");
  EXPECT_FALSE(ini->ReadKey("c", v, "d"));
  EXPECT_TRUE(v == "d");
  long n = 5;
  EXPECT_TRUE(ini->ReadKey("a", n, 3L));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(ini->ReadKey("c", n, 3L));
  EXPECT_EQ(n, 3);
  // The INI reader refuses changes, even to a key it has.
  EXPECT_FALSE(ini->WriteKey("a", "2"));
  EXPECT_FALSE(ini->RemoveKey("a"));
}

TEST_F(IniTest, KeysAcrossChunkBoundaries) {
  // One long line without '=' puts the key at offset 601, so the reader must get past it and still
  // see the line start.
  std::string big(600, 'x');
  std::unique_ptr<LuIniSettings> ini(Make(big + "\nkey=value\n"));
  Lustring v;
  EXPECT_TRUE(ini->ReadKey("key", v, ""));
  EXPECT_TRUE(v == "value");
}

}  // namespace
