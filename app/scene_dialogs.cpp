// The main scene's small dialogs (Shuffle, Loading, Congratulations, Info,
// Credits, About, Restart, the Warning of a failed write or of a file that
// could not be used), the texts of the
// formatted ones, and saving the puzzle under a new name.
#include "app/scene_dialogs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/utility_functions.h"
#include "foundation/file_writing.h"
#include "foundation/localisation.h"
#include "foundation/platform_services.h"
#include "foundation/read_functions.h"
#include "foundation/text_conversions.h"
#include "foundation/unreadable_files.h"
#include "nodes/clipping_node.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"
#include "platform/data_folder.h"
#include "puzzle/earth_node.h"
#include "puzzle/puzzle_name_check.h"
#include "puzzle/puzzle_names.h"
#include "richtext/dialog.h"
#include "richtext/formatted_text.h"
#include "richtext/skin.h"

// Goes into the About text without passing through Markup, so it must hold no mark-up characters.
const char kRondixVersion[] = "1.1.0.2";

namespace {

// One entry of the credits. The table serves twice: CreditsDialogText prints it, and
// IsDialogLinkAddress accepts only the addresses found in it. Name and address are put into the
// mark-up as they are, without Markup, so neither may hold characters that mean something there.
struct Component {
  const char* name;
  const char* key;  // of the description's translation
  const char* description;
  const char* address;  // null: part of this game, no home page of its own
};

// What the game is built on and ships, with the licences they come under.
const Component kComponents[] = {
    {"Lumora", "dialoog133", "the object oriented multimedia framework this game is written on, part of the game",
     nullptr},
    {"SDL", "dialoog134", "a cross-platform multimedia library (GNU LGPL 2.1 or later)", "https://www.libsdl.org/"},
    {"SDL_mixer", "dialoog135", "a multichannel sample and music mixer (zlib licence)",
     "https://github.com/libsdl-org/SDL_mixer"},
    {"Mesa", "dialoog136", "an open implementation of OpenGL (MIT licence)", "https://www.mesa3d.org/"},
    {"Zlib", "dialoog137", "a general purpose compression library (zlib licence)", "https://zlib.net/"},
    {"libjpeg-turbo", "dialoog138", "a JPEG image codec (IJG, modified BSD and zlib licences)",
     "https://libjpeg-turbo.org/"},
    {"libPNG", "dialoog139", "the official PNG reference library (libpng licence)",
     "http://www.libpng.org/pub/png/libpng.html"},
    {"PCRE", "dialoog140", "a library of functions to support regular expressions (BSD licence)",
     "https://www.pcre.org/"},
    {"iksemel", "dialoog141", "an XML parser library (GNU LGPL 2.1 or later)", "https://github.com/meduketto/iksemel"},
    {"DejaVu fonts", "dialoog142", "the lettering, rendered from DejaVu Sans (Bitstream Vera licence)",
     "https://dejavu-fonts.github.io/"},
    {"NASA Visible Earth", "dialoog143", "the maps of the Earth by day and at night (public domain)",
     "https://visibleearth.nasa.gov/"},
};

// A translation as plain text inside the mark-up.
Lustring Text(const char* key, const char* english) { return Markup(Lustring(GetString(Lustring(key), english))); }

// The label column is 100 for the dialogs built of plain rows (Shuffle, Loading) and 0 for the
// formatted texts and the warnings, whose text starts at the left edge.
LuDialog* NewDialog(const char* title, int labelColumn) {
  LuSurfacePtr atlas = LuSkin::GlobalSkin()->GetSurface(0);
  return new LuDialog(atlas.Get(), title, labelColumn);
}

// The end of a formatted-text dialog: a positioned Ok button okOffset right
// of the label column, a row under it so that the background covers it,
// and the close button.
void FinishTextDialog(LuDialog& dialog, int okOffset, const char* ok, LuEventObserver& close) {
  // The row position is read before the filler row below is added, so the button and the filler
  // share the same height. Adding the filler first would move the button down.
  dialog.AddButton(dialog.GetLabelColumn() + okOffset, dialog.GetRowY(), close, ok, true);
  dialog.AddDialogChild(new LuRectangleNode(LuRect(0, 0, 100, 23)), false);
  dialog.AddCloseButton(close);
}

// A dialog of a title and one formatted text.
LuDialog* TextDialog(const char* title, const char* text, int width, int okOffset, const char* ok,
                     LuEventObserver& close, LuEventObserver* links) {
  LuDialog* dialog = NewDialog(title, 0);
  dialog->AddHalfSpace();
  LuFormattedTextNode* node = dialog->AddFormattedText(LuRect(0, 0, static_cast<uint32_t>(width), 0), text, false);
  // Without a links observer the outlet stays unconnected, which suits texts that hold no links.
  if (links) ConnectionManager::Connect(node->mLinkOutlet, *links);
  FinishTextDialog(*dialog, okOffset, ok, close);
  return dialog;
}

}  // namespace

Lustring InfoDialogText() {
  // Label key and text, value key (null: a key name, the same in every
  // language) and text.
  static const char* const kRows[][4] = {
      {"dialoog111", "Dragging a piece:", "dialoog112", "Left mouse button"},
      {"dialoog113", "Rotating a piece:", "dialoog114",
       "Scroll wheel or Ctrl plus left or right mouse button (pressing Shift speeds up rotation)"},
      {"dialoog127", "Rotating a piece by keys:", "dialoog128",
       "Tab gives the next piece the keyboard focus (Shift+Tab the one before), then the arrow keys turn it"},
      {"dialoog115", "Rotating the sphere:", "dialoog116", "Dragging with left mouse button or using arrow keys"},
      {"dialoog117", "Zooming in and out:", "dialoog118", "Ctrl + and Ctrl -"},
      {"dialoog119", "Moving away and closer:", "dialoog120", "Page up and Page down"},
      {"dialoog121", "Reset sphere position:", "dialoog122", "Home or Space"},
      {"dialoog123", "Show loose pieces:", nullptr, "+"},
      {"dialoog124", "Show this info:", nullptr, "F1"},
      {"dialoog125", "Full screen:", nullptr, "F11"},
      {"dialoog126", "Close a dialog:", nullptr, "Esc"},
  };
  // Only the first row carries the column widths, 250 each, which together fill the 500 that
  // InfoDialog gives the text. A row put in front of the others takes over the widths by itself,
  // since they follow the flag and not a particular entry.
  Lustring text = "<table>";
  bool first = true;
  for (const auto& row : kRows) {
    text += first ? "<tr><td align=\"right\" width=\"250\">" : "<tr><td align=\"right\">";
    text += Text(row[0], row[1]);
    text += "     </td>";
    text += first ? "<td width=\"250\">" : "<td>";
    // A key name has no translation key, but it still passes through Markup like the translated
    // texts.
    text += row[2] ? Text(row[2], row[3]) : Markup(Lustring(row[3]));
    text += "</td></tr>";
    first = false;
  }
  text += "</table>";
  return text;
}

// Writes one paragraph for each entry of kComponents, in table order. A new component needs only a
// new table row here, and its address then becomes one that OpenDialogLink will open.
Lustring CreditsDialogText() {
  Lustring text = "<p>";
  text += Text("dialoog132", "This software uses and builds upon:");
  text += "</p>";
  for (const Component& c : kComponents) {
    text += "<p><b><font color=\"#c00000\">";
    text += c.name;
    text += "</font></b>: ";
    text += Text(c.key, c.description);
    // The same string is both link target and visible text. An entry without an address ends right
    // after its description, and the full stop is added below in either case.
    if (c.address) {
      text += " <a href=\"";
      text += c.address;
      text += "\">";
      text += c.address;
      text += "</a>";
    }
    text += ".</p>";
  }
  return text;
}

// Two columns of 250 fill the width of 500 that AboutDialog asks for. The pictures are named by
// file only; translated texts go through Text, so that a translation cannot break the table.
Lustring AboutDialogText() {
  Lustring text = "<table><tr><td width=\"250\"><p align=\"center\"><img src=\"logo.png\"></p><p align=\"center\">";
  text += Text("dialoog30", "version:");
  text += " ";
  text += kRondixVersion;
  text += "</p><p align=\"center\">";
  text += Text("dialoog145", "A jigsaw puzzle on a ball.");
  text += "</p><p align=\"center\">";
  text += Text("dialoog146", "Free software; see Credits for the parts it is built from.");
  text += "</p></td><td width=\"250\"><p align=\"center\"><img src=\"vor_logo.png\"></p><p align=\"center\">";
  text += Text("dialoog147", "Written on the Lumora framework.");
  text += "</p></td></tr></table>";
  return text;
}

Lustring AboutCreditsText() {
  static const char* const kRoles[][2] = {
      {"dialoog32", "Concept & Design:"},
      {"dialoog33", "Programming:"},
      {"dialoog34", "UI & Logo Design:"},
      {"dialoog35", "Sound FX:"},
  };
  Lustring text = "<table><tr><td width=\"250\"><p align=\"center\"><b>";
  text += Text("dialoog31", "Credits:");
  text += "</b></p>";
  for (const auto& role : kRoles) {
    text += "<p align=\"center\">";
    text += Text(role[0], role[1]);
    text += " <b>";
    text += Text("dialoog148", "the Rondix developers");
    text += "</b></p>";
  }
  // The empty second column keeps the roles in the left half, under the first column of the About
  // text above it.
  text += "</td><td width=\"250\"></td></tr></table>";
  return text;
}

bool IsDialogLinkAddress(const char* address) {
  if (!address) return false;
  for (const Component& c : kComponents)
    if (c.address && std::strcmp(c.address, address) == 0) return true;
  return false;
}

// The No button and the close button report to the same observer, so dismissing the dialog counts
// as declining. Only Yes reaches the other one.
LuNode* ShuffleDialog(LuEventObserver& yes, LuEventObserver& close) {
  LuDialog* dialog = NewDialog(GetString(Lustring("dialoog40"), "W a r n i n g"), 100);
  dialog->AddHalfSpace();
  dialog->AddTextField("", GetString(Lustring("dialoog41"), "This will reset your progress."));
  dialog->AddHalfSpace();
  dialog->AddTextField("", GetString(Lustring("dialoog42"), "Are you sure you want to shuffle?"));
  dialog->AddHalfSpace();
  dialog->AddButton(yes, GetString(Lustring("dialoog3"), "Yes"), true);
  dialog->AddButton(close, GetString(Lustring("dialoog4"), "No"), false);
  dialog->AddCloseButton(close);
  return dialog;
}

// Hands back the clipping node through bar, unless bar is null, for SetLoadingBar to widen. It is
// a plain pointer to a node inside the returned dialog and must not be used once that dialog is
// gone. The clip starts at 0 x 0, so at first only the white background shows.
LuNode* LoadingDialog(LuClippingNode** bar) {
  LuDialog* dialog = NewDialog(GetString(Lustring("dialoog91"), "L o a d i n g"), 100);
  dialog->AddHalfSpace();
  dialog->AddTextField("", GetString(Lustring("dialoog92"), "Loading puzzle..."));
  dialog->AddHalfSpace();
  // A white bar that fills from the left in grey as the build goes on.
  LuClippingNode* clip =
      new LuClippingNode(LuRect(0, 0, 0, 0), new LuRectangleNode(LuRect(0, 0, 300, 25), LuColor(180, 180, 180, 255)));
  dialog->AddNode(new LuGroupNode(new LuRectangleNode(LuRect(0, 0, 300, 25), LuColor(255, 255, 255, 255)), clip));
  dialog->AddHalfSpace();
  if (bar) *bar = clip;
  return dialog;
}

void SetLoadingBar(LuClippingNode* bar, float progress) {
  if (!bar) return;
  // Clamps to the bar's 300 pixels: 0.5 gives 150, 1.7 gives 300, and a negative or not-a-number
  // progress gives 0. The width is therefore never negative when it is cast to unsigned below.
  int width = progress > 0 ? static_cast<int>(300 * (progress < 1 ? progress : 1)) : 0;
  bar->SetClipRect(LuRect(0, 0, static_cast<uint32_t>(width), 25));
}

// Start and end are always due, so a quick load still shows an empty and a full bar. In between, a
// frame is due when no run is going on or when mInterval has passed since the last one presented.
// Asking changes nothing: the caller must report each frame it shows to Presented, or the interval
// is never measured anew.
bool LoadingFramePacer::Due(float progress, Uint32 nowMs) const {
  return progress == 0 || progress >= 1 || !mRunning || nowMs - mLast >= mInterval;
}

// A progress of 1 or more ends the run, so the first frame of the next load is due at once, even
// if it begins above 0 and soon after this one.
void LoadingFramePacer::Presented(float progress, Uint32 nowMs) {
  mRunning = progress < 1;
  mLast = nowMs;
}

namespace {

// A 250 x 41 dialog of one translated paragraph with an Ok button.
LuNode* ParagraphDialog(const char* titleKey, const char* title, const char* textKey, const char* paragraph,
                        LuEventObserver& close) {
  Lustring text = "<p>";
  text += Text(textKey, paragraph);
  text += "</p>";
  return TextDialog(GetString(Lustring(titleKey), title), text.c_str(), 250, 41, GetString(Lustring("dialoog20"), "Ok"),
                    close, nullptr);
}

}  // namespace

LuNode* CongratulationsDialog(LuEventObserver& close) {
  return ParagraphDialog("dialoog149", "C o n g r a t u l a t i o n s !", "dialoog150",
                         "Congratulations, you completed the puzzle.", close);
}

LuNode* EffectDialog(LuEventObserver& close) {
  return ParagraphDialog("dialoog151", "R e s t a r t", "dialoog152",
                         "This change will take effect only after restarting the application.", close);
}

LuNode* InfoDialog(LuEventObserver& close) {
  // The text is a temporary that lives until the end of this statement, long enough for TextDialog
  // to build the node from it. Do not keep its c_str() in a variable of its own.
  return TextDialog(GetString(Lustring("dialoog110"), "I n f o"), InfoDialogText().c_str(), 500, 166,
                    GetString(Lustring("dialoog20"), "Ok"), close, nullptr);
}

LuNode* CreditsDialog(LuEventObserver& close, LuEventObserver& links) {
  return TextDialog(GetString(Lustring("dialoog131"), "C r e d i t s"), CreditsDialogText().c_str(), 400, 116,
                    GetString(Lustring("dialoog20"), "Ok"), close, &links);
}

// Put together here because it holds two formatted texts where TextDialog takes one. Both link
// outlets go to the same observer.
LuNode* AboutDialog(LuEventObserver& close, LuEventObserver& links) {
  LuDialog* dialog = NewDialog(GetString(Lustring("dialoog144"), "A b o u t   R o n d i x"), 0);
  dialog->AddHalfSpace();
  LuFormattedTextNode* first = dialog->AddFormattedText(LuRect(0, 0, 500, 0), AboutDialogText().c_str(), false);
  dialog->AddHalfSpace();
  LuFormattedTextNode* second = dialog->AddFormattedText(LuRect(0, 0, 500, 0), AboutCreditsText().c_str(), false);
  ConnectionManager::Connect(first->mLinkOutlet, links);
  ConnectionManager::Connect(second->mLinkOutlet, links);
  FinishTextDialog(*dialog, 150, GetString(Lustring("dialoog20"), "Ok"), close);
  return dialog;
}

namespace {

// Adds the advice to the message it is given and returns that same message, so whatever has to go
// without the advice must be taken from it first.
LuPlayerMessage& AdviseRoom(LuPlayerMessage& message) {
  return message.Say("dialoog102", "Check that the data folder can be written and has room.");
}

}  // namespace

// IsSettingsFile compares against this name to choose between the settings and the progress
// wording.
const char kSettingsFileName[] = "rondix.dat";

namespace {

// Looks at the last path component only: "a/rondix.dat" and "rondix.dat" match, "a/rondix.dat.tmp"
// and "a/" do not. Without a slash the comparison starts at 0.
bool IsSettingsFile(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, kSettingsFileName) == 0;
}

}  // namespace

// The error is passed in as an errno value and not read from errno here, since the stat below may
// change it. Callers must keep it from the failed write.
LuPlayerMessage FailedSaveMessage(const std::string& path, int error) {
  LuPlayerMessage told;
  // A folder that takes no file is found before anything was saved in it.
  struct stat found;
  if (stat(path.c_str(), &found) == 0 && S_ISDIR(found.st_mode))
    return told.Say("dialoog205", "Your progress cannot be saved in this folder:").Name(path).SystemReason(error);
  // Every file not named like the settings file is spoken of as progress.
  if (IsSettingsFile(path))
    told.Say("dialoog230", "Your settings could not be saved.");
  else
    told.Say("dialoog100", "Your progress could not be saved.");
  return told.Say("dialoog190", "It was to be written to:")
      .Name(path)
      .SystemReason(error)
      .Say("dialoog191", "What was saved before is kept as it was.");
}

// Unlike FailedSaveMessage it takes no error, because the write has not failed but is still going
// on.
LuPlayerMessage UnfinishedSaveMessage(const std::string& path) {
  LuPlayerMessage told;
  if (IsSettingsFile(path))
    told.Say("dialoog231", "Your settings were still being saved when the window closed:");
  else
    told.Say("dialoog232", "Your progress was still being saved when the window closed:");
  return told.Name(path).Say("dialoog233", "The game ends once it is written.");
}

// Takes one noted failure, tells it on standard error and, when message is given, hands it on for
// a dialog. False means that none was waiting, and message is then left untouched.
bool TakeFailedSaveReport(LuPlayerMessage* message) {
  LuFileWriting::FailedSave failure;
  if (!LuFileWriting::TakeFailedSave(&failure)) return false;
  LuPlayerMessage told = FailedSaveMessage(failure.path, failure.error);
  // Printed before AdviseRoom extends the message, so standard error gets the failure alone and
  // the dialog also the advice.
  std::fprintf(stderr, "Rondix: %s\n", told.English().c_str());
  if (message) *message = AdviseRoom(told);
  return true;
}

// The note is taken even when message is null; standard error is then the only place it is told.
bool TakeUnreadableFileReport(LuPlayerMessage* message) {
  LuUnreadableFiles::Note note;
  if (!LuUnreadableFiles::Take(&note)) return false;
  std::fprintf(stderr, "Rondix: %s\n", note.message.English().c_str());
  if (message) *message = note.message;
  return true;
}

LuPlayerMessage SeedingStoppedMessage(const LuSeedOutcome& seeding) {
  LuPlayerMessage told;
  // The count replaces %1, so three failures read "Files not copied: 3." The name of the first is
  // left out when it is not known, and the system's reason then follows the count directly.
  told.Say("dialoog101", "Not all of the game's files could be copied into its data folder.")
      .Say("dialoog192", "Files not copied: %1.", std::to_string(seeding.failed));
  if (!seeding.firstFailure.empty()) told.Say("dialoog193", "The first of them:").Name(seeding.firstFailure);
  return AdviseRoom(told.SystemReason(seeding.error));
}

// The sentence "dialoog198" is shared by the four messages about a data folder that is held or
// cannot be locked. Change its English text in all of them together, since one key stands for one
// translation.
LuPlayerMessage FolderHeldElsewhereMessage(const Lustring& folder) {
  return LuPlayerMessage()
      .Say("dialoog197", "Another copy of the game is using its data folder:")
      .Name(folder.c_str())
      .Say("dialoog198", "This copy saves neither your progress nor your settings.")
      .Say("dialoog199", "Play on in the other copy to keep your progress.");
}

LuPlayerMessage UnlockableFolderMessage(const Lustring& lockFile) {
  return LuPlayerMessage()
      .Say("dialoog206", "The game cannot lock its data folder, because this is not a plain file:")
      .Name(lockFile.c_str())
      .Say("dialoog198", "This copy saves neither your progress nor your settings.")
      .Say("dialoog207", "Remove it and start the game again to keep your progress.");
}

// The file is there but could not be opened, so the system's reason goes with its name; the
// message above has no such error to tell.
LuPlayerMessage UnopenedLockFileMessage(const Lustring& lockFile, int openError) {
  return LuPlayerMessage()
      .Say("dialoog209", "The game cannot lock its data folder, because this file cannot be opened:")
      .Name(lockFile.c_str())
      .SystemReason(openError)
      .Say("dialoog198", "This copy saves neither your progress nor your settings.")
      .Say("dialoog207", "Remove it and start the game again to keep your progress.");
}

// Names the folder and not the lock file, because that file could not be made. For the same reason
// the advice is to make the folder writable, not to remove something.
LuPlayerMessage NoLockFileMessage(const Lustring& folder, int createError) {
  return LuPlayerMessage()
      .Say("dialoog210", "The game cannot lock its data folder, because the folder takes no new file:")
      .Name(folder.c_str())
      .SystemReason(createError)
      .Say("dialoog198", "This copy saves neither your progress nor your settings.")
      .Say("dialoog211", "Make the folder writable and start the game again to keep your progress.");
}

// The reason is set in front of a full stop, so pass it without one of its own.
LuPlayerMessage NoDataFolderMessage(const std::string& why) {
  return LuPlayerMessage()
      .Say("dialoog203", "The game has no data folder, so it saves neither your progress nor your settings.")
      .Say("dialoog204", "The reason: %1.", why);
}

// An empty folder is always told; the hint to install again is added only when the shipped puzzles
// were not found either.
LuPlayerMessage NoPuzzlesMessage(const Lustring& folder, bool shippedFound) {
  LuPlayerMessage told;
  told.Say("dialoog200", "There are no puzzles in the game's data folder:").Name(folder.c_str());
  if (!shippedFound)
    told.Say("dialoog201", "The puzzles that come with the game were not found, so none could be copied there.")
        .Say("dialoog202", "Installing the game again brings them back.");
  return told;
}

// Takes at most one failed save a call, whereas CollectUnreadableFiles goes on until no note is
// left.
void OrbelWriteReports::CollectFailedSave() {
  LuPlayerMessage message;
  if (TakeFailedSaveReport(&message)) Note(message);
}

void OrbelWriteReports::CollectUnreadableFiles() {
  LuPlayerMessage message;
  while (TakeUnreadableFileReport(&message)) Note(message);
}

// Shows the reports one at a time, oldest first, and null when none is left. Each call removes the
// report it shows, so the dialog must be put up: the report cannot be asked for again.
LuNode* OrbelWriteReports::NextDialog(LuEventObserver& close) {
  if (mReports.empty()) return nullptr;
  // A copy, not a reference: the erase below destroys the element it came from.
  const LuPlayerMessage report = mReports.front();
  mReports.erase(mReports.begin());
  LuDialog* dialog = NewDialog(GetString(Lustring("dialoog40"), "W a r n i n g"), 0);
  dialog->AddHalfSpace();
  // A line a field: a file name is never wrapped into the prose around it,
  // and what is said after a name stands a little apart from it.
  const std::vector<std::string> lines = report.Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    // Relies on Lines() and Parts() running in step, one line a part. A gap is put where a part
    // with a key follows one without. In FolderHeldElsewhereMessage (sentence, name, sentence,
    // sentence) that is before the third line only.
    if (i > 0 && !report.Parts()[i - 1].key && report.Parts()[i].key) dialog->AddHalfSpace();
    dialog->AddTextField("", lines[i].c_str(), kLineWidth);
  }
  dialog->AddHalfSpace();
  dialog->AddButton(close, GetString(Lustring("dialoog20"), "Ok"), true);
  dialog->AddCloseButton(close);
  return dialog;
}

void OpenDialogLink(const char* address) {
  // Only the dialogs' own addresses reach the browser.
  if (IsDialogLinkAddress(address)) BrowseToUrl(address);
}

Lustring AskSaveName() {
  // Pairs of description and extension; the 1 passed below counts pairs, not strings.
  static const char* kFilters[] = {"3D Puzzle", "rxp"};
  return FileSaveDialog("3D Puzzle", kFilters, 1);
}

namespace {

// A name for a message: control characters shown as "?".
std::string Printable(const Lustring& name) {
  // Bytes of 128 and above are kept, so names in UTF-8 stay readable. The cast below matters for
  // that: where char is signed, such bytes would be negative and count as below 32. A name with a
  // line break in it prints as one line with a "?".
  std::string out(name.c_str());
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

// The file's bytes as stored (a puzzle file is copied, not inflated); false
// for a file that is not a regular one or is longer than a puzzle file can
// be.
bool ReadBytes(const Lustring& path, std::string& bytes) {
  Lustring text;
  if (!ReadBounded(OpenRegularFile(path.c_str()), kMaxPuzzleFileBytes, text)) return false;
  // The length is given because stored puzzle bytes may include zeros, at which a plain C string
  // would end.
  bytes.assign(text.c_str(), text.length());
  return true;
}

// Makes path as a new file of bytes; a file (or a link) of that name is
// never opened or replaced. errno says why it failed.
bool WriteNewFile(const Lustring& path, const std::string& bytes) {
  // With kKeepExisting a name already in use makes the write fail, and SavePuzzleAs tells that
  // case apart by EEXIST.
  return LuFileWriting::WriteFile(path.c_str(), bytes.data(), bytes.size(), LuFileWriting::Mode::kKeepExisting);
}

}  // namespace

// All checks come before the first write, and the new puzzle file is made before the earth is
// renamed. So a false answer means that the earth keeps its old name and saveName is untouched.
// True means the new name is in use, though not that the progress was written.
bool SavePuzzleAs(LuEarthNode* earth, const Lustring& name, Lustring* saveName) {
  // The nick name keeps the files inside "puzzles/".
  if (!PuzzleReferenceIsSafe(name)) {
    std::fprintf(stderr, "Rondix: \"%s\" is not a puzzle name; nothing was saved\n", Printable(name).c_str());
    return false;
  }
  // Both folder checks stand ahead of the null earth case, so no name is answered while this copy
  // may not save.
  if (LuDataFolder::HeldElsewhere()) {
    std::fprintf(stderr, "Rondix: another copy of the game is using the data folder; nothing was saved\n");
    return false;
  }
  if (LuDataFolder::Unlockable()) {
    std::fprintf(stderr, "Rondix: the game cannot lock its data folder; nothing was saved\n");
    return false;
  }
  Lustring nick = PuzzleNickName(name);
  // Without an earth there is nothing to copy: the nick name is answered and no file is made.
  if (!earth) {
    if (saveName) *saveName = nick;
    return true;
  }
  const Lustring current = earth->GetPuzzleName();
  if (current.empty()) {
    std::fprintf(stderr, "Rondix: no puzzle is being played; nothing was saved\n");
    return false;
  }
  // The new puzzle file holds the same puzzle; without a readable file of
  // the current puzzle it is made empty.
  std::string bytes;
  if (!ReadBytes(PuzzleStaticFilename(current), bytes)) bytes.clear();
  const Lustring file = PuzzleStaticFilename(nick);
  // Saving under the name being played ends here too, as its file exists already. The message
  // below reads errno, so no other call may be put between the write and the message.
  if (!WriteNewFile(file, bytes)) {
    std::fprintf(stderr, "Rondix: could not make the new puzzle file %s (%s); nothing was saved\n", file.c_str(),
                 errno == EEXIST ? "it exists already" : std::strerror(errno));
    return false;
  }
  if (saveName) *saveName = nick;
  // Renamed before the progress is written, so that it is saved under the new name and the old
  // puzzle's progress is left alone.
  earth->Rename(nick);
  // The new puzzle file and name already stand at this point, so a failed progress write is only
  // told on standard error and the answer stays true.
  if (!earth->WriteProgress() && earth->LastWriteFailed())
    std::fprintf(stderr, "Rondix: the progress of %s could not be written\n", nick.c_str());
  return true;
}
