// The Warning dialogs of files the game could not save, copy or use, as
// the player reads them in the game skin, in English and in the shipped
// Dutch pack: each file name whole on a line of its own, every other field
// whole sentences (a capital first, a full stop last, a colon only before
// the file it names), lines broken only between words, sizes in MB, and
// the Dutch texts Dutch. Each report is made by the code that meets the
// file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/puzzle_import.h"
#include "app/scene_dialogs.h"
#include "app/support/content_scene.h"
#include "foundation/file_writing.h"
#include "foundation/localisation.h"
#include "foundation/settings.h"
#include "foundation/unreadable_files.h"
#include "platform/data_folder.h"
#include "puzzle/earth_node.h"
#include "puzzle/puzzle_names.h"
#include "support/hostile_files.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

// A text laid out on its own (a dialog field) and the lines it was drawn
// in.
struct Field {
  std::string text;
  std::vector<unsigned> starts;
  std::vector<std::string> lines;
};

// The fields a dialog draws, in the order drawn (the rows last first); a
// field drawn more than once (the relief under a text) is counted once.
class FieldCanvas : public testsupport::TextCanvas {
 public:
  std::vector<Field> fields;

 private:
  void Collect(const char* text, unsigned start, unsigned length) override {
    const std::string all(text ? text : "");
    Field* field = nullptr;
    for (Field& f : fields)
      if (f.text == all) field = &f;
    if (!field) {
      fields.push_back(Field{all, {}, {}});
      field = &fields.back();
    }
    for (unsigned s : field->starts)
      if (s == start) return;
    std::string line = start < all.size() ? all.substr(start, length) : std::string();
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    field->starts.push_back(start);
    field->lines.push_back(line);
  }
};

// A report and the files it names.
struct Warning {
  const char* what;
  std::function<LuPlayerMessage()> make;
  std::vector<std::string> names;
  const char* says;  // a text an English field holds ("" none)
};

// The report the code made of the file it met last.
LuPlayerMessage Unreadable() {
  LuPlayerMessage message;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TakeUnreadableFileReport(&message));
  testing::internal::GetCapturedStderr();
  return message;
}

// A puzzle file handed in from outside, "Downloads/" + name.
LuPlayerMessage Imported(const char* name) {
  TakeInPuzzleFile(Lustring(name), "Downloads");
  return Unreadable();
}

void Put(const std::string& path, const std::string& bytes) { TempFolder::Write(path, bytes); }

// Builds the puzzle of that name as the scene does.
void Build(const char* name) {
  LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, name, false));
  node->PerformTask(0, 0);
}

// The report of a failed save of path, the first of a new episode of
// failures.
LuPlayerMessage FailedSave(const char* path, int error) {
  LuFileWriting::ResetFailedSavesForTests();
  LuFileWriting::NoteFailedSave(path, error);
  LuPlayerMessage message;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TakeFailedSaveReport(&message));
  testing::internal::GetCapturedStderr();
  return message;
}

const Warning kWarnings[] = {
    {"a failed save",
     [] { return FailedSave("puzzles/OceanPlanet.152.rxs", ENOSPC); },
     {"puzzles/OceanPlanet.152.rxs"},
     "No space left on device."},
    {"a failed save of the settings",
     [] { return FailedSave("rondix.dat", EROFS); },
     {"rondix.dat"},
     "Read-only file system."},
    {"a data folder that takes no file",
     [] {
       mkdir("puzzles/Locked", 0700);
       return FailedSave("puzzles/Locked", EROFS);
     },
     {"puzzles/Locked"},
     "Read-only file system."},
    {"a first-run copy that stopped",
     [] {
       return SeedingStoppedMessage(LuSeedOutcome{4, 3, "puzzles/OceanPlanet.152.rxp", ENOSPC});
     },
     {"puzzles/OceanPlanet.152.rxp"},
     "3"},
    {"a damaged progress file",
     [] {
       std::filesystem::copy_file(content::DataDir() + "/puzzles/EarthDay.40.rxp", "puzzles/EarthDay.40.rxp");
       Put("puzzles/EarthDay.40.rxs", "<JigsawPuzzle3D>damaged;");
       Build("EarthDay.40.rxp");
       return Unreadable();
     },
     {"puzzles/EarthDay.40.rxs", "puzzles/EarthDay.40.rxs.bad"},
     ""},
    {"a puzzle file that shows no picture",
     [] {
       Put("puzzles/Broken.8.rxp", "no archive");
       Build("Broken.8.rxp");
       return Unreadable();
     },
     {"puzzles/Broken.8.rxp"},
     ""},
    {"an oversized settings file",
     [] {
       Put("rondix.dat", std::string(kMaxSettingsBytes + 1, 'x'));
       LuSimpleSettingsImp settings(Lustring("rondix.dat"));
       return Unreadable();
     },
     {"rondix.dat", "rondix.dat.bad"},
     "1 MB"},
    {"an imported file cut short",
     [] {
       Put("Downloads/Broken.8.rxp", "no archive");
       return Imported("Broken.8.rxp");
     },
     {"Downloads/Broken.8.rxp"},
     ""},
    {"an imported file whose name another puzzle has",
     [] {
       std::filesystem::copy_file(content::DataDir() + "/puzzles/EarthDay.8.rxp", "Downloads/MyOcean.16.rxp");
       Put("puzzles/MyOcean.16.rxp", "the player's own");
       return Imported("MyOcean.16.rxp");
     },
     {"Downloads/MyOcean.16.rxp", "puzzles/MyOcean.16.rxp"},
     ""},
    {"an imported file that is not there", [] { return Imported("Lost.rxp"); }, {"Downloads/Lost.rxp"}, ""},
    {"an imported folder",
     [] {
       mkdir("Downloads/Folder.rxp", 0700);
       return Imported("Folder.rxp");
     },
     {"Downloads/Folder.rxp"},
     ""},
    {"an imported name that names no puzzle", [] { return Imported(".."); }, {"Downloads/.."}, ""},
    {"an imported file larger than a puzzle file",
     [] {
       EXPECT_TRUE(MakeHostileFile(HostileKind::kSparse, "Downloads/Huge.rxp", kMaxPuzzleFileBytes + 1));
       return Imported("Huge.rxp");
     },
     {"Downloads/Huge.rxp"},
     "64 MB"},
    {"a data folder another copy holds",
     [] { return FolderHeldElsewhereMessage(Lustring("/home/player/.local/share/Rondix")); },
     {"/home/player/.local/share/Rondix"},
     "neither your progress nor your settings"},
    {"a data folder whose lock file is not a plain file",
     [] { return UnlockableFolderMessage(Lustring("/home/player/.local/share/Rondix/rondix.lock")); },
     {"/home/player/.local/share/Rondix/rondix.lock"},
     "not a plain file"},
    {"a data folder whose lock file does not open",
     [] { return UnopenedLockFileMessage(Lustring("/home/player/.local/share/Rondix/rondix.lock"), EACCES); },
     {"/home/player/.local/share/Rondix/rondix.lock"},
     "Permission denied"},
    {"a data folder that takes no lock file",
     [] { return NoLockFileMessage(Lustring("/home/player/.local/share/Rondix"), EACCES); },
     {"/home/player/.local/share/Rondix"},
     "Make the folder writable"},
    {"an imported file while the data folder cannot be locked",
     [] {
       std::filesystem::copy_file(content::DataDir() + "/puzzles/EarthDay.8.rxp", "Downloads/Mine.8.rxp");
       LuDataFolder::MarkUnlockable();
       const LuPlayerMessage told = Imported("Mine.8.rxp");
       // Entered again as the other imports find it.
       LuDataFolder::ResetForTests();
       EXPECT_TRUE(LuDataFolder::Enter(nullptr, nullptr));
       EXPECT_FALSE(TempFolder::Exists("puzzles/Mine.8.rxp")) << "copied into a folder it cannot lock";
       return told;
     },
     {"Downloads/Mine.8.rxp"},
     "cannot lock its data folder"},
    {"no data folder", [] { return NoDataFolderMessage("HOME is not set"); }, {}, "HOME is not set"},
    {"a data folder without puzzles, the shipped ones lost",
     [] { return NoPuzzlesMessage(Lustring("/home/player/.local/share/Rondix"), false); },
     {"/home/player/.local/share/Rondix"},
     "Installing the game again"},
};

class WarningTexts : public testsupport::ContentScene {
 protected:
  void SetUp() override {
    ContentScene::SetUp();
    if (!Ready()) return;
    // Entered as start-up enters it: a file from outside is copied in.
    ASSERT_TRUE(LuDataFolder::Enter(&mFolder, nullptr));
    mkdir("puzzles", 0700);
    LuUnreadableFiles::ResetForTests();
    LuFileWriting::ResetFailedSavesForTests();
    mkdir("language", 0700);
    mkdir("Downloads", 0700);
    std::filesystem::copy_file(content::DataDir() + "/language/nl.rxl", "language/nl.rxl");
  }
  void TearDown() override {
    LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
    LuUnreadableFiles::ResetForTests();
    LuFileWriting::ResetFailedSavesForTests();
    LuDataFolder::ResetForTests();
    ContentScene::TearDown();
  }

  TempFolder mHome;
  ScopedWorkingFolder mWorkingFolder;
  ScopedEnv mXdg{"XDG_DATA_HOME", mHome.Path().c_str()};
  std::string mFolder;

  // The fields of the report's Warning in a language ("en": no pack), top
  // to bottom, the title and the button left out.
  std::vector<Field> Fields(const LuPlayerMessage& message, const char* code) {
    LuLocalisation& l = LuLocalisation::GlobalLocalisation();
    l.SetLocalisation(std::string(code) == "en" ? nullptr : new LuXMLLocalisationImp(Lustring(code)));
    const std::string title = GetString(Lustring("dialoog40"), "W a r n i n g");
    const std::string ok = GetString(Lustring("dialoog20"), "Ok");
    OrbelWriteReports reports;
    reports.Note(message);
    LuEventObserver close(nullptr, nullptr);
    LuNodePtr dialog = reports.NextDialog(close);
    FieldCanvas canvas;
    if (dialog) dialog->Draw(canvas);
    l.SetLocalisation(nullptr);
    std::vector<Field> fields;
    bool titled = false;
    for (auto f = canvas.fields.rbegin(); f != canvas.fields.rend(); ++f) {
      titled = titled || f->text == title;
      if (!f->text.empty() && f->text != title && f->text != ok) fields.push_back(*f);
    }
    EXPECT_TRUE(titled) << code << ": no title " << title;
    return fields;
  }
};

// Whether the text gives a size as a count of four or more digits of bytes
// ("1048576 bytes"), where a player reads "1 MB".
bool HasLongByteCount(const std::string& text) {
  for (size_t at = text.find(" bytes"); at != std::string::npos; at = text.find(" bytes", at + 1)) {
    size_t digits = 0;
    while (digits < at && std::isdigit(static_cast<unsigned char>(text[at - 1 - digits]))) ++digits;
    if (digits >= 4) return true;
  }
  return false;
}

bool IsName(const Warning& w, const std::string& text) {
  for (const std::string& n : w.names)
    if (n == text) return true;
  return false;
}

// Every field reads well: names whole on a line of their own, prose whole
// sentences broken between words, sizes as a player reads them.
void ExpectReadsWell(const Warning& w, const std::vector<Field>& fields, const char* code) {
  SCOPED_TRACE(code);
  ASSERT_FALSE(fields.empty());
  std::set<std::string> shown;
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    ASSERT_FALSE(f.lines.empty()) << "nothing laid out: " << f.text;
    if (IsName(w, f.text)) {
      EXPECT_EQ(f.lines, std::vector<std::string>{f.text}) << "a file name broken";
      shown.insert(f.text);
      continue;
    }
    const std::string& text = f.text;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[0]))) << "no capital: " << text;
    const bool beforeName = i + 1 < fields.size() && IsName(w, fields[i + 1].text);
    EXPECT_EQ(text.back(), beforeName ? ':' : '.') << text;
    for (const std::string& name : w.names) EXPECT_EQ(text.find(name), std::string::npos) << text;
    EXPECT_FALSE(HasLongByteCount(text)) << text;
    for (size_t l = 0; l < f.lines.size(); ++l) {
      EXPECT_NE(f.lines[l].back(), ';') << "a line ends in a semicolon: " << f.lines[l];
      if (l > 0) {
        EXPECT_EQ(text[f.starts[l] - 1], ' ') << "broken inside a word: " << f.lines[l];
      }
    }
  }
  for (const std::string& name : w.names) EXPECT_EQ(shown.count(name), 1u) << "not on a line of its own: " << name;
}

TEST_F(WarningTexts, ReadWellInEnglishAndInDutch) {
  if (!Ready()) return;
  for (const Warning& w : kWarnings) {
    SCOPED_TRACE(w.what);
    const LuPlayerMessage message = w.make();
    ASSERT_FALSE(message.Empty());
    const std::vector<Field> english = Fields(message, "en");
    const std::vector<Field> dutch = Fields(message, "nl");
    ExpectReadsWell(w, english, "en");
    ExpectReadsWell(w, dutch, "nl");
    if (*w.says) {
      bool said = false;
      for (const Field& f : english) said = said || f.text.find(w.says) != std::string::npos;
      EXPECT_TRUE(said) << w.says;
    }
    // The same lines, each prose line in Dutch.
    ASSERT_EQ(dutch.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i)
      if (!IsName(w, english[i].text)) {
        EXPECT_NE(dutch[i].text, english[i].text) << "not translated";
      }
  }
}

}  // namespace
