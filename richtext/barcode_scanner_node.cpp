/*
 * Shows a child node and reads EAN-13 symbols from its pixels. Draw paints the child on the real
 * canvas, then for each scan line paints it again into a five-row strip, sums the strip's columns
 * into mColumns and passes them to LocateBarcode. That method turns the sums into dark and light
 * runs, picks one window of bars, decodes twelve digits through the static tables, derives the
 * leading digit from their parity and lets CheckCode decide. The strip's width is fixed at
 * construction, while the columns follow the present bounds.
 */
#include "richtext/barcode_scanner_node.h"

#include <climits>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/font.h"
#include "graphics/sdl_canvas.h"
#include "richtext/skin.h"

namespace {

const int kScanLines = 20;
const int kBars = 30;  // dark bars of an EAN-13 symbol, guards included

// Digits of the 5-bit codes of the five middle modules (module 1 the most
// significant bit), -1 where no pattern has that code.
struct CodeTables {
  int left[32];
  // Indexed by the same code as left: L patterns have an even number of ones in the middle
  // modules, G patterns an odd number. Digit 0 is code 00110 = 6 as L (parity 0) and 10011 = 19 as
  // G (parity 1).
  int parity[32];
  int right[32];
  int first[64];
  CodeTables() {
    static const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const kG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                       "0111001", "0000101", "0010001", "0001001", "0010111"};
    // The outer modules can be skipped: on the left side they are 0 and 1 in every pattern, and
    // the right side inverts that.
    auto code = [](const char* p, bool invert) {
      int c = 0;
      for (int m = 1; m <= 5; ++m) c = c * 2 + ((p[m] == '1') != invert ? 1 : 0);
      return c;
    };
    for (int i = 0; i < 32; ++i) {
      left[i] = right[i] = -1;
      parity[i] = __builtin_popcount(static_cast<unsigned>(i)) & 1;
    }
    for (int d = 0; d < 10; ++d) {
      left[code(kL[d], false)] = d;
      left[code(kG[d], false)] = d;
      right[code(kL[d], true)] = d;  // R patterns are the L patterns inverted
    }
    for (int& f : first) f = -1;
    static const char* const kFirst[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    // The first left digit is the highest bit, the order in which LocateBarcode shifts its
    // parities in: LLGLGG is 001011 = 11 and gives 1.
    auto bits = [](const char* p) {
      int b = 0;
      for (int i = 0; i < 6; ++i) b = b * 2 + (p[i] == 'G' ? 1 : 0);
      return b;
    };
    for (int d = 0; d < 10; ++d) first[bits(kFirst[d])] = d;
    // Five further parity patterns also give 1; none of them shares an entry with the ten above.
    for (const char* p : {"LLLLGG", "LLGLLG", "LLGLGL", "LLGGLL", "LLGGGG"}) first[bits(p)] = 1;
  }
};

const CodeTables& Tables() {
  static const CodeTables tables;
  return tables;
}

}  // namespace

LuBarcodeScannerNode::LuBarcodeScannerNode(LuNode* child) : LuWrapperNode(child) {
  const LuRect b = GetBounds();
  // Any other width leaves the strip null, and Draw then shows the child without scanning.
  if (b.w != 0 && b.w <= 16383) {
    mStripWidth = static_cast<int>(b.w);
    mStrip = LuSurfacePtr(CreateSurface(mStripWidth, 5, 0));
    mColumns.resize(b.w);
  }
}

LuBarcodeScannerNode::~LuBarcodeScannerNode() {}

void LuBarcodeScannerNode::InvalidateChild(const LuRect&, LuNode*, int pass) { Invalidate(GetBounds(), pass); }

bool LuBarcodeScannerNode::CheckCode(const Lustring& text) {
  if (text.length() != 13) return false;
  int sum = 0;
  for (unsigned i = 0; i < 13; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    // Weights alternate 1 and 3 from the left: 1234567890128 sums to 100 and passes.
    sum += (c - '0') * (i % 2 == 0 ? 1 : 3);
  }
  return sum % 10 == 0;
}

void LuBarcodeScannerNode::Draw(LuCanvas& canvas) {
  // Held for the whole loop, because observers notified by LocateBarcode may change the node's
  // child.
  LuNodePtr child = mChild;
  const LuRect b = GetBounds();
  const unsigned w = b.w, h = b.h;
  // Column sums for the present width (at most the picture widths SDL
  // handles); columns beyond the strip read 0, dark.
  mColumns.clear();
  if (w != 0 && w <= 16383) mColumns.resize(w);
  if (child) child->Draw(canvas);
  // A scan needs a strip, columns and at least three of them.
  if (!child || !mStrip || w < 3 || mColumns.size() != w) return;
  SDL_Surface* strip = mStrip.Get();
  for (int k = 1; k <= kScanLines; ++k) {
    // A height of 210 puts the lines at 10, 20, ... 200.
    const int y = static_cast<int>(h * static_cast<unsigned>(k) / (kScanLines + 1));
    canvas.DrawRect(LuRect(0, y, w, 1), LuColor(255, 0, 128, 255));
    {
      LuSDLCanvas offscreen(strip, LuRect(0, 0, static_cast<uint32_t>(mStripWidth), 5));
      // Child row y - 10 lands on strip row 0 and y - 6 on row 4. The scan line and the marks go
      // to the other canvas, so they are not sampled.
      LuCanvasTranslator shift(offscreen, 0, 10 - y);
      child->Draw(offscreen);
    }
    for (unsigned x = 0; x < w; ++x) {
      int sum = 0;
      if (static_cast<int>(x) < strip->w)
        for (int r = 0; r < 5; ++r) {
          // One byte of each 32-bit pixel serves as brightness, so a column sums to at most 5 *
          // 255 = 1275.
          const Uint32 p =
              reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(strip->pixels) + r * strip->pitch)[x];
          sum += static_cast<int>((p >> 8) & 0xFF);
        }
      mColumns[x] = sum;
    }
    LocateBarcode(canvas, y, mColumns.data(), w);
  }
}

bool LuBarcodeScannerNode::LocateBarcode(LuCanvas& canvas, int y, int* c, unsigned int n) {
  if (!c || n < 3) return false;
  const CodeTables& t = Tables();
  int lo = INT_MAX, hi = 0;
  for (unsigned i = 0; i < n; ++i) {
    if (c[i] < lo) lo = c[i];
    if (c[i] > hi) hi = c[i];
  }
  // Bands between consecutive dark columns; the best contrast sets levels.
  const long long base = static_cast<long long>(lo) + hi + 1;
  Luvector<BarcodeMarker> bands;
  int previous = -1;
  for (unsigned i = 1; i + 1 < n; ++i) {
    // Strict on the left and loose on the right, so a flat dark valley counts once, at its first
    // column.
    if (!(c[i] < c[i - 1] && c[i] <= c[i + 1])) continue;
    if (previous >= 0) {
      BarcodeMarker m{previous, previous, static_cast<int>(i), 0};
      for (int j = previous; j <= static_cast<int>(i); ++j)
        if (c[j] > c[m.peak]) m.peak = j;
      const int edge = c[previous] > c[i] ? c[previous] : c[i];
      // Adding base to both sides keeps the divisor above 0 and damps faint bands. With lo 0 and
      // hi 700, a peak of 700 over an edge of 0 gives 1401 / 701, about 2, but a peak of 20 only
      // 1.03.
      m.ratio = static_cast<float>(base + c[m.peak]) / static_cast<float>(base + edge);
      bands.push_back(m);
    }
    previous = static_cast<int>(i);
  }
  int white = 0, black = 0;
  if (bands.size) {
    const BarcodeMarker* best = &bands[0];
    for (const BarcodeMarker& m : bands)
      if (m.ratio > best->ratio) best = &m;
    white = c[best->peak];
    // Solves the ratio for the band's brighter edge, up to rounding. Without bands all levels stay
    // 0, no column falls below them, and the scan ends for lack of runs.
    black = static_cast<int>(static_cast<float>(base + white) / best->ratio - static_cast<float>(base));
  }
  const int r = white - black;
  // Black 0 and white 700 give low 300, mid 350 and high 400. A run turns dark below 300 and light
  // again only above 400, so ripples between the two do not split a bar.
  const int high = 4 * r / 7 + black, low = 3 * r / 7 + black, mid = r / 2 + black;

  // Runs: D holds where dark runs start, L where light runs start.
  std::vector<int> D, L;
  // Starting light makes D and L alternate, so L[j] is where the bar begun at D[j] ends. A bar
  // still open at the last column has no L entry.
  bool dark = false;
  for (unsigned i = 0; i < n; ++i) {
    if (dark && c[i] > high) {
      dark = false;
      L.push_back(static_cast<int>(i));
    } else if (!dark && c[i] < low) {
      dark = true;
      D.push_back(static_cast<int>(i));
    }
  }
  if (L.size() < static_cast<size_t>(kBars)) return false;
  int best = -1, total = INT_MAX;
  for (size_t j = kBars - 1; j < L.size(); ++j) {
    const int width = L[j] - D[j - (kBars - 1)];
    if (width < total) {
      total = width;
      best = static_cast<int>(j);
    }
  }
  const int i0 = best - (kBars - 1);
  // A symbol is 95 modules wide and a digit 7; widths from 4.9 to 9.1 modules pass. A total of 190
  // accepts 9 to 18 columns around the nominal 14.
  const int lowest = total * 49 / 950, highest = total * 91 / 950;
  // Bars 0 and 1 are the start guard, 2 to 13 the left digits, 14 and 15 the centre guard, 16 to
  // 27 the right digits, 28 and 29 the end guard. Left digits begin light, so they are measured
  // between L entries; right digits begin dark, so between D entries.
  auto leftStart = [&](int k) { return L[i0 + 2 * k + 1]; };
  auto leftWidth = [&](int k) { return L[i0 + 2 * k + 3] - L[i0 + 2 * k + 1]; };
  auto rightStart = [&](int k) { return D[i0 + 2 * k + 16]; };
  auto rightWidth = [&](int k) { return D[i0 + 2 * k + 18] - D[i0 + 2 * k + 16]; };
  for (int k = 0; k < 6; ++k)
    if (leftWidth(k) < lowest || leftWidth(k) > highest) return false;
  for (int k = 0; k < 6; ++k)
    if (rightWidth(k) < lowest || rightWidth(k) > highest) return false;
  auto sample = [&](int s, int v) {
    int code = 0;
    for (int m = 1; m <= 5; ++m) {
      // Aims at the middle of module m: s = 100 and v = 14 read columns 103, 105, ... 111.
      const int x = s + (v / 2 + m * v) / 7;
      const int value = x >= 0 && static_cast<unsigned>(x) < n ? c[x] : 0;
      code = code * 2 + (value <= mid ? 1 : 0);
    }
    return code;
  };
  Lustring text;
  int parity = 0;
  for (int k = 0; k < 6; ++k) {
    const int code = sample(leftStart(k), leftWidth(k));
    if (t.left[code] < 0) return false;
    text += static_cast<char>('0' + t.left[code]);
    parity = parity * 2 + t.parity[code];
  }
  if (t.first[parity] < 0) return false;
  text.insert(0, 1, static_cast<char>('0' + t.first[parity]));
  for (int k = 0; k < 6; ++k) {
    const int code = sample(rightStart(k), rightWidth(k));
    if (t.right[code] < 0) return false;
    text += static_cast<char>('0' + t.right[code]);
  }
  if (!CheckCode(text)) return false;

  canvas.DrawRect(LuRect(D[i0], y - 20, static_cast<uint32_t>(total), 15), LuColor(255, 0, 0, 255));
  if (LuFont* font = LuSkin::GlobalSkin()->TextFont())
    font->Draw(canvas, D[i0] + 5, y - 8, LuFill(LuColor(0, 0, 0, 255)), text.c_str(), false, 0, kAllText, false);
  // An observer may drop the last other reference to this node.
  LuNodePtr self = this;
  // Points into the local text, so an observer that keeps the digits must copy them.
  const char* digits = text.c_str();
  mBarcodeOutlet.Notify(&digits, this);
  return true;
}
