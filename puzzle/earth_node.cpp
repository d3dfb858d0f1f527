#include "puzzle/earth_node.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "foundation/background_writer.h"
#include "foundation/file_writing.h"
#include "foundation/job_pool.h"
#include "foundation/read_functions.h"
#include "foundation/settings.h"
#include "foundation/stream_filters.h"
#include "foundation/unreadable_files.h"
#include "graphics/asset_manager.h"
#include "puzzle/piece_outline.h"
#include "puzzle/puzzle_file_check.h"
#include "puzzle/puzzle_names.h"
#include "puzzle/scramble.h"

namespace {

// The background ball: kBallStrips quad strips from pole to pole, each of
// kBallSlices quads (two triangles each) around, two vertices per edge
// between slices.
const int kBallStrips = 18;
const int kBallSlices = 36;
const int kBallStripVertices = 2 * (kBallSlices + 1);
const int kBallStripTriangles = 2 * kBallSlices;
// Damaged progress files of one puzzle kept aside: ".rxs.bad", ".rxs.bad.1"
// up to ".rxs.bad.9"; past that the newest replaces the last.
const int kKeptDamagedFiles = 10;
// The largest side of a patch's grid quad, in sphere units.
const uint32_t kPatchQuad = 40;

// Rows or columns of a patch's grid over an edge of its picture: 9, or
// more for the large pieces of the small layouts, whose flat quads would
// otherwise bend their seams away from their neighbours' by a pixel or two.
int PatchGrid(uint32_t edge) {
  const uint32_t quads = (edge + kPatchQuad - 1) / kPatchQuad;
  return quads > 9 ? static_cast<int>(quads) : 9;
}

}  // namespace

bool LuEarthNode::sSolved = false;
bool LuEarthNode::sStoreProgress = true;
bool LuEarthNode::sUnblendedBall = true;
int LuEarthNode::sTextureThreads = LuPieceTextureBatch::DefaultThreads();
int (*LuEarthNode::sCataloguePieces)(const Lustring& name) = nullptr;
Lustring (*LuEarthNode::sShippedProgress)(const Lustring& name) = nullptr;

LuEarthNode::LuEarthNode(SDL_Surface* picture, const Lustring& name, bool initialised)
    : LuTask(true),
      mDraggingObserver(DraggingStaticCallback, this),
      mAddNodeObserver(AddNodeStaticCallback, this),
      mShuffleObserver(ShuffleStaticCallback, this),
      mEmptyObserver(EmptyStaticCallback, this),
      mAnimatingObserver(AnimatingStaticCallback, this),
      mBackgroundBall(kBallStrips * kBallStripVertices, true, false, true, true, nullptr),
      mInitialised(initialised) {
  mSurface = picture;
  mBoard.SetHost(this);
  mSnapSound = new LuSoundNode(LuAssetManager::GlobalAssetManager().GetAsset("mzllock.wav"));
  InitializeVertexBuffer();

  SDL_Surface* logo = LuAssetManager::GlobalAssetManager().GetSurface("vor_logo.png", false);
  if (logo) {
    int w = logo->w, h = logo->h;
    Lu3DNode* patch = new Lu3DSphereNode(logo, LuRect(-w / 2, -h / 2, w, h), 5, 9, kBallRadius, 0);
    Lu3DNode* inner = new Lu3DTransformNode(Lu3DTransformation::FromRows(-1, 0, 0, 0, -1, 0, 0, 0, -1), patch);
    AddChild(new Lu3DTransformNode(Lu3DTransformation::FromRows(1, 0, 0, 0, 0, -1, 0, 1, 0), inner));
  }

  if (!name.empty()) {
    mName = name;
  } else {
    Lustring stored;
    LuSettings::GlobalSettings().ReadKey("currentpuzzle", stored, "");
    mName = stored;
  }
}

LuEarthNode::~LuEarthNode() {
  if (!mName.empty()) {
    LuSettings::GlobalSettings().WriteKey("currentpuzzle", mName.c_str());
    StoreProgress();
  }
  EmptyCallback(true, nullptr);
}

void LuEarthNode::InitializeVertexBuffer() {
  if (!mBackgroundBall.Lock()) return;
  const LuColor white(255, 255, 255), blue(224, 224, 255);
  for (int i = 0; i < kBallStrips; ++i) {
    for (int j = 0; j <= kBallSlices; ++j) {
      const float f = 2 * kPi * static_cast<float>(j) / kBallSlices;
      for (int k = 0; k < 2; ++k) {
        const float t = kPi * static_cast<float>(i + k) / kBallStrips;
        const int v = kBallStripVertices * i + 2 * j + k;
        mBackgroundBall.SetVertex(v, kBackgroundRadius * std::sin(t) * std::cos(f),
                                  kBackgroundRadius * std::sin(t) * std::sin(f), kBackgroundRadius * std::cos(t));
        mBackgroundBall.SetNormal(v, -std::sin(t) * std::cos(f), -std::sin(t) * std::sin(f), -std::cos(t));
        mBackgroundBall.SetColor(v, i % 2 ? white : blue);
      }
    }
  }
  mBackgroundBall.Unlock();
}

void LuEarthNode::Draw(Lu3DCanvas& canvas) {
  unsigned int w = 0, h = 0;
  canvas.BindTexture(nullptr, w, h);
  canvas.PushName(this);
  // The ball's colours are opaque (alpha 1 at every vertex, and lighting
  // keeps the material's alpha), so blending would give each pixel its
  // own colour back after reading the frame buffer under it: the ball
  // fills the whole view without.
  const bool blending = sUnblendedBall ? canvas.EnableBlending(false) : false;
  for (int i = 0; i < kBallStrips; ++i) {
    mBackgroundBall.Apply(kBallStripVertices * i, kBallStripTriangles);
    canvas.polygonCount += kBallStripTriangles;
  }
  if (sUnblendedBall) canvas.EnableBlending(blending);
  canvas.PopName();
  // Everything below draws textured patches: they share one texture state.
  canvas.BeginTextureRun();
  Lu3DGroupNode::Draw(canvas);
  canvas.EndTextureRun();
}

void LuEarthNode::PerformTask(unsigned, unsigned) {
  // The task only builds the first puzzle; then it rests, so an idle game
  // has no task running.
  Enable(false);
  if (mInitialised) return;
  mInitialised = true;
  Initialize(true);
  NameCurrentPuzzle();
}

bool LuEarthNode::Play(const Lustring& name) {
  if (name == mName) return false;
  // Handed over, not waited for: the next puzzle reads it as handed over
  // when it is this one again.
  if (!mName.empty()) StoreProgress();
  mName = name;
  Initialize(true);
  NameCurrentPuzzle();
  return true;
}

void LuEarthNode::NameCurrentPuzzle() {
  // Written as soon as it changes (the settings file is written then), so
  // that the game opens this puzzle again after a crash.
  if (!mName.empty()) LuSettings::GlobalSettings().WriteKey("currentpuzzle", mName.c_str());
}

void LuEarthNode::Rename(const Lustring& name) {
  if (name.empty() || mName.empty()) return;
  // A built puzzle stays built under its new name, so its progress is
  // written there; one still to be built is built under the new name.
  if (mBuiltName == mName) mBuiltName = name;
  mName = name;
}

void LuEarthNode::SetLayout(int pieces) {
  mBoard.SetLayout(pieces);
  for (int& radius : mTextureRadius) radius = 0;
}

int LuEarthNode::TextureRadius(int ring) { return TextureRadius(ring, nullptr); }

int LuEarthNode::TextureRadius(int ring, const LuCellCut* cuts) {
  if (ring < 0 || ring >= mBoard.Rings()) return 0;
  int& radius = mTextureRadius[ring];
  if (radius) return radius;
  // One radius for the whole ring, so that its cells share one projection.
  radius = GetPieceRadius();
  const int n = GetPieceCount(ring);
  for (int c = 0; c < n; ++c) {
    LuCellCut cut;
    if (!cuts) LuCutCell(mBoard.Layout(), ring, GridColumn(ring, c), cut);
    LuNodePtr outline(NewJigsawPiece(cuts ? cuts[c] : cut, nullptr));
    if (!outline) continue;
    const LuRect b = outline->GetBounds();
    const long long reach[4] = {-b.x, -b.y, b.x + static_cast<long long>(b.w), b.y + static_cast<long long>(b.h)};
    for (long long r : reach)
      if (r > radius) radius = static_cast<int>(r);
  }
  return radius;
}

int LuEarthNode::FallbackPieces() const {
  int pieces = 0;
  SDL_RWops* file = OpenRegularFile(PuzzleStaticFilename(mName).c_str());
  if (file) {
    LuAssetManager archive(new LuFileAssetImp(SDL_RWCompress(file, false, nullptr, 0)));
    pieces = ReadPuzzleSize(archive.GetAsset("config"));
  }
  if (!pieces && sCataloguePieces) {
    int listed = sCataloguePieces(mName);
    if (LuRingLayout::IsLegalTotal(listed)) pieces = listed;
  }
  return pieces ? pieces : 96;
}

void LuEarthNode::ReadHeader() {
  mHavePending = false;
  mFirstStart = false;
  mReadText = Lustring();
  Lustring path = PuzzleDynamicFilename(mName);
  // A write still queued, under way or failed is the puzzle's progress. Its text
  // is read once: the table comes from it, and once the build ends it shows
  // whether the file says what the game would write (a file of the game's
  // own, unchanged since). One too long or unreadable is read again by the
  // reader, which refuses it.
  LuBackgroundWriter& writer = LuBackgroundWriter::Shared();
  SDL_RWops* file = writer.OpenLatest(path.c_str());
  const bool whole = file && ReadBounded(file, kMaxProgressBytes, mReadText);
  if (!whole) mReadText = Lustring();
  SDL_RWops* text = whole ? SDL_RWFromConstMem(mReadText.c_str(), static_cast<int>(mReadText.length()))
                          : (file ? writer.OpenLatest(path.c_str()) : nullptr);
  LuProgressResult result = ReadPuzzleProgress(text, mPending);
  if (result == kProgressRead) {
    mHavePending = true;
    SetLayout(mPending.pieces);
    return;
  }
  // Missing, or giving no piece (kProgressEmpty), it held no progress: the
  // scrambled start written after the build takes its place, untold. A
  // solved start restores nothing, so it starts from nothing either.
  const LuPlayerMessage start =
      sSolved ? LuPlayerMessage().Say("dialoog195", "The puzzle starts again with every piece in its place.")
              : ScrambledStart();
  if (result == kProgressBad) {
    // Kept aside for the player, never deleted, each beside the ones set
    // aside before; the start written after the build is a sound file in
    // its place. Without a store the file stays where it is.
    std::string kept =
        sStoreProgress ? LuFileWriting::MoveAside(path.c_str(), ".bad", kKeptDamagedFiles) : std::string();
    LuUnreadableFiles::Add(path.c_str(), LuPlayerMessage()
                                             .Say("dialoog160", "Your progress file could not be read:")
                                             .Name(path.c_str())
                                             .Say("dialoog161", "It is damaged, or it is not a progress file.")
                                             .Append(LuUnreadableFiles::SetAside(kept))
                                             .Append(start));
  }
  if (!mHavePending) SetLayout(FallbackPieces());
}

LuPlayerMessage LuEarthNode::ScrambledStart() {
  // Pieces left in place would be a solved ball that Shuffle does not move
  // (it breaks only groups) and that the snap search joins whole on the
  // next reading.
  mHavePending = mFirstStart = true;
  const int pieces = FallbackPieces();
  // The shipped start only of this puzzle's size: a puzzle file put in the
  // place of a shipped one keeps its own.
  const Lustring shipped = sShippedProgress ? sShippedProgress(mName) : Lustring();
  if (!shipped.empty() && ReadPuzzleProgress(OpenRegularFile(shipped.c_str()), mPending) == kProgressRead &&
      mPending.pieces == pieces) {
    SetLayout(pieces);
    return LuPlayerMessage().Say("dialoog164", "The puzzle starts again as it was shipped, with its pieces scrambled.");
  }
  mPending = ScrambledPuzzleProgress(pieces, PuzzleScrambleSeed(PuzzleNickName(mName)));
  SetLayout(pieces);
  return LuPlayerMessage().Say("dialoog194", "The puzzle starts again with its pieces scrambled.");
}

LuManualRotatorNode* LuEarthNode::NewRotator(int ring, int column, Lu3DNode* child) {
  return new LuManualRotatorNode(true, 1024.0f, child, SDL_BUTTON_LEFT, true, kPi - mBoard.Layout().AngleB(ring),
                                 mBoard.Layout().AngleA(ring, column) - kPi / 2);
}

void LuEarthNode::ObserveRotator(LuManualRotatorNode* rotator) {
  ConnectionManager::_Connect(rotator->mDraggingOutlet, mDraggingObserver);
  ConnectionManager::_Connect(rotator->mAnimatingOutlet, mAnimatingObserver);
}

void LuEarthNode::NotifyProgress(float value) { mProgressOutlet.Notify(&value, this); }

void LuEarthNode::Initialize(bool build) {
  if (mName.empty()) return;
  NotifyProgress(0);

  mHeaderPass = true;
  ReadHeader();
  mHeaderPass = false;

  for (int r = 0; r < kMaxRings; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      RemoveChild(mRotators[r][c].get());
      mRotators[r][c] = nullptr;
      mFaces[r][c] = nullptr;
      mPatches[r][c] = nullptr;
      mRotators[r][c] = NewRotator(r, c, nullptr);
      // Until a piece is built in it, the cell takes no keyboard focus:
      // Tab passes from piece to piece, not over the empty cells.
      mRotators[r][c]->Disable(true);
      AddChild(mRotators[r][c].get());
    }
  }
  mBoard.Reset();
  mAutosave.Reset();

  if (!build) {
    for (int r = 0; r < kMaxRings; ++r) {
      for (int c = 0; c < kMaxColumns; ++c) {
        mRotators[r][c]->SetPreviousTransformation(Lu3DRandomOrientation());
      }
    }
    mHavePending = mFirstStart = false;
    return;
  }

  const bool puzzleFileShown = LoadPictures();
  NotifyProgress(2.0f / static_cast<float>(mBoard.Rings() + 2));
  {
    // Every cell's outline on the ball, on the job pool's workers and here.
    std::vector<std::pair<int, int>> order;
    for (int r = 0; r < mBoard.Rings(); ++r)
      for (int c = 0; c < GetPieceCount(r); ++c) order.emplace_back(r, c);
    std::vector<LuCellCut> cuts(order.size());
    LuJobPool::Shared().ForEach(order.size(), sTextureThreads, [&](size_t i) {
      LuCutCell(mBoard.Layout(), order[i].first, GridColumn(order[i].first, order[i].second), cuts[i]);
    });
    // The textures are projected on worker threads, a few cells ahead,
    // while the pieces are cut and placed here in order.
    std::vector<LuPieceTextureBatch::Cell> cells;
    for (size_t i = 0; i < order.size(); i += static_cast<size_t>(GetPieceCount(order[i].first))) {
      const int r = order[i].first;
      const int P = TextureRadius(r, &cuts[i]);
      for (int c = 0; c < GetPieceCount(r); ++c) {
        LuPieceTextureBatch::Cell cell;
        cell.rect = LuRect(-P, -P, 2 * P, 2 * P);
        cell.n = GetPieceCount(r);
        mBoard.Layout().TextureCentre(r, c, cell.lon, cell.lat);
        cells.push_back(cell);
      }
    }
    SDL_Surface* faces[6];
    for (int i = 0; i < 6; ++i) faces[i] = mCubeFaces[i].Get();
    LuPieceTextureBatch textures(mProjector, std::move(cells), mMap.Get(), faces, sTextureThreads);
    size_t next = 0;
    for (int r = 0; r < mBoard.Rings(); ++r) {
      const int n = GetPieceCount(r);
      for (int c = 0; c < n; ++c) {
        BuildPiece(r, c, cuts[next], textures.Take(next));
        ++next;
        NotifyProgress((static_cast<float>(r) + static_cast<float>(c) / static_cast<float>(n) + 2) /
                       static_cast<float>(mBoard.Rings() + 2));
      }
    }
  }
  NotifyProgress(1);

  if (mHavePending && !sSolved) ApplyProgress(mPending);
  mHavePending = false;
  // The progress of a stand-in picture is no progress of the puzzle: none
  // is written under its name.
  mBuiltName = puzzleFileShown ? mName : Lustring();
  // A scrambled start is the puzzle's progress from now on, also when it
  // is left before any move. Handed to the writer, not waited for: the
  // build ends on the main thread. A progress file that says what would be
  // written now is not written again until something changes; one that
  // does not (another count of joins, cells it did not list) is.
  if (mFirstStart) {
    HandProgressOver();
  } else {
    mStoredText = CanStore() ? CurrentProgressText() : Lustring();
    if (!(mStoredText == mReadText)) mStoredText = Lustring();
  }
  mReadText = Lustring();
  mFirstStart = false;
  bool done = true;
  mInitialisedOutlet.Notify(&done, this);
}

bool LuEarthNode::LoadPictures() {
  mMap.Release();
  for (LuSurfacePtr& face : mCubeFaces) face.Release();
  for (auto& ring : mPictures)
    for (LuSurfacePtr& picture : ring) picture.Release();

  const Lustring path = PuzzleStaticFilename(mName);
  {
    SDL_RWops* file = OpenRegularFile(path.c_str());
    LuAssetManager archive(file ? new LuFileAssetImp(SDL_RWCompress(file, false, nullptr, 0)) : nullptr);
    mMap = archive.GetSurface("picture", false);
    if (!mMap) {
      for (int i = 0; i < 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "picture%d", i + 1);
        mCubeFaces[i] = archive.GetSurface(name, false);
      }
    }
    if (!mMap && !mCubeFaces[0]) {
      for (int r = 0; r < mBoard.Rings(); ++r) {
        for (int c = 0; c < GetPieceCount(r); ++c) {
          char name[32];
          std::snprintf(name, sizeof name, "picture%02d%02d", r + 1, c + 1);
          mPictures[r][c] = archive.GetSurface(name, false);
        }
      }
    }
  }
  const bool ownMap = mMap.Get() != nullptr;
  bool anyFaceMissing = false;
  for (LuSurfacePtr& face : mCubeFaces) anyFaceMissing = anyFaceMissing || !face;
  LuAssetManager& global = LuAssetManager::GlobalAssetManager();
  if (!mMap && anyFaceMissing) mMap = global.GetSurface("orbelgroot.jpg", false);
  if (!mMap && anyFaceMissing) {
    static const char* const kFaces[6] = {"plusx.jpg", "miny.jpg", "minx.jpg", "minz.jpg", "plusz.jpg", "plusy.jpg"};
    for (int i = 0; i < 6; ++i) mCubeFaces[i] = global.GetSurface(kFaces[i], false);
  }
  // What the pieces show comes from the puzzle file: its map, its six
  // faces, or (with neither map nor face) its per-piece pictures.
  bool own = ownMap || (!mMap && !anyFaceMissing);
  if (!mMap && !mCubeFaces[0])
    for (auto& ring : mPictures)
      for (LuSurfacePtr& picture : ring) own = own || picture;
  if (!own) {
    // The stand-ins show instead; the player is told why.
    LuPlayerMessage problem = PuzzleFileProblem(path.c_str());
    if (problem.Empty()) problem.Say("dialoog176", "It holds no picture for this puzzle.");
    LuUnreadableFiles::Add(path.c_str(),
                           LuPlayerMessage()
                               .Say("dialoog165", "The puzzle file you chose cannot show its picture:")
                               .Name(path.c_str())
                               .Append(problem)
                               .Say("dialoog166", "It was left as it was.")
                               .Say("dialoog167", "A stand-in picture is shown, and no progress is kept for it."));
  }
  return own;
}

JigsawPiece* LuEarthNode::CreateJigsawPiece(int ring, int column, SDL_Surface* texture) {
  LuCellCut cut;
  LuCutCell(mBoard.Layout(), ring, column, cut);
  return NewJigsawPiece(cut, texture);
}

JigsawPiece* LuEarthNode::NewJigsawPiece(const LuCellCut& cut, SDL_Surface* texture) const {
  if (!cut.ok) return nullptr;
  const int P = texture ? texture->w / 2 : GetPieceRadius();
  return new JigsawPiece(cut.edges, LuPoint(P, P), texture, cut.margin, cut.margin);
}

int LuEarthNode::GridColumn(int ring, int cell) const {
  return mBoard.Layout().IsTwelvePieceRing(ring) ? cell + cell / 3 : cell;
}

LuSurfacePtr LuEarthNode::Surface(const LuRect& rect, int lon, int lat, SDL_Surface* map, int n) {
  SDL_Surface* faces[6];
  for (int i = 0; i < 6; ++i) faces[i] = mCubeFaces[i].Get();
  return mProjector.Surface(rect, lon, lat, map, n, faces);
}

void LuEarthNode::BuildPiece(int r, int c, const LuCellCut& cut, const LuSurfacePtr& texture) {
  LuNodePtr piece(NewJigsawPiece(cut, texture.Get()));
  JigsawPiece* jigsaw = static_cast<JigsawPiece*>(piece.get());
  if (!jigsaw) return;
  const LuRect rect = jigsaw->GetBounds();
  SDL_Surface* picture = (!mMap && !mCubeFaces[0]) ? mPictures[r][c].Get() : jigsaw->GetSurface();
  if (!picture) return;

  LuManualRotatorNode* rotator = mRotators[r][c];
  EarthPieceGroup* group = new EarthPieceGroup;
  rotator->mChild = group;
  rotator->Disable(false);
  Lu3DSphereNode* patch = new LuPiecePatchNode(picture, rect, PatchGrid(rect.h), PatchGrid(rect.w), kBallRadius,
                                               mBoard.Layout().PatchAngle(r));
  mPatches[r][c] = patch;
  const float A = mBoard.Layout().AngleA(r, c), B = mBoard.Layout().AngleB(r);
  Lu3DTransformNode* chain = new Lu3DTransformNode(Lu3DTransformation(), patch);
  chain = new Lu3DTransformNode(Lu3DTransformation::FromRows(1, 0, 0, 0, 1, 0, 0, 0, -1), chain);
  chain = new Lu3DTransformNode(Lu3DRotationX(-B), chain);
  chain = new Lu3DTransformNode(Lu3DRotationZ(A), chain);
  group->AddPiece(chain, r, c);
  mBoard.AddPiece(r, c);
  ObserveRotator(rotator);
  // A frame may be presented after any piece of the build: the piece shows
  // where the stored progress puts it from the first, never in its place.
  if (mHavePending && !sSolved) mBoard.PlaceAsStored(r, c, mPending);
}

LuManualRotatorNode* LuEarthNode::GetRotator(int ring, int column) const {
  if (ring < 0 || ring >= kMaxRings || column < 0 || column >= kMaxColumns) return nullptr;
  return mRotators[ring][column].get();
}

Lu3DSphereNode* LuEarthNode::GetPatch(int ring, int column) const {
  if (ring < 0 || ring >= kMaxRings || column < 0 || column >= kMaxColumns) return nullptr;
  return mPatches[ring][column].get();
}

EarthPieceGroup* LuEarthNode::GetGroup(int ring, int column) const {
  LuManualRotatorNode* rotator = GetRotator(ring, column);
  return rotator ? dynamic_cast<EarthPieceGroup*>(rotator->mChild.get()) : nullptr;
}

bool LuEarthNode::CanStore() const {
  // A solved start ("-s") shows the finished picture; writing it would
  // replace the player's real progress.
  return sStoreProgress && !sSolved && !mName.empty() && mBuiltName == mName;
}

Lustring LuEarthNode::CurrentProgressText() const {
  return PuzzleProgressText(mBoard.CurrentProgress(), PuzzleStaticFilename(mName), PuzzleNickName(mName),
                            mBoard.Snapped());
}

bool LuEarthNode::HandProgressOver() {
  mAutosave.Written(LuTaskManager::GlobalTaskManager().GetTicks());
  if (!CanStore()) return false;
  mStoredText = CurrentProgressText();
  mWrittenPath = PuzzleDynamicFilename(mName);
  LuBackgroundWriter::Shared().Write(mWrittenPath.c_str(), std::string(mStoredText.c_str(), mStoredText.length()));
  return true;
}

bool LuEarthNode::StoreProgress() {
  if (!CanStore()) {
    mAutosave.Written(LuTaskManager::GlobalTaskManager().GetTicks());
    return false;
  }
  // The same text again is written only when its last write failed.
  const Lustring path = PuzzleDynamicFilename(mName);
  const bool failed =
      LuBackgroundWriter::Shared().LastOutcome(path.c_str()).result == LuBackgroundWriter::Result::kFailed;
  if (!failed && CurrentProgressText() == mStoredText) {
    mAutosave.Written(LuTaskManager::GlobalTaskManager().GetTicks());
    return true;
  }
  return HandProgressOver();
}

bool LuEarthNode::WriteProgress() {
  if (!HandProgressOver()) return false;
  // The writer notes a failure for the player; a write still under way
  // when the wait ends is noted when it ends.
  LuBackgroundWriter::Outcome outcome =
      LuBackgroundWriter::Shared().WaitFor(mWrittenPath.c_str(), LuBackgroundWriter::kWaitMs);
  return outcome.result == LuBackgroundWriter::Result::kOk;
}

bool LuEarthNode::LastWriteFailed() const {
  return !mWrittenPath.empty() &&
         LuBackgroundWriter::Shared().LastOutcome(mWrittenPath.c_str()).result == LuBackgroundWriter::Result::kFailed;
}

// ------------------------------------------------------------------ picking

bool LuEarthNode::SetMousePath(const Lu3DPoint& p, const Lu3DPoint& q) {
  const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
  const float a = dx * dx + dy * dy + dz * dz;
  const float b = 2 * (dx * p.x + dy * p.y + dz * p.z);
  const float c = p.x * p.x + p.y * p.y + p.z * p.z - kEarthPickRadiusSquared;
  if (!(a > 0 && b * b > 4 * a * c)) {
    isMousePath = false;
    return false;
  }
  Lu3DGroupNode::SetMousePath(p, q);
  isMousePath = true;
  return true;
}

bool LuEarthNode::SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  bool hit = Lu3DGroupNode::SetMousePath(names, n, p1, p2);
  if (!hit && n == 1 && names[0] == GetName()) hit = true;
  isMousePath = hit;
  return hit;
}

bool LuEarthNode::IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  if (n == 1 && names[0] == GetName()) return true;
  return Lu3DGroupNode::IsHit(names, n, p1, p2);
}

void LuEarthNode::DraggingCallback(const bool& dragging, void* sender) {
  LuManualRotatorNode* rotator = static_cast<LuManualRotatorNode*>(sender);
  if (!rotator) return;
  MakeTopMost(rotator);
  mAutosave.Dragging(dragging);
  if (dragging) return;
  for (int r = 0; r < mBoard.Rings(); ++r)
    for (int c = 0; c < kMaxColumns; ++c)
      if (mRotators[r][c].get() == rotator) LookForAnySnap(r, c);
  ProgressChanged();
}

void LuEarthNode::AnimatingCallback(const bool& animating, void* sender) {
  if (!animating && sender) ProgressChanged();
}

// ------------------------------------------------------- saving during play

void LuEarthNode::ProgressChanged() {
  if (!CanStore()) return;
  mAutosave.Changed();
  if (!mSaveTask.IsEnabled()) mSaveTask.Enable(true);
}

void LuEarthNode::SaveIfDue() {
  // Only handed over: the loop goes on while the writer writes.
  if (mAutosave.Due(LuTaskManager::GlobalTaskManager().GetTicks())) StoreProgress();
  if (!mAutosave.Waiting()) mSaveTask.Enable(false);
}
