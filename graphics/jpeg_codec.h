// JPEG pictures through libjpeg: a JFIF test, the reader (also one that
// copies the picture's IPTC caption), and a baseline writer. Decoding and
// encoding are libjpeg's; this is the stream glue, the error handling and
// the surface formats. No function here closes its stream.
#ifndef LUMORA_GRAPHICS_JPEG_CODEC_H
#define LUMORA_GRAPHICS_JPEG_CODEC_H

#include <SDL/SDL.h>

struct jpeg_decompress_struct;

// Running total of pitch x height of the surfaces IMG_LoadJPG_RW returned;
// a diagnostic figure, written by the main thread only.
extern Uint32 sJPEGBytesUsed;

// 1 when the stream holds a JFIF file (FF D8, then "JFIF" in the APP0
// marker); the stream is left where the reads ended.
int IMG_isJPG(SDL_RWops* src);

// The picture in the standard 32-bit format, every pixel opaque; null with
// "JPEG loading error" (also for a file whose scan data is cut short) or
// "Out of memory".
SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* src);

// As IMG_LoadJPG_RW, and copies the IPTC caption (record 2, dataset 120)
// into caption (at most captionSize - 1 bytes and a NUL) when caption is not
// null and captionSize is at least 1. Refuses pictures of 4000 or more
// pixels in width or 2000 or more in height (null, no error text).
SDL_Surface* IMG_LoadJPGWithIPTC_RW(SDL_RWops* src, char* caption, int captionSize);

// Encodes the rectangle of the surface as a baseline JPEG of the quality
// (0-100; 80 for the short form). Pixels of the rectangle outside the
// surface are written black. Failure leaves "JPEG writing error".
void IMG_WriteJPG_RW_Q(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect, int quality);
void IMG_WriteJPG_RW(SDL_RWops* dst, SDL_Surface* surface, SDL_Rect rect);

// Installs the SDL_RWops source manager on a decompressor.
void jpeg_SDL_RW_src(jpeg_decompress_struct* cinfo, SDL_RWops* src);

#endif
