#include "graphics/png_codec.h"

#include <png.h>

#include <cstring>

#include "graphics/image_surface.h"

namespace {

const char kReadError[] = "Error reading the PNG file.";
const char kWriteError[] = "Error writing the PNG file.";

// libpng's I/O: one request is one item of the requested length. A short
// read is an error, so libpng never decodes stale buffer bytes.
void png_read_data(png_structp png, png_bytep data, png_size_t length) {
  SDL_RWops* src = static_cast<SDL_RWops*>(png_get_io_ptr(png));
  if (length > 0 && SDL_RWread(src, data, static_cast<int>(length), 1) != 1) png_error(png, "Read Error");
}

struct WriteState {
  SDL_RWops* dst;
  bool failed;
};

void png_write_data(png_structp png, png_bytep data, png_size_t length) {
  WriteState* ws = static_cast<WriteState*>(png_get_io_ptr(png));
  if (length > 0 && SDL_RWwrite(ws->dst, data, static_cast<int>(length), 1) != 1) ws->failed = true;
}

// libpng errors jump back to the caller's setjmp; neither errors nor
// warnings print anything.
void png_error_quiet(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warning_quiet(png_structp, png_const_charp) {}

// libpng sizes a chunk's buffer by the length the file states, and this
// libpng does not cap text chunks, so a few damaged bytes would make it
// allocate gigabytes before the read fails. Its largest sound need is a row
// (under 140 KB at the widest picture allowed); anything above the cap is
// refused, which libpng handles as a failed chunk.
const png_alloc_size_t kMaxLibpngBlock = 8u << 20;

png_voidp png_malloc_capped(png_structp, png_alloc_size_t size) {
  return size > kMaxLibpngBlock ? nullptr : SDL_malloc(size);
}
void png_free_capped(png_structp, png_voidp p) { SDL_free(p); }

#if SDL_BYTEORDER == SDL_LIL_ENDIAN
const Uint32 kR = 0x000000FF, kG = 0x0000FF00, kB = 0x00FF0000, kA = 0xFF000000u;
#else
const Uint32 kR = 0xFF000000u, kG = 0x00FF0000, kB = 0x0000FF00, kA = 0x000000FF;
#endif

struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  SDL_Surface* surface = nullptr;
  png_bytep* rows = nullptr;
  bool imageRead = false;  // every row of the image has been decoded
  bool failed = false;
};

// Runs libpng over the stream into st->surface. Only plain data lives in
// this frame, so libpng's jump back skips no destructor.
void ReadInto(SDL_RWops* src, ReadState* volatile st) {
  if (setjmp(png_jmpbuf(st->png))) {
    st->failed = true;
    return;
  }
  png_set_read_fn(st->png, src, png_read_data);
  png_set_user_limits(st->png, kMaxImageSide, kMaxImageSide);
  png_read_info(st->png, st->info);
  png_uint_32 width, height;
  int bitDepth, colourType, interlace;
  png_get_IHDR(st->png, st->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  const int originalDepth = bitDepth;

  png_set_strip_16(st->png);
  png_set_packing(st->png);
  if (colourType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(st->png);

  int key = -1;
  bool keyIsPixel = false;  // key holds a pixel value rather than an index
  png_color_16p transColour = nullptr;
  if (png_get_valid(st->png, st->info, PNG_INFO_tRNS)) {
    png_bytep trans;
    int numTrans;
    png_get_tRNS(st->png, st->info, &trans, &numTrans, &transColour);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
      int t = -1;
      bool early = false;
      for (int i = 0; i < numTrans; ++i) {
        if (trans[i] == 0) {
          if (t >= 0) {
            early = true;
            break;
          }
          t = i;
        } else if (trans[i] != 255) {
          early = true;
          break;
        }
      }
      if (early)
        png_set_expand(st->png);
      else
        key = t;  // -1 when every entry is opaque: no key
    } else if (transColour && colourType == PNG_COLOR_TYPE_GRAY) {
      // The grey sample, scaled as the row transformations scale it.
      int g = transColour->gray;
      if (originalDepth == 16)
        g >>= 8;
      else if (originalDepth < 8)
        g = g * 255 / ((1 << originalDepth) - 1);
      key = g & 0xFF;
    } else if (transColour && colourType == PNG_COLOR_TYPE_RGB) {
      keyIsPixel = true;
    }
  }
  if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(st->png);

  png_read_update_info(st->png, st->info);
  png_get_IHDR(st->png, st->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  const int channels = png_get_channels(st->png, st->info);
  if (!ImageSizeAllowed(width, height)) {
    SDL_SetError("Out of memory");
    st->failed = true;
    return;
  }
  if (colourType == PNG_COLOR_TYPE_PALETTE || channels == 1)
    st->surface = CreateDecodingSurface(width, height, 8, 0, 0, 0, 0);
  else
    st->surface = CreateDecodingSurface(width, height, bitDepth * channels, kR, kG, kB, channels == 4 ? kA : 0);
  if (!st->surface) {
    SDL_SetError("Out of memory");
    st->failed = true;
    return;
  }
  if (keyIsPixel) {
    int shift = originalDepth == 16 ? 8 : 0;
    key = static_cast<int>(SDL_MapRGB(st->surface->format, static_cast<Uint8>(transColour->red >> shift),
                                      static_cast<Uint8>(transColour->green >> shift),
                                      static_cast<Uint8>(transColour->blue >> shift)));
  }
  if (key >= 0) SDL_SetColorKey(st->surface, SDL_SRCCOLORKEY, static_cast<Uint32>(key));

  st->rows = static_cast<png_bytep*>(SDL_malloc(sizeof(png_bytep) * height));
  if (!st->rows) {
    SDL_SetError("Out of memory");
    st->failed = true;
    return;
  }
  for (png_uint_32 r = 0; r < height; ++r)
    st->rows[r] = static_cast<png_bytep>(st->surface->pixels) + static_cast<size_t>(r) * st->surface->pitch;
  png_read_image(st->png, st->rows);
  st->imageRead = true;

  SDL_Palette* palette = st->surface->format->palette;
  if (palette) {
    SDL_Color colours[256];
    std::memset(colours, 0, sizeof colours);
    int n = 0;
    if (colourType == PNG_COLOR_TYPE_GRAY) {
      for (int i = 0; i < 256; ++i) colours[i].r = colours[i].g = colours[i].b = static_cast<Uint8>(i);
      n = 256;
    } else {
      png_colorp plte;
      if (png_get_PLTE(st->png, st->info, &plte, &n)) {
        if (n > 256) n = 256;
        for (int i = 0; i < n; ++i) {
          colours[i].r = plte[i].red;
          colours[i].g = plte[i].green;
          colours[i].b = plte[i].blue;
        }
      }
    }
    if (n > 0) SDL_SetColors(st->surface, colours, 0, n);
  }
  png_read_end(st->png, nullptr);
}

}  // namespace

int IMG_isPNG(SDL_RWops* src) {
  if (!src) return 0;
  png_byte sig[4];
  if (SDL_RWread(src, sig, 1, 4) != 4) return 0;
  return png_sig_cmp(sig, 0, 4) == 0 ? 1 : 0;
}

SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src) {
  if (!src) return nullptr;
  ReadState st;
  st.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, png_error_quiet, png_warning_quiet, nullptr,
                                    png_malloc_capped, png_free_capped);
  if (!st.png) {
    SDL_SetError("Couldn't allocate memory for PNG file");
    return nullptr;
  }
  st.info = png_create_info_struct(st.png);
  if (!st.info) {
    png_destroy_read_struct(&st.png, nullptr, nullptr);
    SDL_SetError("Couldn't create image information for PNG file");
    return nullptr;
  }
  ReadInto(src, &st);
  png_destroy_read_struct(&st.png, &st.info, nullptr);
  SDL_free(st.rows);
  if (st.failed && !st.imageRead) {
    // Without the whole image there is no sound picture to hand out.
    SDL_FreeSurface(st.surface);
    if (std::strcmp(SDL_GetError(), "Out of memory") != 0) SDL_SetError(kReadError);
    return nullptr;
  }
  if (st.failed) SDL_SetError(kReadError);
  SDL_Surface* out = ConvertToStandardImage(st.surface);
  SDL_FreeSurface(st.surface);
  if (!out) return nullptr;
  ClearTransparentPixels(out);
  return out;
}

namespace {

bool WriteRows(png_structp png, png_infop info, WriteState* ws, SDL_Surface* s, SDL_Rect rect, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, ws, png_write_data, nullptr);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, rect.w, rect.h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_text text[2];
  std::memset(text, 0, sizeof text);
  text[0].compression = PNG_TEXT_COMPRESSION_NONE;
  text[0].key = const_cast<char*>("Software");
  text[0].text = const_cast<char*>("Varnel Media engine");
  text[1].compression = PNG_TEXT_COMPRESSION_NONE;
  text[1].key = const_cast<char*>("Copyright");
  text[1].text = const_cast<char*>("Varnel BV");
  png_set_text(png, info, text, 2);
  png_write_info(png, info);

  const int w = rect.w;
  for (int r = 0; r < rect.h; ++r) {
    std::memset(row, 0, 4 * static_cast<size_t>(w));
    const int sy = rect.y + r;
    if (sy >= 0 && sy < s->h) {
      int first = 0, column = rect.x, n = w;
      if (rect.x < 0) {
        first = -rect.x;
        column = 0;
        n = w + rect.x;
      }
      if (column + n > s->w) n = s->w - column;
      if (n > 0)
        std::memcpy(row + 4 * first, static_cast<Uint8*>(s->pixels) + static_cast<size_t>(sy) * s->pitch + 4 * column,
                    4 * static_cast<size_t>(n));
    }
    for (int i = 0; i < w; ++i) {
      png_bytep p = row + 4 * i;
      png_byte t = p[0];
      p[0] = p[2];
      p[2] = t;
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void IMG_WritePNG_RW(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect) {
  if (!dst || !surface) return;
  // The rows are copied as 32-bit pixels with the bytes blue, green, red,
  // alpha in memory; surfaces of other layouts are converted to it first.
  SDL_Surface* s = surface;
  SDL_Surface* converted = nullptr;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  const Uint32 r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF, a = 0xFF000000u;
#else
  const Uint32 r = 0x0000FF00, g = 0x00FF0000, b = 0xFF000000u, a = 0x000000FF;
#endif
  const SDL_PixelFormat* f = surface->format;
  if (f->BitsPerPixel != 32 || f->Rmask != r || f->Gmask != g || f->Bmask != b || f->Amask != a) {
    SDL_Surface* model = SDL_CreateRGBSurface(SDL_SWSURFACE, 0, 0, 32, r, g, b, a);
    if (model) {
      // Copies the pixels as they are: a source alpha or colour key must
      // not be applied on the way.
      const Uint32 flags = surface->flags;
      const Uint8 alpha = surface->format->alpha;
      const Uint32 key = surface->format->colorkey;
      SDL_SetAlpha(surface, 0, 255);
      SDL_SetColorKey(surface, 0, 0);
      converted = SDL_ConvertSurface(surface, model->format, SDL_SWSURFACE);
      SDL_SetAlpha(surface, flags & (SDL_SRCALPHA | SDL_RLEACCEL), alpha);
      SDL_SetColorKey(surface, flags & (SDL_SRCCOLORKEY | SDL_RLEACCEL), key);
      SDL_FreeSurface(model);
    }
    if (!converted) {
      SDL_SetError("Out of memory");
      return;
    }
    s = converted;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_quiet, png_warning_quiet);
  if (!png) {
    SDL_FreeSurface(converted);
    SDL_SetError("Couldn't allocate memory for PNG file");
    return;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    SDL_FreeSurface(converted);
    SDL_SetError("Couldn't create image information for PNG file");
    return;
  }
  png_bytep row = static_cast<png_bytep>(SDL_malloc(4 * static_cast<size_t>(rect.w) + 4));
  WriteState ws{dst, false};
  const bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
  const bool ok = row && WriteRows(png, info, &ws, s, rect, row);
  if (locked) SDL_UnlockSurface(s);
  png_destroy_write_struct(&png, &info);
  SDL_free(row);
  SDL_FreeSurface(converted);
  if (!ok || ws.failed) SDL_SetError(kWriteError);
}
