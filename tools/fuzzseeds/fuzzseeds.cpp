// fuzzseeds: writes the seed corpus of the libFuzzer targets.
//
//   fuzzseeds <folder>
//
// makes <folder>/<target>/ for every target in fuzz/ and fills it with a few
// small, varied and valid inputs, so the fuzzers start past the signatures,
// checksums and length fields of each format. Formats the framework writes
// (PNG, JPEG, TGA, fonts, archives, settings, compressed and encoded
// streams) come from its own writers; the others (Photoshop, PPM, RIX, RIW,
// RAX, WAV, XML, URLs, zip) are built byte by byte here. A new fuzz target
// gets a Seed<Target> function below and a line in main.
#include <SDL/SDL.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/localisation.h"
#include "foundation/settings.h"
#include "foundation/stream_filters.h"
#include "graphics/asset_folder.h"
#include "graphics/font.h"
#include "graphics/image_surface.h"
#include "graphics/jpeg_codec.h"
#include "graphics/pdf_encoders.h"
#include "graphics/png_codec.h"
#include "graphics/surface.h"
#include "graphics/tga_codec.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

bool sFailed = false;

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzzseeds: %s\n", what.c_str());
  sFailed = true;
}

// ------------------------------------------------------------ byte helpers

void Le16(Bytes& b, unsigned v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Le32(Bytes& b, Uint32 v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}
void Be16(Bytes& b, unsigned v) {
  b += static_cast<char>((v >> 8) & 0xFF);
  b += static_cast<char>(v & 0xFF);
}
void Be32(Bytes& b, Uint32 v) {
  Be16(b, v >> 16);
  Be16(b, v & 0xFFFF);
}
void Zeros(Bytes& b, size_t n) { b.append(n, '\0'); }

// An output stream that grows a byte string (seekable, for the writers that
// go back to patch a length).
struct Sink {
  Bytes bytes;
  long pos = 0;
};

int SinkSeek(SDL_RWops* rw, int offset, int whence) {
  Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
  const long to = whence == RW_SEEK_SET   ? offset
                  : whence == RW_SEEK_CUR ? s->pos + offset
                                          : static_cast<long>(s->bytes.size()) + offset;
  if (to < 0) return -1;
  s->pos = to;
  return static_cast<int>(to);
}
int SinkRead(SDL_RWops*, void*, int, int) { return 0; }
int SinkWrite(SDL_RWops* rw, const void* data, int size, int n) {
  Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
  const size_t length = static_cast<size_t>(size) * static_cast<size_t>(n);
  if (s->bytes.size() < s->pos + length) s->bytes.resize(s->pos + length);
  std::memcpy(&s->bytes[static_cast<size_t>(s->pos)], data, length);
  s->pos += static_cast<long>(length);
  return n;
}
int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
SDL_RWops* SinkStream(Sink* s) {
  SDL_RWops* rw = SDL_AllocRW();
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->hidden.unknown.data1 = s;
  return rw;
}

// Runs write(stream) on a fresh sink and returns what it wrote; the sink
// stream is closed afterwards unless write closed it (closes says so).
template <typename Write>
Bytes Written(Write write, bool closes = false) {
  Sink sink;
  SDL_RWops* rw = SinkStream(&sink);
  write(rw);
  if (!closes) SDL_RWclose(rw);
  return sink.bytes;
}

bool WriteFile(const fs::path& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) std::fclose(f);
  if (!ok) Fail("cannot write " + path.string());
  return ok;
}

Bytes ReadFile(const fs::path& path) {
  Bytes b;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return b;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) b.append(chunk, n);
  std::fclose(f);
  return b;
}

class SeedFolder {
 public:
  SeedFolder(const fs::path& root, const char* target) : mDir(root / target) {
    std::error_code e;
    fs::create_directories(mDir, e);
    if (e) Fail("cannot make " + mDir.string() + ": " + e.message());
  }
  void Put(const std::string& name, const Bytes& bytes) {
    if (bytes.empty()) {
      Fail(mDir.string() + "/" + name + ": the writer produced nothing");
      return;
    }
    WriteFile(mDir / name, bytes);
  }

 private:
  fs::path mDir;
};

SDL_Rect Rect(int x, int y, int w, int h) {
  SDL_Rect r;
  r.x = static_cast<Sint16>(x);
  r.y = static_cast<Sint16>(y);
  r.w = static_cast<Uint16>(w);
  r.h = static_cast<Uint16>(h);
  return r;
}

// A small standard picture: colour bands, a solid block (runs for the
// run-length writers) and, with holes, fully and half transparent pixels.
SDL_Surface* Picture(int w, int h, bool holes) {
  SDL_Surface* s = CreateStandardImage(w, h);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint8 r = static_cast<Uint8>(x * 255 / (w > 1 ? w - 1 : 1));
      Uint8 g = static_cast<Uint8>(y * 255 / (h > 1 ? h - 1 : 1));
      Uint8 b = static_cast<Uint8>((x ^ y) * 37);
      Uint8 a = 255;
      if (x < w / 2 && y < h / 2) r = g = b = 200;
      if (holes && (x + y) % 5 == 0) a = 0;
      if (holes && (x + y) % 5 == 2) a = 128;
      Uint32 v = SDL_MapRGBA(s->format, r, g, b, a);
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
    }
  return s;
}

// ------------------------------------------------------------------- PNG

Bytes OurPng(int w, int h, bool holes, SDL_Rect rect) {
  SDL_Surface* s = Picture(w, h, holes);
  Bytes b = Written([&](SDL_RWops* rw) { IMG_WritePNG_RW(rw, s, rect); });
  SDL_FreeSurface(s);
  return b;
}

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  Sink* s = static_cast<Sink*>(png_get_io_ptr(png));
  s->bytes.append(reinterpret_cast<const char*>(data), length);
}
void PngFlush(png_structp) {}

// The layouts our writer does not make (palette, grey, 16 bits, tRNS,
// interlace) straight through libpng, so the reader's conversions for them
// are reached: samples follow a pattern, the palette is a ramp.
Bytes LibPng(int w, int h, int depth, int colourType, bool interlace, bool trns) {
  Sink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Bytes();
  }
  const int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                       : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                 : 1;
  const size_t rowBytes = (static_cast<size_t>(w) * channels * depth + 7) / 8;
  std::vector<png_byte> pixels(rowBytes * h);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<png_byte>(i * 29 + i / rowBytes * 7);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = &pixels[static_cast<size_t>(y) * rowBytes];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Bytes();
  }
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, colourType,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  png_byte alphas[256];
  const int entries = 1 << (depth < 8 ? depth : 8);
  for (int i = 0; i < 256; ++i) {
    palette[i].red = static_cast<png_byte>(i);
    palette[i].green = static_cast<png_byte>(255 - i);
    palette[i].blue = static_cast<png_byte>(i * 3);
    alphas[i] = static_cast<png_byte>(i == 0 ? 0 : i == 1 ? 128 : 255);
  }
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, entries);
  if (trns) {
    png_color_16 key{};
    key.gray = 1;
    key.red = pixels[0];
    key.green = pixels[1 % pixels.size()];
    key.blue = pixels[2 % pixels.size()];
    if (colourType == PNG_COLOR_TYPE_PALETTE)
      png_set_tRNS(png, info, alphas, entries < 3 ? entries : 3, nullptr);
    else
      png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return sink.bytes;
}

void SeedPng(const fs::path& root) {
  SeedFolder out(root, "fuzz_graphics_png");
  out.Put("rgba-1x1.png", OurPng(1, 1, false, Rect(0, 0, 1, 1)));
  out.Put("rgba-7x5.png", OurPng(7, 5, true, Rect(0, 0, 7, 5)));
  out.Put("rgba-outside.png", OurPng(6, 4, true, Rect(-2, 1, 9, 4)));
  out.Put("palette-2bit-trns.png", LibPng(5, 3, 2, PNG_COLOR_TYPE_PALETTE, false, true));
  out.Put("palette-8bit.png", LibPng(4, 4, 8, PNG_COLOR_TYPE_PALETTE, false, false));
  out.Put("grey-1bit.png", LibPng(9, 3, 1, PNG_COLOR_TYPE_GRAY, false, false));
  out.Put("grey-4bit-trns.png", LibPng(3, 3, 4, PNG_COLOR_TYPE_GRAY, false, true));
  out.Put("grey-16bit-trns.png", LibPng(3, 2, 16, PNG_COLOR_TYPE_GRAY, false, true));
  out.Put("grey-alpha.png", LibPng(4, 3, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, false));
  out.Put("rgb-trns-interlaced.png", LibPng(9, 9, 8, PNG_COLOR_TYPE_RGB, true, true));
  out.Put("rgb-16bit.png", LibPng(2, 2, 16, PNG_COLOR_TYPE_RGB, false, false));
}

// ------------------------------------------------------------------ JPEG

Bytes OurJpeg(int w, int h, int quality) {
  SDL_Surface* s = Picture(w, h, false);
  Bytes b = Written([&](SDL_RWops* rw) { IMG_WriteJPG_RW_Q(rw, s, Rect(0, 0, w, h), quality); });
  SDL_FreeSurface(s);
  return b;
}

// The picture with an APP13 segment holding an IPTC caption after its APP0.
Bytes WithCaption(Bytes jpeg, const std::string& caption) {
  if (jpeg.size() < 6) return Bytes();
  const size_t app0 = 4 + ((static_cast<Uint8>(jpeg[4]) << 8) | static_cast<Uint8>(jpeg[5]));
  Bytes iptc;
  iptc += "\x1C\x02\x05";  // an object name first, then the caption
  Be16(iptc, 4);
  iptc += "name";
  iptc += "\x1C\x02\x78";
  Be16(iptc, static_cast<unsigned>(caption.size()));
  iptc += caption;
  Bytes body = std::string("Photoshop 3.0", 14) + "8BIM";
  Be16(body, 0x0404);
  Zeros(body, 2);
  Be32(body, static_cast<Uint32>(iptc.size()));
  body += iptc;
  Bytes segment = "\xFF\xED";
  Be16(segment, static_cast<unsigned>(body.size() + 2));
  segment += body;
  jpeg.insert(app0, segment);
  return jpeg;
}

void SeedJpeg(const fs::path& root) {
  SeedFolder out(root, "fuzz_graphics_jpeg");
  out.Put("1x1-q50.jpg", OurJpeg(1, 1, 50));
  out.Put("8x8-q75.jpg", OurJpeg(8, 8, 75));
  out.Put("19x13-q20.jpg", OurJpeg(19, 13, 20));
  out.Put("40x17-q95.jpg", OurJpeg(40, 17, 95));
  out.Put("caption.jpg", WithCaption(OurJpeg(9, 6, 60), "A caption"));
}

// ------------------------------------------------------------------- TGA

Bytes OurTga(int w, int h, bool holes) {
  SDL_Surface* s = Picture(w, h, holes);
  Bytes b = Written([&](SDL_RWops* rw) { IMG_WriteTGA_RW(rw, s, Rect(0, 0, 0, 0)); });
  SDL_FreeSurface(s);
  return b;
}

// A TGA header; the colour map and pixels follow.
Bytes TgaHeader(int type, int mapLength, int mapBits, int w, int h, int bits, int descriptor, const Bytes& id) {
  Bytes b;
  b += static_cast<char>(id.size());
  b += static_cast<char>(mapLength > 0 ? 1 : 0);
  b += static_cast<char>(type);
  Le16(b, 0);
  Le16(b, static_cast<unsigned>(mapLength));
  b += static_cast<char>(mapBits);
  Le16(b, 0);
  Le16(b, 0);
  Le16(b, static_cast<unsigned>(w));
  Le16(b, static_cast<unsigned>(h));
  b += static_cast<char>(bits);
  b += static_cast<char>(descriptor);
  return b + id;
}

Bytes Pattern(size_t n, unsigned seed) {
  Bytes b;
  for (size_t i = 0; i < n; ++i) b += static_cast<char>((i * 31 + seed) & 0xFF);
  return b;
}

// Run-length packets for bpp-byte pixels: a repeat of three, then literals.
Bytes TgaRuns(int pixels, int bpp) {
  Bytes b;
  int left = pixels;
  unsigned seed = 1;
  while (left > 0) {
    const int repeat = left < 3 ? left : 3;
    b += static_cast<char>(0x80 | (repeat - 1));
    b += Pattern(static_cast<size_t>(bpp), seed++);
    left -= repeat;
    const int literal = left < 2 ? left : 2;
    if (literal == 0) break;
    b += static_cast<char>(literal - 1);
    b += Pattern(static_cast<size_t>(literal * bpp), seed++);
    left -= literal;
  }
  return b;
}

void SeedTga(const fs::path& root) {
  // The target also reads the input's second half as the matte: each seed
  // is one file twice.
  SeedFolder out(root, "fuzz_graphics_tga");
  auto twice = [](const Bytes& b) { return b + b; };
  out.Put("rle32-ours.tga", twice(OurTga(13, 7, true)));
  out.Put("rle32-1x1.tga", twice(OurTga(1, 1, false)));
  out.Put("raw24-bottom-up.tga", twice(TgaHeader(2, 0, 0, 3, 2, 24, 0, "id") + Pattern(18, 5)));
  out.Put("raw16-top-down.tga", twice(TgaHeader(2, 0, 0, 2, 3, 16, 0x20, "") + Pattern(12, 9)));
  Bytes map24 = Pattern(4 * 3, 3);
  out.Put("mapped24.tga", twice(TgaHeader(1, 4, 24, 4, 2, 8, 0, "") + map24 + Bytes("\0\1\2\3\3\2\1\0", 8)));
  Bytes map32 = Pattern(3 * 4, 40);
  map32[3] = 10;  // an entry below half alpha becomes the colour key
  out.Put("mapped32-rle.tga", twice(TgaHeader(9, 3, 32, 5, 2, 8, 0x20, "") + map32 + TgaRuns(10, 1)));
  out.Put("mapped15.tga", twice(TgaHeader(1, 2, 15, 2, 2, 8, 0, "") + Pattern(4, 7) + Bytes("\0\1\1\0", 4)));
  out.Put("grey.tga", twice(TgaHeader(3, 0, 0, 3, 3, 8, 0, "") + Pattern(9, 11)));
  out.Put("grey-rle.tga", twice(TgaHeader(11, 0, 0, 4, 2, 8, 0x20, "g") + TgaRuns(8, 1)));
  out.Put("rle24.tga", twice(TgaHeader(10, 0, 0, 5, 3, 24, 0, "") + TgaRuns(15, 3)));
  out.Put("rle16.tga", twice(TgaHeader(10, 0, 0, 3, 3, 16, 0x20, "") + TgaRuns(9, 2)));
}

// ------------------------------------------------------------- Photoshop

struct PsdLayer {
  int left, top, w, h;
  int channels;  // 3 (red, green, blue) to 5; the first is alpha when 4 or more
  int opacity;
  bool packBits;
};

// One row in PackBits: a literal packet, a repeat and a no-op header.
Bytes PackRow(const Bytes& row) {
  Bytes b;
  const size_t half = (row.size() + 1) / 2;
  b += static_cast<char>(half - 1);
  b += row.substr(0, half);
  b += static_cast<char>(0x80);
  const size_t rest = row.size() - half;
  if (rest > 0) {
    // Header 0 is a literal of one; a repeat of n has 1 - n.
    b += static_cast<char>(rest == 1 ? 0 : static_cast<Uint8>(1 - static_cast<int>(rest)));
    b += row[half];
  }
  return b;
}

// Planes of w x h samples, raw or in PackBits with the row counts first.
Bytes PsdPlanes(int w, int h, int planes, bool packBits, unsigned seed, bool oneCompression) {
  Bytes counts, data, out;
  for (int p = 0; p < planes; ++p) {
    Bytes planeCounts, planeData;
    for (int y = 0; y < h; ++y) {
      Bytes row = Pattern(static_cast<size_t>(w), seed + p * 17 + y);
      Bytes stored = packBits ? PackRow(row) : row;
      Be16(planeCounts, static_cast<unsigned>(stored.size()));
      planeData += stored;
    }
    if (oneCompression) {
      // The merged image: one compression field, then all counts, then data.
      counts += planeCounts;
      data += planeData;
    } else {
      Be16(out, packBits ? 1 : 0);
      if (packBits) out += planeCounts;
      out += planeData;
    }
  }
  if (!oneCompression) return out;
  Be16(out, packBits ? 1 : 0);
  if (packBits) out += counts;
  return out + data;
}

Bytes Psd(int w, int h, int channels, const std::vector<PsdLayer>& layers, bool mergedPackBits) {
  Bytes b = "8BPS";
  Be16(b, 1);
  Zeros(b, 6);
  Be16(b, static_cast<unsigned>(channels));
  Be32(b, static_cast<Uint32>(h));
  Be32(b, static_cast<Uint32>(w));
  Be16(b, 8);
  Be16(b, 3);
  Be32(b, 0);  // colour mode data
  Bytes resources = "8BIM";
  Be16(resources, 0x03ED);
  Zeros(resources, 2);
  Be32(resources, 4);
  resources += Bytes("\0\x48\0\0", 4);
  Be32(b, static_cast<Uint32>(resources.size()));
  b += resources;
  Bytes info;
  if (!layers.empty()) {
    Be16(info, static_cast<unsigned>(-static_cast<int>(layers.size())) & 0xFFFF);  // negative: alpha first
    for (const PsdLayer& l : layers) {
      Be32(info, static_cast<Uint32>(l.top));
      Be32(info, static_cast<Uint32>(l.left));
      Be32(info, static_cast<Uint32>(l.top + l.h));
      Be32(info, static_cast<Uint32>(l.left + l.w));
      Be16(info, static_cast<unsigned>(l.channels));
      for (int c = 0; c < l.channels; ++c) {
        Be16(info, static_cast<unsigned>(c - (l.channels >= 4 ? 1 : 0)) & 0xFFFF);
        Be32(info, 0);
      }
      info += "8BIMnorm";
      info += static_cast<char>(l.opacity);
      Zeros(info, 3);
      Bytes extra;
      Be32(extra, 0);                      // mask data
      Be32(extra, 0);                      // blending ranges
      extra += Bytes("\x05layer\0\0", 8);  // a padded Pascal name
      Be32(info, static_cast<Uint32>(extra.size()));
      info += extra;
    }
    unsigned seed = 3;
    for (const PsdLayer& l : layers) info += PsdPlanes(l.w, l.h, l.channels, l.packBits, seed += 50, false);
  }
  Bytes layerAndMask;
  Be32(layerAndMask, static_cast<Uint32>(info.size()));
  layerAndMask += info;
  Be32(b, static_cast<Uint32>(layerAndMask.size()));
  b += layerAndMask;
  return b + PsdPlanes(w, h, channels, mergedPackBits, 77, true);
}

void SeedPsd(const fs::path& root) {
  SeedFolder out(root, "fuzz_graphics_psd");
  out.Put("merged-raw.psd", Psd(3, 2, 3, {}, false));
  out.Put("merged-packbits-alpha.psd", Psd(5, 3, 4, {}, true));
  out.Put("one-layer.psd", Psd(3, 3, 3, {{0, 0, 3, 3, 4, 255, false}}, false));
  out.Put("layers.psd", Psd(6, 4, 3, {{0, 0, 6, 4, 4, 255, true}, {-1, 2, 3, 3, 4, 128, false}}, true));
  out.Put("layer-five-channels.psd", Psd(4, 4, 3, {{1, 1, 2, 3, 5, 200, true}, {0, 0, 4, 1, 3, 255, false}}, false));
}

// ------------------------------------------------------ PPM, RIX, RIW, RAX

Bytes Rix(int w, int h, int bits) {
  Bytes b;
  Zeros(b, 2);
  const int bpp = bits == 24 ? 3 : bits == 32 ? 4 : 2;
  Le16(b, static_cast<unsigned>(bits == 8 ? w * 2 : w));  // 8 counts bytes of 16-bit pixels
  Le16(b, static_cast<unsigned>(h) & 0xFFFF);
  Zeros(b, 6);
  Le16(b, static_cast<unsigned>(bits));
  Zeros(b, 58 - b.size());
  const size_t row = (static_cast<size_t>(w) * bpp + 3) & ~static_cast<size_t>(3);
  return b + Pattern(row * static_cast<size_t>(h < 0 ? -h : h), static_cast<unsigned>(bits));
}

Bytes Riw(int w, int h, int bits) {
  Bytes b;
  Le16(b, static_cast<unsigned>(w));
  Le16(b, static_cast<unsigned>(h) & 0xFFFF);
  Le16(b, static_cast<unsigned>(bits));
  Zeros(b, 18 - b.size());
  const int bpp = bits == 8 ? 1 : bits <= 16 ? 2 : bits / 8;
  const size_t row = (static_cast<size_t>(w) * bpp + 3) & ~static_cast<size_t>(3);
  return b + Pattern(row * static_cast<size_t>(h < 0 ? -h : h), static_cast<unsigned>(bits) + 1);
}

Bytes Rax(int w, int h, int rowLength) {
  Bytes b;
  Le16(b, static_cast<unsigned>(w));
  Le16(b, static_cast<unsigned>(h));
  Le16(b, static_cast<unsigned>(rowLength));
  Zeros(b, 2);
  return b + Pattern(static_cast<size_t>(rowLength) * h, 13);
}

void SeedRaw(const fs::path& root) {
  // One input is read as PPM, RIX and RIW, and as RIX with its second half
  // as the RAX matte.
  SeedFolder out(root, "fuzz_graphics_raw");
  Bytes ppm = "P6\n# made by fuzzseeds\n3 2\n255\n";
  ppm += Bytes("\xFF\x00\xFF", 3) + Pattern(15, 2);
  out.Put("picture.ppm", ppm);
  out.Put("plain.ppm", "P6 2 1 255 " + Pattern(6, 4));
  out.Put("rix24.rix", Rix(3, 2, 24));
  out.Put("rix32-bottom-up.rix", Rix(2, -2, 32));
  out.Put("rix16.rix", Rix(3, 1, 16));
  out.Put("rix8.rix", Rix(2, 2, 8));
  out.Put("riw8.riw", Riw(3, 2, 8));
  out.Put("riw15.riw", Riw(2, 2, 15));
  out.Put("riw24-bottom-up.riw", Riw(2, -3, 24));
  out.Put("riw32.riw", Riw(1, 1, 32));
  Bytes rix = Rix(3, 2, 24), rax = Rax(3, 2, 4);
  const size_t half = rix.size() > rax.size() ? rix.size() : rax.size();
  rix.resize(half, '\0');
  rax.resize(half, '\0');
  out.Put("rix-with-rax.rix", rix + rax);
}

// ----------------------------------------------------------------- fonts

LuFontGlyph* Glyph(int w, int h, int advance, int top, unsigned seed) {
  LuFontGlyph* g = new LuFontGlyph();
  g->advance = advance;
  g->advance26 = advance * 64 + static_cast<int>(seed % 64);
  g->leftBearing = static_cast<int>(seed % 3) - 1;
  g->top = top;
  if (w > 0 && h > 0) {
    SDL_Surface* s = CreateSurface(w, h, kSurfaceGlyphData);
    if (s) {
      g->bitmap = LuSurfacePtr(s);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>((x + y) % 3 == 0 ? 255
                                                                                : x == 0         ? 0
                                                                                         : (x * 40 + seed) & 0xFF);
    }
  }
  return g;
}

// A font built in code: per variant a range of letters (with a blank space)
// and, with square, the stand-in glyph at code 128 in a second range.
Bytes Font(unsigned variants, bool square, unsigned version) {
  LuBitmapFont font;
  font.name = "Seed";
  font.ascent = 7;
  font.descent = 2;
  font.height = 9;
  font.gap = 1;
  font.SetLayout(variants, square ? 2 : 1);
  for (unsigned v = 0; v < variants; ++v) {
    LuFontGlyphRange* letters = new LuFontGlyphRange(' ', 'E', false);
    letters->Set(' ', Glyph(0, 0, 3, 0, v));
    for (unsigned short c = 'A'; c <= 'E'; ++c) letters->Set(c, Glyph(3 + c % 3, 5 + c % 2, 5, 2, c + v));
    font.SetRange(v, 0, letters);
    if (square) {
      LuFontGlyphRange* box = new LuFontGlyphRange(128, 128, false);
      box->Set(128, Glyph(4, 6, 6, 1, 9));
      font.SetRange(v, 1, box);
    }
  }
  return Written(
      [&](SDL_RWops* rw) {
        if (!font.Write(rw, true, version)) Fail(std::string("font writer: ") + SDL_GetError());
      },
      true);
}

void SeedFont(const fs::path& root) {
  SeedFolder out(root, "fuzz_graphics_font");
  out.Put("one-variant.fnt", Font(1, false, 4));
  out.Put("two-variants-square.fnt", Font(2, true, 4));
  out.Put("four-variants.fnt", Font(4, false, 4));
  out.Put("version3-rle.fnt", Font(1, true, 3));
}

// -------------------------------------------------------------- archives

// An archive of the old form: the version word, then 22-byte entries.
Bytes OldArchive(unsigned version, const std::vector<std::pair<std::string, Bytes>>& entries) {
  Bytes b;
  Le32(b, version | static_cast<Uint32>(entries.size()) << 16);
  Le32(b, 0);
  Uint32 offset = static_cast<Uint32>(8 + 22 * entries.size());
  unsigned number = 1;
  for (const auto& e : entries) {
    Le16(b, number++);
    b += e.first.substr(0, 4);
    b += Bytes("entry   ", 8);
    Le32(b, offset);
    Le32(b, static_cast<Uint32>(e.second.size()));
    offset += static_cast<Uint32>(e.second.size());
  }
  for (const auto& e : entries) b += e.second;
  return b;
}

Bytes Bmp(int w, int h) {
  SDL_Surface* s = Picture(w, h, false);
  Bytes b = Written([&](SDL_RWops* rw) { SDL_SaveBMP_RW(s, rw, 0); });
  SDL_FreeSurface(s);
  return b;
}

void SeedArchive(const fs::path& root) {
  // Entries of every picture type the asset manager decodes.
  SeedFolder out(root, "fuzz_graphics_archive");
  const Bytes png = OurPng(4, 3, true, Rect(0, 0, 4, 3)), jpeg = OurJpeg(5, 4, 70);
  const Bytes psd = Psd(3, 2, 3, {{0, 0, 3, 2, 4, 255, false}}, false);
  const Bytes ppm = "P6\n2 2\n255\n" + Pattern(12, 6);
  char pattern[] = "/tmp/fuzzseeds-XXXXXX";
  if (!mkdtemp(pattern)) {
    Fail("cannot make a work folder");
    return;
  }
  const fs::path work = pattern;
  const fs::path folder = work / "assets";
  fs::create_directories(folder);
  const Bytes text = "Rondix seed text\nsecond line\n";
  WriteFile(folder / "a.png", png);
  WriteFile(folder / "b.jpg", jpeg);
  WriteFile(folder / "c.psd", psd);
  WriteFile(folder / "d.ppm", ppm);
  WriteFile(folder / "e.bmp", Bmp(3, 2));
  WriteFile(folder / "f.txt", text);
  WriteFile(folder / "g.xml", "<?xml version=\"1.0\"?><puzzle name=\"seed\"/>");
  WriteFile(work / "dictionary", "Rondix seed text <?xml version=\"1.0\"?>");
  struct Pack {
    const char* name;
    bool compress;
    bool dictionary;
  } packs[] = {{"plain.lmz", false, false}, {"deflated.lmz", true, false}, {"dictionary.lmz", true, true}};
  for (const Pack& p : packs) {
    const fs::path archive = work / p.name;
    std::string error;
    if (PackAssetFolder(folder.c_str(), archive.c_str(), p.compress,
                        p.dictionary ? (work / "dictionary").c_str() : nullptr, &error) != 0)
      Fail(std::string("archive writer: ") + error);
    else
      out.Put(p.name, ReadFile(archive));
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  // Versions 3 and 5 start with an odd byte, which the target also reads
  // through the decompressing stream.
  out.Put("old-form-3.lmz", OldArchive(3, {{"TEXT", text}, {"RIX ", Rix(2, 2, 24)}, {"PPM ", ppm}}));
  out.Put("old-form-4.lmz", OldArchive(4, {{"JPEG", jpeg}, {"TEXT", text}}));
  out.Put("old-form-5.lmz", OldArchive(5, {{"8BPS", psd}, {"PNG ", png}, {"TEXT", text}}));
}

// ------------------------------------------------------------- settings

void SeedSettings(const fs::path& root) {
  SeedFolder out(root, "fuzz_foundation_settings");
  Lulookup<Lustring, Lustring> entries;
  entries[Lustring("language")] = Lustring("2");
  entries[Lustring("volume")] = Lustring("80");
  entries[Lustring("player")] = Lustring("Ann \xE9 B");
  entries[Lustring("window")] = Lustring("10 20 800 600");
  entries[Lustring("empty")] = Lustring("");
  Lustring text = LuSimpleSettingsImp::Format(entries);
  out.Put("settings.txt", Bytes(text.c_str(), text.length()));
  out.Put("settings-crlf.txt", "language\t1\r\nlast\tpuzzle 3\r\nno tab line\r\n");
  // The target's ini key is the input's first eight bytes.
  out.Put("ini.txt", "language=3\r\nname=Ann\n[section]\nvolume=7");
  out.Put("ini-last.txt", "language=12\nlanguage=4");
}

// ------------------------------------------------------------------- XML

const char* const kXmlDocuments[][2] = {
    {"items.xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<xml version=\"2\" scale=\"1.5\">\n"
     "  <item name=\"a &amp; b\" x=\"3\" y='-4'>Text &lt;here&gt; \xC3\xA9 &#233; &#x20AC;</item>\n"
     "  <item/>\n"
     "  <other><![CDATA[raw <data> & more]]><!-- a note --></other>\n"
     "  <?pi target?>\n"
     "</xml>\n"},
    {"latin1.xml",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
     "<xml><item title=\"caf\xE9 &quot;\x80&quot;\" n=\"12\"><item>nested</item></item></xml>"},
    {"doctype.xml", "<!DOCTYPE xml [<!ENTITY e \"x\">]><xml a=\"&e;\" b=\"&apos;&#65;\">&e;<item v=\"1e3\"/></xml>"},
    {"tree.xml", "<a><b x=\"1\"><a>deep<c/></a></b><b/><a y=\"2\" z=\"3\">text</a></a>"},
};

void SeedXml(const fs::path& root) {
  // The first byte chooses the chunk size the target feeds the parser.
  SeedFolder out(root, "fuzz_foundation_xml");
  char chunk = 4;
  for (const auto& d : kXmlDocuments) out.Put(d[0], Bytes(1, chunk += 7) + d[1]);
}

void SeedLocalisation(const fs::path& root) {
  SeedFolder out(root, "fuzz_foundation_localisation");
  out.Put("nl.rxl",
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<languagepack caption=\"Nederlands\" code=\"nl\">\n"
          "\t<string key=\"menu1\">&amp;Puzzel</string>\n\t<string key=\"dialoog80\">Sluiten</string>\n"
          "\t<string key=\"dialoog90\">% voltooid</string>\n\t<string key=\"caf\">Caf\xE9</string>\n</languagepack>\n");
  out.Put("utf8.rxl",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><languagepack caption=\"Fran&#231;ais &amp; co\" "
          "code=\"fr\"><group><string key=\"a\">\xC3\xA9t\xC3\xA9 &#x20AC;</string></group>"
          "<string key=\"empty\"></string><string key=\"a\">second</string></languagepack></xml>");
  out.Put("long.rxl", "<xml><string key=\"long\">" + std::string(kMaxTranslationLength + 1, 'w') +
                          "</string><string key=\"ok\">" + std::string(kMaxTranslationLength, 'w') + "</string></xml>");
}

void SeedDom(const fs::path& root) {
  SeedFolder out(root, "fuzz_foundation_dom");
  for (const auto& d : kXmlDocuments) out.Put(d[0], d[1]);
}

void SeedUrl(const fs::path& root) {
  SeedFolder out(root, "fuzz_foundation_url");
  const char* urls[] = {"http://user:secret@host.example:8080/path/to/file.html?q=1&r=two#part",
                        "https://www.example.org/",
                        "mailto:someone@example.org?subject=Hello",
                        "ftp://files.example.org/pub/file;type=i",
                        "file:///tmp/puzzle.rxp",
                        "xmpp:player@chat.example.org/ball?message",
                        "relative/path?x#y",
                        "(a|b)+\\d{2,}[^x-z]*?$"};
  int n = 0;
  for (const char* u : urls) out.Put("url" + std::to_string(++n) + ".txt", u);
}

// ---------------------------------------------- compressed, encoded streams

Bytes Sample(size_t n) {
  Bytes b;
  const char* words[] = {"ball ", "piece ", "ring ", "snap ", "\0\1\2\3"};
  for (size_t i = 0; b.size() < n; ++i) b += words[(i * 7 + i / 5) % 5];
  b.resize(n);
  return b;
}

Bytes Compressed(const Bytes& data, bool raw, const char* dictionary) {
  return Written(
      [&](SDL_RWops* rw) {
        SDL_RWops* z = SDL_RWCompress(rw, raw, dictionary, dictionary ? static_cast<unsigned>(strlen(dictionary)) : 0);
        if (!z) {  // the failed wrapper has closed rw
          Fail(std::string("compressing stream: ") + SDL_GetError());
          return;
        }
        if (!data.empty() &&
            SDL_RWwrite(z, data.data(), 1, static_cast<int>(data.size())) != static_cast<int>(data.size()))
          Fail("compressing stream: short write");
        SDL_RWclose(z);
      },
      true);
}

void SeedCompress(const fs::path& root) {
  SeedFolder out(root, "fuzz_foundation_compress");
  out.Put("zlib-short.z", Compressed("hello, ball", false, nullptr));
  out.Put("zlib-long.z", Compressed(Sample(5000), false, nullptr));
  out.Put("raw-deflate.z", Compressed(Sample(700), true, nullptr));
  // The dictionary the target passes.
  out.Put("zlib-dictionary.z", Compressed(Sample(300) + "a preset dictionary", false, "a preset dictionary"));
  out.Put("stored.txt", Sample(200));
}

template <typename Filter>
Bytes Encoded(const Bytes& data) {
  return Written([&](SDL_RWops* rw) {
    Filter f(rw, false);
    if (!data.empty() && f.Write(data.data(), static_cast<unsigned>(data.size())) == 0) Fail("encoder failed");
    if (!f.Finish()) Fail("encoder failed to finish");
  });
}

void SeedPdfDecoders(const fs::path& root) {
  SeedFolder out(root, "fuzz_graphics_pdf_decoders");
  const Bytes shortText = "BT /F1 12 Tf (ball) Tj ET", zeros(12, '\0'), longer = Sample(1200);
  out.Put("hex.txt", Encoded<FilterASCIIHexDecode>(shortText));
  out.Put("ascii85.txt", Encoded<FilterASCII85Decode>(shortText + zeros));
  out.Put("ascii85-long.txt", Encoded<FilterASCII85Decode>(longer));
  out.Put("lzw.bin", Encoded<FilterLZWDecode>(longer));
  out.Put("lzw-short.bin", Encoded<FilterLZWDecode>(shortText));
  out.Put("flate.bin", Encoded<FilterFlateDecode>(longer));
  // Flate into ASCII85, as the PDF canvas writes images.
  out.Put("flate-ascii85.txt", Encoded<FilterASCII85Decode>(Encoded<FilterFlateDecode>(shortText)));
}

// ------------------------------------------------------------------- zip

// A zip archive built byte by byte: members stored or deflated (raw, by the
// compressing stream), a folder entry, then the central directory.
Bytes Zip(const std::vector<std::pair<std::string, Bytes>>& members, bool deflate) {
  Bytes local, central;
  for (const auto& m : members) {
    const bool folder = !m.first.empty() && m.first.back() == '/';
    const bool packed = deflate && !folder && !m.second.empty();
    const Bytes data = packed ? Compressed(m.second, true, nullptr) : m.second;
    const Uint32 crc = static_cast<Uint32>(
        crc32(0, reinterpret_cast<const Bytef*>(m.second.data()), static_cast<uInt>(m.second.size())));
    Bytes common;
    Le16(common, 20);  // version needed
    Le16(common, 0);   // flags
    Le16(common, packed ? 8 : 0);
    Le16(common, 0x6000);  // time
    Le16(common, 0x5A21);  // date
    Le32(common, crc);
    Le32(common, static_cast<Uint32>(data.size()));
    Le32(common, static_cast<Uint32>(m.second.size()));
    Le16(common, static_cast<unsigned>(m.first.size()));
    Le16(common, 0);  // extra length
    const Uint32 offset = static_cast<Uint32>(local.size());
    local += "PK\x03\x04" + common + m.first + data;
    central += "PK\x01\x02";
    Le16(central, 0x031E);  // made by
    central += common;
    Le16(central, 0);  // comment length
    Le16(central, 0);  // disk
    Le16(central, 0);  // internal attributes
    Le32(central, folder ? 0x10 : 0);
    Le32(central, offset);
    central += m.first;
  }
  Bytes end = "PK\x05\x06";
  Le16(end, 0);
  Le16(end, 0);
  Le16(end, static_cast<unsigned>(members.size()));
  Le16(end, static_cast<unsigned>(members.size()));
  Le32(end, static_cast<Uint32>(central.size()));
  Le32(end, static_cast<Uint32>(local.size()));
  Le16(end, 0);
  return local + central + end;
}

void SeedZip(const fs::path& root) {
  SeedFolder out(root, "fuzz_graphics_zip");
  const Bytes text = Sample(400);
  out.Put("stored.zip",
          Zip({{"a.txt", "hello, ball\n"}, {"pictures/", ""}, {"pictures/b.bin", Pattern(64, 3)}}, false));
  out.Put("deflated.zip", Zip({{"text.txt", text}, {"empty", ""}, {"data.bin", Pattern(300, 9)}}, true));
  out.Put("one.zip", Zip({{"puzzle.xml", "<?xml version=\"1.0\"?><puzzle/>"}}, true));
}

// ------------------------------------------------------------ BMP parts

Bytes BmpOf(SDL_Surface* s) {
  Bytes b = Written([&](SDL_RWops* rw) { SDL_SaveBMP_RW(s, rw, 0); });
  SDL_FreeSurface(s);
  return b;
}

void SeedBmpPart(const fs::path& root) {
  // The first four bytes choose the rectangle (x, y, w, h); SDL writes the
  // pictures at 32, 24 and 8 bits.
  SeedFolder out(root, "fuzz_graphics_bmp_part");
  out.Put("rgba-whole.bmp", Bytes("\0\0\0\0", 4) + BmpOf(Picture(5, 4, true)));
  out.Put("rgba-part.bmp", Bytes("\1\2\3\2", 4) + BmpOf(Picture(6, 5, false)));
  SDL_Surface* rgb = CreateSurface(7, 3, kSurfaceRGB24);
  if (rgb) {
    for (int y = 0; y < rgb->h; ++y)
      std::memset(static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch, 40 * y + 7, rgb->w * 3);
    out.Put("rgb24-part.bmp", Bytes("\2\0\4\3", 4) + BmpOf(rgb));
  }
  SDL_Surface* grey = SDL_CreateRGBSurface(SDL_SWSURFACE, 9, 2, 8, 0, 0, 0, 0);
  if (grey) {
    SDL_Color ramp[256];
    for (int i = 0; i < 256; ++i) ramp[i].r = ramp[i].g = ramp[i].b = static_cast<Uint8>(i);
    SDL_SetColors(grey, ramp, 0, 256);
    for (int y = 0; y < grey->h; ++y)
      for (int x = 0; x < grey->w; ++x)
        static_cast<Uint8*>(grey->pixels)[y * grey->pitch + x] = static_cast<Uint8>(x * 28);
    out.Put("paletted-part.bmp", Bytes("\3\1\5\1", 4) + BmpOf(grey));
  }
}

// ------------------------------------------------------------------- AFM

void SeedAfm(const fs::path& root) {
  SeedFolder out(root, "fuzz_graphics_afm");
  out.Put("font.afm",
          "StartFontMetrics 4.1\nFontName Seed-Regular\nAscender 718\nDescender -207\n"
          "StartCharMetrics 6\n"
          "C 32 ; WX 278 ; N space ; B 0 0 0 0 ;\nC 84 ; WX 611 ; N T ; B 25 0 586 718 ;\n"
          "C 104 ; WX 556 ; N h ; B 65 0 491 718 ;\nC 101 ; WX 556 ; N e ; B 40 -15 516 538 ;\n"
          "C 113 ; WX 556 ; N q ; B 35 -207 494 538 ;\nC -1 ; WX 500 ; N Euro ; B 0 0 0 0 ;\n"
          "EndCharMetrics\nStartKernData\nStartKernPairs 2\nKPX T e -120\nKPX T h 15\n"
          "EndKernPairs\nEndKernData\nEndFontMetrics\n");
  out.Put("bare.afm", "FontName X\nC 32 ; WX 250 ; N space ;\n");
}

// ------------------------------------------------------------------- WAV

Bytes Chunk(const char* id, const Bytes& body) {
  Bytes b = id;
  Le32(b, static_cast<Uint32>(body.size()));
  b += body;
  if (body.size() & 1) b += '\0';
  return b;
}

Bytes Fmt(unsigned format, unsigned channels, Uint32 rate, unsigned blockAlign, unsigned bits, const Bytes& extra) {
  Bytes f;
  Le16(f, format);
  Le16(f, channels);
  Le32(f, rate);
  Le32(f, rate * blockAlign / (format == 1 ? 1 : 2));
  Le16(f, blockAlign);
  Le16(f, bits);
  if (format != 1) {
    Le16(f, static_cast<unsigned>(extra.size()));
    f += extra;
  }
  return f;
}

Bytes Riff(const Bytes& chunks) {
  Bytes b = "RIFF";
  Le32(b, static_cast<Uint32>(4 + chunks.size()));
  return b + "WAVE" + chunks;
}

void SeedWav(const fs::path& root) {
  SeedFolder out(root, "fuzz_nodes_sound");
  out.Put("pcm8-mono.wav", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 1, 8, "")) + Chunk("data", Pattern(101, 1))));
  out.Put("pcm16-stereo.wav", Riff(Chunk("fmt ", Fmt(1, 2, 44100, 4, 16, "")) + Chunk("data", Pattern(64, 2))));
  out.Put("list-before-data.wav",
          Riff(Chunk("fmt ", Fmt(1, 1, 48000, 2, 16, "")) + Chunk("LIST", Bytes("INFOINAM\x06\0\0\0seeds\0", 18)) +
               Chunk("data", Pattern(40, 3))));
  // IMA ADPCM: one 36-byte block of 65 samples (a 4-byte header, then nibbles).
  Bytes ima;
  Le16(ima, 65);
  Bytes block;
  Le16(block, 0x0100);
  block += static_cast<char>(20);  // step index
  block += '\0';
  block += Pattern(32, 5);
  out.Put("ima-adpcm.wav", Riff(Chunk("fmt ", Fmt(0x11, 1, 11025, 36, 4, ima)) + Chunk("fact", Bytes("\x41\0\0\0", 4)) +
                                Chunk("data", block)));
  // MS ADPCM: one 64-byte block of 116 samples (predictor, delta and two
  // samples, then nibbles), with the seven standard coefficient pairs.
  Bytes ms;
  Le16(ms, 116);
  Le16(ms, 7);
  const int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  for (const auto& c : coefficients) {
    Le16(ms, static_cast<unsigned>(c[0]) & 0xFFFF);
    Le16(ms, static_cast<unsigned>(c[1]) & 0xFFFF);
  }
  Bytes msBlock = "\1";
  Le16(msBlock, 16);      // delta
  Le16(msBlock, 0x0100);  // second sample
  Le16(msBlock, 0x0080);  // first sample
  msBlock += Pattern(57, 8);
  out.Put("ms-adpcm.wav", Riff(Chunk("fmt ", Fmt(0x02, 1, 11025, 64, 4, ms)) + Chunk("data", msBlock)));
  // SDL also takes "RIFF" straight followed by "WAVE", without the length.
  out.Put("no-riff-length.wav", "RIFFWAVE" + Chunk("fmt ", Fmt(1, 1, 8000, 1, 8, "")) + Chunk("data", Pattern(16, 4)));
}

// ------------------------------------------------------------------- XMPP

void SeedJabber(const fs::path& root) {
  // The first byte: bit 0 set feeds the input during the login, else after
  // it; the other bits choose where the input is cut in two.
  SeedFolder out(root, "fuzz_messaging_jabber");
  out.Put("chat.xml", Bytes("\x40") +
                          "<message type='chat' from='friend@localhost/x'><thread>t1</thread><body>hi</body>"
                          "<x xmlns='jabber:x:event'><composing/></x></message>"
                          "<message type='chat' from='new@localhost/y'><body>hello</body></message>");
  out.Put("rooms.xml", Bytes("\x80") +
                           "<presence from='lobby@conference.localhost/ann'><x xmlns='jabber:x:delay' stamp='1'/>"
                           "<item role='participant'/></presence>"
                           "<presence from='lobby@conference.localhost/ann'><item role='moderator' a='b'/></presence>"
                           "<message type='groupchat' from='lobby@conference.localhost/ann'><body><b>x</b></body>"
                           "</message><message type='chat' from='lobby@conference.localhost/bob'><body>p</body>"
                           "</message><presence type='unavailable' from='lobby@conference.localhost/ann'/>");
  out.Put("queries.xml", Bytes("\x20") +
                             "<iq type='get' id='1' from='friend@localhost/a'><query xmlns='jabber:iq:time'/></iq>"
                             "<iq type='get' id='2' from='x@elsewhere/a'><query xmlns='jabber:iq:version'/></iq>"
                             "<iq type='set' id='3'><query xmlns='jabber:iq:roster'><item jid='n@localhost' "
                             "subscription='from'><group>G</group></item></query></iq>"
                             "<presence type='subscribe' from='s@localhost/r'><status>hi</status></presence>"
                             "<presence from='friend@localhost/a'><show>away</show></presence>");
  out.Put("scram.xml", Bytes("\x01") +
                           "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>"
                           "SCRAM-SHA-1</mechanism></mechanisms></stream:features><challenge xmlns='urn:ietf:params:"
                           "xml:ns:xmpp-sasl'>cj1ub25jZSxzPWFiYyxpPTQwOTY=</challenge>");
  out.Put("plain-bind.xml", Bytes("\x03") +
                                "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>"
                                "PLAIN</mechanism></mechanisms></stream:features><success xmlns='urn:ietf:params:"
                                "xml:ns:xmpp-sasl'/><stream:stream xmlns='jabber:client' xmlns:stream='http://"
                                "etherx.jabber.org/streams' version='1.0'><stream:features><bind xmlns='urn:ietf:"
                                "params:xml:ns:xmpp-bind'/><session xmlns='urn:ietf:params:xml:ns:xmpp-session'/>"
                                "</stream:features><iq type='result' id='bind'/><iq type='result' id='session'/>");
  out.Put("starttls.xml", Bytes("\x05") +
                              "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>"
                              "</stream:features><proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
  out.Put("end.xml", Bytes("\x10") + "<stream:error><conflict/></stream:error></stream:stream>");
}

// ------------------------------------------------------------------- feeds

void SeedRss(const fs::path& root) {
  // An odd length sets the keep flag of the target's feed.
  SeedFolder out(root, "fuzz_messaging_rss");
  out.Put("feed.xml",
          "<?xml version='1.0'?><rss version='2.0'><channel><title>Ball</title>"
          "<item><title> First &amp;#233; </title><category>news</category></item>"
          "<item><category>c</category><title>Second&amp;#65;</title></item></channel></rss>");
  out.Put("latin1.xml",
          "<?xml version='1.0' encoding='ISO-8859-1'?><rss><item><title>Caf\xE9</title>"
          "</item><item><title>open");
  out.Put("nested.xml",
          "<rss><item><title>a<b>b</b>c</title><item><title>in</title></item>"
          "<category>x</category></item><title>outside</title></rss>!");
}

}  // namespace

// --------------------------------------------------------------- edit keys

// A kind byte, then events of 6 bytes: key (little-endian), modifiers,
// Unicode (little-endian), extra (mouse, focus and task steps; 0x80 draws).
void SeedEditKeys(const fs::path& root) {
  SeedFolder out(root, "fuzz_widgets_edit_keys");
  auto key = [](int code, int mod, int unicode, int extra) {
    Bytes b;
    b += static_cast<char>(code & 255);
    b += static_cast<char>(code >> 8);
    b += static_cast<char>(mod);
    b += static_cast<char>(unicode & 255);
    b += static_cast<char>(unicode >> 8);
    b += static_cast<char>(extra);
    return b;
  };
  for (int kind = 0; kind < 7; ++kind) {
    Bytes b(1, static_cast<char>(kind));
    b += key('a', 0, 'a', 0x80);
    b += key('1', 0, '1', 5);
    b += key(276, 1, 0, 0x85);    // Shift+Left
    b += key('z', 0x40, 26, 5);   // Ctrl+Z
    b += key(8, 0, 8, 0x81);      // Backspace after a press
    b += key(45, 0, '-', 5);      // the minus key
    b += key(273, 0, 0, 0x84);    // Up, then a task pass
    b += key(0, 0, 0x142, 0x82);  // a Unicode value past one byte
    out.Put("keys" + std::to_string(kind) + ".bin", b);
  }
}

// --------------------------------------------------------------- later readers

namespace {

// A string literal's bytes, NUL bytes inside included.
template <size_t N>
Bytes Raw(const char (&s)[N]) {
  return Bytes(s, N - 1);
}

void LeDouble(Bytes& b, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i) b += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// A Paint Shop Pro block: marker, id, (old layout: initial length), length.
Bytes PspBlock(unsigned id, const Bytes& body, bool old) {
  Bytes b("~BK", 4);
  Le16(b, id);
  if (old) Le32(b, static_cast<uint32_t>(body.size()));
  Le32(b, static_cast<uint32_t>(body.size()));
  return b + body;
}

// One 2 x 2 layer of three channels in the new (version 5) or old layout.
Bytes PspFile(int major, unsigned compression) {
  const bool old = major < 4;
  Bytes file("Paint Shop Pro Image File\n\x1a", 28);
  file.resize(32, '\0');
  Le16(file, static_cast<unsigned>(major));
  Le16(file, 0);
  Bytes attributes;
  if (!old) Le32(attributes, 46);
  Le32(attributes, 2);
  Le32(attributes, 2);
  attributes.append(9, '\0');
  Le16(attributes, compression);
  Le16(attributes, 24);
  Le16(attributes, 3);
  Le32(attributes, 0);
  attributes += '\0';
  Le32(attributes, 0);
  Le32(attributes, 0);
  Le16(attributes, 1);
  Bytes info;
  if (old) {
    info.append(256, '\0');
  } else {
    Le32(info, 0);
    Le16(info, 1);
    info += 'L';
  }
  info += '\1';
  for (uint32_t v : {0u, 0u, 2u, 2u, 0u, 0u, 2u, 2u}) Le32(info, v);
  info += '\xFF';
  info.append(4 + 32 + 3, '\0');
  Le16(info, 0);
  info.append(40, '\0');
  if (!old)
    for (int i = 0; i < 4; ++i) info[i] = static_cast<char>((info.size() >> (8 * i)) & 0xFF);
  Bytes layer = info;
  if (!old) Le32(layer, 8);
  Le16(layer, 1);
  Le16(layer, 3);
  for (int c = 0; c < 3; ++c) {
    Bytes data = compression == 1 ? Bytes("\x82\x40\x82\x80", 4) : Bytes("\x10\x20\x30\x40", 4);
    Bytes channel;
    if (!old) Le32(channel, 16);
    Le32(channel, static_cast<uint32_t>(data.size()));
    Le32(channel, 4);
    Le16(channel, 0);
    Le16(channel, 0);
    layer += PspBlock(5, channel + data, old);
  }
  return file + PspBlock(0, attributes, old) + PspBlock(3, PspBlock(4, layer, old), old);
}

// A shapefile of one square record (and a null record).
Bytes ShapeFile() {
  Bytes polygon;
  Le32(polygon, 5);
  for (int i = 0; i < 4; ++i) LeDouble(polygon, 0);
  Le32(polygon, 1);
  Le32(polygon, 5);
  Le32(polygon, 0);
  for (auto p : {std::pair<double, double>{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}) {
    LeDouble(polygon, p.first);
    LeDouble(polygon, p.second);
  }
  Bytes null;
  Le32(null, 0);
  Bytes records;
  uint32_t number = 1;
  for (const Bytes& c : {polygon, null}) {
    Be32(records, number++);
    Be32(records, static_cast<uint32_t>(c.size() / 2));
    records += c;
  }
  Bytes f;
  Be32(f, 9994);
  for (int i = 0; i < 5; ++i) Be32(f, 0);
  Be32(f, static_cast<uint32_t>((100 + records.size()) / 2));
  Le32(f, 1000);
  Le32(f, 5);
  for (int i = 0; i < 8; ++i) LeDouble(f, 0);
  return f + records;
}

// Column sums of one scan line across an EAN-13 symbol (2 columns a module,
// quiet zones of 20), as the scanner node computes them.
Bytes BarcodeColumns(const char* digits) {
  static const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                     "0110001", "0101111", "0111011", "0110111", "0001011"};
  static const char* const kG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                     "0111001", "0000101", "0010001", "0001001", "0010111"};
  static const char* const kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
  std::string modules = "101";
  for (int i = 1; i <= 6; ++i) {
    const int d = digits[i] - '0';
    modules += kParity[digits[0] - '0'][i - 1] == 'G' ? kG[d] : kL[d];
  }
  modules += "01010";
  for (int i = 7; i <= 12; ++i) {
    std::string r = kL[digits[i] - '0'];
    for (char& c : r) c = c == '1' ? '0' : '1';
    modules += r;
  }
  modules += "101";
  Bytes b;
  auto column = [&](unsigned v) { Le16(b, v); };
  for (int i = 0; i < 20; ++i) column(1275);
  for (char m : modules)
    for (int k = 0; k < 2; ++k) column(m == '1' ? 40 : 1275);
  for (int i = 0; i < 20; ++i) column(1275);
  return b;
}

}  // namespace

void SeedLaterReaders(const fs::path& root) {
  SeedFolder psp(root, "fuzz_graphics_psp");
  psp.Put("plain.psp", PspFile(5, 0));
  psp.Put("rle.psp", PspFile(5, 1));
  psp.Put("old.psp", PspFile(3, 0));
  SeedFolder shp(root, "fuzz_graphics_shapefile");
  shp.Put("square.shp", ShapeFile());
  SeedFolder scan(root, "fuzz_richtext_barcode_scan");
  scan.Put("ean13.bin", BarcodeColumns("4006381333931"));
  scan.Put("ean13b.bin", BarcodeColumns("5901234123457"));
  SeedFolder text(root, "fuzz_richtext_formatted_text");
  text.Put("dialog.txt",
           "\xC8<html><head><title>Info</title></head><body><h1>Rondix</h1><p align=center>A <b>ball</b> of "
           "<i>pieces</i> &amp; &#233;<br><font color=red size=4>red</font></p><ul><li>one<li>two</ul>"
           "<table width=300 border=1><tr><td>a</td><td align=right>b</td></tr></table><hr>"
           "<a href=\"https://example.org/\">link</a> <img src=\"logo.png\"></body></html>");
  text.Put("drop.txt", "\x60<p><dropcap>W</dropcap>ords wrap around a drop capital in a narrow column.</p>");
  SeedFolder multiline(root, "fuzz_richtext_multiline");
  multiline.Put("text.bin", Raw("\x50\x10"
                                "A few words that wrap\nand a second line\x01\x00"
                                "a\x08\x00\x00"));
  SeedFolder catalogue(root, "fuzz_app_catalogue");
  catalogue.Put("mzl.xml",
                "<?xml version='1.0' encoding='ISO-8859-1'?><mzl><pack><packid>1</packid><packname>Earth</packname>"
                "<description>Pictures</description><type>1</type><puzzlelist><puzzle><puzzleid>10</puzzleid>"
                "<puzzlename>Day</puzzlename><puzzlefilename>EarthDay.8</puzzlefilename><type>1</type>"
                "<pieces>8</pieces><copyright>NASA</copyright></puzzle></puzzlelist></pack></mzl>");
  {
    // The same catalogue stored with zlib, as a file of the data folder may be.
    const Bytes plain = ReadFile(root / "fuzz_app_catalogue" / "mzl.xml");
    uLongf size = compressBound(plain.size());
    Bytes packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(plain.data()),
                 plain.size()) == Z_OK) {
      packed.resize(size);
      catalogue.Put("mzl-zlib.xml", packed);
    }
  }
  SeedFolder commandLine(root, "fuzz_app_command_line");
  commandLine.Put("args.bin", Raw("-width\0"
                                  "1024\0"
                                  "-height\0"
                                  "768\0"
                                  "-s\0"
                                  "EarthDay.96.rxp"));
  SeedFolder labels(root, "fuzz_foundation_menu_labels");
  labels.Put("label.txt", "&Show Frame Counter\tCtrl+F");
  SeedFolder progress(root, "fuzz_puzzle_progress");
  progress.Put("header.rxs",
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<JigsawPuzzle3D StaticPuzzle='puzzles/EarthDay.8.rxp' "
               ">\n<JigsawGeneral Snapped='0' Nick='EarthDay.8' >\n<Size Rows='2' Columns='32' Pieces='8' />\n"
               "</JigsawGeneral>\n</JigsawPuzzle3D>\n");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzzseeds <folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  SeedPng(root);
  SeedJpeg(root);
  SeedTga(root);
  SeedPsd(root);
  SeedRaw(root);
  SeedFont(root);
  SeedArchive(root);
  SeedSettings(root);
  SeedXml(root);
  SeedDom(root);
  SeedLocalisation(root);
  SeedUrl(root);
  SeedZip(root);
  SeedBmpPart(root);
  SeedAfm(root);
  SeedCompress(root);
  SeedPdfDecoders(root);
  SeedWav(root);
  SeedJabber(root);
  SeedRss(root);
  SeedEditKeys(root);
  SeedLaterReaders(root);
  return sFailed ? 1 : 0;
}
