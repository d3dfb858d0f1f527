#include "app/completion.h"

#include "app/jigsaw_xml.h"
#include "foundation/background_writer.h"
#include "foundation/localisation.h"
#include "foundation/read_functions.h"
#include "graphics/asset_manager.h"
#include "puzzle/earth_node.h"
#include "puzzle/progress_file.h"
#include "puzzle/puzzle_names.h"
#include "scene3d/manual_rotator_node.h"

namespace {

// A puzzle not yet built counts as the default layout without a join.
void Counts(const LuEarthNode* earth, int& pieces, int& joins) {
  pieces = earth ? earth->Board().Pieces() : 96;
  joins = earth ? earth->Board().Snapped() : 0;
}

}  // namespace

int OrbelPercentage(int pieces, int joins) {
  int p = pieces - 1;
  if (p <= 0) return joins > 0 ? 100 : 0;
  if (joins <= 0) return 0;
  if (joins >= p) return 100;
  long s = joins;
  long value = s < p / 2 ? (100 * s + pieces - 2) / p : 100 * s / p;
  return value > 100 ? 100 : static_cast<int>(value);
}

void OrbelCompletion::LoadSound() {
  mCompleteSound = new LuSoundNode(LuAssetManager::GlobalAssetManager().GetAsset("mzlcomplete.wav"));
}

void OrbelCompletion::SetPiecesSnapped(const LuEarthNode* earth) {
  int pieces, joins;
  Counts(earth, pieces, joins);
  SetPercentageText(OrbelPercentage(pieces, joins));
}

void OrbelCompletion::SetPercentageText(int percentage) {
  Lustring text;
  text << percentage;
  if (const char* words = GetString(Lustring("dialoog90"), "% completed")) text += words;
  const char* characters = text.c_str();
  mPercentageOutlet.Notify(&characters, mSender);
}

bool OrbelCompletion::Snapped(const LuEarthNode* earth) {
  // While a build replays the stored joins the box keeps the stored state;
  // the end of the build writes the count reached.
  if (!mBuilding) SetPiecesSnapped(earth);
  int pieces, joins;
  Counts(earth, pieces, joins);
  if (mBuilding || mCompletionShown || joins < pieces - 1) return false;
  mCompletionShown = true;
  ++mCompletions;
  if (LuManualRotatorNode::sSound && mCompleteSound) mCompleteSound->Play();
  return true;
}

void OrbelCompletion::BuildStarted() {
  mBuilding = true;
  mCompletionShown = false;
}

void OrbelCompletion::ShowStored(const LuEarthNode* earth) {
  if (!earth) return;
  const Lustring path = PuzzleDynamicFilename(earth->GetPuzzleName());
  // The file as the build reads it (a write still under way, or failed, as
  // handed over), read once. Only a file the puzzle takes shows its joins: one
  // refused, or giving no piece, starts the puzzle scrambled, whatever
  // joins it claims.
  Lustring text;
  LuPuzzleProgress table;
  if (!ReadBounded(LuBackgroundWriter::Shared().OpenLatest(path.c_str()), kMaxProgressBytes, text) ||
      ReadPuzzleProgress(SDL_RWFromConstMem(text.c_str(), static_cast<int>(text.length())), table) != kProgressRead) {
    SetPercentageText(0);
    return;
  }
  JigsawXMLDynamicPuzzle stored(SDL_RWFromConstMem(text.c_str(), static_cast<int>(text.length())));
  SetPercentageText(stored.mPieces > 1 ? OrbelPercentage(stored.mPieces, stored.mSnapped) : 0);
}

void OrbelCompletion::Initialised(const LuEarthNode* earth) {
  mBuilding = false;
  mCompletionShown = earth && earth->Board().Snapped() >= earth->Board().Pieces() - 1;
  SetPiecesSnapped(earth);
}

void OrbelCompletion::Shuffled(const LuEarthNode* earth) {
  mCompletionShown = false;
  SetPiecesSnapped(earth);
}
