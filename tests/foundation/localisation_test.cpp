#include "foundation/localisation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/hostile_files.h"
#include "support/temp_folder.h"

namespace {

// Runs each test inside a fresh data folder holding a "language" folder.
class LocalisationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes packs into
    // the folder the run was started from.
    ASSERT_NE(getcwd(mOld, sizeof mOld), nullptr);
    ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
    mkdir("language", 0700);
  }
  void TearDown() override {
    // Without these resets a pack installed by one test would still answer in the next, and the
    // test that expects plain English text would depend on the order of the run.
    LuLocalisation::GlobalLocalisation().SetLocalisation(nullptr);
    LuLocalisation::GlobalLocalisation().SetLocalisationList(nullptr);
    // Fixture members are destroyed after TearDown, so the process has already left the temporary
    // folder when mFolder goes away.
    EXPECT_EQ(chdir(mOld), 0);
  }
  static void Pack(const std::string& file, const std::string& xml) { TempFolder::Write("language/" + file, xml); }

 private:
  TempFolder mFolder;
  char mOld[4096];
};

TEST_F(LocalisationTest, WithoutImplementationsTheEnglishTextComesBack) {
  EXPECT_STREQ(GetString(Lustring("dialoog80"), "Close"), "Close");
  LuLocalisation& l = LuLocalisation::GlobalLocalisation();
  EXPECT_TRUE(l.GetCaption().empty());
  EXPECT_TRUE(l.GetCode().empty());
  EXPECT_TRUE(l.GetCode(0).empty());
  // With no list installed the result is a null pointer. An installed but empty list gives an
  // array holding just the closing null, as the last test shows.
  EXPECT_EQ(l.GetCaptions(), nullptr);
  EXPECT_TRUE(LuLocalisation::GetCodeFromOS() == "en");
}

TEST_F(LocalisationTest, PackTranslatesKnownKeysAndFallsBackForTheRest) {
  // The declared encoding matters for the accent: the single byte E9 must come back as that same
  // byte. One string sits inside a group and the others directly under the pack, and both places
  // must be found.
  Pack("nl.rxl",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
       "<xml><languagepack caption=\"Nederlands\" code=\"nl\">"
       "<group><string key=\"dialoog80\">Sluiten</string></group>"
       "<string key=\"empty\"></string>"
       "<string key=\"twice\">first</string><string key=\"twice\">second</string>"
       "<string key=\"accent\">Caf\xE9</string>"
       "</languagepack></xml>");
  LuLocalisation& l = LuLocalisation::GlobalLocalisation();
  l.SetLocalisation(new LuXMLLocalisationImp(Lustring("nl")));
  EXPECT_STREQ(GetString(Lustring("dialoog80"), "Close"), "Sluiten");
  EXPECT_STREQ(GetString(Lustring("dialoog81"), "Open"), "Open");
  // A key that is present with empty text counts as translated, so the fallback is not used.
  EXPECT_STREQ(GetString(Lustring("empty"), "Empty"), "");
  // With a duplicate key the first string in the pack wins.
  EXPECT_STREQ(GetString(Lustring("twice"), "x"), "first");
  EXPECT_STREQ(GetString(Lustring("accent"), "x"), "Caf\xE9");
  EXPECT_STREQ(GetString(Lustring("Dialoog80"), "Close"), "Close");  // keys are exact
  EXPECT_TRUE(l.GetCode() == "nl");
  // The code is known from the pack alone, but the caption is looked up through the list, so it
  // stays empty until one is installed.
  EXPECT_TRUE(l.GetCaption().empty());  // no list yet
  l.SetLocalisationList(new LuXMLLocalisationListImp());
  EXPECT_TRUE(l.GetCaption() == "Nederlands");
}

TEST_F(LocalisationTest, MissingOrMalformedPacksLeaveFallbacks) {
  LuXMLLocalisationImp missing(Lustring("fr"));
  EXPECT_EQ(missing.GetStrings().size, 0u);
  EXPECT_STREQ(missing.GetString(Lustring("k"), "K"), "K");
  // The text ends inside the second string. The first was already closed and is kept, while the
  // unclosed one is dropped and its key gives the fallback.
  Pack("de.rxl", "<xml><string key=\"a\">A</string><string key=\"b\">B");
  LuXMLLocalisationImp broken(Lustring("de"));
  EXPECT_STREQ(broken.GetString(Lustring("a"), "x"), "A");
  EXPECT_STREQ(broken.GetString(Lustring("b"), "x"), "x");
}

TEST_F(LocalisationTest, ATranslationLongerThanTheBoundFallsBackToEnglish) {
  // Lengths counted in single-byte characters: a two-byte UTF-8 letter and
  // an entity are one character each.
  std::string atBound = "&amp;" + std::string(kMaxTranslationLength - 2, 'w') + "\xC3\xA9";
  // The string above has 1 + (bound - 2) + 1 characters, exactly the bound, though it takes five
  // bytes more in the file. This one has bound + 1 characters, the shortest that must be refused.
  std::string past = std::string(kMaxTranslationLength, 'w') + "&amp;";
  Pack("nl.rxl", "<xml><string key=\"at\">" + atBound + "</string><string key=\"past\">" + past +
                     "</string><string key=\"huge\">" + std::string(200000, 'w') +
                     "</string><string key=\"after\">Sluiten</string></xml>");
  LuXMLLocalisationImp pack(Lustring("nl"));
  // strlen can equal the bound because the entity and the two-byte letter are each stored as one
  // byte.
  EXPECT_EQ(strlen(pack.GetString(Lustring("at"), "Close")), kMaxTranslationLength);
  EXPECT_STREQ(pack.GetString(Lustring("past"), "Close"), "Close");
  EXPECT_STREQ(pack.GetString(Lustring("huge"), "Close"), "Close");
  // Refusing an overlong string must not end the parse: the key after the 200000-character one is
  // still read.
  EXPECT_STREQ(pack.GetString(Lustring("after"), "Close"), "Sluiten");
}

TEST_F(LocalisationTest, PacksThatAreNoRegularFilesAreSkippedWithoutWaiting) {
  // This valid pack stays in the folder throughout, so the list must report exactly one language
  // each time: the odd entry is passed over and the scan goes on.
  Pack("nl.rxl", "<xml><languagepack caption=\"Nederlands\" code=\"nl\"/></xml>");
  for (HostileKind kind : {HostileKind::kFifo, HostileKind::kLinkToDevZero, HostileKind::kFolder}) {
    ASSERT_TRUE(MakeHostileFile(kind, "language/fr.rxl")) << HostileName(kind);
    // Neither start value is an expected result, so the checks below fail if the lambda never
    // stored anything.
    unsigned strings = 99, languages = 99;
    EXPECT_TRUE(FinishesWithoutBlocking(
        [&] {
          strings = LuXMLLocalisationImp(Lustring("fr")).GetStrings().size;
          languages = LuXMLLocalisationListImp().GetLanguages().size;
        },
        "language/fr.rxl"))
        << HostileName(kind);
    EXPECT_EQ(strings, 0u) << HostileName(kind);
    EXPECT_EQ(languages, 1u) << HostileName(kind);
    if (kind == HostileKind::kFolder) rmdir("language/fr.rxl");
  }
}

TEST_F(LocalisationTest, APackIsReadUpToItsBoundOnly) {
  // A string before the bound is taken, one after it is not, as with a
  // pack broken there; a huge sparse pack costs no more than the bound.
  std::string head = "<xml><string key=\"early\">Vroeg</string>";
  std::string filler = "<string key=\"pad\">" + std::string(100, 'p') + "</string>";
  std::string doc = head;
  while (doc.size() < kMaxLanguagePackBytes) doc += filler;
  // The loop stops once the text has reached the bound, so this string starts at or after it and
  // cannot be read.
  doc += "<string key=\"late\">Laat</string></xml>";
  Pack("nl.rxl", doc);
  LuXMLLocalisationImp pack(Lustring("nl"));
  EXPECT_STREQ(pack.GetString(Lustring("early"), "Early"), "Vroeg");
  EXPECT_STREQ(pack.GetString(Lustring("late"), "Late"), "Late");
  // rfind with position 0 can match only at the start, so this is a prefix test. The byte number
  // that follows is left open.
  EXPECT_EQ(std::string(pack.GetError().c_str()).rfind("document is too long at byte ", 0), 0u);
  ASSERT_TRUE(MakeHostileFile(HostileKind::kSparse, "language/nl.rxl", 1l << 32));
  EXPECT_EQ(LuXMLLocalisationImp(Lustring("nl")).GetStrings().size, 0u);
}

TEST_F(LocalisationTest, OnlyPlainCodesNameAFile) {
  mkdir("secret", 0700);
  // From the language folder, ../secret/x plus the extension would lead to this existing,
  // well-formed pack. Getting the fallback therefore shows that the code was refused, not that the
  // file was absent.
  TempFolder::Write("secret/x.rxl", "<xml><string key=\"k\">stolen</string></xml>");
  TempFolder::Write("language/ok_US.rxl", "<xml><string key=\"k\">fine</string></xml>");
  EXPECT_STREQ(LuXMLLocalisationImp(Lustring("../secret/x")).GetString(Lustring("k"), "d"), "d");
  EXPECT_STREQ(LuXMLLocalisationImp(Lustring("ok_US")).GetString(Lustring("k"), "d"), "fine");

  // Accepted codes here are runs of letters joined by a single underscore or hyphen. A separator
  // at either end or doubled, a dot, a slash, a space or an empty code is refused.
  struct Case {
    const char* code;
    bool plain;
  } cases[] = {{"en", true},   {"pt_BR", true}, {"zh-Hant", true}, {"", false},      {"../x", false}, {"en/", false},
               {"e.n", false}, {"-en", false},  {"en-", false},    {"en__x", false}, {"/etc", false}, {"en 1", false}};
  for (const Case& k : cases) EXPECT_EQ(IsPlainLanguageCode(Lustring(k.code)), k.plain) << k.code;
}

TEST_F(LocalisationTest, TheListReadsEveryPack) {
  Pack("fr.rxl", "<xml><languagepack caption=\"Fran&#231;ais &amp; co\" code=\"fr\"/></xml>");
  Pack("fr2.rxl", "<xml><languagepack caption=\"Second\" code=\"fr\"/></xml>");
  // Of the five files written here, two count: a bare .rxl has no name before the extension, the
  // extension is case-sensitive, and .txt does not match.
  Pack(".rxl", "<xml><languagepack caption=\"Hidden\" code=\"h\"/></xml>");
  Pack("x.RXL", "<xml><languagepack caption=\"Upper\" code=\"u\"/></xml>");
  Pack("notes.txt", "<xml><languagepack caption=\"Text\" code=\"t\"/></xml>");

  Luvector<Lustring> files;
  BuildLanguageFileList(Lustring("language/*.rxl"), files);
  ASSERT_EQ(files.size, 2u);

  LuXMLLocalisationListImp list;
  ASSERT_EQ(list.GetLanguages().size, 2u);
  const char** captions = list.GetCaptions();
  ASSERT_NE(captions, nullptr);
  // The array is closed by a null pointer, so two captions take three entries.
  EXPECT_EQ(captions[2], nullptr);
  // Directory order decides which comes first; both carry the code fr.
  std::string first = captions[0];
  EXPECT_TRUE(list.GetCaptionFromCode(Lustring("fr")) == first.c_str());
  // The character reference 231 arrives as the single byte E7. The literal is split after it
  // because the following letter a would otherwise be read as another hex digit.
  EXPECT_TRUE(list.GetCodeFromCaption(Lustring("Fran\xE7"
                                               "ais & co")) == "fr");
  EXPECT_TRUE(list.GetCodeFromCaption(Lustring("Hidden")).empty());
  EXPECT_TRUE(list.GetCode(1) == "fr");
  // Valid indexes are 0 and 1. An index equal to the size, or a negative one, gives an empty code.
  EXPECT_TRUE(list.GetCode(2).empty());
  EXPECT_TRUE(list.GetCode(-1).empty());
}

TEST_F(LocalisationTest, NoLanguageFolderGivesAnEmptyList) {
  rmdir("language");
  LuXMLLocalisationListImp list;
  EXPECT_EQ(list.GetLanguages().size, 0u);
  ASSERT_NE(list.GetCaptions(), nullptr);
  EXPECT_EQ(list.GetCaptions()[0], nullptr);
}

}  // namespace
