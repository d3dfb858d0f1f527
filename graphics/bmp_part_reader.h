#ifndef LUMORA_GRAPHICS_BMP_PART_READER_H
#define LUMORA_GRAPHICS_BMP_PART_READER_H

// Reads one rectangle of an uncompressed Windows BMP file without decoding
// the rest: only the bytes of the rectangle's rows and columns are read.
// The surface keeps the file's own layout: 8-bit paletted (1, 4 and 8-bit
// files, one byte a pixel), 16-bit (5-5-5 unless the file gives masks),
// 24-bit, or 32-bit without alpha (8-8-8 unless the file gives masks).
// Bottom-up and top-down files are read alike.

#include <SDL/SDL.h>

// `part` (null: the whole picture) is cut at the right and bottom edges; a
// rectangle starting outside the picture, or at a negative x or y, gives
// null. Null on failure, with an SDL error text for a wrong signature,
// compressed data and unreadable 1 and 4-bit bytes. The stream is closed
// when freesrc is not 0.
SDL_Surface* SDL_LoadBMPPart_RW(SDL_RWops* src, int freesrc, SDL_Rect* part);

#endif
