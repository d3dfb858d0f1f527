/*
 * Writes asset archives through LuAssetManager into memory, reads them back with LuFileAssetImp,
 * and checks layout, entry types, compression, name lookup and damaged input. Tests of the writer
 * fill a MemoryAssetImp and pass it to the manager; other tests build the directory bytes by hand.
 * In the current form a 12-byte header is followed by the directory, whose entries here take 38
 * bytes plus twice the name length, then four zero bytes and the entry data. The older form has
 * fixed records.
 */
#include "graphics/asset_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>

#include "asset_test_support.h"
#include "graphics/asset_manager.h"

using namespace asset_test;

namespace {

// Reads four bytes from position at, lowest first; all four must lie inside b. The top byte is
// cast before the shift, because as an int a value of 128 or more would run into the sign bit.
Uint32 U32At(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<Uint32>(b[at + 3]) << 24);
}

// Writes the entries through a manager into memory.
Bytes Write(MemoryAssetImp* source, bool compress = false, int* result = nullptr) {
  // The source is handed over to the manager; no caller touches or deletes it afterwards.
  LuAssetManager manager(source);
  Sink sink;
  LuArchiveWriteOptions options;
  options.compress = compress;
  int r = manager.WriteToFile(SinkStream(&sink), options);
  if (result) *result = r;
  return sink.bytes;
}

// Each round adds 45 bytes, a fixed sentence and one digit that cycles through 0 to 6, so n = 300
// gives 13500 bytes that deflate very well.
Bytes Compressible(int n) {
  Bytes b;
  for (int i = 0; i < n; ++i)
    Append(b, std::string("the quick brown fox jumps over the lazy dog ") + std::to_string(i % 7));
  return b;
}

TEST(AssetArchive, WriterLayoutOfTwoEntries) {
  auto* source = new MemoryAssetImp;
  source->Add("a", Bytes(10, 'x'));
  source->Add("bc", Text("yz!"));
  int result = -2;
  Bytes file = Write(source, false, &result);
  EXPECT_EQ(result, 0);
  // 12 header bytes, entries of 40 and 42, four zero bytes, then 10 and 3 data bytes make 111.
  // Each entry starts with its own length less that four-byte field, 36 and 38, and ends with the
  // offset of its data: 98, and 98 + 10 = 108.
  ASSERT_EQ(file.size(), 111u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "LMA ");
  EXPECT_EQ(U32At(file, 4), 0x00010000u);  // u16 0, u16 1
  EXPECT_EQ(U32At(file, 8), 2u);
  EXPECT_EQ(U32At(file, 12), 36u);
  EXPECT_EQ(U32At(file, 12 + 40 - 4), 98u);  // offset of a
  EXPECT_EQ(U32At(file, 12 + 40), 38u);
  EXPECT_EQ(U32At(file, 12 + 40 + 42 - 4), 108u);
  EXPECT_EQ(U32At(file, 94), 0u);

  std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(file));
  ASSERT_EQ(archive->directory.size, 2u);
  EXPECT_EQ(archive->directory[0].name, "a");
  EXPECT_EQ(archive->directory[1].size, 3u);
  EXPECT_EQ(archive->GetType(0), kAssetData);
  EXPECT_EQ(ReadAll(archive->GetAsset("a")), Bytes(10, 'x'));
  char name[256];
  EXPECT_EQ(ReadAll(archive->GetAsset(1, name)), Text("yz!"));
  EXPECT_STREQ(name, "bc");
}

TEST(AssetArchive, TypesAssignedFromTheFirstBytes) {
  // The near misses count as much as the hits: a fourth byte FE instead of E0, or a space instead
  // of a newline after P6, leaves an entry as plain data. So do entries too short for a signature.
  struct Case {
    Bytes data;
    unsigned type;
  } cases[] = {
      {Text("8BPS"), kAssetPhotoshop},
      {Text("Paint"), kAssetPaintShopPro},
      {Text("GIF89a"), kAssetGIF},
      {{0xFF, 0xD8, 0xFF, 0xE0}, kAssetJPEG},
      {{0xFF, 0xD8, 0xFF, 0xFE}, kAssetData},
      {{0x89, 'P', 'N', 'G'}, kAssetPNG},
      {{0x53, 0x80, 0xF6, 0x34}, kAssetSoftimagePIC},
      {Text("BMxx"), kAssetBMP},
      {Text("RIFF"), kAssetRIFF},
      {Text("<?xml"), kAssetXML},
      {Text("<html"), kAssetHTML},
      {{0, 0, 0, 0x0C}, kAssetJP2File},
      {{0xFF, 0x4F, 0xFF, 0x51}, kAssetJP2Stream},
      {Text("P6\n1"), kAssetPPM},
      {Text("P6 1"), kAssetData},
      {{4, 0, 0, 0}, kAssetFont},
      {Text("ab"), kAssetData},
      {{}, kAssetData},
  };
  auto* source = new MemoryAssetImp;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) source->Add(std::to_string(i), cases[i].data);
  Bytes file = Write(source);
  std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(file));
  ASSERT_EQ(archive->directory.size, sizeof cases / sizeof cases[0]);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(archive->GetType(static_cast<int>(i)), static_cast<int>(cases[i].type)) << "case " << i;
    EXPECT_EQ(ReadAll(archive->GetAsset(static_cast<int>(i), nullptr)), cases[i].data) << "case " << i;
  }
  EXPECT_EQ(archive->GetType(-1), kAssetNone);
  EXPECT_EQ(archive->GetType(99), kAssetNone);
}

TEST(AssetArchive, CompressedRoundTripWithAndWithoutDictionary) {
  Bytes text = Compressible(300);
  Bytes noise;
  for (int i = 0; i < 5000; ++i) noise.push_back(static_cast<Uint8>((i * 7919) >> 3));
  for (bool withDictionary : {false, true}) {
    SCOPED_TRACE(withDictionary);
    auto* source = new MemoryAssetImp;
    if (withDictionary) source->Add("dictionary", Text("the quick brown fox jumps over the lazy dog 0123456"));
    source->Add("text", text);
    source->Add("noise", noise);
    source->Add("empty", {});
    Bytes file = Write(source, true);
    std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(file));
    ASSERT_EQ(archive->directory.size, withDictionary ? 4u : 3u);
    EXPECT_EQ(archive->DictionaryLength(), withDictionary ? 51u : 0u);
    const LuAsset* stored = nullptr;
    for (const LuAsset& a : archive->directory)
      if (a.name == "text") stored = &a;
    ASSERT_NE(stored, nullptr);
    EXPECT_LT(stored->size, text.size() / 4);
    // The first two bytes of a zlib stream, read high byte first. Bit 0x20 of the second byte says
    // that a preset dictionary is needed: it is set in BB and clear in 9C.
    unsigned header = (file[stored->offset] << 8) | file[stored->offset + 1];
    EXPECT_EQ(header, withDictionary ? 0x78BBu : 0x789Cu);
    EXPECT_FALSE(stored->flag);
    EXPECT_EQ(ReadAll(archive->GetAsset("text")), text);
    EXPECT_EQ(ReadAll(archive->GetAsset("noise")), noise);
    EXPECT_EQ(ReadAll(archive->GetAsset("empty")), Bytes());
    // The dictionary entry is stored plain: it is read without a dictionary.
    if (withDictionary) {
      EXPECT_EQ(ReadAll(archive->GetAsset("dictionary")).size(), 51u);
    }

    // Rewriting inflates everything again.
    auto* copy = new MemoryAssetImp;
    for (int i = 0; i < static_cast<int>(archive->directory.size); ++i) {
      char name[256];
      // GetAsset fills name during this call, so the entry is added without a name and gets it on
      // the next line. Passing name in the same call would depend on the order in which the
      // arguments are evaluated.
      copy->Add("", ReadAll(archive->GetAsset(i, name)));
      copy->entries.back().first = name;
    }
    Bytes plain = Write(copy, false);
    std::unique_ptr<LuFileAssetImp> again(OpenArchiveBytes(plain));
    EXPECT_EQ(ReadAll(again->GetAsset("text")), text);
  }
}

TEST(AssetArchive, EntryStreamsOutliveTheSourceAndShareTheArchive) {
  auto* source = new MemoryAssetImp;
  source->Add("dictionary", Text("abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz"));
  source->Add("one", Compressible(50));
  source->Add("two", Compressible(80));
  Bytes file = Write(source, true);
  LuFileAssetImp* archive = OpenArchiveBytes(file);
  SDL_RWops* one = archive->GetAsset("one");
  SDL_RWops* two = archive->GetAsset("two");
  ASSERT_TRUE(one && two);
  delete archive;
  // Interleaved reads of two entries over the one shared archive stream.
  Bytes a, b;
  Uint8 chunk[100];
  // The archive object is already gone, so the entry streams must keep the shared stream and the
  // dictionary alive themselves. Read sizes of 37 and 53 make the two drift apart, and each read
  // has to find its own place again. The loop ends only when both are used up.
  for (;;) {
    int ga = SDL_RWread(one, chunk, 1, 37);
    if (ga > 0) a.insert(a.end(), chunk, chunk + ga);
    int gb = SDL_RWread(two, chunk, 1, 53);
    if (gb > 0) b.insert(b.end(), chunk, chunk + gb);
    if (ga <= 0 && gb <= 0) break;
  }
  SDL_RWclose(one);
  SDL_RWclose(two);
  EXPECT_EQ(a, Compressible(50));
  EXPECT_EQ(b, Compressible(80));
}

TEST(AssetArchive, PlainDataThatLooksLikeZlibIsStoredDeflated) {
  // 78 9C is a common zlib header. Stored as they are, these ten bytes would look compressed to a
  // reader that goes by the first bytes, yet they must come back unchanged.
  Bytes lookalike = {0x78, 0x9C, 'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
  auto* source = new MemoryAssetImp;
  source->Add("odd", lookalike);
  Bytes file = Write(source, false);
  std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(file));
  EXPECT_EQ(ReadAll(archive->GetAsset("odd")), lookalike);
}

TEST(AssetArchive, LookupRules) {
  Bytes file = ArchiveHeader(3);
  Bytes data = Text("firstsecondthird");
  // Three entries of 38 + 2 * 5 = 48 bytes after the 12-byte header, plus the closing zeros, put
  // the data at 160. The assertion on the file size below checks this sum before the data goes in.
  Uint32 dataStart = 12 + (38 + 2 * 5) * 3 + 4;
  // The top bit of 0x8006 is read back as flag and the rest as type 6.
  AppendEntry(file, {"thumb", 0x8006, 5, dataStart});
  AppendEntry(file, {"thumb", 6, 6, dataStart + 5});
  AppendEntry(file, {"Other", 6, 5, dataStart + 11});
  Le32(file, 0);
  ASSERT_EQ(file.size(), dataStart);
  Append(file, data);
  std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(file));
  ASSERT_EQ(archive->directory.size, 3u);
  EXPECT_TRUE(archive->directory[0].flag);
  EXPECT_EQ(archive->directory[0].type, 6u);
  EXPECT_EQ(ReadAll(archive->GetAsset("thumb")), Text("first"));  // first of two, flag ignored
  EXPECT_EQ(archive->GetAsset("Thumb"), nullptr);
  EXPECT_EQ(archive->GetAsset("thum"), nullptr);
  EXPECT_EQ(archive->GetAsset(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(ReadAll(archive->GetAsset(2, nullptr)), Text("third"));
  EXPECT_EQ(archive->GetAsset(3, nullptr), nullptr);
  EXPECT_EQ(archive->GetAsset(-1, nullptr), nullptr);

  std::unique_ptr<LuFileAssetImp> empty(OpenArchiveBytes(ArchiveHeader(0)));
  EXPECT_EQ(empty->directory.size, 0u);
  EXPECT_EQ(empty->GetAsset("thumb"), nullptr);
  EXPECT_EQ(empty->GetType(0), kAssetNone);
}

TEST(AssetArchive, LongNamesAreCutTo255Characters) {
  auto* source = new MemoryAssetImp;
  Bytes file = ArchiveHeader(1);
  std::string longName(300, 'n');
  // Index 254 holds the last character that fits into 256 bytes with a terminator, and index 255
  // the first that is dropped. The directory itself keeps all 300.
  longName[254] = 'e';
  longName[255] = 'X';
  AppendEntry(file, {longName, 6, 2, static_cast<Uint32>(12 + 638 + 4)});
  Le32(file, 0);
  Append(file, Text("ok"));
  std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(file));
  ASSERT_EQ(archive->directory.size, 1u);
  EXPECT_EQ(archive->directory[0].name.length(), 300u);
  char name[256];
  std::memset(name, 'z', sizeof name);
  EXPECT_EQ(ReadAll(archive->GetAsset(0, name)), Text("ok"));
  EXPECT_EQ(std::strlen(name), 255u);
  EXPECT_EQ(name[254], 'e');
  delete source;
}

// Builds the older form: a word with the version in its low half and the count in its high half, a
// zero word, 22-byte records of number, tag, name, offset and size, then the data. Offsets count
// from the start of the file: with two entries the first is 8 + 44 = 52. Tag and name are padded
// with zeros or cut, so a name of eight characters has no terminator.
Bytes OldArchive(unsigned version, const std::vector<std::tuple<int, std::string, std::string, Bytes>>& entries) {
  Bytes b;
  Le32(b, version | (static_cast<Uint32>(entries.size()) << 16));
  Le32(b, 0);
  Uint32 offset = static_cast<Uint32>(8 + 22 * entries.size());
  for (auto& [number, tag, name, data] : entries) {
    Le16(b, number);
    Bytes t(4, 0), n(8, 0);
    std::memcpy(t.data(), tag.data(), std::min<size_t>(4, tag.size()));
    std::memcpy(n.data(), name.data(), std::min<size_t>(8, name.size()));
    Append(b, t);
    Append(b, n);
    Le32(b, offset);
    Le32(b, static_cast<Uint32>(data.size()));
    offset += static_cast<Uint32>(data.size());
  }
  for (auto& e : entries) Append(b, std::get<3>(e));
  return b;
}

TEST(AssetArchive, OldDirectoryForm) {
  Bytes file = OldArchive(4, {{12, "JPEG", "title", Text("jpegdata")},
                              {3, "TEXT", "readme", Text("hello")},
                              {65535, "RIX ", "fullname", Text("r")},
                              {7, "WAV", "", Text("w")},
                              {1, "RAX ", "a", {}}});
  std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(file));
  ASSERT_EQ(archive->directory.size, 5u);
  // The lookup name joins number, tag and name with spaces. "RIX " keeps its own padding space,
  // hence the two spaces in the next check; "WAV" ends at its zero byte, and its empty name leaves
  // a trailing space.
  EXPECT_EQ(archive->directory[0].name, "12 JPEG title");
  EXPECT_EQ(archive->directory[2].name, "65535 RIX  fullname");
  EXPECT_EQ(archive->directory[3].name, "7 WAV ");
  EXPECT_EQ(archive->GetType(0), kAssetJPEG);
  EXPECT_EQ(archive->GetType(1), kAssetText);
  EXPECT_EQ(archive->GetType(2), kAssetRIX);
  EXPECT_EQ(archive->GetType(3), kAssetOther);
  EXPECT_EQ(archive->GetType(4), kAssetRAX);
  EXPECT_FALSE(archive->directory[0].flag);
  EXPECT_EQ(ReadAll(archive->GetAsset("3 TEXT readme")), Text("hello"));
  EXPECT_EQ(ReadAll(archive->GetAsset(0, nullptr)), Text("jpegdata"));

  // The directory is well formed; the version alone makes the reader refuse it.
  for (unsigned version : {2u, 6u}) {
    Bytes other = OldArchive(version, {{1, "TEXT", "x", Text("x")}});
    std::unique_ptr<LuFileAssetImp> none(OpenArchiveBytes(other));
    EXPECT_EQ(none->directory.size, 0u) << version;
  }
}

TEST(AssetArchive, CorruptDirectoriesGiveAnEmptyDirectory) {
  Bytes good = ArchiveHeader(1);
  AppendEntry(good, {"abc", 6, 4, 12 + 44 + 4});
  Le32(good, 0);
  Append(good, Text("data"));
  {
    std::unique_ptr<LuFileAssetImp> ok(OpenArchiveBytes(good));
    ASSERT_EQ(ok->directory.size, 1u);
  }
  // Overwrites four bytes in a copy of good, lowest first. For the name "abc" the entry length is
  // at 12, the name length at 16, the second text length at 24, the size at 48 and the offset at
  // 52. good is 64 bytes long, so offset 61 with size 4, or offset 60 with size 5, ends one byte
  // past it.
  auto patched = [&](size_t at, Uint32 v) {
    Bytes b = good;
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
    b[at + 2] = (v >> 16) & 0xFF;
    b[at + 3] = v >> 24;
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"bad magic",
       [&] {
         Bytes b = good;
         b[0] = 'X';
         return b;
       }()},
      {"empty file", {}},
      {"magic only", Text("LMA ")},
      {"huge count", patched(8, 0xFFFFFFFF)},
      {"count past the end", patched(8, 2)},
      {"entry length past the end", patched(12, 1000)},
      {"entry length too small for its fields", patched(12, 20)},
      {"name past the end", patched(16, 500)},
      {"name length wraps", patched(16, 0xFFFFFFFF)},
      {"second text past the end", patched(24, 300)},
      {"second text length wraps", patched(24, 0xFFFFFFFF)},
      {"offset past the end", patched(52, 61)},
      {"size past the end", patched(48, 5)},
      {"offset and size wrap", patched(52, 0xFFFFFFF0)},
      {"truncated directory", Bytes(good.begin(), good.begin() + 40)},
      {"old form count past the end", OldArchive(3, {{1, "TEXT", "x", Text("x")}, {2, "TEXT", "y", {}}})},
  };
  // Row 15 is the last one; a row put in before it would shift the index. The 35 bytes left hold
  // the header, one record and five bytes of the second, while the count says two.
  cases[15].bytes.resize(8 + 22 + 5);
  Bytes oldOffset = OldArchive(5, {{1, "TEXT", "x", Text("xyz")}});
  // A record holds its offset at byte 14 and its size at byte 18. The file is 33 bytes long, so an
  // offset of 240 lies outside, and four bytes of data at 30 would end at 34.
  oldOffset[8 + 14] = 0xF0;
  Bytes oldSize = OldArchive(5, {{1, "TEXT", "x", Text("xyz")}});
  oldSize[8 + 18] = 4;
  for (const Case& c : cases) {
    std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(c.bytes));
    EXPECT_EQ(archive->directory.size, 0u) << c.what;
    EXPECT_EQ(archive->GetAsset(0, nullptr), nullptr) << c.what;
    EXPECT_EQ(archive->GetAsset("abc"), nullptr) << c.what;
  }
  for (const Bytes& b : {oldOffset, oldSize}) {
    std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(b));
    EXPECT_EQ(archive->directory.size, 0u);
  }
  LuFileAssetImp none(nullptr);
  EXPECT_EQ(none.directory.size, 0u);
  EXPECT_EQ(none.GetAsset(0, nullptr), nullptr);
}

TEST(AssetArchive, DictionaryLengthIsBounded) {
  // A dictionary over the bound is ignored as a whole, not cut: one byte more than
  // kMaxAssetDictionary gives length 0. The entry stays in the directory.
  for (unsigned length : {0u, 1u, kMaxAssetDictionary, kMaxAssetDictionary + 1, 100000u}) {
    auto* source = new MemoryAssetImp;
    source->Add("dictionary", Bytes(length, 'd'));
    Bytes file = Write(source, false);
    std::unique_ptr<LuFileAssetImp> archive(OpenArchiveBytes(file));
    ASSERT_EQ(archive->directory.size, 1u);
    EXPECT_EQ(archive->DictionaryLength(), length <= kMaxAssetDictionary ? length : 0u) << length;
  }
}

TEST(AssetArchive, TruncatedOrBrokenCompressedEntriesReadShort) {
  auto* source = new MemoryAssetImp;
  source->Add("text", Compressible(400));
  Bytes file = Write(source, true);
  std::unique_ptr<LuFileAssetImp> full(OpenArchiveBytes(file));
  ASSERT_EQ(full->directory.size, 1u);
  Uint32 offset = full->directory[0].offset, size = full->directory[0].size;

  Bytes cut = file;  // the entry's size says less than the deflate data holds
  // With the name "text" an entry is 46 bytes long, so its size field is at 12 + 46 - 8 = 50. Two
  // bytes are enough, as the size stays below 65536.
  cut[50] = static_cast<Uint8>(size / 3);
  cut[51] = static_cast<Uint8>((size / 3) >> 8);
  std::unique_ptr<LuFileAssetImp> shorter(OpenArchiveBytes(cut));
  ASSERT_EQ(shorter->directory.size, 1u);
  Bytes got = ReadAll(shorter->GetAsset("text"));
  EXPECT_LT(got.size(), Compressible(400).size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), Compressible(400).begin()));

  Bytes garbled = file;
  // The first ten bytes stay as they were, zlib header included, so the damage is met only while
  // inflating.
  for (Uint32 i = offset + 10; i < offset + size; ++i) garbled[i] ^= 0x5A;
  std::unique_ptr<LuFileAssetImp> broken(OpenArchiveBytes(garbled));
  ReadAll(broken->GetAsset("text"));  // ends early, no crash

  // Deflated against a dictionary the archive does not have.
  Bytes dictionary = Text("some dictionary bytes");
  auto* withDictionary = new MemoryAssetImp;
  withDictionary->Add("dictionary", dictionary);
  withDictionary->Add("text", Compressible(10));
  Bytes dictFile = Write(withDictionary, true);
  std::unique_ptr<LuFileAssetImp> probe(OpenArchiveBytes(dictFile));
  Bytes renamed = dictFile;
  // The name comes after the entry length and the name length. Changing its first letter leaves
  // all offsets valid, but the lookup is by exact name and finds no dictionary, so the text
  // deflated against it reads as nothing.
  size_t at = 12 + 8;  // the first entry's name "dictionary"
  renamed[at] = 'D';
  std::unique_ptr<LuFileAssetImp> lost(OpenArchiveBytes(renamed));
  EXPECT_EQ(lost->DictionaryLength(), 0u);
  EXPECT_EQ(ReadAll(lost->GetAsset("text")), Bytes());
}

TEST(AssetArchive, WriteErrorsAreReported) {
  {
    auto* source = new MemoryAssetImp;
    source->Add("a", Text("abc"));
    LuAssetManager manager(source);
    Sink sink;
    sink.failWrites = true;
    EXPECT_EQ(manager.WriteToFile(SinkStream(&sink)), -1);
  }
  {
    auto* source = new MemoryAssetImp;
    source->Add("a", Text("abc"));
    source->Add("b", Text("def"));
    source->failAfterOpens = 3;  // both counted, then the second fails to open again
    int result = 0;
    Write(source, false, &result);
    EXPECT_EQ(result, -1);
  }
  {
    LuAssetManager manager(nullptr);
    Sink sink;
    EXPECT_EQ(manager.WriteToFile(SinkStream(&sink)), 0);
    // A manager without a source writes an empty archive: 12 header bytes and the four zero bytes.
    EXPECT_EQ(sink.bytes.size(), 16u);
    EXPECT_EQ(manager.WriteToFile(nullptr), -1);
  }
}

TEST(AssetArchive, LtoaWritesDecimal) {
  char buffer[32];
  // The third argument 16 does not give hexadecimal digits.
  EXPECT_STREQ(_ltoa(-1234, buffer, 16), "-1234");
  EXPECT_EQ(_ltoa(7, buffer, 10), buffer);
}

}  // namespace
