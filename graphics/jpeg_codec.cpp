/*
 * Connects libjpeg to SDL streams and surfaces, in both directions. When reading, libjpeg pulls
 * bytes through a SourceManager's buffer and writes rows straight into a new 32-bit surface; when
 * writing, surface pixels are turned into RGB rows that leave through a DestinationManager's
 * buffer. Fatal libjpeg errors jump back to the setjmp in Decode or Encode, which frees what
 * libjpeg holds and reports failure. An optional caption is copied out by a marker callback while
 * the header is being read.
 */
#include "graphics/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "graphics/image_surface.h"

Uint32 sJPEGBytesUsed = 0;

namespace {

const int kBufferSize = 4096;
// Progressive files of more scans than this are refused: real pictures use
// about ten, and hostile ones use thousands to make decoding take minutes.
const int kMaxScans = 256;

// The marker callback receives only the decompressor, so the caller's caption buffer reaches it
// through these two file-wide variables. The buffer is borrowed, and is set only from Decode's
// setup until the header has been read, so two caption reads must not overlap.
char* sIPTCBuffer = nullptr;
int sIPTCLength = 0;

// pub must stay the first member: libjpeg holds a pointer to it, and the callbacks cast that
// pointer back to the whole struct. The same holds for the two structs below.
struct SourceManager {
  jpeg_source_mgr pub;
  SDL_RWops* src;
  bool ended;  // the stream ran out and end-of-image markers were supplied
  JOCTET buffer[kBufferSize];
};

struct DestinationManager {
  jpeg_destination_mgr pub;
  SDL_RWops* dst;
  bool failed;
  JOCTET buffer[kBufferSize];
};

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  bool hitMarker;  // the decoder needed scan data that was not there
};

// Nothing to prepare, as jpeg_SDL_RW_src has already set the starting state. Nothing is given back
// at the end either, so the stream may stand up to a buffer's length beyond the end of the
// picture.
void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

// Refills the whole buffer and always returns TRUE, because FALSE would tell libjpeg to suspend
// and wait for more input.
boolean fill_input_buffer(j_decompress_ptr cinfo) {
  SourceManager* sm = reinterpret_cast<SourceManager*>(cinfo->src);
  int n = SDL_RWread(sm->src, sm->buffer, 1, kBufferSize);
  if (n <= 0) {
    // A file that ends early ends the picture rather than stalling it.
    sm->buffer[0] = 0xFF;
    sm->buffer[1] = JPEG_EOI;
    n = 2;
    sm->ended = true;
  }
  sm->pub.next_input_byte = sm->buffer;
  sm->pub.bytes_in_buffer = static_cast<size_t>(n);
  return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  // Skips across refills. With 100 bytes buffered and 5000 to skip, 4900 remain after the first
  // pass and 804 after the next, and those are stepped over in the last refill. Beyond the end of
  // the stream each refill still supplies two bytes, so the loop ends.
  while (n > static_cast<long>(src->bytes_in_buffer)) {
    n -= static_cast<long>(src->bytes_in_buffer);
    fill_input_buffer(cinfo);
  }
  src->next_input_byte += n;
  src->bytes_in_buffer -= static_cast<size_t>(n);
}

void init_destination(j_compress_ptr cinfo) {
  DestinationManager* dm = reinterpret_cast<DestinationManager*>(cinfo->dest);
  dm->pub.next_output_byte = dm->buffer;
  dm->pub.free_in_buffer = kBufferSize;
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
  DestinationManager* dm = reinterpret_cast<DestinationManager*>(cinfo->dest);
  // The whole buffer is written whatever free_in_buffer says, as libjpeg requires of this
  // callback. A short write is only recorded; compression runs on and Encode reports the failure
  // at the end.
  if (SDL_RWwrite(dm->dst, dm->buffer, 1, kBufferSize) != kBufferSize) dm->failed = true;
  dm->pub.next_output_byte = dm->buffer;
  dm->pub.free_in_buffer = kBufferSize;
  return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
  DestinationManager* dm = reinterpret_cast<DestinationManager*>(cinfo->dest);
  // The last, partly filled buffer: with 4000 bytes still free, 96 are written.
  const int used = kBufferSize - static_cast<int>(dm->pub.free_in_buffer);
  if (used > 0 && SDL_RWwrite(dm->dst, dm->buffer, 1, used) != used) dm->failed = true;
}

void jpeg_SDL_RW_dest(j_compress_ptr cinfo, SDL_RWops* dst) {
  // Permanent-pool memory lives until the compressor is destroyed, so there is no separate free,
  // and a second call on the same compressor reuses the block.
  if (!cinfo->dest)
    cinfo->dest = static_cast<jpeg_destination_mgr*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(DestinationManager)));
  DestinationManager* dm = reinterpret_cast<DestinationManager*>(cinfo->dest);
  dm->pub.init_destination = init_destination;
  dm->pub.empty_output_buffer = empty_output_buffer;
  dm->pub.term_destination = term_destination;
  dm->dst = dst;
  dm->failed = false;
}

void my_error_exit(j_common_ptr cinfo) {
  ErrorManager* em = reinterpret_cast<ErrorManager*>(cinfo->err);
  // libjpeg does not expect error_exit to return, so control goes to the active setjmp, which must
  // be in a frame that is still running.
  longjmp(em->jump, 1);
}

void output_no_message(j_common_ptr) {}

void emit_message(j_common_ptr cinfo, int level) {
  ErrorManager* em = reinterpret_cast<ErrorManager*>(cinfo->err);
  // Negative levels are warnings, after which decoding continues. This one is remembered because
  // Decode needs it to tell a cut picture from a complete one.
  if (level < 0 && em->pub.msg_code == JWRN_HIT_MARKER) em->hitMarker = true;
  if (level < 0) em->pub.num_warnings++;
}

void progress_monitor(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
  // Called by libjpeg as it works, so scan 257 stops the decoding through the same jump as any
  // fatal error.
  if (d->input_scan_number > kMaxScans) my_error_exit(cinfo);
}

// Reads one byte of marker data; the source manager always supplies one.
int NextByte(j_decompress_ptr cinfo) {
  jpeg_source_mgr* src = cinfo->src;
  if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo)) return -1;
  src->bytes_in_buffer--;
  return *src->next_input_byte++;
}

// The APP13 marker processor: finds the IPTC caption datasets (1C 02 78)
// in the first 512 data bytes; the last one found is the caption.
boolean my_marker_parser_method(j_decompress_ptr cinfo) {
  const int hi = NextByte(cinfo), lo = NextByte(cinfo);
  if (hi < 0 || lo < 0) return FALSE;
  // The stored length counts its own two bytes. For 02 0A it is 522, leaving 520 data bytes: 512
  // are kept and 8 skipped, so that libjpeg resumes exactly at the next marker.
  const long length = ((hi << 8) | lo) - 2;
  const long count = length <= 0 ? 0 : length < 512 ? length : 512;
  unsigned char data[512];
  for (long i = 0; i < count; ++i) {
    const int c = NextByte(cinfo);
    if (c < 0) return FALSE;
    data[i] = static_cast<unsigned char>(c);
  }
  if (length > count) skip_input_data(cinfo, length - count);
  if (!sIPTCBuffer || sIPTCLength < 1) return TRUE;
  // Five header bytes must fit: the three tag bytes and a big-endian length. In 1C 02 78 00 05
  // followed by "Hello", n is 5. It is then cut to the bytes held in data and to the caller's
  // buffer less one byte for the NUL.
  for (long i = 0; i + 5 <= count; ++i) {
    if (data[i] != 0x1C || data[i + 1] != 0x02 || data[i + 2] != 0x78) continue;
    long n = (data[i + 3] << 8) | data[i + 4];
    if (n > count - i - 5) n = count - i - 5;
    if (n > sIPTCLength - 1) n = sIPTCLength - 1;
    std::memcpy(sIPTCBuffer, data + i + 5, static_cast<size_t>(n));
    sIPTCBuffer[n] = '\0';
  }
  return TRUE;
}

// The decoder writes the standard image layout itself (red in the top byte
// of each 32-bit pixel, opaque alpha in the lowest), so the picture needs
// no conversion pass after decoding.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
const J_COLOR_SPACE kStandardSpace = JCS_EXT_ABGR;
#else
// These names give the byte order in memory. Here the first byte is the top of the word, so red
// comes first; on little-endian machines the same pixel value is stored as A, B, G, R.
const J_COLOR_SPACE kStandardSpace = JCS_EXT_RGBA;
#endif

// The decoder proper. Only plain data lives in this frame, so jumping back
// into it from libjpeg's error exit skips no destructor.
SDL_Surface* Decode(SDL_RWops* src, bool captionReader, char* caption, int captionSize) {
  if (!src) return nullptr;
  jpeg_decompress_struct cinfo;
  ErrorManager jerr;
  jpeg_progress_mgr progress;
  // Volatile because it changes after setjmp and is read after the jump, when an ordinary local's
  // value would be indeterminate.
  SDL_Surface* volatile surface = nullptr;

  cinfo.err = jpeg_std_error(&jerr.pub);
  jerr.pub.error_exit = my_error_exit;
  jerr.pub.output_message = output_no_message;
  jerr.pub.emit_message = emit_message;
  jerr.hitMarker = false;
  if (setjmp(jerr.jump)) {
    jpeg_destroy_decompress(&cinfo);
    SDL_FreeSurface(surface);
    sIPTCBuffer = nullptr;
    SDL_SetError("JPEG loading error");
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = progress_monitor;
  cinfo.progress = &progress;
  if (captionReader && caption && captionSize >= 1) {
    sIPTCBuffer = caption;
    sIPTCLength = captionSize;
    jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 13, my_marker_parser_method);
  }
  jpeg_SDL_RW_src(&cinfo, src);
  jpeg_read_header(&cinfo, TRUE);
  // The caller's buffer is let go once the header is read. An APP13 marker met later, between
  // scans, is then consumed without storing anything.
  sIPTCBuffer = nullptr;

  if (captionReader && (cinfo.image_width >= 4000 || cinfo.image_height >= 2000)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  // Output settings go after jpeg_read_header, which fills in defaults, and before the dimensions
  // are calculated and decoding starts.
  cinfo.out_color_space = kStandardSpace;
  cinfo.quantize_colors = FALSE;
  jpeg_calc_output_dimensions(&cinfo);
  if (!ImageSizeAllowed(cinfo.output_width, cinfo.output_height)) {
    jpeg_destroy_decompress(&cinfo);
    SDL_SetError("Out of memory");
    return nullptr;
  }
  surface = CreateDecodingSurface(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 32,
                                  StandardRedMask(), StandardGreenMask(), StandardBlueMask(), StandardAlphaMask());
  if (!surface) {
    jpeg_destroy_decompress(&cinfo);
    SDL_SetError("Out of memory");
    return nullptr;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) + static_cast<size_t>(cinfo.output_scanline) * surface->pitch;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  // Both signs are needed: a file lacking only its end marker also runs out, and damaged data can
  // hit a marker in mid-stream. They are read before the destroy call, which frees the source
  // manager.
  const bool cut = jerr.hitMarker && reinterpret_cast<SourceManager*>(cinfo.src)->ended;
  jpeg_destroy_decompress(&cinfo);
  SDL_Surface* decoded = surface;
  if (cut) {
    // The scan data stopped before the picture was complete.
    SDL_FreeSurface(decoded);
    SDL_SetError("JPEG loading error");
    return nullptr;
  }
  FinishImage(decoded);
  return decoded;
}

}  // namespace

void jpeg_SDL_RW_src(jpeg_decompress_struct* cinfo, SDL_RWops* src) {
  if (!cinfo->src)
    cinfo->src = static_cast<jpeg_source_mgr*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SourceManager)));
  SourceManager* sm = reinterpret_cast<SourceManager*>(cinfo->src);
  sm->pub.init_source = init_source;
  sm->pub.fill_input_buffer = fill_input_buffer;
  sm->pub.skip_input_data = skip_input_data;
  sm->pub.resync_to_restart = jpeg_resync_to_restart;
  sm->pub.term_source = term_source;
  // An empty buffer makes libjpeg's first read call fill_input_buffer.
  sm->pub.bytes_in_buffer = 0;
  sm->pub.next_input_byte = nullptr;
  sm->src = src;
  sm->ended = false;
}

int IMG_isJPG(SDL_RWops* src) {
  if (!src) return 0;
  Uint8 magic[4];
  if (SDL_RWread(src, magic, 2, 1) != 1 || magic[0] != 0xFF || magic[1] != 0xD8) return 0;
  // Bytes 2 to 5, the marker and its length, are read past without being checked; "JFIF" is
  // expected in bytes 6 to 9.
  if (SDL_RWread(src, magic, 4, 1) != 1) return 0;
  if (SDL_RWread(src, magic, 4, 1) != 1) return 0;
  return std::memcmp(magic, "JFIF", 4) == 0 ? 1 : 0;
}

SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* src) {
  SDL_Surface* s = Decode(src, false, nullptr, 0);
  // A 640 x 480 picture with a pitch of 2560 adds 1,228,800. Nothing here subtracts it when the
  // surface is freed.
  if (s) sJPEGBytesUsed += static_cast<Uint32>(s->pitch) * static_cast<Uint32>(s->h);
  return s;
}

SDL_Surface* IMG_LoadJPGWithIPTC_RW(SDL_RWops* src, char* caption, int captionSize) {
  return Decode(src, true, caption, captionSize);
}

namespace {

// Encodes with the rows built in row (3 x rect.w bytes, owned by the caller
// so the jump back from libjpeg leaks nothing).
bool Encode(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect, int quality, JSAMPLE* row) {
  jpeg_compress_struct cinfo;
  ErrorManager jerr;
  cinfo.err = jpeg_std_error(&jerr.pub);
  jerr.pub.error_exit = my_error_exit;
  jerr.pub.output_message = output_no_message;
  if (setjmp(jerr.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_SDL_RW_dest(&cinfo, dst);
  cinfo.image_width = rect.w;
  cinfo.image_height = rect.h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first, and the quality call then
  // replaces the default quantisation tables.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);

  const SDL_PixelFormat* f = surface->format;
  const int bpp = f->BytesPerPixel;
  for (int r = 0; r < rect.h; ++r) {
    const int sy = rect.y + r;
    for (int c = 0; c < rect.w; ++c) {
      const int sx = rect.x + c;
      Uint32 v = 0;
      if (sx >= 0 && sy >= 0 && sx < surface->w && sy < surface->h) {
        const Uint8* p =
            static_cast<const Uint8*>(surface->pixels) + static_cast<size_t>(sy) * surface->pitch + sx * bpp;
        switch (bpp) {
          case 1:
            v = *p;
            break;
          case 2: {
            Uint16 w;
            std::memcpy(&w, p, 2);
            v = w;
            break;
          }
          case 3:
            v = p[0] | (p[1] << 8) | (p[2] << 16);
            break;
          default:
            std::memcpy(&v, p, 4);
            break;
        }
      } else {
        v = 0;
      }
      JSAMPLE* out = row + 3 * c;
      const bool inside = sx >= 0 && sy >= 0 && sx < surface->w && sy < surface->h;
      // Shifts the channel down, then widens it to eight bits with zeros: a full 5-bit red of 31
      // with a loss of 3 becomes 248.
      out[0] = inside ? static_cast<JSAMPLE>(((v & f->Rmask) >> f->Rshift) << f->Rloss) : 0;
      out[1] = inside ? static_cast<JSAMPLE>(((v & f->Gmask) >> f->Gshift) << f->Gloss) : 0;
      out[2] = inside ? static_cast<JSAMPLE>(((v & f->Bmask) >> f->Bshift) << f->Bloss) : 0;
    }
    JSAMPROW rows[1] = {row};
    // One row buffer serves the whole picture, since libjpeg has taken the samples by the time
    // this returns.
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Read after jpeg_finish_compress, which flushes the last bytes, and before the destroy call,
  // which frees the destination manager.
  const bool ok = !reinterpret_cast<DestinationManager*>(cinfo.dest)->failed;
  jpeg_destroy_compress(&cinfo);
  return ok;
}

}  // namespace

void IMG_WriteJPG_RW_Q(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect, int quality) {
  if (!dst || !surface || !surface->pixels) {
    SDL_SetError("JPEG writing error");
    return;
  }
  // The three spare bytes keep the request above zero for an empty rectangle, which libjpeg then
  // rejects as an empty image.
  JSAMPLE* row = static_cast<JSAMPLE*>(SDL_malloc(3 * static_cast<size_t>(rect.w) + 3));
  if (!row) {
    SDL_SetError("Out of memory");
    return;
  }
  const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  const bool ok = Encode(dst, surface, rect, quality, row);
  if (locked) SDL_UnlockSurface(surface);
  SDL_free(row);
  if (!ok) SDL_SetError("JPEG writing error");
}

void IMG_WriteJPG_RW(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect) { IMG_WriteJPG_RW_Q(dst, surface, rect, 80); }
