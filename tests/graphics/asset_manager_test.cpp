/*
 * Tests picture and text loading through LuAssetManager, then the functions that pack, list and
 * extract asset archives. Small encoders turn a 3 by 2 picture into the bytes of several formats,
 * a manager decodes them, and ExpectPicture compares the result with the colours the encoders
 * started from. Spy wraps a memory stream so that a test can tell whether the manager closed it.
 * The archive tests write a MemoryAssetImp out to bytes, or pack a real folder, and read the
 * result back.
 */
#include "graphics/asset_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "asset_test_support.h"
#include "foundation/stream_filters.h"
#include "graphics/asset_folder.h"
#include "graphics/jpeg_codec.h"
#include "graphics/png_codec.h"
#include "graphics/surface.h"
#include "graphics/tga_codec.h"
#include "support/temp_folder.h"

using namespace asset_test;

namespace {

// A memory stream that records being closed.
struct Spy {
  Bytes bytes;
  bool closed = false;
  SDL_RWops* inner = nullptr;
};

SDL_RWops* Inner(SDL_RWops* r) { return static_cast<Spy*>(r->hidden.unknown.data1)->inner; }

// Wraps a constant memory stream in a second one whose callbacks find the Spy through data1. The
// Spy stays with the caller and has to outlive the stream, since closing still writes to it.
SDL_RWops* SpyStream(Spy* spy) {
  SDL_RWops* rw = SDL_AllocRW();
  // An empty vector may return a null data(), so the empty case passes the address of a literal
  // with length 0.
  spy->inner = SDL_RWFromConstMem(spy->bytes.empty() ? reinterpret_cast<const Uint8*>("") : spy->bytes.data(),
                                  static_cast<int>(spy->bytes.size()));
  rw->hidden.unknown.data1 = spy;
  rw->seek = [](SDL_RWops* r, int o, int w) { return SDL_RWseek(Inner(r), o, w); };
  rw->read = [](SDL_RWops* r, void* p, int s, int n) { return SDL_RWread(Inner(r), p, s, n); };
  rw->write = [](SDL_RWops*, const void*, int, int) { return 0; };
  rw->close = [](SDL_RWops* r) {
    SDL_RWclose(Inner(r));
    static_cast<Spy*>(r->hidden.unknown.data1)->closed = true;
    SDL_FreeRW(r);
    return 0;
  };
  return rw;
}

const Rgba kPixels[2][3] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                            {{10, 20, 30, 255}, {200, 100, 50, 255}, {255, 255, 255, 255}}};

SDL_Surface* Picture() {
  return MakeImage(3, 2, [](int x, int y) { return kPixels[y][x]; });
}

template <typename Writer>
Bytes Written(Writer write) {
  SDL_Surface* s = Picture();
  Sink sink;
  SDL_RWops* rw = SinkStream(&sink);
  write(rw, s, Rect(0, 0, 3, 2));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return sink.bytes;
}

Bytes PngBytes() {
  return Written([](SDL_RWops* rw, SDL_Surface* s, SDL_Rect r) { IMG_WritePNG_RW(rw, s, r); });
}
// JPEG keeps colour at half resolution, so its picture is one colour.
const Rgba kJpegColour = {200, 100, 50, 255};
Bytes JpegBytes() {
  SDL_Surface* s = MakeImage(3, 2, [](int, int) { return kJpegColour; });
  Sink sink;
  SDL_RWops* rw = SinkStream(&sink);
  IMG_WriteJPG_RW_Q(rw, s, Rect(0, 0, 3, 2), 100);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return sink.bytes;
}
Bytes TgaBytes() {
  return Written([](SDL_RWops* rw, SDL_Surface* s, SDL_Rect r) { IMG_WriteTGA_RW(rw, s, r); });
}

Bytes PpmBytes() {
  Bytes b = Text("P6\n3 2\n255\n");
  for (auto& row : kPixels)
    for (const Rgba& c : row)
      Append(b, Bytes{static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b)});
  return b;
}

Bytes BmpBytes() {
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
      Uint32 v = SDL_MapRGB(s->format, kPixels[y][x].r, kPixels[y][x].g, kPixels[y][x].b);
      std::memcpy(p, &v, 3);
    }
  std::vector<Uint8> buffer(4096);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The last argument 0 keeps the stream open, so its position can be read as the file size: 14 +
  // 40 bytes of headers and two rows padded from 9 to 12 bytes give 78.
  SDL_SaveBMP_RW(s, rw, 0);
  int size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return Bytes(buffer.begin(), buffer.begin() + size);
}

// A Photoshop file with only the merged picture, three raw planes.
Bytes PsdBytes() {
  // The fixed header is 26 bytes with numbers high byte first, and height 2 stands before width 3.
  // The zero lengths leave the colour table and resources empty, the layer block is 4 zero bytes,
  // and the last 16-bit 0 marks the planes as uncompressed.
  Bytes b = Text("8BPS");
  Be16(b, 1);
  b.resize(b.size() + 6, 0);
  Be16(b, 3);
  Be32(b, 2);
  Be32(b, 3);
  Be16(b, 8);
  Be16(b, 3);
  Be32(b, 0);
  Be32(b, 0);
  Be32(b, 4);
  Be32(b, 0);
  Be16(b, 0);
  for (int c = 0; c < 3; ++c)
    for (auto& row : kPixels)
      for (const Rgba& p : row) b.push_back(static_cast<Uint8>(c == 0 ? p.r : c == 1 ? p.g : p.b));
  return b;
}

// A failed ASSERT ends only this helper, not the test that called it, so callers must still cope
// with a null surface.
void ExpectPicture(SDL_Surface* s, int tolerance, bool jpeg = false) {
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->w, 3);
  ASSERT_EQ(s->h, 2);
  EXPECT_TRUE(IsStandardImage(s));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      Rgba got = PixelAt(s, x, y), want = jpeg ? kJpegColour : kPixels[y][x];
      EXPECT_NEAR(got.r, want.r, tolerance) << x << "," << y;
      EXPECT_NEAR(got.g, want.g, tolerance) << x << "," << y;
      EXPECT_NEAR(got.b, want.b, tolerance) << x << "," << y;
      EXPECT_EQ(got.a, 255) << x << "," << y;
    }
}

// Only the JPEG case gets a tolerance, 3 levels per channel, since its coding is lossy; the others
// must match exactly. With true as the last argument the caller receives a surface with a count of
// 1 and frees it itself.
TEST(AssetManager, GetSurfaceDecodesEveryKindAndClosesTheStream) {
  struct Case {
    const char* kind;
    Bytes bytes;
    int tolerance;
  } cases[] = {{"PNG", PngBytes(), 0}, {"JPEG", JpegBytes(), 3}, {"TGA", TgaBytes(), 0},
               {"PPM", PpmBytes(), 0}, {"BMP", BmpBytes(), 0},   {"Photoshop", PsdBytes(), 0}};
  LuAssetManager manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Spy spy{c.bytes, false, nullptr};
    SDL_Surface* s = manager.GetSurface(SpyStream(&spy), true);
    EXPECT_TRUE(spy.closed);
    ExpectPicture(s, c.tolerance, std::string(c.kind) == "JPEG");
    if (!s) continue;
    EXPECT_EQ(s->refcount, 1);
    EXPECT_EQ(s->unused1, 0u);
    SDL_FreeSurface(s);
  }
}

// With false the surface arrives with a count of 0 and the first LuSurfacePtr assigned to it
// raises that to 1, so the pointer, not the test, holds the only reference.
TEST(AssetManager, KeepFalseHandsOutCountZero) {
  LuAssetManager manager;
  Bytes png = PngBytes();
  SDL_Surface* s = manager.GetSurface(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->refcount, 0);
  LuSurfacePtr owner;
  owner = s;
  EXPECT_EQ(s->refcount, 1);
}

TEST(AssetManager, RefusedAndBrokenPicturesGiveNullAndCloseTheStream) {
  struct Case {
    const char* kind;
    Bytes bytes;
  } cases[] = {
      {"GIF", Text("GIF89a\1\0\1\0\0\0\0;")},
      {"Paint Shop Pro", Text("Paint Shop Pro Image File\n\x1a")},
      {"Softimage PIC", {0x53, 0x80, 0xF6, 0x34, 0, 0, 0, 0}},
      {"JPEG 2000 file", {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '}},
      {"JPEG 2000 stream", {0xFF, 0x4F, 0xFF, 0x51, 0, 0}},
      {"empty", {}},
      {"truncated BMP",
       [] {
         Bytes b = BmpBytes();
         b.resize(20);
         return b;
       }()},
      {"P6 without line feed", Text("P6 3 2 255\n")},
  };
  LuAssetManager manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Spy spy{c.bytes, false, nullptr};
    EXPECT_EQ(manager.GetSurface(SpyStream(&spy), true), nullptr);
    EXPECT_TRUE(spy.closed);
  }
  // The cast picks the stream overload, which a bare nullptr would leave ambiguous with the name
  // overload; the literal 0 below is an int and picks the index overload. This manager has no
  // source, so name and index both give null.
  EXPECT_EQ(manager.GetSurface(static_cast<SDL_RWops*>(nullptr), true), nullptr);
  EXPECT_EQ(manager.GetSurface("anything", true), nullptr);
  EXPECT_EQ(manager.GetSurface(0, true), nullptr);
}

// Both files begin like valid ones and differ in a header number. An 8-bit pixel can address 256
// colours, so a count of 1000 exceeds the largest usable palette; the second file claims a width
// far beyond its data.
TEST(AssetManager, BmpHeadersThatOverrunSdlAreRefused) {
  Bytes palette;  // 8-bit BMP claiming 1000 palette colours
  Append(palette, Text("BM"));
  Le32(palette, 14 + 40 + 1000 * 4 + 4);
  Le32(palette, 0);
  Le32(palette, 14 + 40 + 1000 * 4);
  Le32(palette, 40);
  Le32(palette, 1);
  Le32(palette, 1);
  Le16(palette, 1);
  Le16(palette, 8);
  Le32(palette, 0);
  Le32(palette, 4);
  Le32(palette, 0);
  Le32(palette, 0);
  Le32(palette, 1000);
  Le32(palette, 0);
  palette.resize(palette.size() + 1000 * 4 + 4, 7);
  Bytes wide = BmpBytes();
  wide[18] = 0x00;
  wide[19] = 0x00;
  wide[20] = 0x01;  // 65536 pixels wide
  LuAssetManager manager;
  for (const Bytes& b : {palette, wide}) {
    Spy spy{b, false, nullptr};
    EXPECT_EQ(manager.GetSurface(SpyStream(&spy), true), nullptr);
    EXPECT_TRUE(spy.closed);
  }
}

TEST(AssetManager, PicturesAndTextByNameAndIndex) {
  // The entries get indexes 0, 1 and 2 in the order they are added, so 3 is the first index past
  // the end. MemoryAssetImp reports kAssetData for everything, so the kAssetPNG seen later comes
  // from the archive, not from this source.
  auto* source = new MemoryAssetImp;
  source->Add("dictionary", Text("\x89PNG IHDR IDAT IEND some text"));
  source->Add("picture.png", PngBytes());
  source->Add("notes", Text("line one\nline two"));
  // Declared before the manager because OpenArchiveBytes reads from these bytes in place and they
  // have to outlive it.
  Bytes file;
  {
    LuAssetManager writer(source);
    Sink sink;
    LuArchiveWriteOptions options;
    options.compress = true;
    ASSERT_EQ(writer.WriteToFile(SinkStream(&sink), options), 0);
    file = sink.bytes;
  }
  LuAssetManager manager(OpenArchiveBytes(file));
  EXPECT_EQ(manager.GetType(1), kAssetPNG);
  EXPECT_EQ(manager.GetType(3), kAssetNone);
  SDL_Surface* s = manager.GetSurface("picture.png", true);
  ExpectPicture(s, 0);
  SDL_FreeSurface(s);
  s = manager.GetSurface(1, false);
  ASSERT_NE(s, nullptr);
  LuSurfacePtr owned(nullptr);
  owned = s;
  EXPECT_EQ(manager.GetText("notes"), "line one\nline two");
  EXPECT_EQ(manager.GetText(2), "line one\nline two");
  EXPECT_EQ(manager.GetText("missing"), "");
  char name[256];
  SDL_RWops* rw = manager.GetAsset(2, name);
  EXPECT_STREQ(name, "notes");
  SDL_RWclose(rw);

  LuAssetManager none;
  EXPECT_EQ(none.GetAsset("notes"), nullptr);
  EXPECT_EQ(none.GetAsset(0, name), nullptr);
  EXPECT_EQ(none.GetType(0), kAssetNone);
  EXPECT_EQ(none.GetText(0), "");
}

TEST(AssetManager, GetTextReadsWholeChunksAndCutsEachAtItsFirstNul) {
  LuAssetManager manager;
  Bytes exact(4096, 'a');
  EXPECT_EQ(manager.GetText(SDL_RWFromConstMem(exact.data(), 4096)).length(), 4096u);
  // The 8197 bytes are read as 4096 + 4096 + 5. The first chunk keeps 10 characters and the others
  // are whole, so the total is 4111 and the 'c' that opens the second chunk lands at index 10.
  Bytes longer(8192 + 5, 'b');
  longer[10] = 0;  // cuts the first chunk after 10 bytes
  longer[4096] = 'c';
  Lustring text = manager.GetText(SDL_RWFromConstMem(longer.data(), static_cast<int>(longer.size())));
  EXPECT_EQ(text.length(), 10u + 4096 + 5);
  EXPECT_EQ(text[10], 'c');
  EXPECT_EQ(manager.GetText(static_cast<SDL_RWops*>(nullptr)), "");
  Spy spy{Text("abc"), false, nullptr};
  EXPECT_EQ(manager.GetText(SpyStream(&spy)), "abc");
  EXPECT_TRUE(spy.closed);
}

TEST(AssetManager, CutSurfaceCopiesOneRectangle) {
  LuAssetManager manager;
  SDL_Surface* source = Picture();
  SDL_Surface* cut = manager.CutSurface(source, LuRect(1, 0, 2, 2), true);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(source->refcount, 1);  // the caller's surface is left alone
  EXPECT_EQ(cut->w, 2);
  EXPECT_EQ(cut->h, 2);
  EXPECT_EQ(cut->refcount, 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(cut, x, y), kPixels[y][x + 1]) << x << "," << y;
  SDL_FreeSurface(cut);
  SDL_FreeSurface(source);

  Bytes png = PngBytes();
  // The stream overload decodes first and then cuts; a 1 by 1 rectangle at (0, 1) leaves just {10,
  // 20, 30}.
  cut = manager.CutSurface(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), LuRect(0, 1, 1, 1), false);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->refcount, 0);
  LuSurfacePtr owner;
  owner = cut;
  EXPECT_EQ(PixelAt(cut, 0, 0), kPixels[1][0]);

  Bytes gif = Text("GIF89a");
  EXPECT_EQ(manager.CutSurface(SDL_RWFromConstMem(gif.data(), 6), LuRect(0, 0, 1, 1), true), nullptr);
  EXPECT_EQ(manager.CutSurface(static_cast<SDL_Surface*>(nullptr), LuRect(0, 0, 1, 1), true), nullptr);
}

// The singleton outlives the test, so the source set here is removed at the end; otherwise a
// repeated run in the same process would fail the null check at the start. Index 0 then gives
// kAssetNone where MemoryAssetImp would have said kAssetData.
TEST(AssetManager, GlobalManagerIsOneInstance) {
  LuAssetManager& global = LuAssetManager::GlobalAssetManager();
  EXPECT_EQ(&global, &LuAssetManager::GlobalAssetManager());
  EXPECT_EQ(global.GetAssetImp(), nullptr);
  auto* source = new MemoryAssetImp;
  source->Add("x", Text("y"));
  global.SetAssetImp(source);
  EXPECT_EQ(global.GetText("x"), "y");
  global.SetAssetImp(nullptr);
  EXPECT_EQ(global.GetType(0), kAssetNone);
}

// ---------------------------------------------------------------- the tool

void WriteFile(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is missing still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

TEST(AssetTool, PackListExtractRoundTrip) {
  TempFolder tmp;
  std::string src = tmp.File("src");
  mkdir(src.c_str(), 0755);
  WriteFile(src + "/b.png", PngBytes());
  WriteFile(src + "/a.txt", Text("some text, some text, some text"));
  WriteFile(src + "/.hidden", Text("skipped"));
  mkdir((src + "/sub").c_str(), 0755);
  WriteFile(tmp.File("dict"), Text("some text, "));
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress);
    std::string error, listing;
    std::string archive = tmp.File(compress ? "z.lmz" : "p.lmz");
    ASSERT_EQ(PackAssetFolder(src.c_str(), archive.c_str(), compress, compress ? (tmp.File("dict")).c_str() : nullptr,
                              &error),
              0)
        << error;
    ASSERT_EQ(ListAssetArchive(archive.c_str(), &listing, &error), 0);
    EXPECT_NE(listing.find("\ta.txt\n"), std::string::npos) << listing;
    if (!compress) {
      // 31 is the length of the text: 11 + 11 + 9. The row starts with 0 although b.png was
      // written to the folder first.
      EXPECT_NE(listing.find("0\t6\t31\t0\ta.txt\n"), std::string::npos) << listing;
    }
    EXPECT_NE(listing.find("1\t3\t"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("hidden"), std::string::npos);
    EXPECT_EQ(listing.find("sub"), std::string::npos);
    EXPECT_EQ(listing.find("dictionary") != std::string::npos, compress);
    std::string out = tmp.File(compress ? "outz" : "outp");
    int skipped = -1;
    ASSERT_EQ(ExtractAssetArchive(archive.c_str(), out.c_str(), &skipped, &error), 0) << error;
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(ReadFile(out + "/a.txt"), ReadFile(src + "/a.txt"));
    EXPECT_EQ(ReadFile(out + "/b.png"), PngBytes());
    // The packed archive serves pictures through the manager.
    SDL_RWops* rw = SDL_RWFromFile(archive.c_str(), "rb");
    LuAssetManager manager(new LuFileAssetImp(SDL_RWCompress(rw, false, nullptr, 0)));
    SDL_Surface* s = manager.GetSurface("b.png", true);
    ExpectPicture(s, 0);
    SDL_FreeSurface(s);
  }
  std::string error;
  EXPECT_NE(PackAssetFolder((tmp.File("missing")).c_str(), (tmp.File("x.lmz")).c_str(), false, nullptr, &error), 0);
  // One byte over the limit, with a valid source folder, so that only the dictionary can be the
  // reason for the refusal.
  WriteFile(tmp.File("bigdict"), Bytes(kMaxAssetDictionary + 1, 'd'));
  EXPECT_NE(PackAssetFolder(src.c_str(), (tmp.File("x.lmz")).c_str(), true, (tmp.File("bigdict")).c_str(), &error), 0);
  EXPECT_NE(ListAssetArchive((tmp.File("missing.lmz")).c_str(), nullptr, &error), 0);
}

TEST(AssetTool, ExtractionStaysInsideTheFolder) {
  TempFolder tmp;
  auto* source = new MemoryAssetImp;
  // Seven of these names must not be written, ok occurs twice, and link meets a symbolic link
  // already in place. link comes last, so the good entry is handled before the failure.
  for (const char* name : {"../escaped", "sub/inner", "/absolute", "..", ".", "", "back\\slash", "ok", "ok", "link"})
    source->Add(name, Text(name));
  Bytes file;
  {
    LuAssetManager writer(source);
    Sink sink;
    ASSERT_EQ(writer.WriteToFile(SinkStream(&sink)), 0);
    file = sink.bytes;
  }
  WriteFile(tmp.File("evil.lmz"), file);
  // The output folder lies two levels down, so a followed ../escaped would land in deep, where the
  // check below can find it.
  std::string out = tmp.File("deep");
  mkdir(out.c_str(), 0755);
  out += "/out";
  mkdir(out.c_str(), 0755);
  // The link points to a file that does not exist; writing through it would create target, which
  // makes the mistake visible.
  ASSERT_EQ(symlink((tmp.File("target")).c_str(), (out + "/link").c_str()), 0);
  int skipped = 0;
  std::string error;
  EXPECT_NE(ExtractAssetArchive((tmp.File("evil.lmz")).c_str(), out.c_str(), &skipped, &error), 0);  // the link
  EXPECT_FALSE(Exists(tmp.File("target")));
  EXPECT_FALSE(Exists(tmp.File("deep/escaped")));
  EXPECT_FALSE(Exists("/absolute"));
  EXPECT_EQ(ReadFile(out + "/ok"), Text("ok"));
  EXPECT_EQ(skipped, 8);  // seven unsafe names and the repeated ok

  // Spaces are allowed, but two dots in a row are refused even inside a name, not only as a whole
  // path part.
  EXPECT_TRUE(IsSafeEntryName("12 JPEG title"));
  EXPECT_FALSE(IsSafeEntryName("a..b"));
  EXPECT_FALSE(IsSafeEntryName(nullptr));
}

}  // namespace
