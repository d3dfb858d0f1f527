/*
 * Decodes Photoshop version 1 RGB files into 32-bit surfaces, either as separate layers or
 * flattened into one picture. ReadHeader checks the header and leaves the stream at the layer
 * section. Psd_ReadLayerInfo then reads every layer record before any pixels, because the planes
 * of the layers follow the last record in record order. The loaders differ in what they do with
 * the result: hand out the layers, composite them over a document-sized picture, return just the
 * first, or merge them on a canvas fitted to their extents. Since data is consumed sequentially, a
 * plane with no place to go still has to be decoded to reach the next one.
 */
#include "graphics/psd_reader.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/image_surface.h"
#include "graphics/raster_bounds.h"

namespace {

// Bounds the layers kept, not the count reported: a file with 150 layers still returns 150, so
// callers cut the count to their array size before indexing.
const int kMaxLayers = 100;
// All layer surfaces of one file together: twice the largest picture. Each
// layer is sized by its record alone and a record without channels needs no
// data, so without this a few kilobytes could ask for 100 full-size layers.
const long long kMaxLayerPixels = 2LL * kMaxImagePixels;
const char kStreamError[] = "Error reading from datastream";

// Succeeds only on a full read; a short one counts as failure. Zero bytes succeed without touching
// the stream, which rows of width 0 rely on.
bool ReadBytes(SDL_RWops* src, void* buf, size_t n) {
  return n == 0 || SDL_RWread(src, buf, 1, static_cast<int>(n)) == static_cast<int>(n);
}
bool ReadU16(SDL_RWops* src, Uint32* v) {
  Uint8 b[2];
  if (!ReadBytes(src, b, 2)) return false;
  *v = (b[0] << 8) | b[1];
  return true;
}
bool ReadU32(SDL_RWops* src, Uint32* v) {
  Uint8 b[4];
  if (!ReadBytes(src, b, 4)) return false;
  *v = (static_cast<Uint32>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  return true;
}
// Sign-extends through Sint32, so FF FF FF F6 gives -10; layer edges may lie left of or above the
// document.
bool ReadI32(SDL_RWops* src, long long* v) {
  Uint32 u;
  if (!ReadU32(src, &u)) return false;
  *v = static_cast<Sint32>(u);
  return true;
}

// Seeks to an absolute position; false when it lies beyond what SDL's int
// offsets can hold or the seek fails.
bool SeekTo(SDL_RWops* src, long long pos) {
  if (pos < 0 || pos > INT_MAX) return false;
  return SDL_RWseek(src, static_cast<int>(pos), RW_SEEK_SET) == pos;
}
// Moves relative to the current position. On a file stream a seek past the end can succeed, so
// missing data may show up only at the next read.
bool SkipBytes(SDL_RWops* src, long long n) {
  int here = SDL_RWtell(src);
  return here >= 0 && SeekTo(src, here + n);
}

// The lengths and sizes are unsigned as stored; layerStart is wider so that layerStart +
// layerLength cannot wrap before SeekTo checks it.
struct Header {
  Uint32 channels = 0, height = 0, width = 0;
  long long layerStart = 0;  // position after the layer and mask length
  Uint32 layerLength = 0;
};

// Reads the header, skips the colour mode data and image resources and
// reads the length of the layer and mask information.
bool ReadHeader(SDL_RWops* src, Header* h) {
  // Drops any earlier error text, so that what a caller finds afterwards stems from this load.
  SDL_ClearError();
  char sig[4];
  if (!ReadBytes(src, sig, 4)) {
    SDL_SetError(kStreamError);
    return false;
  }
  if (std::memcmp(sig, "8BPS", 4) != 0) {
    SDL_SetError("File is not a Photoshop file");
    return false;
  }
  Uint32 version, depth, mode, len;
  if (!ReadU16(src, &version)) {
    SDL_SetError(kStreamError);
    return false;
  }
  if (version != 1) {
    SDL_SetError("File is not a Photoshop version 1 file");
    return false;
  }
  Uint8 reserved[6];
  if (!ReadBytes(src, reserved, 6) || !ReadU16(src, &h->channels) || !ReadU32(src, &h->height) ||
      !ReadU32(src, &h->width) || !ReadU16(src, &depth) || !ReadU16(src, &mode)) {
    SDL_SetError(kStreamError);
    return false;
  }
  if (mode != 3) {
    SDL_SetError("Only mode3 RGB is supported");
    return false;
  }
  if (!ReadU32(src, &len) || !SkipBytes(src, len)) {
    SDL_SetError(kStreamError);
    return false;
  }
  if (!ReadU32(src, &len)) {
    SDL_SetError(kStreamError);
    return false;
  }
  // The section length counts from the end of its own field, so the position is taken after
  // reading it. The seek lands on the layer section's length, and reading that leaves the stream
  // where Psd_ReadLayerInfo starts.
  const int afterLength = SDL_RWtell(src);
  if (afterLength < 0 || !SeekTo(src, static_cast<long long>(afterLength) + len) || !ReadU32(src, &h->layerLength)) {
    SDL_SetError(kStreamError);
    return false;
  }
  h->layerStart = SDL_RWtell(src);
  return h->layerStart >= 0;
}

// Decodes one plane of w x h samples (raw or PackBits by compression) and
// hands each sample to put(x, y, value). False when the data ends early.
template <typename Put>
bool DecodePlane(SDL_RWops* src, Uint32 compression, int w, int h, bool skipCounts, Put put) {
  std::vector<Uint8> row(static_cast<size_t>(w));
  // Each row has a two-byte packed length in front of the data. Rows are decoded until full, so
  // these are not needed. A layer channel has its own table; the merged image has one for all its
  // planes, which ReadMerged skips itself, hence skipCounts.
  if (compression != 0 && skipCounts && !SkipBytes(src, 2LL * h)) return false;
  for (int y = 0; y < h; ++y) {
    if (compression == 0) {
      if (!ReadBytes(src, row.data(), row.size())) return false;
    } else {
      int filled = 0;
      Uint8 lit[128];
      while (filled < w) {
        Uint8 n;
        if (!ReadBytes(src, &n, 1)) return false;
        // The signed control byte picks the run: 2 means 3 literal bytes follow, 0xFE (-2) means
        // the next byte repeats 1 + 2 = 3 times, and -128 is a filler that yields nothing.
        const int c = static_cast<Sint8>(n);
        if (c >= 0) {
          // The whole literal run is read even when the row has less room, so the stream stays in
          // step; only the part that fits is copied. c is at most 127, so lit's 128 bytes suffice.
          if (!ReadBytes(src, lit, c + 1)) return false;
          const int take = c + 1 < w - filled ? c + 1 : w - filled;
          std::memcpy(&row[filled], lit, take);
          filled += take;
        } else if (c != -128) {
          Uint8 v;
          if (!ReadBytes(src, &v, 1)) return false;
          // A repeat is cut at the row's end too: with 2 samples left, a run of 5 writes 2 and the
          // rest is dropped rather than carried into the next row.
          const int take = 1 - c < w - filled ? 1 - c : w - filled;
          std::memset(&row[filled], v, take);
          filled += take;
        }
      }
    }
    for (int x = 0; x < w; ++x) put(x, y, row[x]);
  }
  return true;
}

// Edges are 32-bit, so their differences can need 33 bits; long long holds them. An inverted
// rectangle gives a negative size here, which the callers' size check must refuse before any cast
// to int.
struct LayerRecord {
  long long left = 0, top = 0, width = 0, height = 0;
  Uint32 channels = 0;
  int opacity = 255;
};

// Reads one layer record (its channel entries and extra data skipped).
bool ReadRecord(SDL_RWops* src, LayerRecord* r) {
  long long top, left, bottom, right;
  if (!ReadI32(src, &top) || !ReadI32(src, &left) || !ReadI32(src, &bottom) || !ReadI32(src, &right) ||
      !ReadU16(src, &r->channels) || !SkipBytes(src, 6LL * r->channels))
    return false;
  char blend[8];
  Uint8 flags[4];
  Uint32 extra;
  if (!ReadBytes(src, blend, 8) || !ReadBytes(src, flags, 4) || !ReadU32(src, &extra) || !SkipBytes(src, extra))
    return false;
  r->left = left;
  r->top = top;
  r->width = right - left;
  r->height = bottom - top;
  r->opacity = flags[0];
  return true;
}

// Decodes the channels of one layer into s (null: the data is consumed).
bool DecodeLayer(SDL_RWops* src, const LayerRecord& r, SDL_Surface* s) {
  // If s is null or cannot be locked, pixels stays null and the planes are still decoded, leaving
  // the stream at the next layer.
  const bool locked = s && SDL_LockSurface(s) == 0;
  Uint8* pixels = locked ? static_cast<Uint8*>(s->pixels) : nullptr;
  const int pitch = s ? s->pitch : 0;
  const SDL_PixelFormat* f = s ? s->format : nullptr;
  bool ok = true;
  for (Uint32 c = 0; c < r.channels && ok; ++c) {
    Uint32 compression;
    if (!ReadU16(src, &compression)) {
      ok = false;
      break;
    }
    int shift = 0, loss = 0;
    // Planes are placed by position: 0 alpha, 1 red, 2 green, 3 blue. The channel entries that
    // ReadRecord skips play no part.
    if (f && c < 4) {
      const Uint8 shifts[4] = {f->Ashift, f->Rshift, f->Gshift, f->Bshift};
      const Uint8 losses[4] = {f->Aloss, f->Rloss, f->Gloss, f->Bloss};
      shift = shifts[c];
      loss = losses[c];
    }
    const bool store = pixels && c < 4;  // channels past the fourth have no place
    const int opacity = r.opacity;
    ok = DecodePlane(src, compression, static_cast<int>(r.width), static_cast<int>(r.height), true,
                     [&](int x, int y, Uint8 v) {
                       if (!store) return;
                       // Layer opacity is folded into the alpha plane: opacity 255 keeps v exactly
                       // (v * 256 / 256), and 127 turns 255 into 255 * 128 / 256 = 127. The planes
                       // are then ORed together, which needs each channel's bits to be zero
                       // beforehand.
                       Uint32 value = c == 0 ? static_cast<Uint32>(v) * (opacity + 1) / 256 : v;
                       Uint32* p = reinterpret_cast<Uint32*>(pixels + static_cast<size_t>(y) * pitch) + x;
                       *p |= (value >> loss) << shift;
                     });
  }
  if (locked) SDL_UnlockSurface(s);
  return ok;
}

// Null entries are fine, as SDL_FreeSurface ignores them. Clearing each pointer keeps a caller's
// array from holding freed surfaces.
void FreeLayers(SDL_Surface** surfaces, int n) {
  for (int i = 0; i < n; ++i) {
    SDL_FreeSurface(surfaces[i]);
    surfaces[i] = nullptr;
  }
}

int Clamp(int max) { return max < 0 ? 0 : max > kMaxLayers ? kMaxLayers : max; }

}  // namespace

// Expects the stream right after the layer and mask length. Returns the file's layer count, which
// may exceed max, or 0 when there are no layers or reading fails. The caller owns the surfaces
// stored.
int Psd_ReadLayerInfo(SDL_RWops* src, SDL_Surface** surfaces, int* x, int* y, int max) {
  if (!src) return 0;
  if (!surfaces || !x || !y) max = 0;
  const int keep = Clamp(max);
  Uint32 length, rawCount;
  if (!ReadU32(src, &length) || length == 0) return 0;
  if (!ReadU16(src, &rawCount)) {
    SDL_SetError(kStreamError);
    return 0;
  }
  // The stored count may be negative; its magnitude is the number of layers. Widening to int
  // before abs keeps -32768 valid, giving 32768.
  const int count = std::abs(static_cast<int>(static_cast<Sint16>(rawCount)));
  std::vector<LayerRecord> records(static_cast<size_t>(count < keep ? count : keep));
  long long pixels = 0;
  for (int i = 0; i < count; ++i) {
    LayerRecord r;
    if (!ReadRecord(src, &r)) {
      SDL_SetError(kStreamError);
      return 0;
    }
    // Records past the limit are still parsed, since the pixel data starts only after the last
    // one, but their sizes are not checked.
    if (i >= keep) continue;
    // The product is formed only for sizes already allowed, so absurd edges cannot overflow the
    // running total.
    if (ImageSizeAllowed(r.width, r.height, true)) pixels += r.width * r.height;
    if (!ImageSizeAllowed(r.width, r.height, true) || pixels > kMaxLayerPixels) {
      // A layer whose rectangle is inverted or absurd, or layers too large
      // together, make the file unreadable.
      SDL_SetError("Invalid Photoshop layer size");
      return 0;
    }
    records[i] = r;
  }
  // The surfaces are made once every record has been read, so a file refused
  // above has allocated nothing.
  for (size_t i = 0; i < records.size(); ++i) {
    // A surface that cannot be made leaves a null entry; DecodeLayer then just consumes its data
    // and the other layers still load.
    surfaces[i] = CreateStandardImage(static_cast<int>(records[i].width), static_cast<int>(records[i].height), true);
    x[i] = static_cast<int>(records[i].left);
    y[i] = static_cast<int>(records[i].top);
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (!DecodeLayer(src, records[i], surfaces[i])) {
      // All or nothing: one truncated layer releases those already decoded, so a return of 0
      // leaves no surfaces for the caller to free.
      FreeLayers(surfaces, static_cast<int>(records.size()));
      SDL_SetError(kStreamError);
      return 0;
    }
  }
  return count;
}

int SDL_LoadPSD_RW(SDL_RWops* src, SDL_Surface** surfaces, int* x, int* y, int max, int freesrc) {
  // Clears the full length the caller gave, even beyond kMaxLayers, so entries that get no layer
  // read as null at 0, 0.
  if (surfaces && x && y)
    for (int i = 0; i < max; ++i) {
      surfaces[i] = nullptr;
      x[i] = y[i] = 0;
    }
  if (!src) return 0;
  int count = 0;
  Header h;
  if (ReadHeader(src, &h)) {
    count = Psd_ReadLayerInfo(src, surfaces, x, y, max);
    // Psd_ReadLayerInfo stops wherever its last read ended; this puts a stream that stays open at
    // the merged image behind the layer section.
    SeekTo(src, h.layerStart + h.layerLength);
  }
  if (freesrc) SDL_RWclose(src);
  return count;
}

namespace {

// Composites layer over the document: alpha a = as + ad - as*ad/255 (by the
// integer rule below), colours moved toward the layer's by as / a.
void CompositeOver(SDL_Surface* doc, SDL_Surface* layer, int ox, int oy) {
  const SDL_PixelFormat* f = doc->format;
  for (int v = 0; v < layer->h; ++v) {
    const long long dy = static_cast<long long>(v) + oy;
    if (dy < 0 || dy >= doc->h) continue;
    const Uint32* srow =
        reinterpret_cast<const Uint32*>(static_cast<Uint8*>(layer->pixels) + static_cast<size_t>(v) * layer->pitch);
    Uint32* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(doc->pixels) + static_cast<size_t>(dy) * doc->pitch);
    for (int u = 0; u < layer->w; ++u) {
      const long long dx = static_cast<long long>(u) + ox;
      if (dx < 0 || dx >= doc->w) continue;
      const Uint32 sp = srow[u], dp = drow[dx];
      const int as = (sp >> f->Ashift) & 0xFF, ad = (dp >> f->Ashift) & 0xFF;
      // With as = 128 over an opaque pixel, a is 255 and a colour going from 100 to 200 moves by
      // 100 * 128 / 255 = 50, to 150. The division truncates, so rounding favours the document's
      // colour in both directions.
      const int a = as + ad - static_cast<int>(raster::ScaleAlpha(as, ad));
      Uint32 out = static_cast<Uint32>(a) << f->Ashift;
      // Two fully transparent pixels give a = 0, which would divide by zero below; the result is
      // then 0 in all four channels.
      if (a != 0) {
        const Uint8 shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
        for (Uint8 sh : shifts) {
          const int s = (sp >> sh) & 0xFF, d = (dp >> sh) & 0xFF;
          const int n = s > d ? d + ((s - d) * as) / a : d - ((d - s) * as) / a;
          out |= static_cast<Uint32>(n) << sh;
        }
      }
      drow[dx] = out;
    }
  }
}

// Reads the merged image (min(4, channels) planes: red, green, blue and a
// fourth plane stored as opaque) into the document.
bool ReadMerged(SDL_RWops* src, const Header& h, SDL_Surface* doc) {
  const SDL_PixelFormat* f = doc->format;
  // Three planes carry no alpha, so the document is made opaque first; the colour planes are ORed
  // in afterwards.
  if (h.channels == 3) {
    Uint32 opaque = 0xFFu << f->Ashift;
    for (int y = 0; y < doc->h; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(doc->pixels) + static_cast<size_t>(y) * doc->pitch);
      for (int x = 0; x < doc->w; ++x) row[x] = opaque;
    }
  }
  Uint32 compression;
  if (!ReadU16(src, &compression)) return false;
  if (compression != 0 && !SkipBytes(src, 2LL * h.channels * doc->h)) return false;
  const Uint8 shifts[4] = {f->Rshift, f->Gshift, f->Bshift, f->Ashift};
  const Uint32 planes = h.channels < 4 ? h.channels : 4;
  for (Uint32 c = 0; c < planes; ++c) {
    const int shift = shifts[c];
    const bool fourth = c == 3;
    Uint8* pixels = static_cast<Uint8*>(doc->pixels);
    const int pitch = doc->pitch;
    if (!DecodePlane(src, compression, doc->w, doc->h, false, [&](int x, int y, Uint8 v) {
          Uint32* p = reinterpret_cast<Uint32*>(pixels + static_cast<size_t>(y) * pitch) + x;
          *p |= static_cast<Uint32>(fourth ? 255 : v) << shift;
        }))
      return false;
  }
  return true;
}

}  // namespace

SDL_Surface* IMG_LoadPSD_RW(SDL_RWops* src, int freesrc) {
  if (!src) return nullptr;
  SDL_Surface* layers[kMaxLayers] = {nullptr};
  int x[kMaxLayers] = {0}, y[kMaxLayers] = {0};
  SDL_Surface* doc = nullptr;
  Header h;
  if (ReadHeader(src, &h)) {
    const int count = Psd_ReadLayerInfo(src, layers, x, y, kMaxLayers);
    const int kept = count < kMaxLayers ? count : kMaxLayers;
    // A lone layer at the origin is returned itself, with its own size rather than the header's.
    // Nulling its slot hands over ownership, otherwise FreeLayers would free the returned surface.
    if (count == 1 && x[0] == 0 && y[0] == 0 && layers[0]) {
      doc = layers[0];
      layers[0] = nullptr;
    } else {
      const bool atMerged = SeekTo(src, h.layerStart + h.layerLength);
      doc = CreateStandardImage(static_cast<int>(h.width > INT_MAX ? 0 : h.width),
                                static_cast<int>(h.height > INT_MAX ? 0 : h.height));
      // A count of 0 also covers layers that could not be read, so the merged image serves as the
      // fallback for those files.
      if (doc && count == 0 && h.channels != 0 && (!atMerged || !ReadMerged(src, h, doc))) {
        SDL_FreeSurface(doc);
        doc = nullptr;
        SDL_SetError(kStreamError);
      }
      // Index 0 is the bottom layer, so compositing must run upwards for later layers to cover
      // earlier ones.
      for (int i = 0; doc && i < kept; ++i)
        if (layers[i]) CompositeOver(doc, layers[i], x[i], y[i]);
    }
    FreeLayers(layers, kMaxLayers);
  }
  if (freesrc) SDL_RWclose(src);
  return doc;
}

SDL_Surface* IMG_LoadPSD_RWX(SDL_RWops* src, int freesrc) {
  if (!src) return nullptr;
  SDL_Surface* layer = nullptr;
  Header h;
  Uint32 infoLength, rawCount;
  if (ReadHeader(src, &h) && ReadU32(src, &infoLength) && infoLength != 0 && ReadU16(src, &rawCount)) {
    const int count = std::abs(static_cast<int>(static_cast<Sint16>(rawCount)));
    LayerRecord first;
    bool ok = count > 0;
    // Every record must be passed to reach the pixel data, though only the first is kept. Its
    // planes come first, so DecodeLayer can start right there.
    for (int i = 0; ok && i < count; ++i) {
      LayerRecord r;
      ok = ReadRecord(src, &r);
      if (i == 0) first = r;
    }
    if (!ok && count > 0) SDL_SetError(kStreamError);
    if (ok && !ImageSizeAllowed(first.width, first.height, true)) {
      SDL_SetError("Invalid Photoshop layer size");
      ok = false;
    }
    if (ok) {
      layer = CreateStandardImage(static_cast<int>(first.width), static_cast<int>(first.height), true);
      if (layer && !DecodeLayer(src, first, layer)) {
        SDL_FreeSurface(layer);
        layer = nullptr;
        SDL_SetError(kStreamError);
      }
    }
  }
  if (freesrc) SDL_RWclose(src);
  return layer;
}

SDL_Surface* IMG_LoadPSD_RWY(SDL_RWops* src, int freesrc) {
  SDL_Surface* layers[kMaxLayers] = {nullptr};
  int x[kMaxLayers], y[kMaxLayers];
  const int count = SDL_LoadPSD_RW(src, layers, x, y, kMaxLayers, freesrc);
  const int kept = count < kMaxLayers ? count : kMaxLayers;
  long long w = 0, h = 0;
  for (int i = 0; i < kept; ++i) {
    if (!layers[i]) continue;
    // The canvas runs from the origin to the farthest right and bottom edges. Layers 50 wide at
    // -10 and 40 wide at 30 give max(40, 70) = 70 columns; the 10 columns left of the origin are
    // cropped below.
    if (x[i] + static_cast<long long>(layers[i]->w) > w) w = x[i] + static_cast<long long>(layers[i]->w);
    if (y[i] + static_cast<long long>(layers[i]->h) > h) h = y[i] + static_cast<long long>(layers[i]->h);
  }
  SDL_Surface* canvas =
      ImageSizeAllowed(w, h) ? CreateStandardImage(static_cast<int>(w), static_cast<int>(h)) : nullptr;
  for (int i = 0; canvas && i < kept; ++i) {
    SDL_Surface* l = layers[i];
    if (!l) continue;
    const SDL_PixelFormat* f = canvas->format;
    for (int v = 0; v < l->h; ++v) {
      const long long cy = static_cast<long long>(v) + y[i];
      if (cy < 0 || cy >= canvas->h) continue;
      const Uint32* srow =
          reinterpret_cast<const Uint32*>(static_cast<Uint8*>(l->pixels) + static_cast<size_t>(v) * l->pitch);
      Uint32* drow =
          reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas->pixels) + static_cast<size_t>(cy) * canvas->pitch);
      for (int u = 0; u < l->w; ++u) {
        const long long cx = static_cast<long long>(u) + x[i];
        if (cx < 0 || cx >= canvas->w) continue;
        const Uint32 sp = srow[u], dp = drow[cx];
        const int a = (sp >> f->Ashift) & 0xFF, da = (dp >> f->Ashift) & 0xFF;
        Uint32 out = static_cast<Uint32>(255 - ((255 - a) * (255 - da)) / 256) << f->Ashift;
        const Uint8 shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
        for (Uint8 sh : shifts) {
          const int s = (sp >> sh) & 0xFF, d = (dp >> sh) & 0xFF;
          // The weights add up to 257, yet the result stays within 255: at alpha 255 it is exactly
          // s, at 0 exactly d. Unlike CompositeOver it does not divide by the resulting alpha, so
          // 200 at alpha 128 over colour 0 gives 129 * 200 / 256 = 100.
          out |= static_cast<Uint32>(((256 - a) * d + (a + 1) * s) / 256) << sh;
        }
        drow[cx] = out;
      }
    }
  }
  FreeLayers(layers, kMaxLayers);
  return canvas;
}
