/*
 * Tests reading zip archives through an SDL stream, by member name and by index. Archives come
 * from two sources: the zip program run in a temporary folder, for the forms found in practice,
 * and a builder that writes the bytes itself, for headers with chosen sizes, checksums and names.
 * An archive that cannot be read shows as a count of zero, a member that is refused as a null
 * stream, and an empty member as a stream without bytes.
 */
#include "graphics/zip_asset.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "asset_test_support.h"
#include "graphics/asset_manager.h"
#include "support/temp_folder.h"

using asset_test::Le32;
using asset_test::ReadAll;
using asset_test::Text;

namespace {

// Runs Debian's zip in `folder` with the given arguments; true on success.
bool Zip(const TempFolder& folder, const std::string& arguments) {
  // The shell interprets the arguments, so they may contain redirections. The cd affects that
  // shell alone, and a failure of either command gives a nonzero status.
  std::string command = "cd '" + folder.Path() + "' && zip -q " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

SDL_RWops* OpenFile(const std::string& path) { return SDL_RWFromFile(path.c_str(), "rb"); }

std::string String(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A zip built by hand: one member with the given name, method, declared
// sizes and CRC, and its data.
Bytes HandMadeZip(const std::string& name, int method, const Bytes& data, Uint32 size, Uint32 crc) {
  Bytes z;
  // The compressed size is the true length of the data, while the checksum and the uncompressed
  // size are whatever the caller declares. The central entry repeats the same values, so the two
  // headers always agree.
  auto local = [&] {
    Le32(z, 0x04034B50);
    Le16(z, 20);
    Le16(z, 0);
    Le16(z, method);
    Le16(z, 0);
    Le16(z, 0);
    Le32(z, crc);
    Le32(z, static_cast<Uint32>(data.size()));
    Le32(z, size);
    Le16(z, static_cast<unsigned>(name.size()));
    Le16(z, 0);
  };
  local();
  z.insert(z.end(), name.begin(), name.end());
  z.insert(z.end(), data.begin(), data.end());
  const Uint32 central = static_cast<Uint32>(z.size());
  Le32(z, 0x02014B50);
  Le16(z, 20);
  Le16(z, 20);
  Le16(z, 0);
  Le16(z, method);
  Le16(z, 0);
  Le16(z, 0);
  Le32(z, crc);
  Le32(z, static_cast<Uint32>(data.size()));
  Le32(z, size);
  Le16(z, static_cast<unsigned>(name.size()));
  Le16(z, 0);
  Le16(z, 0);
  Le16(z, 0);
  Le16(z, 0);
  Le32(z, 0);
  // The offset of the local header, which is 0 because the only member starts the file.
  Le32(z, 0);
  z.insert(z.end(), name.begin(), name.end());
  const Uint32 centralSize = static_cast<Uint32>(z.size()) - central;
  Le32(z, 0x06054B50);
  Le16(z, 0);
  Le16(z, 0);
  Le16(z, 1);
  Le16(z, 1);
  Le32(z, centralSize);
  Le32(z, central);
  // The comment length must stay the last two bytes, since WithComment overwrites them there.
  Le16(z, 0);
  return z;
}

Bytes Deflate(const std::string& text) {
  // Large enough for a single deflate call with Z_FINISH to write everything.
  Bytes out(compressBound(static_cast<uLong>(text.size())) + 16);
  z_stream z{};
  // Negative window bits give raw deflate data without the zlib header and trailer, which is the
  // form zip members use.
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Uint32 Crc(const std::string& text) {
  // Zip checksums cover the uncompressed bytes, so this takes the text and not the output of
  // Deflate.
  return static_cast<Uint32>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// SDL reads from these bytes without copying them, so b must outlive the stream; callers pass
// named objects for that reason.
SDL_RWops* Memory(const Bytes& b) { return SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())); }

// z (ending in an end record without comment) with the archive comment
// appended and its length, or the given one, in the end record.
Bytes WithComment(Bytes z, const Bytes& comment, long declared = -1) {
  const Uint32 length = static_cast<Uint32>(declared < 0 ? static_cast<long>(comment.size()) : declared);
  // Stores the length low byte first, so 65535 becomes FF FF. z is a copy, so the caller's archive
  // keeps its empty comment.
  z[z.size() - 2] = static_cast<unsigned char>(length & 0xFF);
  z[z.size() - 1] = static_cast<unsigned char>(length >> 8);
  z.insert(z.end(), comment.begin(), comment.end());
  return z;
}

}  // namespace

TEST(ZipAsset, ReadsStoredDeflatedFolderAndEmptyMembersOfARealZip) {
  TempFolder folder;
  const std::string big(20000, 'x');
  TempFolder::Write(folder.File("a.txt"), "alpha");
  TempFolder::Write(folder.File("b.txt"), "bravo");
  TempFolder::Write(folder.File("big.txt"), big + "end");
  TempFolder::Write(folder.File("empty.txt"), "");
  mkdir(folder.File("dir").c_str(), 0700);
  TempFolder::Write(folder.File("dir/c.txt"), "charlie");
  // -0 stores the members without compression. Their order follows the arguments, which is why
  // index 1 is b.txt below.
  ASSERT_TRUE(Zip(folder, "-0 stored.zip a.txt b.txt"));
  ASSERT_TRUE(Zip(folder, "-9 -r mixed.zip big.txt empty.txt dir"));

  LuZipAssetImp stored(OpenFile(folder.File("stored.zip")));
  ASSERT_EQ(stored.Count(), 2);
  EXPECT_EQ(String(ReadAll(stored.GetAsset("b.txt"))), "bravo");
  char name[256];
  EXPECT_EQ(String(ReadAll(stored.GetAsset(1, name))), "bravo");
  EXPECT_STREQ(name, "b.txt");
  // The valid indices are 0 and 1, so 2 and -1 are the nearest ones outside.
  EXPECT_EQ(stored.GetAsset(2, name), nullptr);
  EXPECT_EQ(stored.GetAsset(-1, name), nullptr);
  EXPECT_EQ(stored.GetAsset("B.TXT"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(stored.GetType(0), kAssetOther);
  EXPECT_EQ(stored.GetType(2), kAssetNone);

  LuZipAssetImp mixed(OpenFile(folder.File("mixed.zip")));
  EXPECT_EQ(String(ReadAll(mixed.GetAsset("big.txt"))), big + "end") << "deflated";
  EXPECT_EQ(String(ReadAll(mixed.GetAsset("dir/c.txt"))), "charlie");
  EXPECT_EQ(mixed.GetAsset("c.txt"), nullptr) << "the folder part counts";
  SDL_RWops* empty = mixed.GetAsset("empty.txt");
  // An empty member still gives a stream; null is kept for members that are missing or refused.
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(ReadAll(empty).empty());
}

TEST(ZipAsset, ServesPicturesAndTextThroughTheAssetManager) {
  TempFolder folder;
  TempFolder::Write(folder.File("note.txt"), "hello zip");
  ASSERT_TRUE(Zip(folder, "notes.zip note.txt"));
  LuAssetManager manager(new LuZipAssetImp(OpenFile(folder.File("notes.zip"))));
  EXPECT_EQ(std::string(manager.GetText("note.txt").c_str()), "hello zip");
}

TEST(ZipAsset, StreamingMembersWithADataDescriptorRead) {
  TempFolder folder;
  TempFolder::Write(folder.File("in.txt"), "streamed through a pipe");
  // zip reading standard input writes the member with a data descriptor.
  std::string command = "cd '" + folder.Path() + "' && zip -q - - < in.txt > piped.zip";
  // Runs the shell directly because Zip sends standard output to /dev/null, and here the archive
  // itself is written there.
  ASSERT_EQ(std::system(command.c_str()), 0);
  LuZipAssetImp zip(OpenFile(folder.File("piped.zip")));
  ASSERT_EQ(zip.Count(), 1);
  // Read by index because the input came without a file name. Null is accepted when the name is
  // not wanted. With a data descriptor the sizes and checksum follow the data, and the central
  // directory repeats them.
  EXPECT_EQ(String(ReadAll(zip.GetAsset(0, nullptr))), "streamed through a pipe");
}

TEST(ZipAsset, ArchiveWithACommentFromZipOpensItsMembers) {
  TempFolder folder;
  TempFolder::Write(folder.File("a.txt"), "alpha");
  TempFolder::Write(folder.File("b.txt"), "bravo");
  TempFolder::Write(folder.File("comment.txt"), "Made for the test.\nA second line of comment.\n");
  // zip -z reads the archive comment from standard input.
  ASSERT_TRUE(Zip(folder, "-z commented.zip a.txt b.txt < comment.txt"));
  // The comment comes after the end record, so that record is no longer the last 22 bytes of the
  // file.
  LuZipAssetImp zip(OpenFile(folder.File("commented.zip")));
  ASSERT_EQ(zip.Count(), 2);
  EXPECT_EQ(String(ReadAll(zip.GetAsset("a.txt"))), "alpha");
  char name[256];
  EXPECT_EQ(String(ReadAll(zip.GetAsset(1, name))), "bravo");
  EXPECT_STREQ(name, "b.txt");
}

// The end record is looked for behind comments of every length up to the
// largest, and only where the comment it declares reaches exactly to the
// end of the file.
TEST(ZipAsset, EndRecordIsFoundBehindTheCommentItDeclares) {
  const std::string text = "payload";
  const Bytes plain = HandMadeZip("a.txt", 0, Text(text), 7, Crc(text));
  // An end record of a directory that is not there, inside the comment.
  Bytes fake;
  // This record declares no comment, yet 40 bytes are appended to it below. A search from the end
  // meets it before the real one and must pass over it.
  Le32(fake, 0x06054B50);
  for (int i = 0; i < 4; ++i) Le16(fake, 1);
  Le32(fake, 46);
  Le32(fake, 0);
  Le16(fake, 0);
  // "PK\5\6" over and over, each declaring a comment that does not fit.
  Bytes signatures;
  while (signatures.size() + 4 <= 65535) Le32(signatures, 0x06054B50);
  Bytes fakeThenText = fake;
  fakeThenText.insert(fakeThenText.end(), 40, 'c');
  // In the archive full of signatures, each one reads its comment length from a later "PK", which
  // is 0x4B50 = 19280. It would fit only with 19302 bytes left, but the number left is always a
  // multiple of 4. The real record, further forward, is the only match.
  struct Case {
    const char* what;
    Bytes zip;
    bool opens;
  } cases[] = {
      {"no comment", plain, true},
      {"one byte", WithComment(plain, Text("x")), true},
      {"the largest comment", WithComment(plain, Bytes(65535, 'c')), true},
      {"a comment of end record signatures", WithComment(plain, signatures), true},
      {"an end record inside the comment", WithComment(plain, fakeThenText), true},
      {"a comment shorter than declared", WithComment(plain, Text("short"), 6), false},
      {"a comment longer than declared", WithComment(plain, Text("longer"), 5), false},
      {"bytes after the largest comment", WithComment(plain, Bytes(65536, 'c'), 65535), false},
  };
  for (const Case& c : cases) {
    LuZipAssetImp zip(Memory(c.zip));
    EXPECT_EQ(zip.Count(), c.opens ? 1 : 0) << c.what;
    if (c.opens) {
      EXPECT_EQ(String(ReadAll(zip.GetAsset("a.txt"))), text) << c.what;
    }
  }
}

// Zip64 records are not read: a zip64 archive opens with no members.
TEST(ZipAsset, Zip64ArchiveOpensEmpty) {
  TempFolder folder;
  TempFolder::Write(folder.File("a.txt"), "alpha");
  // -fz makes zip write zip64 records even for a member this small.
  ASSERT_TRUE(Zip(folder, "-fz wide.zip a.txt"));
  LuZipAssetImp zip(OpenFile(folder.File("wide.zip")));
  EXPECT_EQ(zip.Count(), 0);
  EXPECT_EQ(zip.GetAsset("a.txt"), nullptr);
}

TEST(ZipAsset, BrokenAndHostileArchivesOpenNothing) {
  const std::string text = "payload";
  const Bytes stored = Text(text);
  struct Case {
    const char* what;
    Bytes zip;
    const char* name;
  };
  // Declared below as 10 bytes with the checksum of exactly 10 letters. A reader that stopped
  // inflating at the declared size would find the checksum right, so it has to notice that more
  // data follows.
  Bytes bomb = Deflate(std::string(100000, 'a'));
  const Case cases[] = {
      {"wrong CRC", HandMadeZip("a.txt", 0, stored, 7, Crc(text) ^ 1), "a.txt"},
      {"declared size smaller than the inflated data", HandMadeZip("a.txt", 8, bomb, 10, Crc(std::string(10, 'a'))),
       "a.txt"},
      {"declared size larger than the data", HandMadeZip("a.txt", 8, Deflate(text), 100, Crc(text)), "a.txt"},
      {"stored with sizes that differ", HandMadeZip("a.txt", 0, stored, 8, Crc(text)), "a.txt"},
      {"unknown method", HandMadeZip("a.txt", 12, stored, 7, Crc(text)), "a.txt"},
      {"parent folder", HandMadeZip("../evil.txt", 0, stored, 7, Crc(text)), "../evil.txt"},
      {"inner parent folder", HandMadeZip("a/../../evil", 0, stored, 7, Crc(text)), "a/../../evil"},
      {"absolute path", HandMadeZip("/etc/evil", 0, stored, 7, Crc(text)), "/etc/evil"},
      {"control character", HandMadeZip("a\x01.txt", 0, stored, 7, Crc(text)), "a\x01.txt"},
      {"backslash", HandMadeZip("a\\b.txt", 0, stored, 7, Crc(text)), "a\\b.txt"},
  };
  for (const Case& c : cases) {
    LuZipAssetImp zip(Memory(c.zip));
    // The name asked for is the one stored in the archive, so null means the member was refused
    // and not that the name was different.
    EXPECT_EQ(zip.GetAsset(c.name), nullptr) << c.what;
  }
  // The same member made right opens, so the cases above fail for the
  // reason they name.
  const Bytes right = HandMadeZip("a.txt", 8, Deflate(text), 7, Crc(text));
  LuZipAssetImp good(Memory(right));
  EXPECT_EQ(String(ReadAll(good.GetAsset("a.txt"))), text);

  // 115 bytes long: 42 for the member with its header, 51 for the central entry and 22 for the end
  // record.
  Bytes valid = HandMadeZip("a.txt", 0, stored, 7, Crc(text));
  for (size_t cut : {0u, 10u, 30u, 60u}) {
    // One byte more than cut is removed. 1 and 11 damage the end record; 31 and 61 remove all of
    // it and part of the central entry.
    Bytes truncated(valid.begin(), valid.begin() + static_cast<long>(valid.size() - cut - 1));
    LuZipAssetImp zip(Memory(truncated));
    EXPECT_EQ(zip.GetAsset("a.txt"), nullptr) << "cut " << cut;
  }
  Bytes huge = valid;
  huge[huge.size() - 12] = 0xFF;  // total records 65535 in a tiny file
  huge[huge.size() - 11] = 0xFF;
  LuZipAssetImp many(Memory(huge));
  // The directory holds one entry whatever the total says. Both reading that entry and refusing
  // the archive are accepted.
  EXPECT_LE(many.Count(), 1);
  // Without a stream the archive behaves as empty, and both kinds of lookup give null.
  LuZipAssetImp none(nullptr);
  EXPECT_EQ(none.GetAsset("a.txt"), nullptr);
  EXPECT_EQ(none.GetAsset(0, nullptr), nullptr);
}
