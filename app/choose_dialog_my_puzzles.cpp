// The Choose dialog's "My Puzzles" view: the puzzle files of "puzzles/"
// that no catalogue lists, each row with its Play and Remove buttons. No
// control of the game leads here: SelectPack shows it for an index past the
// catalogue's packs, which the dialog never asks for.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/choose_dialog.h"
#include "app/puzzle_row_look.h"
#include "foundation/localisation.h"
#include "foundation/stream_filters.h"
#include "graphics/asset_manager.h"
#include "platform/data_folder.h"
#include "puzzle/earth_node.h"
#include "puzzle/puzzle_name_check.h"
#include "puzzle/puzzle_names.h"
#include "richtext/skin.h"

namespace {

const char kPuzzleFolder[] = "puzzles";
const char kPuzzleEnding[] = ".rxp";

// The puzzle files of the folder: regular files (no links, no folders)
// whose names end in ".rxp" and name a puzzle, sorted by name so that the
// list keeps its order from one showing to the next.
std::vector<std::string> PuzzleFiles() {
  std::vector<std::string> names;
  DIR* folder = opendir(kPuzzleFolder);
  if (!folder) return names;
  const size_t ending = std::strlen(kPuzzleEnding);
  while (dirent* entry = readdir(folder)) {
    const char* name = entry->d_name;
    size_t length = std::strlen(name);
    if (length <= ending || std::strcmp(name + length - ending, kPuzzleEnding) != 0) continue;
    struct stat st;
    if (fstatat(dirfd(folder), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!PuzzleReferenceIsSafe(Lustring(name))) continue;
    names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool OrbelChooseDialog::HasAPuzzle() const {
  for (unsigned p = 0; p < mCatalogue.mPacks.size; ++p)
    if (mCatalogue.mPacks.data[p].mPuzzles.size > 0) return true;
  Luvector<Lustring> own;
  BuildMyPuzzleList(own);
  return own.size > 0;
}

void OrbelChooseDialog::BuildMyPuzzleList(Luvector<Lustring>& list) const {
  list.clear();
  for (const std::string& name : PuzzleFiles()) list.push_back(Lustring(name.c_str()));
  // Every puzzle a pack lists takes one file off the list: the files are
  // named by nick name, so "x/y.rxp" in a catalogue is the file "y.rxp".
  for (unsigned p = 0; p < mCatalogue.mPacks.size; ++p) {
    const JigsawXMLPack& pack = mCatalogue.mPacks.data[p];
    for (unsigned i = 0; i < pack.mPuzzles.size; ++i) {
      const Lustring nick = PuzzleNickName(pack.mPuzzles.data[i].mFileName);
      for (unsigned k = 0; k < list.size; ++k) {
        if (PuzzleNickName(list[k]) == nick) {
          list.erase(k);
          break;
        }
      }
    }
  }
}

void OrbelChooseDialog::SelectMyPuzzles() {
  if (!mPuzzleList) return;
  mPuzzleList->RemoveAllChildren();
  Luvector<Lustring> names;
  BuildMyPuzzleList(names);
  const char* title = GetString(Lustring("dialoog75"), "My Puzzles");
  if (mPackName) mPackName->SetText(title);
  if (mPackName2) mPackName2->SetText(title);
  if (mListHeading) mListHeading->SetText(title);
  if (mPackDescription)
    mPackDescription->SetText(
        GetString(Lustring("choosepuzzledialoog8"), "This pack shows the puzzles that you have created yourself."));
  LuSurfacePtr picture = LuSkin::GlobalSkin()->GetSurface(7);
  if (mPackPicture) mPackPicture->SetPicture(picture.Get());
  for (unsigned i = 0; i < names.size; ++i) {
    SDL_RWops* file = SDL_RWFromFile(PuzzleStaticFilename(names[i]).c_str(), "rb");
    if (!file) continue;
    LuAssetManager archive(new LuFileAssetImp(SDL_RWCompress(file, false, nullptr, 0)));
    JigsawXMLDynamicPuzzle config(archive.GetAsset("config"));
    // A puzzle without a name of its own shows its file's.
    const Lustring nick = config.mNick.empty() ? PuzzleNickName(names[i]) : config.mNick;
    const Lustring progress = PuzzleDynamicFilename(names[i]);
    mPuzzleList->AddChild(PuzzleButton(GetThumb(archive), nick, PuzzlePiecesText(config.mPieces),
                                       PuzzleCompletionText(progress), progress));
  }
}

LuButtonNode* OrbelChooseDialog::PuzzleButton(LuNode* thumb, const Lustring& name, const Lustring& pieces,
                                              const Lustring& completion, const Lustring& progressFile) {
  LuNodePtr heldThumb = thumb;
  LuSkin* skin = LuSkin::GlobalSkin();
  LuNodePtr play =
      skin->Button(mPlayObserver, progressFile.c_str(), GetString(Lustring("choosepuzzledialoog4"), "Play"), 0);
  LuNodePtr remove =
      skin->Button(mDeleteObserver, progressFile.c_str(), GetString(Lustring("choosepuzzledialoog11"), "Remove"), 0);
  const PuzzleRowTexts texts = {name.c_str(), pieces.c_str(), nullptr, completion.c_str()};
  // Both looks show the same thumbnail and buttons; one look is shown at a
  // time.
  LuNode* looks[2];
  for (int look = 0; look < 2; ++look) {
    LuGroupNode* group = PuzzleRowLook(look == 1, thumb, texts);
    group->AddChild(new LuOffsetNode(350, 23, play));
    group->AddChild(new LuOffsetNode(250, 47, remove));
    looks[look] = group;
  }
  return new LuButtonNode(looks[0], looks[1], looks[1], nullptr, nullptr);
}

void OrbelChooseDialog::DeleteNowCallback(const char* const& name, void*) {
  const Lustring reference(name ? name : "");
  // Only a file the view lists: a puzzle of the player's own, not one a
  // catalogue lists, not a link and not the puzzle being played.
  const Lustring nick = PuzzleNickName(reference);
  bool listed = false;
  if (PuzzleReferenceIsSafe(reference)) {
    Luvector<Lustring> names;
    BuildMyPuzzleList(names);
    for (unsigned i = 0; i < names.size && !listed; ++i) listed = PuzzleNickName(names[i]) == nick;
  }
  const char* why = nullptr;
  if (LuDataFolder::HeldElsewhere()) {
    why = "another copy of the game is using the data folder";
  } else if (LuDataFolder::Unlockable()) {
    why = "the game cannot lock its data folder";
  } else if (!listed) {
    why = "it is not one of the player's puzzle files";
  } else if (mEarth && PuzzleNickName(mEarth->GetPuzzleName()) == nick) {
    why = "it is the puzzle being played";
  } else {
    // Inside the real folder (never through a link to another), and the
    // file itself only when it is still a plain file.
    Lustring file = nick;
    file += kPuzzleEnding;
    int folder = open(kPuzzleFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (folder < 0) {
      why = std::strerror(errno);
    } else if (fstatat(folder, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      why = "it is not a plain file";
    } else if (unlinkat(folder, file.c_str(), 0) != 0) {
      why = std::strerror(errno);
    }
    if (folder >= 0) close(folder);
  }
  if (why) {
    std::string shown(nick.c_str());
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    std::fprintf(stderr, "Rondix: the puzzle \"%s\" was not removed: %s\n", shown.c_str(), why);
    return;
  }
  SelectMyPuzzles();
}

void OrbelChooseDialog::SendCallback(const char* const& name, void*) {
  // Nothing is sent anywhere and nothing is opened: the text names the
  // puzzle file for the time of the call only.
  if (!name) return;
  const Lustring former = mSendText;
  mSendText = PuzzleStaticFilename(Lustring(name));
  mSendText = former;
}
