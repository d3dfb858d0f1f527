// Layered Photoshop pictures (version 1, RGB mode, 8 bits per sample): the
// layers as separate surfaces with their positions, or one picture for the
// document. Surfaces are in the standard 32-bit format and owned by the
// caller. Functions with a freesrc argument close the stream at the end
// when freesrc is not 0; the others leave it open.
#ifndef LUMORA_GRAPHICS_PSD_READER_H
#define LUMORA_GRAPHICS_PSD_READER_H

#include <SDL/SDL.h>

// Fills surfaces[i], x[i], y[i] (the layer's left and top) for the first
// min(max, 100) layers and returns the file's layer count (0 on failure or
// without layers; on failure no surface is left in the arrays). The first
// max entries of the arrays are cleared before anything is read.
int SDL_LoadPSD_RW(SDL_RWops* src, SDL_Surface** surfaces, int* x, int* y, int max, int freesrc);

// The document: its only layer when that lies at (0, 0), the merged image
// of a file without layers, or the layers composited over each other.
SDL_Surface* IMG_LoadPSD_RW(SDL_RWops* src, int freesrc);

// The first layer alone, at its own size.
SDL_Surface* IMG_LoadPSD_RWX(SDL_RWops* src, int freesrc);

// All layers composited on a canvas from (0, 0) to their largest right and
// bottom edges.
SDL_Surface* IMG_LoadPSD_RWY(SDL_RWops* src, int freesrc);

// Reads the layer information from its length field on; returns the layer
// count and fills the arrays as SDL_LoadPSD_RW does.
int Psd_ReadLayerInfo(SDL_RWops* src, SDL_Surface** surfaces, int* x, int* y, int max);

#endif
