// The puzzle catalogue and puzzle descriptions.
//
// JigsawXML reads catalogue texts (root "mzl": packs of puzzles, all values
// in element text) into one pack list; several texts fed to one reader
// append their packs in order. JigsawXMLDynamicPuzzle reads the general
// description of one puzzle (attributes of "JigsawGeneral", "Size" and
// "Picture") from a progress file or a puzzle file's "config" asset.
//
// Addresses found in a catalogue are only stored: nothing here opens or
// fetches them. Main thread only.
#ifndef RONDIX_APP_JIGSAW_XML_H
#define RONDIX_APP_JIGSAW_XML_H

#include <SDL/SDL.h>

#include "foundation/containers.h"
#include "foundation/lustring.h"
#include "foundation/xml_handler.h"

// A catalogue's bound: a pack entry takes some hundred bytes, so this holds
// tens of thousands of puzzles. A longer catalogue is damaged and not read.
const unsigned long kMaxCatalogueBytes = 4ul << 20;

class JigsawXMLPuzzle : public LuXMLHandler {
 public:
  explicit JigsawXMLPuzzle(LuXMLHandler* parent = nullptr, iksparser_struct* parser = nullptr);
  JigsawXMLPuzzle(const JigsawXMLPuzzle& other) = default;
  JigsawXMLPuzzle& operator=(const JigsawXMLPuzzle& other) = default;

  void StartElementHandler(const Lustring& name) override;
  void EndElementHandler(const Lustring& name) override;

  int mPuzzleId = 1;
  Lustring mName;
  Lustring mFileName;
  Lustring mAddress;
  Lustring mThumbAddress;
  int mType = 0;
  int mHeightPieces = 2;
  int mWidthPieces = 2;
  int mHeightPixels = 600;
  int mWidthPixels = 800;
  Lustring mCopyright;
  // Without a "pieces" element: hpc x wpc of the same puzzle (at the end
  // of the element), 0 when that is not positive.
  int mPieces = 0;
  bool mHavePieces = false;
};

class JigsawXMLPack : public LuXMLHandler {
 public:
  explicit JigsawXMLPack(LuXMLHandler* parent = nullptr, iksparser_struct* parser = nullptr);
  JigsawXMLPack(const JigsawXMLPack& other) = default;
  JigsawXMLPack& operator=(const JigsawXMLPack& other) = default;

  void StartElementHandler(const Lustring& name) override;
  void EndElementHandler(const Lustring& name) override;

  int mPackId = 1;
  Lustring mName;
  Lustring mThumbAddress;
  Lustring mDescription;
  int mType = 1;
  Luvector<JigsawXMLPuzzle> mPuzzles;
};

class JigsawXML : public LuXMLHandler {
 public:
  explicit JigsawXML(LuXMLHandler* parent = nullptr, iksparser_struct* parser = nullptr);

  void StartElementHandler(const Lustring& name) override;
  void EndElementHandler(const Lustring& name) override;

  // Empties the pack list, then reads "special3dpuzzles.xml" and
  // "3dpuzzles.xml" of the working folder (either may be stored
  // compressed; a missing one adds nothing).
  void ReadCatalogues();
  // The piece count of the first puzzle whose file name has the nick name
  // of reference; 0 when none is listed.
  int PiecesOf(const Lustring& reference) const;

  int mMajor = 1;
  int mMinor1 = 1;
  int mMinor2 = 0;
  int mBuild = 2;
  Lustring mWhatsNewAddress;
  Luvector<JigsawXMLPack> mPacks;
};

class JigsawXMLDynamicPuzzle : public LuXMLHandler {
 public:
  // Reads the whole stream (closed afterwards; null reads nothing). A
  // description is a progress document, bounded as one: a longer stream or
  // file is damaged and reads nothing.
  explicit JigsawXMLDynamicPuzzle(SDL_RWops* stream);
  // Reads the whole file, inflated when stored compressed; while the file
  // does not hold the text last handed over for it (its write is queued,
  // under way or failed), that text.
  explicit JigsawXMLDynamicPuzzle(const Lustring& fileName);
  JigsawXMLDynamicPuzzle(LuXMLHandler* parent, iksparser_struct* parser);

  void StartElementHandler(const Lustring& name) override;

  // The completion text's number: joins x 100 / (pieces - 1) within
  // 0 .. 100, or -1 when the description records no progress (no joins,
  // or no cell listed).
  int CompletedPercentage() const;

  Lustring mStaticPuzzle;
  Lustring mNick;
  int mSeed = 0;
  int mXDistortion = 3;
  int mYDistortion = 10;
  int mHeightDistortion = 15;
  int mHeightFraction = 5;
  int mMaxAngleDistortion = 20;
  float mSymmetricFraction = 1.0f;
  int mSnapped = 0;
  Lustring mCategory;
  int mType = 0;
  int mOddness = 4;
  int mRows = 2;
  int mColumns = 2;
  int mPieces = 4;
  Lustring mPictureName;
  // The cells ("t") the table lists.
  int mCells = 0;
};

#endif
