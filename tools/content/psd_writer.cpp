#include "psd_writer.h"

#include <algorithm>
#include <cstdint>

#include "art.h"

namespace {

// Photoshop files are big-endian throughout.
void U16(std::string& out, unsigned v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}
void U32(std::string& out, uint32_t v) {
  U16(out, v >> 16);
  U16(out, v & 0xFFFF);
}

// Channel order of a layer: transparency (id -1), then red, green, blue.
const int kChannelIds[4] = {-1, 0, 1, 2};

unsigned Sample(SDL_Surface* s, int x, int y, int channel) {
  art::Rgba c;
  art::GetPixel(s, x, y, &c);
  switch (channel) {
    case 0:
      return static_cast<unsigned>(c.a * 255.0f + 0.5f);
    case 1:
      return static_cast<unsigned>(c.r);
    case 2:
      return static_cast<unsigned>(c.g);
    default:
      return static_cast<unsigned>(c.b);
  }
}

}  // namespace

std::string PhotoshopFile(int width, int height, const std::vector<PsdLayer>& layers) {
  std::string out;
  out += "8BPS";
  U16(out, 1);          // version
  out.append(6, '\0');  // reserved
  U16(out, 3);          // channels of the merged image
  U32(out, static_cast<uint32_t>(height));
  U32(out, static_cast<uint32_t>(width));
  U16(out, 8);  // bits per sample
  U16(out, 3);  // RGB
  U32(out, 0);  // colour mode data
  U32(out, 0);  // image resources

  std::string info;
  U16(info, static_cast<unsigned>(layers.size()));
  for (const PsdLayer& layer : layers) {
    const int w = layer.pixels->w, h = layer.pixels->h;
    U32(info, static_cast<uint32_t>(layer.y));
    U32(info, static_cast<uint32_t>(layer.x));
    U32(info, static_cast<uint32_t>(layer.y + h));
    U32(info, static_cast<uint32_t>(layer.x + w));
    U16(info, 4);
    for (int id : kChannelIds) {
      U16(info, static_cast<unsigned>(id) & 0xFFFF);
      U32(info, static_cast<uint32_t>(2 + w * h));  // compression word and raw samples
    }
    info += "8BIMnorm";
    info += static_cast<char>(255);  // opacity
    info += '\0';                    // clipping: base
    info += '\0';                    // flags
    info += '\0';                    // filler
    // Extra data: no mask, no blending ranges, the name as a Pascal string
    // padded to a multiple of four bytes.
    const std::string name = layer.name.substr(0, 255);
    std::string extra;
    U32(extra, 0);
    U32(extra, 0);
    extra += static_cast<char>(name.size());
    extra += name;
    extra.append((4 - (name.size() + 1) % 4) % 4, '\0');
    U32(info, static_cast<uint32_t>(extra.size()));
    info += extra;
  }
  for (const PsdLayer& layer : layers) {
    for (int channel = 0; channel < 4; ++channel) {
      U16(info, 0);  // raw
      for (int y = 0; y < layer.pixels->h; ++y)
        for (int x = 0; x < layer.pixels->w; ++x) info += static_cast<char>(Sample(layer.pixels, x, y, channel));
    }
  }
  if (info.size() % 2) info += '\0';

  std::string layerAndMask;
  U32(layerAndMask, static_cast<uint32_t>(info.size()));
  layerAndMask += info;
  U32(layerAndMask, 0);  // global layer mask
  U32(out, static_cast<uint32_t>(layerAndMask.size()));
  out += layerAndMask;

  // Merged image: the layers composited over white, raw planes.
  LuSurfacePtr merged = art::NewSurface(width, height);
  art::Mask all(width, height);
  std::fill(all.c.begin(), all.c.end(), 1.0f);
  art::Fill(merged, 0, 0, all, art::Colour(255, 255, 255));
  for (const PsdLayer& layer : layers) {
    art::Mask opaque(layer.pixels->w, layer.pixels->h);
    std::fill(opaque.c.begin(), opaque.c.end(), 1.0f);
    SDL_Surface* pixels = layer.pixels;
    art::Fill(merged, layer.x, layer.y, opaque, [pixels](int x, int y) {
      art::Rgba c;
      art::GetPixel(pixels, x, y, &c);
      return c;
    });
  }
  U16(out, 0);
  for (int channel = 1; channel <= 3; ++channel)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out += static_cast<char>(Sample(merged, x, y, channel));
  return out;
}
