/*
 * Writes a one-page PDF to an SDL stream while the canvas is drawn on. The constructor puts out
 * the fixed objects and the page with its fonts; after that drawing calls append operators to
 * mContent in memory, while image data goes straight to the stream as objects of its own. Finish
 * then writes the image dictionary, the compressed content and the cross-reference table, and
 * closes the stream. Object numbers come from mObjectCount and file positions go into mOffsets, so
 * the two must grow together. The first failure sets mFailed, and Write, Tell and CanDraw refuse
 * from then on.
 */
#include "graphics/pdf_canvas.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/font.h"
#include "graphics/pdf_encoders.h"
#include "graphics/pixel_access.h"

// The order counts: entry i is the font resource /F(i + 1), and the text drawing picks faces by
// these numbers, so moving an entry changes the face that is drawn.
const char* const LuPDFCanvas::sFontName[kFontCount] = {
    "Courier",     "Courier-Bold",   "Courier-BoldOblique",   "Courier-Oblique",
    "Helvetica",   "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",          "Times-BoldItalic",
    "Symbol",      "ZapfDingbats"};

namespace {

// Integer part of v (toward zero), kept within the 32-bit range.
int TruncatedInt(double v) {
  // Only NaN differs from itself. Converting NaN or an out-of-range double to int is undefined,
  // hence the tests before the cast.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// Flate into ASCII85 into the stream: the encoding of every PDF stream the
// canvas writes.
class EncodedStream {
 public:
  // mFlate is given the address of mText, so mText has to be declared first: members are built in
  // declaration order and destroyed in reverse.
  explicit EncodedStream(SDL_RWops* rw) : mText(rw, false), mFlate(&mText, false) {}
  bool Write(const void* data, unsigned int size) { return mFlate.Write(data, size) == size; }
  // Ends both encoders (the ASCII85 one writes its end marker).
  bool Finish() {
    // Flate ends first, since it can still push bytes into the text encoder, whose end marker has
    // to come last. Both are ended even if the first fails.
    bool flateOk = mFlate.Finish();
    bool textOk = mText.Finish();
    return flateOk && textOk;
  }

 private:
  FilterASCII85Decode mText;
  FilterFlateDecode mFlate;
};

}  // namespace

LuPDFCanvas::LuPDFCanvas(SDL_RWops* rw, const LuRect& page, const Lustring& title, const Lustring& subject,
                         const Lustring& author)
    : LuCanvas(page),
      fontScale(1.0f),
      mPage(page),
      mObjectCount(0),
      mContentStart(0),
      mStream(rw),
      mXObjectNumber(0),
      mImageCount(0),
      mContentNumber(0),
      mFailed(false),
      mFinished(false) {
  if (!mStream) return;
  long start = Tell();
  if (start < 0) return;

  Lustring head("%PDF-1.3\n");
  Lustring info;
  AppendEscaped(info, title.c_str(), title.length());
  Lustring pieces[4];
  // Objects 1 to 4 refer to one another by fixed numbers, and object 4 already names the page as
  // object 5, so StartPage must be the next to take a number.
  pieces[0] << 1;
  pieces[0] += " 0 obj << /Type /Info /Title (";
  pieces[0] += info;
  pieces[0] += ") /Subject (";
  info = "";
  AppendEscaped(info, subject.c_str(), subject.length());
  pieces[0] += info;
  pieces[0] += ") /Author (";
  info = "";
  AppendEscaped(info, author.c_str(), author.length());
  pieces[0] += info;
  pieces[0] += ") /Creator (Lumora) /Producer (Lumora) >> endobj\n";
  pieces[1] << 2;
  pieces[1] += " 0 obj << /Type /Catalog /Outlines ";
  pieces[1] << 3;
  pieces[1] += " 0 R /Pages ";
  pieces[1] << 4;
  pieces[1] += " 0 R >> endobj\n";
  pieces[2] << 3;
  pieces[2] += " 0 obj << /Type /Outlines /Count 0 >> endobj\n";
  pieces[3] << 4;
  pieces[3] += " 0 obj << /Type /Pages /Kids [";
  pieces[3] << 5;
  pieces[3] += " 0 R ] /Count 1 >> endobj\n";

  Lustring all(head);
  for (int k = 0; k < 4; ++k) {
    ++mObjectCount;
    // Taken before the piece is added, so it is the position of the object's first byte: the
    // header is 9 bytes long, which puts object 1 at start + 9.
    mOffsets.push_back(static_cast<unsigned int>(start + all.length()));
    all += pieces[k];
  }
  // On failure StartPage is not reached and mContentNumber stays 0, which ClosePage tests.
  if (!Write(all)) return;
  StartPage();
}

// Completes a file that the caller has not finished. The result is lost here, so a caller who
// needs it calls Finish first.
LuPDFCanvas::~LuPDFCanvas() { Finish(); }

// Keeps the message of the first failure, as later ones are mostly its consequences. The result is
// always false, so that callers can return it directly.
bool LuPDFCanvas::Fail(const char* what) {
  if (!mFailed) SDL_SetError("PDF canvas: %s", what);
  mFailed = true;
  return false;
}

// With an item size of 1, SDL_RWwrite returns a number of bytes, and a short write counts as a
// failure.
bool LuPDFCanvas::Write(const char* data, unsigned int length) {
  if (mFailed || !mStream) return false;
  if (length == 0) return true;
  int written = SDL_RWwrite(mStream, data, 1, static_cast<int>(length));
  if (written != static_cast<int>(length)) return Fail("error writing to the file");
  return true;
}

long LuPDFCanvas::Tell() {
  if (mFailed || !mStream) return -1;
  long position = SDL_RWtell(mStream);
  if (position < 0) {
    Fail("the file position is not known");
    return -1;
  }
  return position;
}

// Numbers are used here before their objects exist: the page is 5, its 14 fonts are 6 to 19, the
// image dictionary is 20 and the content 21, hence the + 15 and + 16 below. Another font in the
// table would need both sums changed.
void LuPDFCanvas::StartPage() {
  mContent = "";
  long position = Tell();
  if (position < 0) return;
  int pageNumber = mObjectCount + 1;

  Lustring objects;
  ++mObjectCount;
  mOffsets.push_back(static_cast<unsigned int>(position));
  objects << pageNumber;
  objects += " 0 obj << /Type /Page /Parent ";
  objects << pageNumber - 1;
  objects += " 0 R /MediaBox [";
  objects << mPage.x;
  objects += " ";
  objects << 0;
  objects += " ";
  objects << mPage.Right();
  objects += " ";
  objects << static_cast<int>(mPage.h);
  objects += "] /Contents ";
  objects << pageNumber + 16;
  objects += " 0 R /Resources << /XObject ";
  objects << pageNumber + 15;
  objects += " 0 R /ProcSet [/PDF /Text /ImageC] /Font << ";
  for (int i = 1; i <= kFontCount; ++i) {
    objects += "/F";
    objects << i;
    objects += " ";
    objects << pageNumber + i;
    objects += " 0 R ";
  }
  objects += " >> >> >> endobj\n";

  for (int i = 0; i < kFontCount; ++i) {
    ++mObjectCount;
    mOffsets.push_back(static_cast<unsigned int>(position + objects.length()));
    objects << mObjectCount;
    objects += " 0 obj << /Type /Font /Subtype /Type1 /BaseFont /";
    objects += sFontName[i];
    objects += " /Encoding /WinAnsiEncoding >> endobj\n";
  }
  if (!Write(objects)) return;

  // Both objects get their numbers now, because the page already refers to them, but ClosePage
  // writes them. It also replaces the 0 offsets.
  mXObjectNumber = ++mObjectCount;
  mOffsets.push_back(0);
  mContentNumber = ++mObjectCount;
  mOffsets.push_back(0);

  // Flips the page, since the canvas counts y downward and PDF upward: with a bottom of 800,
  // canvas y 10 lands at 790. Text and images have to undo this flip for themselves.
  mContent += "1 0 0 -1 0 ";
  mContent << mPage.Bottom();
  mContent += " cm\n";
}

// Writes what is known only once drawing has ended: the dictionary of the images used, the content
// stream and its length. A mContentNumber of 0 means that StartPage did not get through.
void LuPDFCanvas::ClosePage() {
  if (!mStream || mFailed || mContentNumber == 0) return;

  long position = Tell();
  if (position < 0) return;
  mOffsets[mXObjectNumber - 1] = static_cast<unsigned int>(position);
  Lustring dictionary;
  dictionary << mXObjectNumber;
  dictionary += " 0 obj << ";
  dictionary += mImageDictionary;
  dictionary += " >> endobj\n";
  if (!Write(dictionary)) return;

  position = Tell();
  if (position < 0) return;
  mOffsets[mContentNumber - 1] = static_cast<unsigned int>(position);
  // The length is an object behind the stream, because it is known only after encoding. No other
  // object may take a number until it is written.
  int lengthNumber = mObjectCount + 1;
  Lustring head;
  head << mContentNumber;
  head += " 0 obj << /Length ";
  head << lengthNumber;
  head += " 0 R /Filter [/ASCII85Decode /FlateDecode] >> stream\n";
  if (!Write(head)) return;

  long start = Tell();
  if (start < 0) return;
  mContentStart = static_cast<int32_t>(start);
  {
    EncodedStream encoded(mStream);
    bool ok = encoded.Write(mContent.c_str(), mContent.length());
    // Finish stands first in the test so that the encoders are ended even when the write failed.
    if (!encoded.Finish() || !ok) {
      Fail("error writing the page content");
      return;
    }
  }
  // Measured before "endstream" is written, so that the length covers the encoded bytes alone.
  long end = Tell();
  if (end < 0) return;
  if (!Write("endstream endobj\n", 17)) return;

  position = Tell();
  if (position < 0) return;
  ++mObjectCount;
  mOffsets.push_back(static_cast<unsigned int>(position));
  Lustring lengthObject;
  lengthObject << mObjectCount;
  lengthObject += " 0 obj ";
  lengthObject << static_cast<int>(end - start);
  lengthObject += " endobj\n";
  Write(lengthObject);
}

// Does its work once; later calls, such as the destructor's, only repeat the outcome. The stream
// is closed even after a failure, so the canvas owns it and the caller must not close it again.
bool LuPDFCanvas::Finish() {
  if (mFinished) return mObjectCount > 0 && !mFailed;
  mFinished = true;
  if (!mStream) return false;

  ClosePage();
  long xref = Tell();
  // After any earlier failure Tell gives -1, and no table is written over incomplete objects.
  if (xref >= 0) {
    Lustring table("xref\n0 ");
    // One more than the objects written, because the table begins with the free entry of object 0.
    table << mObjectCount + 1;
    table += "\n0000000000 65535 f \n";
    for (int n = 1; n <= mObjectCount; ++n) {
      char entry[32];
      // An entry has to be exactly 20 bytes, since readers reach entry n by multiplication: ten
      // digits, a space, five digits, a space, the letter, a space and the newline.
      snprintf(entry, sizeof entry, "%010d 00000 n \n", static_cast<int>(mOffsets[n - 1]));
      table += entry;
    }
    table += "trailer << /Size ";
    table << mObjectCount + 1;
    table += " /Root 2 0 R /Info 1 0 R >>\nstartxref\n";
    table << static_cast<int>(xref);
    table += "\n%%EOF\n";
    Write(table);
  }
  if (SDL_RWclose(mStream) != 0) Fail("error closing the file");
  mStream = nullptr;
  return !mFailed;
}

// ---------------------------------------------------------------------------
// Content fragments

bool LuPDFCanvas::CanDraw() const {
  if (!mStream || mFinished || mFailed) return false;
  // A singular transformation flattens everything to a line or a point:
  // nothing is visible, and its inverse (for the visible area) does not
  // exist.
  const LuFloatTransformation& t = Transformation();
  // The translation has no part in the determinant, so it is tested separately.
  return t.IsInvertible() && std::isfinite(t.tx) && std::isfinite(t.ty);
}

void LuPDFCanvas::AppendFloat(Lustring& out, double v) {
  // A double too large for a float can become infinity here. PDF has no notation for infinity or
  // NaN, so 0 is written instead.
  float f = static_cast<float>(v);
  out << (std::isfinite(f) ? f : 0.0f);
}

void LuPDFCanvas::AppendRect(Lustring& out, const LuRect& r) {
  out << r.x;
  out += " ";
  out << r.y;
  out += " ";
  out << static_cast<int>(r.w);
  out += " ";
  out << static_cast<int>(r.h);
}

void LuPDFCanvas::AppendColour(Lustring& out, const LuColor& colour) {
  // PDF takes colour parts from 0 to 1: 51 becomes 0.2.
  out << colour.r / 255.0f;
  out += " ";
  out << colour.g / 255.0f;
  out += " ";
  out << colour.b / 255.0f;
}

void LuPDFCanvas::ReserveContent() {
  // Rounds down to a multiple of 1024 after adding 2048, which leaves 1025 to 2048 bytes spare. A
  // length of 3000 gives 5048 / 1024 = 4, so 4096. Fragments that need more simply let the string
  // grow.
  unsigned long wanted = (static_cast<unsigned long>(mContent.length()) + 2048) / 1024 * 1024;
  if (wanted > mContent.capacity()) mContent.reserve(wanted);
}

// Opens the state for one drawing operation: saves the graphics state, then sets the
// transformation and the clip. Callers close it with EndFragment, and must have passed CanDraw
// first.
void LuPDFCanvas::BeginFragment() {
  blank = false;
  const LuFloatTransformation& t = Transformation();
  mContent += "q\n";
  // The order a, c, b, d suits PDF's column pairs: a point ends up at x' = a*x + b*y + tx, y' =
  // c*x + d*y + ty. The translation is cut to whole units, so 10.7 becomes 10.
  AppendFloat(mContent, t.a);
  mContent += " ";
  AppendFloat(mContent, t.c);
  mContent += " ";
  AppendFloat(mContent, t.b);
  mContent += " ";
  AppendFloat(mContent, t.d);
  mContent += " ";
  mContent << TruncatedInt(t.tx);
  mContent += " ";
  mContent << TruncatedInt(t.ty);
  mContent += " cm\n";
  // Written after cm, so the rectangle is read in the transformed coordinates. W adds it to the
  // clip, and n drops the path without painting it.
  AppendRect(mContent, GetClipRect());
  mContent += " re W n\n";
}

// Makes bytes fit for a PDF string in parentheses. An unescaped parenthesis could end the string
// early or leave it open, and a backslash would start an escape.
void LuPDFCanvas::AppendEscaped(Lustring& out, const char* s, unsigned int length) {
  for (unsigned int i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\' || c == '(' || c == ')') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char octal[8];
      // Three digits at all times, so that a digit following in the text is not read as part of
      // the code: byte 7 before the character 1 gives \0071, while \71 would be another character.
      snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += static_cast<char>(c);
    }
  }
}

// ---------------------------------------------------------------------------
// Drawing

void LuPDFCanvas::DrawRect(const LuRect& r, const LuColor& colour) {
  if (!CanDraw()) return;
  ReserveContent();
  BeginFragment();
  AppendColour(mContent, colour);
  // Lower-case rg sets the colour for fills; the line methods use RG, the colour for strokes.
  mContent += " rg\n";
  AppendRect(mContent, r);
  mContent += " re F\n";
  EndFragment();
}

// Writes no width, so the line is stroked in the width in force, by default 1 unit before the
// transformation.
void LuPDFCanvas::DrawLine(int x1, int y1, int x2, int y2, const LuColor& colour) {
  if (!CanDraw()) return;
  ReserveContent();
  BeginFragment();
  AppendColour(mContent, colour);
  mContent += " RG\n";
  mContent << x1;
  mContent += " ";
  mContent << y1;
  mContent += " m ";
  mContent << x2;
  mContent += " ";
  mContent << y2;
  mContent += " l S\n";
  EndFragment();
}

void LuPDFCanvas::DrawLine(const LuPoint& a, const LuPoint& b, const LuColor& colour) {
  DrawLine(a.x, a.y, b.x, b.y, colour);
}

// A PDF line has no pixels to smooth; that is left to whatever renders the page, so the plain line
// serves.
void LuPDFCanvas::DrawAntiAliasedLine(const LuPoint& a, const LuPoint& b, const LuColor& colour) {
  DrawLine(a.x, a.y, b.x, b.y, colour);
}

void LuPDFCanvas::DrawWideAntiAliasedLine(const LuPoint& a, const LuPoint& b, short width, const LuColor& colour) {
  if (!CanDraw()) return;
  BeginFragment();
  AppendColour(mContent, colour);
  mContent += " RG\n";
  mContent << static_cast<int>(width);
  mContent += " w\n";
  mContent << a.x;
  mContent += " ";
  mContent << a.y;
  mContent += " m ";
  mContent << b.x;
  mContent += " ";
  mContent << b.y;
  mContent += " l S\n";
  EndFragment();
}

void LuPDFCanvas::DrawPolygon(LuPoint* points, int count, const LuColor& colour) {
  if (!points || count < 1 || !CanDraw()) return;
  BeginFragment();
  AppendColour(mContent, colour);
  mContent += " rg\n";
  mContent << points[0].x;
  mContent += " ";
  mContent << points[0].y;
  mContent += " m\n";
  // Runs one step past the last point to come back to the first. Three points give lines to 0, 1,
  // 2 and 0 again; the line to point 0 at the start has no length and adds nothing to the fill.
  for (int i = 0; i <= count; ++i) {
    const LuPoint& p = points[i < count ? i : 0];
    mContent << p.x;
    mContent += " ";
    mContent << p.y;
    mContent += " l\n";
  }
  mContent += "f\n";
  EndFragment();
}

void LuPDFCanvas::DrawAntiAliasedPolygon(LuPoint* points, int count, const LuColor& colour) {
  DrawPolygon(points, count, colour);
}

// Writes the image as two objects, an opacity mask and the colours, then places the colour image
// through the page content. The pixels are read during the call, so the surface may change or go
// away afterwards.
void LuPDFCanvas::DrawRect(SDL_Surface* image, const LuRect& source, const LuRect& destination) {
  if (!image || !image->format || !CanDraw()) return;
  // Only the part of the source inside the image is written, so the
  // declared size always matches the bytes; the destination shrinks in
  // proportion.
  LuRect bounds(0, 0, static_cast<uint32_t>(image->w), static_cast<uint32_t>(image->h));
  LuRect clipped;
  if (!IntersectRect(&source, &bounds, &clipped)) return;
  LuRect placed = destination;
  if (clipped != source) {
    // Maps an offset within the source to one within the destination, rounded to the nearest unit,
    // in 64 bits so that the product does not overflow 32.
    auto scale = [](int64_t offset, uint32_t from, uint32_t to) -> int64_t {
      return (offset * static_cast<int64_t>(to) + static_cast<int64_t>(from) / 2) / static_cast<int64_t>(from);
    };
    int64_t left = scale(clipped.x - static_cast<int64_t>(source.x), source.w, destination.w);
    int64_t right = scale(clipped.Right() - static_cast<int64_t>(source.x), source.w, destination.w);
    int64_t top = scale(clipped.y - static_cast<int64_t>(source.y), source.h, destination.h);
    int64_t bottom = scale(clipped.Bottom() - static_cast<int64_t>(source.y), source.h, destination.h);
    // Both edges are scaled and the size is their difference. A source at x -10 of width 100, on
    // an image 80 wide and a destination 50 wide, gives left 550 / 100 = 5 and right 4550 / 100 =
    // 45, so a width of 40.
    placed = LuRect(static_cast<int32_t>(destination.x + left), static_cast<int32_t>(destination.y + top),
                    static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top));
  }

  // Each call below makes two objects, the image and its length. With 21 objects so far the mask
  // is 22, its length 23, the colours 24 and their length 25, hence first + 2 further down.
  int first = mObjectCount + 1;
  if (!WriteImageObject(image, clipped, true)) return;
  if (!WriteImageObject(image, clipped, false)) return;

  // Entered only after both objects are written, so a failed image gets no name. The mask takes
  // the odd number and the colours the even one, which is the mImageCount drawn below.
  mImageDictionary += "/Image";
  mImageDictionary << mImageCount + 1;
  mImageDictionary += " ";
  mImageDictionary << first;
  mImageDictionary += " 0 R\n";
  mImageDictionary += "/Image";
  mImageDictionary << mImageCount + 2;
  mImageDictionary += " ";
  mImageDictionary << first + 2;
  mImageDictionary += " 0 R\n";
  mImageCount += 2;

  BeginFragment();
  // PDF draws an image into the unit square with its top at y = 1. The negative height undoes the
  // page's flip: for y 20 and height 30 the top comes to 50 - 30 = 20.
  mContent << static_cast<int>(placed.w);
  mContent += " 0 0 ";
  mContent << -static_cast<int>(placed.h);
  mContent += " ";
  mContent << placed.x;
  mContent += " ";
  mContent << placed.Bottom();
  mContent += " cm\n/Image";
  mContent << mImageCount;
  mContent += " Do\n";
  EndFragment();
}

// Writes one plane of the source rectangle, the alpha values or the colours, followed by an object
// with its encoded length. The caller has clipped the rectangle to the image, as pixels are read
// here without a bounds test.
bool LuPDFCanvas::WriteImageObject(SDL_Surface* image, const LuRect& source, bool alpha) {
  long position = Tell();
  if (position < 0) return false;
  int number = ++mObjectCount;
  mOffsets.push_back(static_cast<unsigned int>(position));
  Lustring head;
  head << number;
  head += " 0 obj << /Type /XObject /Subtype /Image\n/Width ";
  head << static_cast<int>(source.w);
  head += "\n/Height ";
  head << static_cast<int>(source.h);
  head += "\n/BitsPerComponent 8\n";
  if (alpha) {
    head += "/ColorSpace /DeviceGray\n";
  } else {
    head += "/ColorSpace /DeviceRGB\n/SMask ";
    // The mask was written just before with its length object, so it lies two numbers back. This
    // holds only if the alpha call comes first and nothing is numbered in between.
    head << number - 2;
    head += " 0 R\n";
  }
  head += "/Filter [/ASCII85Decode /FlateDecode]\n/Length ";
  head << number + 1;
  head += " 0 R\n>> stream\n";
  if (!Write(head)) return false;

  long start = Tell();
  if (start < 0) return false;
  bool locked = SDL_MUSTLOCK(image) && SDL_LockSurface(image) == 0;
  bool ok = true;
  {
    EncodedStream encoded(mStream);
    unsigned int channels = alpha ? 1 : 3;
    Luvector<unsigned char> row;
    // One row is gathered at a time, filled through data directly; n is the count of bytes in use.
    row.Reserve(source.w * channels);
    for (uint32_t j = 0; j < source.h && ok; ++j) {
      unsigned int n = 0;
      for (uint32_t i = 0; i < source.w; ++i) {
        unsigned int pixel = getpixel(image, source.x + static_cast<int>(i), source.y + static_cast<int>(j));
        Uint8 r, g, b, a;
        // For a format without alpha SDL gives 255, so the mask of such an image is fully opaque.
        SDL_GetRGBA(pixel, image->format, &r, &g, &b, &a);
        if (alpha) {
          row.data[n++] = a;
        } else {
          row.data[n++] = r;
          row.data[n++] = g;
          row.data[n++] = b;
        }
      }
      ok = encoded.Write(row.data, n);
    }
    if (!encoded.Finish()) ok = false;
  }
  // Done before the error return, so that a failed write does not leave the surface locked.
  if (locked) SDL_UnlockSurface(image);
  if (!ok) return Fail("error writing an image");
  long end = Tell();
  if (end < 0) return false;
  if (!Write("endstream\nendobj\n", 17)) return false;

  position = Tell();
  if (position < 0) return false;
  ++mObjectCount;
  mOffsets.push_back(static_cast<unsigned int>(position));
  Lustring lengthObject;
  lengthObject << mObjectCount;
  lengthObject += " 0 obj ";
  lengthObject << static_cast<int>(end - start);
  lengthObject += " endobj\n";
  return Write(lengthObject);
}

// Gives the number used in the /F resource names, counted from 1. The match is exact, and any name
// not in the table falls back to 6, Helvetica-Bold.
int LuPDFCanvas::GetFontNumberFromName(const Lustring& name) {
  for (int i = 0; i < kFontCount; ++i) {
    if (name == sFontName[i]) return i + 1;
  }
  return 6;
}

// Appends one text object. The text matrix flips y again, because the page's own flip would show
// the letters upside down; the position is then given in flipped units, so -y moves the text to y.
// A null text or a start past the end gives an empty string.
void LuPDFCanvas::AppendTextFragment(int fontNumber, float size, int x, int y, const char* text, unsigned int start,
                                     unsigned int length) {
  mContent += "BT\n1 0 0 -1 0 0 Tm /F";
  mContent << fontNumber;
  mContent += " ";
  AppendFloat(mContent, size);
  mContent += " Tf ";
  mContent << x;
  mContent += " ";
  mContent << -y;
  mContent += " Td\n(";
  // Never read past the text's NUL, also when start lies beyond it.
  unsigned int total = text ? static_cast<unsigned int>(strlen(text)) : 0;
  if (start < total) {
    // Compares what remains with length instead of adding start and length, which could overflow
    // for a very large length. Ten characters from start 4 with length 100 give 6.
    unsigned int count = total - start < length ? total - start : length;
    AppendEscaped(mContent, text + start, count);
  }
  mContent += ") Tj\nET\n";
}

void LuPDFCanvas::DrawText(LuFont* font, int x, int y, const LuFill&, const char* text, bool, unsigned int start,
                           unsigned int length, bool) {
  if (!font || !CanDraw()) return;
  int number = GetFontNumberFromName(font->name);
  BeginFragment();
  mContent += "0 0 0 rg\n";
  // fontScale begins as 1, so the font's height is the size until something changes it.
  AppendTextFragment(number, static_cast<float>(font->height) * fontScale, x, y, text, start, length);
  EndFragment();
}

void LuPDFCanvas::DrawTextWithEllipses(short, LuFont* font, int x, int y, const LuColor& colour, const char* text,
                                       bool knockOut, unsigned int start, unsigned int length, bool) {
  DrawText(font, x, y, LuFill(colour), text, knockOut, start, length, false);
}

void LuPDFCanvas::DrawText(int size, int x, int y, const LuColor& colour, const char* text, bool bold, bool italic,
                           bool serif, bool, unsigned int start, unsigned int length, bool) {
  if (!CanDraw()) return;
  int number;
  if (serif) {
    // These are places in sFontName plus 1. The two families order their slanted faces
    // differently: bold italic is 12 after italic 11 in Times, but 7 before 8 in Helvetica.
    number = bold ? (italic ? 12 : 10) : (italic ? 11 : 9);
  } else {
    number = bold ? (italic ? 7 : 6) : (italic ? 8 : 5);
  }
  BeginFragment();
  AppendColour(mContent, colour);
  mContent += " rg\n";
  AppendTextFragment(number, static_cast<float>(size), x, y, text, start, length);
  EndFragment();
}

// ---------------------------------------------------------------------------
// Vector shapes

void LuPDFCanvas::ReorderCurve(Luvector<FlashEdge>& edges) {
  // Chains the edges in place: where an edge does not start at its predecessor's end, the first
  // later edge that does is swapped in. After an edge ending at (10, 0), one starting there moves
  // up and the stray takes its place. If none fits, the edge stays and a new path begins there.
  // Edges are not reversed, and the search is quadratic in their number.
  for (unsigned i = 1; i < edges.size; ++i) {
    const FlashEdge& previous = edges[i - 1];
    if (previous.x2 == edges[i].x1 && previous.y2 == edges[i].y1) continue;
    for (unsigned j = i + 1; j < edges.size; ++j) {
      if (edges[j].x1 == previous.x2 && edges[j].y1 == previous.y2) {
        FlashEdge swap = edges[i];
        edges[i] = edges[j];
        edges[j] = swap;
        break;
      }
    }
  }
}

// Joins consecutive edges that touch and share their styles into one path, painted as a whole. The
// shape's own edge list is reordered on the way, even when nothing can be drawn.
void LuPDFCanvas::DrawFlashSubShape(FlashSubShape* shape) {
  if (!shape) return;
  ReorderCurve(shape->edges);
  if (!CanDraw()) return;
  BeginFragment();

  // Style numbers outside the tables count as none.
  auto lineStyle = [shape](int n) { return n > 0 && static_cast<unsigned>(n) <= shape->lineStyles.size ? n : 0; };
  auto fillStyle = [shape](int n) { return n > 0 && static_cast<unsigned>(n) <= shape->fillStyles.size ? n : 0; };
  auto point = [this](int x, int y) {
    // Shape coordinates are divided by 20 as doubles, so fractions survive: 210 becomes 10.5.
    AppendFloat(mContent, x / 20.0);
    mContent += " ";
    AppendFloat(mContent, y / 20.0);
  };

  bool open = false;
  bool pathLine = false, pathFill = false;
  int openLine = 0, openFill0 = 0, openFill1 = 0;
  const FlashEdge* previous = nullptr;
  bool first = true;
  // Paints the path gathered so far, if there is one: B fills and strokes, S strokes, F fills.
  // Calling it with no open path writes nothing.
  auto closePath = [&]() {
    if (!open) return;
    if (pathLine && pathFill) {
      mContent += "B\n";
    } else if (pathLine) {
      mContent += "S\n";
    } else if (pathFill) {
      mContent += "F\n";
    } else {
      mContent += "n\n";  // ends the path unpainted, as PDF requires
    }
    open = false;
  };

  const LuFloatTransformation& t = Transformation();
  // The mean linear scale of the transformation, divided out of the line width below. Doubling
  // both axes gives a determinant of 4 and a scale of 2, so width 3 is written as 1.5 and shows as
  // 3. It is not 0, since CanDraw refuses a singular transformation.
  double scale = std::sqrt(std::fabs(t.Determinant()));
  for (unsigned i = 0; i < shape->edges.size; ++i) {
    const FlashEdge& e = shape->edges[i];
    int ls = lineStyle(e.lineStyle);
    int f0 = fillStyle(e.fillStyle0);
    int f1 = fillStyle(e.fillStyle1);
    // Compares the checked style numbers, so two different numbers outside the table both count as
    // 0 and do not split the path.
    if (open && previous && previous->x2 == e.x1 && previous->y2 == e.y1 && ls == openLine && f0 == openFill0 &&
        f1 == openFill1) {
      point(e.x2, e.y2);
      mContent += " l\n";
      previous = &e;
      continue;
    }
    // Has to come before the colours: PDF allows no colour operator between building a path and
    // painting it.
    closePath();
    if (ls) {
      const FlashLineStyle& style = shape->lineStyles[ls - 1];
      AppendColour(mContent, style.color);
      mContent += " RG";
      mContent += "\n";
      if (first) {
        AppendFloat(mContent, style.width / scale);
        mContent += " w";
        mContent += "\n";
      }
    }
    if (f0) {
      AppendColour(mContent, shape->fillStyles[f0 - 1].color);
      mContent += " rg";
      mContent += "\n";
    }
    if (f1) {
      AppendColour(mContent, shape->fillStyles[f1 - 1].color);
      mContent += " rg";
      mContent += "\n";
    }
    point(e.x1, e.y1);
    mContent += " m\n";
    point(e.x2, e.y2);
    mContent += " l\n";
    open = true;
    first = false;
    pathLine = ls != 0;
    // A fill on either side of the edge is enough to have the path filled.
    pathFill = f0 != 0 || f1 != 0;
    openLine = ls;
    openFill0 = f0;
    openFill1 = f1;
    previous = &e;
  }
  // In the loop a path is painted only when the next one starts, so the last one is still open
  // here.
  closePath();
  EndFragment();
}
