/*
 * Reads puzzle catalogues and progress files from XML into plain fields. The handlers nest: a
 * start tag clears the collected text and may push a handler for a child, which takes the tags up
 * to its own end. In the catalogues an end tag stores the collected text under the element's name,
 * so values arrive from the inside out. The progress handler works from the attributes of start
 * tags instead, and its reading constructors parse at once.
 */
#include "app/jigsaw_xml.h"

#include <cstdlib>
#include <string>

#include "app/utility_functions.h"
#include "foundation/background_writer.h"
#include "puzzle/progress_file.h"
#include "puzzle/puzzle_names.h"

namespace {

// Stores the collected text into the field named by the element.
struct TextField {
  // Both pointers are borrowed. The tables are built inside an end tag handler and must not
  // outlive that call.
  const char* element;
  Lustring* field;
};
struct NumberField {
  const char* element;
  int* field;
};

// The table sizes are deduced, so a new row needs no count changed. An element in neither table
// returns false and changes nothing; one that comes twice keeps its last value.
template <size_t N, size_t M>
bool StoreField(const Lustring& name, const LuXMLHandler& handler, const TextField (&texts)[N],
                const NumberField (&numbers)[M]) {
  for (const TextField& f : texts) {
    if (name == f.element) {
      *f.field = handler.GetText();
      return true;
    }
  }
  for (const NumberField& f : numbers) {
    if (name == f.element) {
      *f.field = handler.GetValue();
      return true;
    }
  }
  return false;
}

}  // namespace

JigsawXMLPuzzle::JigsawXMLPuzzle(LuXMLHandler* parent, iksparser_struct* parser)
    : LuXMLHandler(Lustring("puzzle"), parent, parser) {}

void JigsawXMLPuzzle::StartElementHandler(const Lustring&) { ClearText(); }

void JigsawXMLPuzzle::EndElementHandler(const Lustring& name) {
  // The tables point at this object's own members and are built anew on each call. Handlers are
  // copied into lists, and a table kept from before the copy would point at the old object.
  const TextField texts[] = {{"puzzlename", &mName},
                             {"puzzlefilename", &mFileName},
                             {"puzzleurl", &mAddress},
                             {"puzzlethumburl", &mThumbAddress},
                             {"copyright", &mCopyright}};
  const NumberField numbers[] = {{"puzzleid", &mPuzzleId}, {"type", &mType},        {"hpc", &mHeightPieces},
                                 {"wpc", &mWidthPieces},   {"hpx", &mHeightPixels}, {"wpx", &mWidthPixels},
                                 {"pieces", &mPieces}};
  StoreField(name, *this, texts, numbers);
  // The flag, not the value, records that a count was given, so a stated count of 0 is kept and
  // not replaced by the grid's.
  if (name == "pieces") mHavePieces = true;
  if (name == GetName() && !mHavePieces) {
    // No count given: the grid's, in a range that cannot overflow.
    long grid = static_cast<long>(mHeightPieces) * static_cast<long>(mWidthPieces);
    // A grid of 8 by 12 gives 96 pieces; 400 by 300 is over the limit and gives 0, as does a side
    // of 0 or less.
    mPieces = mHeightPieces > 0 && mWidthPieces > 0 && grid <= 100000 ? static_cast<int>(grid) : 0;
  }
  LuXMLHandler::EndElementHandler(name);
}

JigsawXMLPack::JigsawXMLPack(LuXMLHandler* parent, iksparser_struct* parser)
    : LuXMLHandler(Lustring("pack"), parent, parser) {}

void JigsawXMLPack::StartElementHandler(const Lustring& name) {
  ClearText();
  if (name != "puzzle") return;
  // Only this handler grows the list, and only while it is current, so
  // the pushed element stays where it is until its end tag.
  mPuzzles.push_back(JigsawXMLPuzzle(this, GetParser()));
  // The handler pushed is the copy in the list, not the temporary it was made from, so the parsed
  // values land in the pack.
  PushHandler(&mPuzzles.data[mPuzzles.size - 1]);
}

void JigsawXMLPack::EndElementHandler(const Lustring& name) {
  const TextField texts[] = {{"packname", &mName}, {"packthumburl", &mThumbAddress}, {"description", &mDescription}};
  // A puzzle has a type element too, but its own handler is current then, so the one seen here is
  // the pack's.
  const NumberField numbers[] = {{"packid", &mPackId}, {"type", &mType}};
  StoreField(name, *this, texts, numbers);
  LuXMLHandler::EndElementHandler(name);
}

JigsawXML::JigsawXML(LuXMLHandler* parent, iksparser_struct* parser) : LuXMLHandler(Lustring("mzl"), parent, parser) {}

void JigsawXML::StartElementHandler(const Lustring& name) {
  ClearText();
  if (name != "pack") return;
  mPacks.push_back(JigsawXMLPack(this, GetParser()));
  PushHandler(&mPacks.data[mPacks.size - 1]);
}

void JigsawXML::EndElementHandler(const Lustring& name) {
  const TextField texts[] = {{"whatsnewurl", &mWhatsNewAddress}};
  const NumberField numbers[] = {{"major", &mMajor}, {"minor1", &mMinor1}, {"minor2", &mMinor2}, {"build", &mBuild}};
  StoreField(name, *this, texts, numbers);
  LuXMLHandler::EndElementHandler(name);
}

void JigsawXML::ReadCatalogues() {
  // Only the packs are emptied. The version numbers and the address keep their values from an
  // earlier read until a file gives new ones.
  mPacks.clear();
  // Both files feed the same object: their packs form one list, the special ones first, and a
  // version element in the second file replaces that of the first. A file that cannot be read is
  // passed over.
  for (const char* file : {"special3dpuzzles.xml", "3dpuzzles.xml"}) {
    Lustring text;
    if (ReadFileIntoString(Lustring(file), text, kMaxCatalogueBytes)) HandleText(text);
  }
}

// Both sides are reduced by PuzzleNickName before they are compared, and the first match in list
// order wins. The answer 0 stands for an unknown puzzle as well as for one whose count is 0.
int JigsawXML::PiecesOf(const Lustring& reference) const {
  Lustring nick = PuzzleNickName(reference);
  for (unsigned p = 0; p < mPacks.size; ++p) {
    const JigsawXMLPack& pack = mPacks.data[p];
    for (unsigned i = 0; i < pack.mPuzzles.size; ++i)
      if (PuzzleNickName(pack.mPuzzles.data[i].mFileName) == nick) return pack.mPuzzles.data[i].mPieces;
  }
  return 0;
}

JigsawXMLDynamicPuzzle::JigsawXMLDynamicPuzzle(SDL_RWops* stream) : LuXMLHandler(Lustring("JigsawPuzzle")) {
  Lustring text;
  if (ReadAssetIntoString(stream, text, kMaxProgressBytes)) HandleText(text);
}

JigsawXMLDynamicPuzzle::JigsawXMLDynamicPuzzle(const Lustring& fileName) : LuXMLHandler(Lustring("JigsawPuzzle")) {
  // A text not in the file yet (its write queued, under way or failed) is
  // the player's progress.
  std::string pending;
  if (LuBackgroundWriter::Shared().Latest(fileName.c_str(), &pending)) {
    // A pending text over the size limit is not parsed, and the file is not read in its place,
    // since it would show older progress.
    if (pending.size() <= static_cast<size_t>(kMaxProgressBytes)) HandleText(Lustring(pending.data(), pending.size()));
    return;
  }
  Lustring text;
  if (ReadFileIntoString(fileName, text, kMaxProgressBytes)) HandleText(text);
}

JigsawXMLDynamicPuzzle::JigsawXMLDynamicPuzzle(LuXMLHandler* parent, iksparser_struct* parser)
    : LuXMLHandler(Lustring("JigsawPuzzle"), parent, parser) {}

// Each attribute is read with the field's present value as its fallback, so one that is missing
// leaves the field as it was.
void JigsawXMLDynamicPuzzle::StartElementHandler(const Lustring& name) {
  ClearText();
  if (name == "JigsawGeneral") {
    mStaticPuzzle = Lustring(GetAttribute("StaticPuzzle", mStaticPuzzle.c_str()));
    mNick = Lustring(GetTextAttribute("Nick", mNick.c_str()));
    mSeed = GetAttribute("Seed", mSeed);
    mXDistortion = GetAttribute("XDistortionFraction", mXDistortion);
    mYDistortion = GetAttribute("YDistortionFraction", mYDistortion);
    mHeightDistortion = GetAttribute("HeightDistortionFraction", mHeightDistortion);
    mHeightFraction = GetAttribute("HeightFraction", mHeightFraction);
    mMaxAngleDistortion = GetAttribute("MaxAngleDistortion", mMaxAngleDistortion);
    mSymmetricFraction = GetAttribute("SymmetricFraction", mSymmetricFraction);
    mSnapped = GetAttribute("Snapped", mSnapped);
    mCategory = Lustring(GetAttribute("Category", mCategory.c_str()));
    mType = GetAttribute("Type", mType);
    mOddness = GetAttribute("Oddness", mOddness);
  } else if (name == "Size") {
    mRows = GetAttribute("Rows", mRows);
    mColumns = GetAttribute("Columns", mColumns);
    // The null fallback tells a missing Pieces attribute from one that is present, even with the
    // value 0. Rows and Columns must be read before this, as the grid's count rests on them.
    if (GetAttribute("Pieces", static_cast<const char*>(nullptr))) {
      mPieces = GetAttribute("Pieces", mPieces);
    } else {
      long grid = static_cast<long>(mRows) * static_cast<long>(mColumns);
      mPieces = grid >= 0 && grid <= 100000 ? static_cast<int>(grid) : 0;
    }
  } else if (name == "Picture") {
    mPictureName = Lustring(GetAttribute("Name", mPictureName.c_str()));
  } else if (name == "t") {
    ++mCells;
  }
}

// Answers -1 when there is no progress to speak of, which is distinct from 0: a single join in a
// puzzle of 96 pieces gives 100 / 95, so 1, while one join among 200 pieces gives 0.
int JigsawXMLDynamicPuzzle::CompletedPercentage() const {
  // A table of no cell holds no progress, whatever it says of its joins:
  // the puzzle starts scrambled.
  if (mSnapped <= 0 || mCells == 0 || static_cast<long>(mRows) * mColumns <= 1 || mPieces <= 1) return -1;
  // A whole puzzle of n pieces has n - 1 joins. Division rounds down, so 94 of 95 joins give 98
  // and 100 is reached only with the last one. Joins beyond that are held at 100 below.
  long value = static_cast<long>(mSnapped) * 100 / (mPieces - 1);
  return value > 100 ? 100 : static_cast<int>(value);
}
