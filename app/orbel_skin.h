// The game's skin: four bitmap fonts and the layered skin picture
// "Orbel.psd" from the asset archive. Every widget picture is cut from the
// picture's first layer (picture 0), a widget atlas; what the atlas does not
// cover (other directions, states and orientations, the large background)
// comes from the asset-free skin. A missing font or skin picture is
// reported once on standard error; without the picture every widget is
// drawn by the asset-free skin, so the game never shows empty widgets.
// Main thread only; install one at start-up and keep it.
#ifndef RONDIX_APP_ORBEL_SKIN_H
#define RONDIX_APP_ORBEL_SKIN_H

#include <cstdint>

#include "graphics/surface.h"
#include "richtext/no_asset_skin.h"

class OrbelSkin : public NoAssetSkin {
 public:
  static const int kMaxLayers = 13;

  // Loads the fonts and the picture from the global asset manager.
  OrbelSkin();
  ~OrbelSkin() override;

  LuNode* CheckButtonState(bool radio, int state, bool checked) override;
  LuNode* ScrollButtonState(int direction, int state) override;
  LuNode* Thumb(int orientation) override;
  LuNode* Bar(int orientation, int length) override;
  using LuSkinImp::Button;
  LuButtonNode* Button(LuEventObserver& observer, const char* text, int width) override;
  LuButtonNode* Button(LuEventObserver& observer, int value, const char* text, int width) override;
  LuButtonNode* Button(LuEventObserver& observer, const char* value, const char* text, int width) override;
  LuNode* SmallBackground(const LuRect& r) override;
  LuFont* TextFont() override { return mTextFont; }
  LuFont* ButtonFont() override { return mButtonFont; }
  LuFont* TitleFont() override { return mTitleFont; }
  // The huge font for exactly "huge", else the text font.
  LuFont* Font(const Lustring& name) override;
  LuFont* RegularFont() override { return TextFont(); }
  // Bold and italic text appear in the button font.
  LuFont* BoldFont(LuFont*) override { return ButtonFont(); }
  LuFont* ItalicFont(LuFont*) override { return ButtonFont(); }
  LuSurfacePtr GetSurface(int index) override;
  int GetXOffset(int index) override;
  int GetYOffset(int index) override;

  // Whether the atlas (picture 0) was read.
  bool HasAtlas() const { return mLayers[0].Get() != nullptr; }

 protected:
  // A piece of the atlas; null without one.
  LuNode* Piece(const LuRect& region);
  void ButtonPictures(const char* text, int width, LuNode** normal, LuNode** hover, LuNode** pressed);

  LuSurfacePtr mLayers[kMaxLayers];
  int mLayerX[kMaxLayers] = {};
  int mLayerY[kMaxLayers] = {};
  uint16_t mLayerCount = 0;
  LuFont* mTextFont = nullptr;
  LuFont* mButtonFont = nullptr;
  LuFont* mTitleFont = nullptr;
  LuFont* mHugeFont = nullptr;
};

#endif
