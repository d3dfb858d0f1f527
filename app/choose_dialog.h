// The main scene's Choose dialog: the catalogue's packs as tiles on the
// left, the chosen pack's name, picture, description and puzzle rows on the
// right, and Play, which hands a puzzle to the sphere puzzle. Also the "My
// Puzzles" view of the player's own puzzle files, which no control of the
// game leads to (SelectPack shows it for an index past the packs).
//
// The dialog owns the catalogue it shows and keeps its widgets and the
// chosen pack between showings. It is built into the scene's dialog holder
// (dialog_swing.h) and its Close buttons drive the scene's close observer;
// the scene hands it the sphere puzzle once that exists. Main thread only.
#ifndef RONDIX_APP_CHOOSE_DIALOG_H
#define RONDIX_APP_CHOOSE_DIALOG_H

#include <SDL/SDL.h>

#include "app/dialog_swing.h"
#include "app/jigsaw_xml.h"
#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "nodes/offset_nodes.h"
#include "nodes/picture_node.h"
#include "nodes/text_node.h"
#include "richtext/multiline_text.h"
#include "widgets/button_companions.h"
#include "widgets/node_lists.h"
#include "widgets/scroll_node.h"

class LuAssetManager;
class LuButtonNode;
class LuEarthNode;

class OrbelChooseDialog {
 public:
  OrbelChooseDialog(OrbelDialogSwing& dialogs, LuEventObserver& close);
  OrbelChooseDialog(const OrbelChooseDialog&) = delete;
  OrbelChooseDialog& operator=(const OrbelChooseDialog&) = delete;

  // The sphere puzzle Play hands puzzles to (not owned; may be null).
  void SetEarth(LuEarthNode* earth) { mEarth = earth; }
  // Reads the catalogues again.
  void Refresh() { mCatalogue.ReadCatalogues(); }

  // Builds the dialog into the holder and swings it in, on the pack chosen
  // last; nothing without a holder.
  void Show();
  // Fills the right column for pack index of the catalogue; an index past
  // the packs shows the player's own puzzles.
  void SelectPack(int index);
  void SelectMyPuzzles();
  // The player's own puzzles: the puzzle files of "puzzles/" that no pack
  // lists, by name.
  void BuildMyPuzzleList(Luvector<Lustring>& list) const;
  // Whether there is a puzzle to play: one a pack lists, or one of the
  // player's own.
  bool HasAPuzzle() const;
  // A row of the view: thumbnail (held by the row), texts, Play and Remove.
  LuButtonNode* PuzzleButton(LuNode* thumb, const Lustring& name, const Lustring& pieces, const Lustring& completion,
                             const Lustring& progressFile);

  // A picture for a catalogue thumbnail address: the file of that name in
  // "puzzles/", else the skin's picture 6. Counted reference for the caller.
  static SDL_Surface* GetThumb(const Lustring& address);
  // A new picture node of an open puzzle file's thumbnail.
  static LuNode* GetThumb(LuAssetManager& puzzleFile);

  // The controls' answers.
  void ChoosePuzzleSelectPackCallback(const int& index, void* sender);
  void ChoosePuzzleRefreshCallback(const bool& value, void* sender);
  void ChoosePuzzleHelpCallback(const bool&, void*) {}
  void PlayCallback(const char* const& name, void* sender);
  void DownloadCallback(const int&, void*) {}
  void DeleteCallback(const char* const&, void*) {}
  // Removes a puzzle file of the view (only one it lists, never the one
  // being played, never through a link) and shows the view again; a
  // refused or failed removal changes nothing and is reported on the
  // standard error.
  void DeleteNowCallback(const char* const& name, void* sender);
  // Sends nothing: no lasting effect.
  void SendCallback(const char* const& name, void* sender);

  // Whether node is the Choose dialog built last (shown or not).
  bool IsDialog(const LuNode* node) const { return node && node == mDialog.get(); }

  const JigsawXML& Catalogue() const { return mCatalogue; }
  JigsawXML& Catalogue() { return mCatalogue; }
  int SelectedPack() const { return mSelectedPack; }
  LuNodeList2Node* PuzzleList() const { return mPuzzleList; }
  LuRadioButtonManager* PackManager() const { return mPackManager; }
  LuTextNode* PackName() const { return mPackName; }
  LuTextNode* ListHeading() const { return mListHeading; }

 private:
  static constexpr LuEventCallback ChoosePuzzleSelectPackStaticCallback =
      LuMemberCallback<&OrbelChooseDialog::ChoosePuzzleSelectPackCallback>;
  static constexpr LuEventCallback ChoosePuzzleRefreshStaticCallback =
      LuMemberCallback<&OrbelChooseDialog::ChoosePuzzleRefreshCallback>;
  static constexpr LuEventCallback ChoosePuzzleHelpStaticCallback =
      LuMemberCallback<&OrbelChooseDialog::ChoosePuzzleHelpCallback>;
  static constexpr LuEventCallback PlayStaticCallback = LuMemberCallback<&OrbelChooseDialog::PlayCallback>;
  static constexpr LuEventCallback DeleteStaticCallback = LuMemberCallback<&OrbelChooseDialog::DeleteCallback>;
  static constexpr LuEventCallback DeleteNowStaticCallback = LuMemberCallback<&OrbelChooseDialog::DeleteNowCallback>;
  static constexpr LuEventCallback SendStaticCallback = LuMemberCallback<&OrbelChooseDialog::SendCallback>;
  static constexpr LuEventCallback DownloadStaticCallback = LuMemberCallback<&OrbelChooseDialog::DownloadCallback>;

  // One row of the puzzle list for puzzle i of the pack.
  LuNode* PuzzleRow(const JigsawXMLPuzzle& puzzle, int index);

  OrbelDialogSwing& mDialogs;
  LuEventObserver& mCloseDialogObserver;
  LuEarthNode* mEarth = nullptr;
  // The widgets, empty until the dialog is built.
  LuTypedNode<LuPictureNode> mPackPicture;
  LuTypedNode<LuMultilineTextNode> mPackDescription;
  LuTypedNode<LuTextNode> mPackName;
  LuTypedNode<LuTextNode> mPackName2;
  LuTypedNode<LuTextNode> mListHeading;
  LuTypedNode<LuOffsetNode> mPackPlace;
  LuTypedNode<LuNodeList2Node> mPuzzleList;
  LuTypedNode<LuRadioButtonManager> mUnusedManager;
  LuTypedNode<LuScrollNode> mPackScroll;
  LuTypedNode<LuRadioButtonManager> mPackManager;
  int mSelectedPack = 0;
  // Filling the list may check a tile again, which would come back to
  // SelectPack.
  bool mSelecting = false;
  LuEventObserver mChoosePuzzleSelectPackObserver;
  LuEventObserver mChoosePuzzleRefreshObserver;
  LuEventObserver mChoosePuzzleHelpObserver;
  LuEventObserver mPlayObserver;
  LuEventObserver mDeleteObserver;
  LuEventObserver mDeleteNowObserver;
  LuEventObserver mSendObserver;
  LuEventObserver mDownloadObserver;
  JigsawXML mCatalogue;
  Lustring mSendText;
  // The dialog built last, held so that it is known again in the holder.
  LuNodePtr mDialog;
};

#endif
