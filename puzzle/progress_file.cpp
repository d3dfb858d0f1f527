#include "puzzle/progress_file.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "foundation/file_writing.h"
#include "foundation/read_functions.h"
#include "foundation/text_conversions.h"
#include "foundation/xml_handler.h"

namespace {

// The cell elements a document may hold: one per cell of the table.
const int kMaxCellElements = kMaxRings * kMaxColumns;

// Collects a document into a scratch table; Ok() tells whether it may be
// used.
class ProgressReader : public LuXMLHandler {
 public:
  ProgressReader(LuPuzzleProgress& progress, bool sizeOnly)
      : LuXMLHandler("xml"), mProgress(progress), mSizeOnly(sizeOnly) {}

  void StartElementHandler(const Lustring& name) override {
    ++mDepth;
    ++mElements;
    if (name == "Size") {
      int pieces = GetAttribute("Pieces", 0);
      if (LuRingLayout::IsLegalTotal(pieces)) {
        mProgress.pieces = pieces;
        mProgress.rings = LuRingLayout::RingsOf(pieces);
      } else {
        mBad = true;
      }
      return;
    }
    if (mSizeOnly || !(name == "t" || name == "Transformation")) return;
    // Even the largest layout lists fewer cells than the table has; a
    // document with more cell elements is not a progress file.
    if (++mCellElements > kMaxCellElements) {
      mBad = true;
      return;
    }
    static const char* const kNames[12] = {"X", "Y", "Z", "XX", "XY", "XZ", "YX", "YY", "YZ", "ZX", "ZY", "ZZ"};
    Lu3DTransformation t;
    float* fields[12] = {&t.tx, &t.ty, &t.tz, &t.m00, &t.m01, &t.m02, &t.m10, &t.m11, &t.m12, &t.m20, &t.m21, &t.m22};
    for (int i = 0; i < 12; ++i) *fields[i] = GetAttribute(kNames[i], *fields[i]);
    int row = GetAttribute("row", 0);
    int column = GetAttribute("column", GetAttribute("col", 0));
    if (row < 0 || row >= kMaxRings || column < 0 || column >= kMaxColumns) return;
    if (!MakeRotation(t)) {
      mBad = true;
      return;
    }
    mProgress.present[row][column] = true;
    mProgress.orientation[row][column] = t;
  }

  void EndElementHandler(const Lustring&) override {
    --mDepth;
    if (mDepth == 0) mClosed = true;
  }

  bool Ok() const { return !mBad && mClosed && mDepth == 0 && mElements > 0 && GetError().empty(); }

 private:
  LuPuzzleProgress& mProgress;
  bool mSizeOnly;
  int mDepth = 0;
  int mElements = 0;
  int mCellElements = 0;
  bool mClosed = false;
  bool mBad = false;
};

bool Parse(SDL_RWops* stream, LuPuzzleProgress& progress, bool sizeOnly) {
  Lustring text;
  if (!ReadBounded(stream, kMaxProgressBytes, text) || text.empty()) return false;
  // The game writes no document type, and one that brings a DTD could have
  // its entities fetched or expanded: such a file is refused unread.
  if (text.find("<!DOCTYPE") != Lustring::kNotFound) return false;
  ProgressReader reader(progress, sizeOnly);
  reader.HandlePartialText(text.c_str(), text.length(), true);
  return reader.Ok();
}

bool Finite(const Lu3DTransformation& m) {
  const float v[12] = {m.tx, m.ty, m.tz, m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
  for (float f : v)
    if (!std::isfinite(f)) return false;
  return true;
}

}  // namespace

bool MakeRotation(Lu3DTransformation& m) {
  if (!Finite(m)) return false;
  double r[3][3] = {{m.m00, m.m01, m.m02}, {m.m10, m.m11, m.m12}, {m.m20, m.m21, m.m22}};
  // Close to orthonormal: every row of unit length and the rows at right
  // angles, within what three written decimals can miss.
  const double tolerance = 0.01;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double dot = r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2];
      if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > tolerance) return false;
    }
  }
  double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
               r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
  if (det <= 0) return false;
  // Kept as written (a written file reads back to the same text); only the
  // translation, which no orientation has, is dropped.
  m.tx = m.ty = m.tz = 0;
  return true;
}

LuProgressResult ReadPuzzleProgress(SDL_RWops* stream, LuPuzzleProgress& progress) {
  progress = LuPuzzleProgress();
  if (!stream) return kProgressMissing;
  LuPuzzleProgress scratch;
  if (!Parse(stream, scratch, false) || scratch.pieces == 0) return kProgressBad;
  // Cells outside the layout are skipped; a layout cell not listed keeps
  // the orientation it has.
  LuRingLayout layout(scratch.pieces);
  bool anyCell = false;
  for (int r = 0; r < kMaxRings; ++r)
    for (int c = 0; c < kMaxColumns; ++c) {
      if (r >= layout.Rings() || c >= layout.GetPieceCount(r)) scratch.present[r][c] = false;
      anyCell = anyCell || scratch.present[r][c];
    }
  // Taken as it stands, a table without a cell would leave every piece in
  // its place: a solved ball, where nothing was played.
  if (!anyCell) return kProgressEmpty;
  progress = scratch;
  return kProgressRead;
}

int ReadPuzzleSize(SDL_RWops* stream) {
  if (!stream) return 0;
  LuPuzzleProgress scratch;
  Lustring text;
  if (!ReadBounded(stream, kMaxProgressBytes, text) || text.empty()) return 0;
  ProgressReader reader(scratch, true);
  reader.HandlePartialText(text.c_str(), text.length(), true);
  // A description's other content is not ours to judge; only the size
  // must be one of the layouts.
  return reader.GetError().empty() ? scratch.pieces : 0;
}

Lustring PuzzleProgressText(const LuPuzzleProgress& progress, const Lustring& staticName, const Lustring& nick,
                            int snapped) {
  LuRingLayout layout(progress.pieces);
  Lustring s("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
  s += "<JigsawPuzzle3D StaticPuzzle='";
  s += Markup(staticName);
  s += "' >\n";
  s += "\t<JigsawGeneral Seed='0' XDistortionFraction='0' YDistortionFraction='0' HeightDistortionFraction='0' "
       "HeightFraction='0' MaxAngleDistortion='0' SymmetricFraction='0' Category='sphere' Type='3' Oddness='4' "
       "Snapped='";
  s << snapped;
  s += "' Nick='";
  s += Markup(nick);
  s += "' >\n";
  s += "\t\t<Size Rows='";
  s << layout.Rings();
  s += "' Columns='32' Pieces='";
  s << progress.pieces;
  s += "' />\n";
  s += "\t\t<Picture Name='earth.jpg' />\n";
  s += "\t</JigsawGeneral>\n";
  s += "\t<Pieces>\n";
  static const char* const kMatrix[9] = {"XX", "XY", "XZ", "YX", "YY", "YZ", "ZX", "ZY", "ZZ"};
  const Lu3DTransformation identity;
  for (int r = 0; r < layout.Rings(); ++r) {
    for (int c = 0; c < layout.GetPieceCount(r); ++c) {
      if (!progress.present[r][c]) {
        s += "\t\t<t row='-1' column='-1' />\n";
        continue;
      }
      const Lu3DTransformation& t = progress.orientation[r][c];
      s += "\t\t<t row='";
      s << r;
      s += "' col='";
      s << c;
      s += "' ";
      if (!(t == identity)) {
        if (!(t.tx == 0 && t.ty == 0 && t.tz == 0)) {
          const char* const names[3] = {"X", "Y", "Z"};
          const float values[3] = {t.tx, t.ty, t.tz};
          for (int i = 0; i < 3; ++i) {
            s += names[i];
            s += "='";
            s << values[i];
            s += "' ";
          }
        }
        const float m[9] = {t.m00, t.m01, t.m02, t.m10, t.m11, t.m12, t.m20, t.m21, t.m22};
        for (int i = 0; i < 9; ++i) {
          s += kMatrix[i];
          s += "='";
          s << m[i];
          s += "' ";
        }
      }
      s += "/>\n";
    }
  }
  s += "\t</Pieces>\n";
  s += "</JigsawPuzzle3D>\n";
  return s;
}

bool WriteFileAtomically(const Lustring& path, const Lustring& text, int* error) {
  return LuFileWriting::WriteFile(path.c_str(), text.c_str(), text.length(), LuFileWriting::Mode::kReplace, error);
}
