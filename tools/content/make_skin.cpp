// makeskin: draws the game skin's layered picture "Orbel.psd".
//
//   makeskin <out.psd>
//
// Layer 0 is the widget atlas at the canvas origin; every widget picture
// sits at its fixed region. Pictures that are cut as nine-slice frames
// (dialog background, field, buttons, tracks) keep their middle bands
// uniform along the direction in which they are repeated, so any size
// tiles without seams. Layers 6 and 7 are the placeholder pictures of a
// missing puzzle thumbnail and of the player's own puzzles. The file is
// read back with the framework's reader and compared before it is kept.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "graphics/psd_reader.h"
#include "psd_writer.h"

using art::Colour;
using art::Mask;
using art::Path;
using art::Rgba;

namespace {

// One calm palette: cool greys with a steel-blue accent.
const Rgba kWhite = Colour(255, 255, 255);
const Rgba kPanel = Colour(233, 236, 241);
const Rgba kPanelTop = Colour(248, 249, 252);
const Rgba kTitleBand = Colour(219, 227, 238);
const Rgba kBorder = Colour(132, 146, 166);
const Rgba kBorderDark = Colour(98, 114, 138);
const Rgba kRule = Colour(190, 200, 214);
const Rgba kGlyph = Colour(92, 106, 128);
const Rgba kAccent = Colour(46, 104, 168);
const Rgba kAccentLight = Colour(124, 172, 222);
const Rgba kShadow = Colour(20, 30, 45);

Rgba WithAlpha(Rgba c, float a) {
  c.a = a;
  return c;
}

Mask Shape(const Path& path, int w, int h) { return art::Rasterise(path, w, h); }

Mask RoundRect(double x, double y, double w, double h, double r, int mw, int mh) {
  return Shape(Path().RoundRect(x, y, w, h, r), mw, mh);
}

Mask Disc(double cx, double cy, double r, int mw, int mh) { return Shape(Path().Ellipse(cx, cy, r, r), mw, mh); }

// An elliptic ring of the given line width centred on the ellipse.
Mask Ring(double cx, double cy, double rx, double ry, double width, int mw, int mh) {
  Mask outer = Shape(Path().Ellipse(cx, cy, rx + width / 2, ry + width / 2), mw, mh);
  if (rx - width / 2 <= 0 || ry - width / 2 <= 0) return outer;
  return outer.Minus(Shape(Path().Ellipse(cx, cy, rx - width / 2, ry - width / 2), mw, mh));
}

// A bordered rounded rectangle: border colour, then the face paint inside
// a one-pixel border.
void Panel(SDL_Surface* s, int x0, int y0, int w, int h, double x, double y, double pw, double ph, double r,
           const Rgba& border, const art::Paint& face) {
  art::Fill(s, x0, y0, RoundRect(x, y, pw, ph, r, w, h), border);
  art::Fill(s, x0, y0, RoundRect(x + 1, y + 1, pw - 2, ph - 2, r > 1 ? r - 1 : r, w, h), face);
}

// ---------------------------------------------------------------- atlas

// Dialog background (0, 0, 71, 120): cut with margins 10, 40, 15, 32.
void DialogBackground(SDL_Surface* s) {
  const int w = 71, h = 120;
  art::Fill(s, 0, 0, RoundRect(2, 3, 67, 114, 6, w, h).Blurred(1), WithAlpha(kShadow, 0.30f));
  art::Fill(s, 0, 0, RoundRect(0.5, 0.5, 67, 115, 6, w, h), kBorder);
  // Title band rows 1 to 36, a rule at 37, the body from 38 on.
  art::Fill(s, 0, 0, RoundRect(1.5, 1.5, 65, 113, 5, w, h), [](int, int y) {
    if (y < 37) return art::Mix(kPanelTop, kTitleBand, (y - 2) / 34.0f);
    if (y == 37) return kRule;
    if (y == 38) return kWhite;
    return kPanel;
  });
  Path highlight;
  highlight.Rect(6, 1.5, 56, 1);
  art::Fill(s, 0, 0, Shape(highlight, w, h), WithAlpha(kWhite, 0.8f));
}

// Field background (0, 120, 71, 21): margins 4, always 21 high.
void Field(SDL_Surface* s) {
  const int w = 71, h = 21, y0 = 120;
  Panel(s, 0, y0, w, h, 0.5, 0.5, 70, 20, 3, kBorder, art::Solid(kWhite));
  Path shade;
  shade.Rect(4, 1.5, 63, 1);
  art::Fill(s, 0, y0, Shape(shade, w, h), WithAlpha(kShadow, 0.10f));
}

struct ButtonLook {
  Rgba border, top, middle, bottom;
  bool sunken;
};

// Buttons (0, 150 + 30 k, 100, 30): margins 10; the face fills rows 1 to
// 24 with a soft shadow below; rows 10 to 19 and columns 10 to 89 are
// uniform so that the nine-slice cut tiles cleanly at 23 and 30 rows.
void Button(SDL_Surface* s, int y0, const ButtonLook& look) {
  const int w = 100, h = 30;
  art::Fill(s, 0, y0, RoundRect(1, 2, 98, 25, 5, w, h).Blurred(1), WithAlpha(kShadow, 0.22f));
  Panel(s, 0, y0, w, h, 0.5, 0.5, 99, 25, 5, look.border, [look](int, int y) {
    if (y < 10) return art::Mix(look.top, look.middle, (y - 1) / 8.0f);
    if (y < 20) return look.middle;
    return art::Mix(look.middle, look.bottom, (y - 19) / 5.0f);
  });
  Path line;
  line.Rect(5, 1.5, 90, 1);
  art::Fill(s, 0, y0, Shape(line, w, h), look.sunken ? WithAlpha(kShadow, 0.14f) : WithAlpha(kWhite, 0.7f));
}

// Check boxes (0, 240) and (20, 240), radio buttons (0, 260) and (20, 260).
void CheckBox(SDL_Surface* s, int x0, int y0, bool checked) {
  Panel(s, x0, y0, 11, 11, 0.5, 0.5, 10, 10, 2, kBorderDark,
        art::VerticalGradient(kWhite, 1, Colour(230, 235, 243), 9));
  if (checked) art::Fill(s, x0, y0, art::Stroke({{2.6, 5.4}, {4.5, 7.6}, {8.5, 3.0}}, 1.8, 11, 11), kAccent);
}

void RadioButton(SDL_Surface* s, int x0, int y0, bool checked) {
  art::Fill(s, x0, y0, Disc(5.5, 5.5, 5, 11, 11), kBorderDark);
  art::Fill(s, x0, y0, Disc(5.5, 5.5, 4, 11, 11), art::VerticalGradient(kWhite, 1, Colour(230, 235, 243), 9));
  if (checked) art::Fill(s, x0, y0, Disc(5.5, 5.5, 2.3, 11, 11), kAccent);
}

// Thumbs: a raised pill with three grip lines across its middle.
void Thumb(SDL_Surface* s, int x0, int y0, bool vertical) {
  const int w = vertical ? 18 : 45, h = vertical ? 45 : 18;
  const Rgba light = Colour(250, 251, 253), dark = Colour(212, 220, 231);
  if (vertical)
    Panel(s, x0, y0, w, h, 1.5, 0.5, 15, 44, 6, kBorderDark, art::HorizontalGradient(light, 2, dark, 15));
  else
    Panel(s, x0, y0, w, h, 0.5, 1.5, 44, 15, 6, kBorderDark, art::VerticalGradient(light, 2, dark, 15));
  for (int i = -1; i <= 1; ++i) {
    Path grip, shine;
    if (vertical) {
      grip.Rect(5.5, 21.5 + 3 * i, 7, 1);
      shine.Rect(5.5, 22.5 + 3 * i, 7, 1);
    } else {
      grip.Rect(21.5 + 3 * i, 5.5, 1, 7);
      shine.Rect(22.5 + 3 * i, 5.5, 1, 7);
    }
    art::Fill(s, x0, y0, Shape(grip, w, h), kBorder);
    art::Fill(s, x0, y0, Shape(shine, w, h), kWhite);
  }
}

// The scroll troughs: one recessed channel through both arrow frames and
// the track between them, so the three pictures join seamlessly in a bar.
// Each frame end holds a small raised button for its arrow.
void Trough(SDL_Surface* s, bool vertical) {
  const int x0 = 0, y0 = vertical ? 340 : 280;
  const int w = vertical ? 19 : 115, h = vertical ? 115 : 19;
  const Rgba deep = Colour(198, 206, 218), shallow = Colour(224, 229, 237);
  if (vertical)
    Panel(s, x0, y0, w, h, 2.5, 0.5, 14, 114, 7, Colour(150, 162, 180), art::HorizontalGradient(deep, 3, shallow, 15));
  else
    Panel(s, x0, y0, w, h, 0.5, 2.5, 114, 14, 7, Colour(150, 162, 180), art::VerticalGradient(deep, 3, shallow, 15));
  for (int end = 0; end < 2; ++end) {
    // Button centre: (9.5, 9) in an up or down frame, (9, 9.5) in a left or right one.
    double cx = vertical ? 9.5 : (end == 0 ? 9.0 : 97 + 9.0);
    double cy = vertical ? (end == 0 ? 9.0 : 97 + 9.0) : 9.5;
    Panel(s, x0, y0, w, h, cx - 6, cy - 6, 12, 12, 3.5, kBorder,
          art::VerticalGradient(Colour(252, 253, 254), static_cast<float>(cy - 5), Colour(226, 231, 239),
                                static_cast<float>(cy + 5)));
  }
}

// Arrows 18 x 18 over their frames: direction 0 up, 1 down, 2 left, 3 right.
void Arrow(SDL_Surface* s, int x0, int y0, int direction, const Rgba& colour) {
  std::vector<Path::Point> p;
  switch (direction) {
    case 0:
      p = {{5.5, 11.2}, {13.5, 11.2}, {9.5, 6.8}};
      break;
    case 1:
      p = {{5.5, 6.8}, {13.5, 6.8}, {9.5, 11.2}};
      break;
    case 2:
      p = {{11.2, 5.5}, {11.2, 13.5}, {6.8, 9.5}};
      break;
    default:
      p = {{6.8, 5.5}, {6.8, 13.5}, {11.2, 9.5}};
      break;
  }
  art::Fill(s, x0, y0, Shape(Path().Polygon(p), 18, 18), colour);
}

struct CloseLook {
  Rgba border, top, bottom, cross;
};

// Close buttons (0, 460), (20, 460), (40, 460): a disc with a cross.
void CloseButton(SDL_Surface* s, int x0, int y0, const CloseLook& look) {
  art::Fill(s, x0, y0, Disc(9, 9, 7.5, 18, 18), look.border);
  art::Fill(s, x0, y0, Disc(9, 9, 6.5, 18, 18), art::VerticalGradient(look.top, 3, look.bottom, 15));
  Mask cross =
      art::Stroke({{6.2, 6.2}, {11.8, 11.8}}, 1.8, 18, 18).Union(art::Stroke({{11.8, 6.2}, {6.2, 11.8}}, 1.8, 18, 18));
  art::Fill(s, x0, y0, cross, look.cross);
}

LuSurfacePtr Atlas() {
  LuSurfacePtr s = art::NewSurface(160, 480);
  DialogBackground(s);
  Field(s);
  Button(s, 150, {kBorder, Colour(253, 254, 255), Colour(228, 233, 240), Colour(207, 214, 225), false});
  Button(s, 180, {Colour(86, 128, 178), Colour(255, 255, 255), Colour(237, 243, 251), Colour(213, 225, 241), false});
  Button(s, 210, {kBorderDark, Colour(194, 203, 216), Colour(208, 216, 228), Colour(221, 228, 237), true});
  CheckBox(s, 0, 240, false);
  CheckBox(s, 20, 240, true);
  RadioButton(s, 0, 260, false);
  RadioButton(s, 20, 260, true);
  Thumb(s, 100, 260, false);
  Thumb(s, 40, 340, true);
  Trough(s, false);
  Trough(s, true);
  const int arrowX[4] = {80, 80, 120, 120}, arrowY[4] = {300, 320, 300, 320};
  for (int d = 0; d < 4; ++d) {
    Arrow(s, arrowX[d], arrowY[d], d, kGlyph);
    Arrow(s, arrowX[d] + 20, arrowY[d], d, kAccent);
  }
  CloseButton(s, 0, 460, {kBorder, Colour(248, 250, 252), Colour(218, 225, 235), kGlyph});
  CloseButton(s, 20, 460, {Colour(168, 62, 52), Colour(226, 104, 90), Colour(198, 72, 60), kWhite});
  CloseButton(s, 40, 460, {Colour(128, 40, 34), Colour(168, 52, 44), Colour(190, 68, 58), kWhite});
  return s;
}

// ---------------------------------------------------------------- other layers

// A globe glyph: a shaded disc with its outline, a meridian and three
// parallels.
void Globe(SDL_Surface* s, int w, int h, double cx, double cy, double r, const Rgba& light, const Rgba& dark,
           const Rgba& lines) {
  art::Fill(s, 0, 0, Disc(cx, cy, r, w, h),
            art::VerticalGradient(light, static_cast<float>(cy - r), dark, static_cast<float>(cy + r)));
  Mask grid = Ring(cx, cy, r * 0.42, r, 1.2, w, h);
  for (double f : {-0.5, 0.0, 0.5}) {
    double half = r * std::sqrt(1 - f * f);
    grid = grid.Union(Shape(Path().Rect(cx - half, cy + f * r - 0.6, 2 * half, 1.2), w, h));
  }
  art::Fill(s, 0, 0, grid, WithAlpha(lines, 0.8f));
  art::Fill(s, 0, 0, Ring(cx, cy, r, r, 1.4, w, h), lines);
}

LuSurfacePtr Radial(int size, const Rgba& colour, float strength) {
  LuSurfacePtr s = art::NewSurface(size, size);
  const float c = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c)) / c;
      float a = d >= 1 ? 0.0f : strength * (1 - d) * (1 - d);
      art::SetPixel(s, x, y, WithAlpha(colour, a));
    }
  return s;
}

LuSurfacePtr ThumbnailFrame() {
  LuSurfacePtr s = art::NewSurface(80, 60);
  Panel(s, 0, 0, 80, 60, 0.5, 0.5, 79, 59, 6, Colour(170, 180, 195),
        art::VerticalGradient(Colour(240, 243, 247), 1, Colour(222, 228, 236), 59));
  return s;
}

std::vector<LuSurfacePtr> Layers() {
  std::vector<LuSurfacePtr> layers;
  layers.push_back(Atlas());
  layers.push_back(Radial(64, kWhite, 0.9f));    // 1 glow
  layers.push_back(Radial(64, kShadow, 0.5f));   // 2 shadow
  LuSurfacePtr globe = art::NewSurface(64, 64);  // 3 emblem
  Globe(globe, 64, 64, 32, 32, 28, kAccentLight, kAccent, kWhite);
  layers.push_back(globe);
  LuSurfacePtr rule = art::NewSurface(96, 2);  // 4 rule
  art::Fill(rule, 0, 0, Shape(Path().Rect(0, 0, 96, 1), 96, 2), kRule);
  art::Fill(rule, 0, 0, Shape(Path().Rect(0, 1, 96, 1), 96, 2), kWhite);
  layers.push_back(rule);
  LuSurfacePtr tile = art::NewSurface(64, 64);  // 5 panel tile
  art::Fill(tile, 0, 0, Shape(Path().Rect(0, 0, 64, 64), 64, 64), kPanel);
  layers.push_back(tile);
  LuSurfacePtr missing = ThumbnailFrame();  // 6 no thumbnail
  Globe(missing, 80, 60, 40, 30, 20, Colour(214, 220, 229), Colour(190, 199, 212), Colour(150, 162, 180));
  layers.push_back(missing);
  LuSurfacePtr mine = ThumbnailFrame();  // 7 own puzzles
  Globe(mine, 80, 60, 37, 30, 20, kAccentLight, kAccent, kWhite);
  art::Fill(mine, 0, 0, Disc(56, 42, 9, 80, 60), kWhite);
  art::Fill(mine, 0, 0, Disc(56, 42, 8, 80, 60), Colour(64, 150, 90));
  art::Fill(mine, 0, 0,
            Shape(Path().Rect(52, 41.2, 8, 1.6), 80, 60).Union(Shape(Path().Rect(55.2, 38, 1.6, 8), 80, 60)), kWhite);
  layers.push_back(mine);
  return layers;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      art::Rgba p, q;
      art::GetPixel(a, x, y, &p);
      art::GetPixel(b, x, y, &q);
      if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <out.psd>\n", argv[0]);
    return 2;
  }
  static const char* const kNames[] = {"atlas", "glow",  "shadow",       "emblem",
                                       "rule",  "panel", "no thumbnail", "my puzzles"};
  const int kX[] = {0, 160, 160, 160, 160, 160, 160, 160};
  const int kY[] = {0, 0, 64, 128, 192, 196, 264, 328};
  std::vector<LuSurfacePtr> surfaces = Layers();
  std::vector<PsdLayer> layers;
  for (size_t i = 0; i < surfaces.size(); ++i) layers.push_back({kNames[i], kX[i], kY[i], surfaces[i]});
  const int width = 256, height = 480;
  const std::string bytes = PhotoshopFile(width, height, layers);

  // The reader must give back every layer as drawn.
  SDL_Surface* read[13] = {nullptr};
  int x[13], y[13];
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  int count = SDL_LoadPSD_RW(in, read, x, y, 13, 1);
  bool same = count == static_cast<int>(layers.size());
  for (size_t i = 0; i < layers.size(); ++i)
    same = same && x[i] == layers[i].x && y[i] == layers[i].y && SamePixels(read[i], layers[i].pixels);
  for (SDL_Surface* s : read)
    if (s) SDL_FreeSurface(s);
  if (!same) art::Fail("the Photoshop reader does not read the skin back as written");
  art::WriteFile(argv[1], bytes);
  return 0;
}
