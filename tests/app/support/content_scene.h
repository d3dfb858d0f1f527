// The main scene over the generated game content, as the game sets it up:
// a fixture that installs the content's asset archive and the game skin in
// a fresh data folder and holds the scene a test makes, and a canvas that
// collects the texts a dialog draws.
#ifndef RONDIX_TESTS_APP_SUPPORT_CONTENT_SCENE_H
#define RONDIX_TESTS_APP_SUPPORT_CONTENT_SCENE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/orbel_scene.h"
#include "app/orbel_skin.h"
#include "foundation/settings.h"
#include "graphics/asset_manager.h"
#include "puzzle/puzzle_test_support.h"
#include "richtext/skin.h"
#include "support/content_files.h"
#include "support/null_canvas.h"

namespace testsupport {

// Every text drawn, plain or cut with ellipses, as the part of it drawn.
class TextCanvas : public NullCanvas {
 public:
  TextCanvas() : NullCanvas(LuRect(-4000, -4000, 8000, 8000)) {}
  void DrawText(LuFont*, int, int, const LuFill&, const char* text, bool, unsigned start, unsigned length,
                bool) override {
    Collect(text, start, length);
  }
  void DrawTextWithEllipses(short, LuFont*, int, int, const LuColor&, const char* text, bool, unsigned start,
                            unsigned length, bool) override {
    Collect(text, start, length);
  }
  bool Has(const std::string& t) const { return std::find(texts.begin(), texts.end(), t) != texts.end(); }

  std::vector<std::string> texts;

 protected:
  // Each drawn part of a text: the whole text and where the part lies.
  virtual void Collect(const char* text, unsigned start, unsigned length) {
    std::string all(text ? text : "");
    texts.push_back(start < all.size() ? all.substr(start, length) : std::string());
  }
};

// The content's archive as the global assets and the game skin, in a fresh
// data folder; a build without content skips. A test's SetUp calls this
// one first and returns when it skipped or failed; its TearDown releases
// what it holds of the scene, then calls this one's.
class ContentScene : public ::testing::Test {
 protected:
  void SetUp() override {
    CONTENT_OR_SKIP();
    ASSERT_TRUE(content::UseArchiveAsGlobalAssets()) << content::ArchivePath();
    LuSkin::GlobalSkin()->SetSkin(new OrbelSkin());
  }
  void TearDown() override {
    scene = nullptr;
    LuSettings::GlobalSettings().SetSettings(nullptr);
    LuSkin::GlobalSkin()->SetSkin(nullptr);
    LuAssetManager::GlobalAssetManager().SetAssetImp(nullptr);
  }
  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

  // The texts of the dialog shown.
  TextCanvas Drawn() {
    TextCanvas canvas;
    if (LuNode* dialog = scene->Dialogs().Holder()->GetChild()) dialog->Draw(canvas);
    return canvas;
  }

  puzzletest::DataFolder data;
  LuTyped3DNode<OrbelScene> scene;
};

}  // namespace testsupport

#endif
