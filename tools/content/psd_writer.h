// Writes layered Photoshop files (version 1, RGB, 8 bits per sample) of the
// kind the framework's Photoshop reader reads: every layer with four raw
// channels (transparency, red, green, blue, in that order), a name, normal
// blending at full opacity, and a merged image flattened over white.
#ifndef RONDIX_TOOLS_CONTENT_PSD_WRITER_H
#define RONDIX_TOOLS_CONTENT_PSD_WRITER_H

#include <SDL/SDL.h>

#include <string>
#include <vector>

struct PsdLayer {
  std::string name;     // at most 255 bytes
  int x, y;             // left and top on the canvas
  SDL_Surface* pixels;  // default 32-bit layout, straight alpha; not owned
};

// The file's bytes: a canvas of width x height with the layers in order,
// the first one at the bottom.
std::string PhotoshopFile(int width, int height, const std::vector<PsdLayer>& layers);

#endif
