// A 32-bit surface of the default layout whose pixels sit inside a larger
// buffer: a border of guard pixels around it (and before and after it)
// shows any write outside the surface.
#ifndef RONDIX_TESTS_GRAPHICS_GUARDED_SURFACE_H
#define RONDIX_TESTS_GRAPHICS_GUARDED_SURFACE_H

#include <SDL/SDL.h>

#include <cstdint>
#include <vector>

class GuardedSurface {
 public:
  static constexpr int kBorder = 8;
  static constexpr uint32_t kGuard = 0xA5A5A5A5u;

  GuardedSurface(int w, int h, uint32_t fill = 0x000000FFu)
      : w_(w), h_(h), stride_(w + 2 * kBorder), buffer_((h + 2 * kBorder) * stride_, kGuard) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Cell(x, y) = fill;
    surface_ = SDL_CreateRGBSurfaceFrom(&Cell(0, 0), w, h, 32, stride_ * 4, 0xFF000000u, 0x00FF0000u, 0x0000FF00u,
                                        0x000000FFu);
  }
  ~GuardedSurface() { SDL_FreeSurface(surface_); }
  GuardedSurface(const GuardedSurface&) = delete;
  GuardedSurface& operator=(const GuardedSurface&) = delete;

  SDL_Surface* get() const { return surface_; }
  uint32_t At(int x, int y) const { return buffer_[(y + kBorder) * stride_ + x + kBorder]; }
  void Set(int x, int y, uint32_t v) { Cell(x, y) = v; }

  // Every pixel outside the surface still holds the guard value.
  bool GuardsIntact() const {
    for (int y = -kBorder; y < h_ + kBorder; ++y)
      for (int x = -kBorder; x < w_ + kBorder; ++x) {
        bool inside = x >= 0 && x < w_ && y >= 0 && y < h_;
        if (!inside && buffer_[(y + kBorder) * stride_ + x + kBorder] != kGuard) return false;
      }
    return true;
  }
  // Number of surface pixels that differ from v.
  int CountNot(uint32_t v) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += At(x, y) != v;
    return n;
  }

 private:
  uint32_t& Cell(int x, int y) { return buffer_[(y + kBorder) * stride_ + x + kBorder]; }

  int w_, h_, stride_;
  std::vector<uint32_t> buffer_;
  SDL_Surface* surface_;
};

#endif
