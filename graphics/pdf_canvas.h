// A canvas that writes what is drawn on it as one PDF 1.3 page. Images
// become image objects with a grey soft mask, fills, lines, polygons and
// vector shapes become path operators, text becomes text in one of the 14
// standard Type 1 fonts (F1 to F14, in the order of sFontName).
//
// The file is written while drawing goes on: the info, catalogue, outline,
// page tree, page and font objects at construction, every image when it is
// drawn, and the XObject dictionary, the content stream, the
// cross-reference table and the trailer when the canvas is finished (by
// Finish or the destructor). Every stream is Flate-compressed and ASCII85
// encoded. Every drawing operation is one "q ... Q" fragment carrying the
// canvas's top transformation and its visible area as a clip, so Clip and
// Clear have nothing to do.
//
// A canvas made without a stream is inert. A write that fails (a stream
// that takes fewer bytes than given or cannot tell its position) makes the
// canvas failed: Failed() turns true and the SDL error is set; drawing goes
// on writing nothing further to the file, and Finish returns false.
#ifndef LUMORA_GRAPHICS_PDF_CANVAS_H
#define LUMORA_GRAPHICS_PDF_CANVAS_H

#include <SDL/SDL.h>

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/lustring.h"
#include "graphics/canvas.h"
#include "graphics/geometry.h"
#include "graphics/vector_shape.h"

class LuRWopsFilter;

class LuPDFCanvas : public LuCanvas {
 public:
  static const int kFontCount = 14;
  static const char* const sFontName[kFontCount];

  // Multiplies the font height to give the PDF text size (1.0 at first).
  float fontScale;

  // rw positioned at its start; the canvas closes it when it is finished.
  // The texts are written escaped as PDF literal strings.
  LuPDFCanvas(SDL_RWops* rw, const LuRect& page, const Lustring& title, const Lustring& subject,
              const Lustring& author);
  // Finishes the file when Finish was not called.
  ~LuPDFCanvas() override;

  LuPDFCanvas(const LuPDFCanvas&) = delete;
  LuPDFCanvas& operator=(const LuPDFCanvas&) = delete;

  // Closes the page, writes the cross-reference table and the trailer and
  // closes the stream; later calls and later drawing do nothing. False when
  // any part of the file was not written.
  bool Finish();
  bool Failed() const { return mFailed; }
  // The page's content operators gathered so far (written by Finish).
  const Lustring& Content() const { return mContent; }

  void Clip(const LuRect&) override {}
  void Clear(const LuRect&) override {}
  // Writes the image (source clipped to the image) as two image objects,
  // grey alpha and RGB with it as soft mask, placed on the destination.
  void DrawRect(SDL_Surface* image, const LuRect& source, const LuRect& destination) override;
  void DrawRect(const LuRect& r, const LuColor& colour) override;
  void DrawLine(int x1, int y1, int x2, int y2, const LuColor& colour) override;
  // Text in black at the font's height times fontScale, in the standard
  // font named like the font (Helvetica-Bold otherwise); nothing without a
  // font. Fill, knock-out and direction are not used.
  void DrawText(LuFont* font, int x, int y, const LuFill& fill, const char* text, bool knockOut, unsigned int start,
                unsigned int length, bool rightToLeft) override;
  // The whole text, never shortened.
  void DrawTextWithEllipses(short maxWidth, LuFont* font, int x, int y, const LuColor& colour, const char* text,
                            bool knockOut, unsigned int start, unsigned int length, bool rightToLeft) override;
  void DrawLine(const LuPoint& a, const LuPoint& b, const LuColor& colour) override;
  void DrawAntiAliasedLine(const LuPoint& a, const LuPoint& b, const LuColor& colour) override;
  void DrawWideAntiAliasedLine(const LuPoint& a, const LuPoint& b, short width, const LuColor& colour) override;
  void DrawPolygon(LuPoint* points, int count, const LuColor& colour) override;
  void DrawAntiAliasedPolygon(LuPoint* points, int count, const LuColor& colour) override;
  // Puts the edges in chain order (also without a stream), then writes them
  // as paths in twips / 20.
  void DrawFlashSubShape(FlashSubShape* shape) override;
  bool IsOpenGL() override { return false; }
  bool IsD3D() override { return false; }

  // Text of the given size in the sans-serif or serif standard font chosen
  // by the bold and italic flags; the two unnamed flags are not used.
  void DrawText(int size, int x, int y, const LuColor& colour, const char* text, bool bold, bool italic, bool serif,
                bool, unsigned int start, unsigned int length, bool);

  // 1-based position of the name in sFontName; 6 (Helvetica-Bold) for any
  // other name.
  static int GetFontNumberFromName(const Lustring& name);
  // For every edge after the first that does not start where its
  // predecessor ends, swaps in the first later edge that does.
  static void ReorderCurve(Luvector<FlashEdge>& edges);
  // s as the inside of a PDF literal string: a backslash before \, ( and ),
  // bytes below 32 and from 127 up as three-digit octal escapes.
  static void AppendEscaped(Lustring& out, const char* s, unsigned int length);

 private:
  void StartPage();
  void ClosePage();

  // Writes bytes to the stream; false (and the canvas failed) on a short
  // write.
  bool Write(const char* data, unsigned int length);
  bool Write(const Lustring& s) { return Write(s.c_str(), s.length()); }
  // The stream's position, or -1 (and the canvas failed).
  long Tell();
  bool Fail(const char* what);
  // One image object (alpha as grey, or RGB with the preceding object as
  // soft mask) and its length object.
  bool WriteImageObject(SDL_Surface* image, const LuRect& source, bool alpha);

  // False when nothing should be written (no stream, finished, failed, or
  // a transformation that flattens everything).
  bool CanDraw() const;
  // "q", the top transformation, the visible area as clip.
  void BeginFragment();
  void EndFragment() { mContent += "Q\n"; }
  void ReserveContent();
  static void AppendColour(Lustring& out, const LuColor& colour);
  // "x y w h", the operands of a rectangle path.
  static void AppendRect(Lustring& out, const LuRect& r);
  static void AppendFloat(Lustring& out, double v);
  void AppendTextFragment(int fontNumber, float size, int x, int y, const char* text, unsigned int start,
                          unsigned int length);

  LuRect mPage;
  int32_t mObjectCount;
  Luvector<unsigned int> mOffsets;  // entry n - 1: offset of object n
  int32_t mContentStart;
  SDL_RWops* mStream;
  Lustring mImageDictionary;
  int32_t mXObjectNumber;
  int32_t mImageCount;
  Lustring mContent;
  int32_t mContentNumber;
  bool mFailed;
  bool mFinished;
};

#endif
