// The sphere puzzle: one 3D node holding a whole ball of jigsaw pieces.
//
// The node cuts the current puzzle's panorama into pieces laid out in rings
// of latitude, gives every cell of its 16 x 32 table a rotator through
// which the player turns that cell's group of pieces over the ball, draws a
// striped background ball and a logo patch behind the pieces, joins groups
// whose neighbours agree, and keeps each puzzle's progress in its progress
// file. The board's rules and state (groups, joins, shuffle, sort, the
// progress table) are its LuEarthBoard; the node is that board's host: its
// rotators hold the groups' orientations and mirror every change of the
// board's groups, and its rotator table always says what the board's cells
// say. A progress file the reader refuses is kept aside, never deleted:
// "<name>.rxs.bad", then ".rxs.bad.1" and so on up to ".rxs.bad.9". A
// puzzle file that shows no picture of its own (missing, empty, cut short)
// is left alone, a stand-in picture shows, and no progress is written for
// it. Both are noted for the player (foundation/unreadable_files.h).
//
// Children: the logo chain (when the asset exists), then the 512 cell
// rotators; a rotator's child is its EarthPieceGroup, whose children are the
// piece chains (identity, mirror of z, X(B), Z(A)) around the patches.
//
// The node is a task: its first pass builds the current puzzle. A build runs
// to its end inside that pass or inside Play and reports its progress
// through mProgressOutlet after every piece; the display that follows the
// outlet decides when to present a frame of it (the node draws nothing
// itself while building).
//
// Progress is written when the player leaves a puzzle (Play, destruction)
// unless its file holds it already, and also while it is played: a task of
// the node's writes it soon after a move or turn of a piece ends (a drag, a wheel step or Ctrl-click, a key
// turn) and after a shuffle, between drags and at most once a second
// (puzzle/progress_autosave.h), so a crash or a kill loses no more than
// that. The files are written by the background writer
// (foundation/background_writer.h): the node only hands the text over and
// never waits for the disk, but in WriteProgress; a puzzle whose write is
// still queued or under way, or failed, is read as it was handed over. The
// "currentpuzzle" setting is written whenever a puzzle is built or
// switched to.
//
// A puzzle without a usable progress file of its own (none yet, or one set
// aside) starts scrambled, as a shipped puzzle does: from the progress file
// shipped with it, else from its own scramble (puzzle/scramble.h, seeded by
// its name), every piece alone; that start is written as its first progress
// file once the build completes.
//
// Settings the application gives the puzzle layer (it stands below the
// application): sSolved (the "-s" option), sStoreProgress (off without a
// data folder), sCataloguePieces (the piece count the catalogue names for a
// puzzle, for puzzles without any size of their own), sShippedProgress
// (where the shipped content keeps a puzzle's first progress file).
//
// Main thread only. The node is reference counted like every 3D node.
#ifndef LUMORA_PUZZLE_EARTH_NODE_H
#define LUMORA_PUZZLE_EARTH_NODE_H

#include <SDL/SDL.h>

#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "foundation/player_message.h"
#include "foundation/task.h"
#include "graphics/surface.h"
#include "nodes/sound_node.h"
#include "puzzle/earth_board.h"
#include "puzzle/earth_piece_group.h"
#include "puzzle/jigsaw_piece.h"
#include "puzzle/piece_outline.h"
#include "puzzle/piece_patch_node.h"
#include "puzzle/piece_texture.h"
#include "puzzle/progress_autosave.h"
#include "puzzle/progress_file.h"
#include "puzzle/ring_layout.h"
#include "scene3d/face_node3d.h"
#include "scene3d/group_node3d.h"
#include "scene3d/manual_rotator_node.h"
#include "scene3d/sphere_node3d.h"
#include "scene3d/vertex_buffer.h"

// The background ball lies two units outside the pieces; the mouse ray is
// tested against it.
constexpr float kBackgroundRadius = kBallRadius + 2;
constexpr float kEarthPickRadiusSquared = kBackgroundRadius * kBackgroundRadius;

class LuEarthNode : public Lu3DGroupNode, public LuTask, private LuEarthBoardHost {
 public:
  // picture is held for the node's life (may be null); name empty takes
  // the setting "currentpuzzle"; with initialised false the first task pass
  // builds the puzzle.
  LuEarthNode(SDL_Surface* picture, const Lustring& name, bool initialised);
  // Stores the current puzzle (name setting and progress file, when it was
  // built) and empties the cells.
  ~LuEarthNode() override;

  // The "-s" option: no progress is restored, every puzzle starts solved,
  // and no progress file is written over the real one.
  static bool sSolved;
  // Off when the game has no data folder to keep files in: no progress
  // file is written (on leaving a puzzle or during play) and no refused
  // one is moved aside; the files of the folder the game was started from
  // are left alone.
  static bool sStoreProgress;
  // The catalogue's piece count for a puzzle name, 0 when unknown; null
  // when no catalogue is known.
  static int (*sCataloguePieces)(const Lustring& name);
  // The path of the progress file shipped for a puzzle name, empty when
  // none is; null when the game has no shipped content.
  static Lustring (*sShippedProgress)(const Lustring& name);
  // Off draws the opaque background ball with blending as the patches
  // leave it (for comparisons).
  static bool sUnblendedBall;
  // Workers of the shared job pool that cut a build's outlines and project
  // its textures at once (0: the build's own thread does it all); one fewer
  // than the machine's cores by default.
  static int sTextureThreads;

  // Rebuilds the ball for the current name; with build false only rotators
  // with random orientations are made (the pack tool's use).
  void Initialize(bool build);
  // Switches to another puzzle: false when name is the current one.
  bool Play(const Lustring& name);
  const Lustring& GetPuzzleName() const { return mName; }
  // The current puzzle goes on under another name (Save As): its progress
  // is written under that name from then on (and the "currentpuzzle"
  // setting names it at the end). Nothing happens for an empty name or
  // without a current puzzle.
  void Rename(const Lustring& name);

  // LuTask: the first pass builds the current puzzle.
  void PerformTask(unsigned elapsed, unsigned calls) override;

  // Lu3DNode
  using Lu3DGroupNode::SetMousePath;
  // The background ball, then the children.
  void Draw(Lu3DCanvas& canvas) override;
  bool IsSolid(Lu3DPoint) override { return false; }
  // A ray that meets the ball is caught by the sphere, piece or not.
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool IsHit(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  // Layout of the current puzzle (the whole of it: Board().Layout()).
  int GetPieceCount(int ring) const { return mBoard.Layout().GetPieceCount(ring); }
  int GetPointCount(int ring) const { return mBoard.Layout().GetPointCount(ring); }
  int GetPieceRadius() const { return mBoard.Layout().GetPieceRadius(); }
  int GetPieceSize() const { return mBoard.Layout().GetPieceSize(); }
  bool SplitAt4() const { return mBoard.Layout().SplitAt4(); }

  // Half the edge of the square textures of a ring's pieces: the piece
  // radius, or more where an outline of the ring reaches beyond it (the
  // 8- and 16-piece caps and tabs do), so that every texture covers its
  // whole piece and no seam shows the background ball. 0 outside the
  // layout.
  int TextureRadius(int ring);
  // The flat piece of a cell (column on the grid of sixteen on the
  // twelve-piece rings); the caller takes the reference. texture (may be
  // null) is the cell's square texture centred on its texture centre, of
  // any even edge (TextureRadius gives the one that covers the piece).
  JigsawPiece* CreateJigsawPiece(int ring, int column, SDL_Surface* texture);
  // The texture of a cell centred at (lon, lat), from map or the cube faces.
  LuSurfacePtr Surface(const LuRect& rect, int lon, int lat, SDL_Surface* map, int n);

  // The board: layout, cells, groups, join count and progress table, read
  // only; callers read them there. The node's operations change it, so
  // that its rotators always show what the board says.
  const LuEarthBoard& Board() const { return mBoard; }

  // Snapping (groups join when neighbours agree; the board's rules).
  bool Adjacent(int r1, int c1, int r2, int c2, float& longitude, float& polar) const {
    return mBoard.Adjacent(r1, c1, r2, c2, longitude, polar);
  }
  static bool AlmostIdentity(const Lu3DTransformation& m) { return LuEarthBoard::AlmostIdentity(m); }
  static bool Almost2Identity(const Lu3DTransformation& m) { return LuEarthBoard::Almost2Identity(m); }
  void LookForSnap(int r1, int c1, int r2, int c2, float longitude, float polar) {
    mBoard.LookForSnap(r1, c1, r2, c2, longitude, polar);
  }
  void LookForAnySnap(int r, int c) { mBoard.LookForAnySnap(r, c); }
  void LookForAnySnap() { mBoard.LookForAnySnap(); }
  // Moves the group of (r2, c2) into that of (r1, c1); true when it did.
  bool Snap(int r1, int c1, int r2, int c2) { return mBoard.Snap(r1, c1, r2, c2); }

  // Shuffle (through mShuffleObserver) and sort.
  void Sort() { mBoard.Sort(); }

  // The progress file of the current puzzle: written only once that puzzle
  // was built, never on a solved start and never without a store; false
  // when nothing was written (no build, a solved start, no store, or a
  // failed write, which leaves the old file as it was and is noted for the
  // player, LuFileWriting::NoteFailedSave). Any call settles the changes
  // waiting for the write during play. Waits for the write, at most
  // LuBackgroundWriter::kWaitMs; false when it did not end by then.
  bool WriteProgress();
  // A change of the player's waits to be written during play.
  bool ProgressWaiting() const { return mAutosave.Waiting(); }
  // The last write of the progress file handed over last that ended
  // failed (the old file was left as it was); cleared by the next
  // successful write. Never waits.
  bool LastWriteFailed() const;
  // The first task pass has run (and with it the first build, if any).
  bool HasStarted() const { return mInitialised; }
  // Applies a complete table to the rotators and rebuilds the groups with
  // the snap search; false (nothing changed) when it does not fit the
  // current layout.
  bool ApplyProgress(const LuPuzzleProgress& progress) { return mBoard.ApplyProgress(progress); }

  // Developer tools that write pack catalogues and empty puzzle files
  // (pack_tool.cpp; settings and file rules in puzzle/pack_tool.h). Both
  // store the current puzzle first and leave the node on a picture-less
  // ball whose progress is never written. CreatePack returns the name of
  // the fragment written (empty when none was), CreateAllSizes the number
  // of puzzle files made.
  Lustring CreatePack(int packId, const Lustring& packName, const Lustring& description, const Lustring& rightsHolder);
  int CreateAllSizes(const Lustring& puzzleBase, const Lustring& fileBase, const Lustring& picturePath);

  // Painting tools for ball pictures (earth_painting.cpp).
  // Closes the stream (null allowed); nothing else yet.
  void CompilePuzzle(SDL_RWops* stream);
  // Pastes picture onto a 4096 x 2048 map with its point (cx, cy) at the
  // place (latitude, longitude, radians), turned by angle about that place.
  static void PaintToSurface(SDL_Surface* picture, SDL_Surface* map, float latitude, float longitude, float angle,
                             int cx, int cy);
  // Renders the 4096 x 2048 map in which picture (seen through frame with
  // the field of view fov) covers the ball's twelve panels and writes it
  // whole as run-length TGA; false when nothing was written whole.
  bool CreateTeamgeist(const LuRect& frame, SDL_Surface* picture, float fov, const Lustring& fileName);
  // Draws node onto the texture of the cell at (x, y) (x in 2048ths of a
  // turn, y from 512 at the top to -512 at the bottom) and gives the cell's
  // patch the new piece picture; false when no built cell lies there.
  bool DrawAt(int x, int y, LuNode* node);

  LuManualRotatorNode* GetRotator(int ring, int column) const;
  Lu3DSphereNode* GetPatch(int ring, int column) const;
  // The piece group under a cell's rotator, null without one.
  EarthPieceGroup* GetGroup(int ring, int column) const;

  // Outlets and observers (see the file comment of each operation).
  LuEventOutlet mInitialisedOutlet;   // bool: true at the end of a full build
  LuEventObserver mDraggingObserver;  // the piece rotators' dragging outlets
  LuEventOutlet mRemovedOutlet;       // LuManualRotatorNode*: rotators emptied away
  LuEventObserver mAddNodeObserver;   // LuManualRotatorNode*
  LuEventObserver mShuffleObserver;   // bool (value not read)
  LuEventObserver mEmptyObserver;     // bool (value not read)
  LuEventOutlet mSnappedOutlet;       // bool: true after each join
  LuEventOutlet mProgressOutlet;      // float: build progress 0 .. 1
  // The piece rotators' animating outlets: the key turns.
  LuEventObserver mAnimatingObserver;

  void DraggingCallback(const bool& dragging, void* sender);
  // A key turn of a piece ended (false): its orientation waits to be
  // written, as after a drag. A key turn looks for no joins.
  void AnimatingCallback(const bool& animating, void* sender);
  void AddNodeCallback(LuManualRotatorNode* const& rotator, void* sender);
  void ShuffleCallback(const bool& value, void* sender);
  void EmptyCallback(const bool& value, void* sender);

 private:
  static constexpr LuEventCallback DraggingStaticCallback = LuMemberCallback<&LuEarthNode::DraggingCallback>;
  static constexpr LuEventCallback AnimatingStaticCallback = LuMemberCallback<&LuEarthNode::AnimatingCallback>;
  static constexpr LuEventCallback AddNodeStaticCallback = LuMemberCallback<&LuEarthNode::AddNodeCallback>;
  static constexpr LuEventCallback ShuffleStaticCallback = LuMemberCallback<&LuEarthNode::ShuffleCallback>;
  static constexpr LuEventCallback EmptyStaticCallback = LuMemberCallback<&LuEarthNode::EmptyCallback>;

  void InitializeVertexBuffer();
  // A new layout for the board (its join count 0) and the texture radii.
  void SetLayout(int pieces);
  // The size for a puzzle without a usable progress file: its "config",
  // then the catalogue, then 96.
  int FallbackPieces() const;
  // Reads the progress file of the current name into mPending (kept for
  // the body pass); a refused file is renamed aside. Without a usable one
  // (missing, refused, or giving no piece) mPending holds the scrambled
  // start (mFirstStart).
  void ReadHeader();
  // The start of a puzzle without a usable progress file of its own, into
  // mPending: the shipped progress file's table when it is usable and of
  // FallbackPieces, else the puzzle's scramble at FallbackPieces. Answers
  // the sentence that tells the player what the puzzle starts with.
  LuPlayerMessage ScrambledStart();
  LuManualRotatorNode* NewRotator(int ring, int column, Lu3DNode* child);
  // Connects a piece rotator's dragging and animating outlets to the node,
  // once it holds a group.
  void ObserveRotator(LuManualRotatorNode* rotator);
  // The current puzzle's pictures, or the global stand-ins; false (the
  // file noted for the player) when the puzzle file gave none of its own.
  bool LoadPictures();
  // Cuts and places the piece of a cell along its cut from its texture
  // (null: the cell's own picture, if any), at its stored orientation.
  void BuildPiece(int ring, int column, const LuCellCut& cut, const LuSurfacePtr& texture);
  // TextureRadius from the cuts of the ring's cells (null: cut here).
  int TextureRadius(int ring, const LuCellCut* cuts);
  // The flat piece along a cut (null when the cut is not ok).
  JigsawPiece* NewJigsawPiece(const LuCellCut& cut, SDL_Surface* texture) const;
  // A cell's column on the grid of sixteen on the twelve-piece rings.
  int GridColumn(int ring, int cell) const;
  void NotifyProgress(float value);
  // The pack tools' start: stores the current puzzle, then switches to the
  // picture-less ball "model.376.rxs", whose progress is never written.
  void StartToolBall();
  // Whether the current puzzle's progress may be written: it was built, a
  // store exists and the start is not a solved one.
  bool CanStore() const;
  // The player changed the puzzle: the save task is started when the
  // progress can be written at all.
  void ProgressChanged();
  // The save task's pass: writes when a change is due, and rests once
  // nothing waits.
  void SaveIfDue();
  // The progress file's text for the current board.
  Lustring CurrentProgressText() const;
  // Hands the current progress to the background writer without waiting;
  // false when it may not be written (CanStore).
  bool HandProgressOver();
  // Hands the progress over when it is not what its file holds or was
  // last handed over (or when that write failed); true when the file has
  // or will have it, false when it may not be written. Nothing waiting
  // to be written is left either way.
  bool StoreProgress();
  // Writes the "currentpuzzle" setting for the current name.
  void NameCurrentPuzzle();

  // Writes the progress during play (SaveIfDue); enabled only while a
  // change waits, so an idle game runs no task. Quiet: while it waits out
  // the spacing of writes it makes the main loop draw no frames.
  class SaveTask : public LuTask {
   public:
    explicit SaveTask(LuEarthNode& node) : LuTask(false), mNode(node) { SetQuiet(true); }
    void PerformTask(unsigned, unsigned) override { mNode.SaveIfDue(); }

   private:
    LuEarthNode& mNode;
  };

  // LuEarthBoardHost: the board's groups as rotators (mRotators by cell)
  // over EarthPieceGroups, in the order of the old node operations.
  Lu3DTransformation Orientation(int row, int col) const override;
  void Place(int row, int col, const Lu3DTransformation& t) override;
  void Joined(int r1, int c1, int r2, int c2) override;
  void Locked() override;
  void Split(int row, int col, const Lu3DTransformation* orientations) override;
  void Raise(int row, int col) override;
  void Removing(int row, int col) override;

  LuTyped3DNode<LuManualRotatorNode> mRotators[kMaxRings][kMaxColumns];
  LuTyped3DNode<Lu3DFaceNode> mFaces[kMaxRings][kMaxColumns];
  LuTyped3DNode<Lu3DSphereNode> mPatches[kMaxRings][kMaxColumns];
  bool mHeaderPass = true;
  LuTypedNode<LuSoundNode> mSnapSound;
  // Layout, groups and join count.
  LuEarthBoard mBoard;
  Lustring mName;
  // The name whose build completed; progress is written only for it.
  Lustring mBuiltName;
  LuSurfacePtr mPictures[kMaxRings][kMaxColumns];
  LuSurfacePtr mCubeFaces[6];
  LuSurfacePtr mMap;
  LuSurfacePtr mSurface;
  LuVertexBuffer mBackgroundBall;
  bool mInitialised;
  // The progress read by the header pass, applied by the body pass.
  LuPuzzleProgress mPending;
  bool mHavePending = false;
  // The progress file handed to the writer last.
  Lustring mWrittenPath;
  // The current puzzle's progress as its file holds it (read, or handed
  // over last); empty while it may not be written or is not known.
  Lustring mStoredText;
  // The progress file's text as the header pass read it, until the build
  // ends.
  Lustring mReadText;
  // mPending is a scrambled start, written as the first progress file once
  // the build completes.
  bool mFirstStart = false;
  LuProgressAutosave mAutosave;
  SaveTask mSaveTask{*this};
  LuPieceTextureProjector mProjector;
  // TextureRadius by ring, 0 until asked for the current layout.
  int mTextureRadius[kMaxRings] = {};
};

#endif
