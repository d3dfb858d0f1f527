// makepictures: draws the product logo, the publisher's logo and the splash.
//
//   makepictures <earth.jpg> <title font> <caption font> <out folder>
//
// "logo.png" (240 x 80): a small globe and the name, for the About dialog.
// "vor_logo.png" (256 x 128): the publisher's badge, shown in the About
// dialog and laid on the ball as a 256 x 128 patch (its texture needs no
// scaling at that size). "Panovo.jpg" (800 x 600): the splash drawn over
// the window at start-up. The fonts are bitmap font files.
#include <cstdint>
#include <cstdio>
#include <string>

#include "art.h"
#include "globe.h"
#include "graphics/font.h"
#include "graphics/image_drawing.h"
#include "graphics/sdl_canvas.h"

using art::Colour;
using art::Mask;
using art::Path;
using art::Rgba;

namespace {

LuBitmapFont* ReadFont(const char* path) {
  LuBitmapFont* font = new LuBitmapFont(SDL_RWFromFile(path, "rb"), true);
  if (font->IsEmpty()) art::Fail(std::string("cannot read font ") + path);
  return font;
}

// Coverage of a text drawn with its baseline at (x, y); centred on x when
// asked.
Mask Text(LuBitmapFont* font, const char* text, int x, int y, bool centred, int w, int h) {
  LuSurfacePtr grey = art::NewSurface(w, h);
  ::DrawRect(grey, LuRect(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h)), 0x000000FFu, 0);
  LuSDLCanvas canvas(grey, LuRect(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
  canvas.Clip(LuRect(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
  if (centred) x -= font->TextWidth(text, 0, kAllText) / 2;
  canvas.DrawText(font, x, y, LuFill(LuColor(255, 255, 255)), text, false, 0, kAllText, false);
  return art::MaskFromSurface(grey);
}

// Draws a picture with its own alpha at (x, y).
void Place(SDL_Surface* dst, int x, int y, SDL_Surface* picture) {
  Mask all(picture->w, picture->h);
  std::fill(all.c.begin(), all.c.end(), 1.0f);
  art::Fill(dst, x, y, all, [picture](int px, int py) {
    Rgba c;
    art::GetPixel(picture, px, py, &c);
    return c;
  });
}

LuSurfacePtr Logo(SDL_Surface* earth, LuBitmapFont* title) {
  const int w = 240, h = 80;
  LuSurfacePtr s = art::NewSurface(w, h);
  art::Fill(s, 0, 0, art::Rasterise(Path().Ellipse(37, 42, 29, 29), w, h).Blurred(2), Colour(20, 30, 45, 0.25f));
  Place(s, 7, 10, RenderGlobe(earth, 60, 10, 25));
  Mask name = Text(title, "Rondix", 78, 55, false, w, h);
  art::Fill(s, 0, 1, name, Colour(255, 255, 255, 0.8f));
  art::Fill(s, 0, 0, name, art::VerticalGradient(Colour(30, 110, 180), 20, Colour(8, 64, 118), 58));
  return s;
}

LuSurfacePtr PublisherLogo(LuBitmapFont* title, LuBitmapFont* caption) {
  const int w = 256, h = 128;
  LuSurfacePtr s = art::NewSurface(w, h);
  art::Fill(s, 0, 0, art::Rasterise(Path().RoundRect(4, 4, 248, 120, 22), w, h),
            art::VerticalGradient(Colour(52, 110, 176), 4, Colour(14, 46, 96), 124));
  Mask inner = art::Rasterise(Path().RoundRect(9, 9, 238, 110, 18), w, h);
  art::Fill(s, 0, 0, art::Rasterise(Path().RoundRect(8, 8, 240, 112, 19), w, h).Minus(inner),
            Colour(255, 255, 255, 0.55f));
  art::Fill(s, 0, 0, Text(title, "Lumora", 128, 70, true, w, h), Colour(255, 255, 255));
  art::Fill(s, 0, 0, Text(caption, "games on a sphere", 128, 98, true, w, h), Colour(200, 222, 246));
  return s;
}

// A night-blue sky with fixed stars, the Earth on the right and the name.
LuSurfacePtr Splash(SDL_Surface* earth, LuBitmapFont* title, LuBitmapFont* caption) {
  const int w = 800, h = 600;
  LuSurfacePtr s = art::NewSurface(w, h);
  for (int y = 0; y < h; ++y) {
    const Rgba row = art::Mix(Colour(6, 12, 32), Colour(26, 52, 96), static_cast<float>(y) / h);
    for (int x = 0; x < w; ++x) art::SetPixel(s, x, y, row);
  }
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < 420; ++i) {
    const int x = static_cast<int>(next() % w), y = static_cast<int>(next() % h);
    const float bright = 0.25f + (next() % 1000) / 1500.0f;
    Rgba c;
    art::GetPixel(s, x, y, &c);
    art::SetPixel(s, x, y, art::Mix(c, Colour(255, 250, 235), bright));
  }
  const int size = 460, gx = 330, gy = 70;
  art::Fill(s, 0, 0,
            art::Rasterise(Path().Ellipse(gx + size / 2, gy + size / 2, size / 2 + 10, size / 2 + 10), w, h).Blurred(6),
            Colour(90, 150, 230, 0.35f));
  Place(s, gx, gy, RenderGlobe(earth, size, -20, 18));
  art::Fill(s, 0, 0, Text(title, "Rondix", 60, 300, false, w, h), Colour(255, 255, 255));
  art::Fill(s, 0, 0, Text(caption, "The world in pieces", 64, 334, false, w, h), Colour(170, 196, 230));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <earth.jpg> <title font> <caption font> <out folder>\n", argv[0]);
    return 2;
  }
  LuSurfacePtr earth = ReadJpeg(argv[1]);
  LuBitmapFont* title = ReadFont(argv[2]);
  LuBitmapFont* caption = ReadFont(argv[3]);
  const std::string out = std::string(argv[4]) + "/";
  art::WritePng(out + "logo.png", Logo(earth, title));
  art::WritePng(out + "vor_logo.png", PublisherLogo(title, caption));
  art::WriteJpeg(out + "Panovo.jpg", Splash(earth, title, caption), 88);
  delete title;
  delete caption;
  return 0;
}
