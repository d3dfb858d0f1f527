#ifndef LUMORA_GRAPHICS_SHAPEFILE_READER_H
#define LUMORA_GRAPHICS_SHAPEFILE_READER_H

// Reads the polygon records of an ESRI Shapefile main file (.shp) into
// vector shapes: one shape per record, one straight edge per pair of
// consecutive points of each part, degrees of longitude and latitude scaled
// to twips so that 90 degrees span 512 pixels, north up.
//
// Shapefiles come from anywhere: every record length, part count, point
// count and part index is checked against the file and its record before
// anything is read or allocated; damage ends the reading with the records
// read so far. Records numbered above 300 end the reading too.

#include <SDL/SDL_rwops.h>

#include "foundation/containers.h"
#include "graphics/geometry.h"
#include "graphics/vector_shape.h"

class LuShapeFileReader {
 public:
  // Reads the whole stream, appending to shapes; the stream stays open.
  LuShapeFileReader(SDL_RWops* rw, Luvector<FlashSubShape>& shapes);
  virtual ~LuShapeFileReader() {}

  void Read(SDL_RWops* rw, Luvector<FlashSubShape>& shapes);
  // Four little-endian doubles xmin, ymin, xmax, ymax as a rectangle.
  static LuRect ReadBox(SDL_RWops* rw);

  // Degrees to twips: v * 512 * 20 / 90, truncated (saturated for values
  // outside the int range).
  static int ToTwips(double degrees);
};

#endif
