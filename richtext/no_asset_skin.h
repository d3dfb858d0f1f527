#ifndef LUMORA_RICHTEXT_NO_ASSET_SKIN_H
#define LUMORA_RICHTEXT_NO_ASSET_SKIN_H

// The skin that needs no picture and no font file: check boxes, radio
// buttons, arrows, thumbs, tracks, text buttons and backgrounds drawn from
// rectangles and one-pixel lines in four fixed colours. It has no fonts of
// its own (TextFont is null); a derived skin supplies them. The composites
// are the interface's, built from these leaves. Main thread only.

#include "graphics/color.h"
#include "richtext/skin.h"

extern const LuColor kNoAssetSkinWhite;     // (255, 255, 255)
extern const LuColor kNoAssetSkinBlack;     // (0, 0, 0)
extern const LuColor kNoAssetSkinYellow;    // (192, 192, 192): a light grey whatever its name
extern const LuColor kNoAssetSkinDarkBlue;  // (0, 0, 0): black whatever its name

class NoAssetSkin : public LuSkinImp {
 public:
  NoAssetSkin() {}
  ~NoAssetSkin() override {}

  // State 0 only (the others fall back to it): a 15 x 15 box or circle,
  // sunken.
  LuNode* CheckButtonState(bool radio, int state, bool checked) override;
  // State 0 only: a grey box (15 x 17 for up and down, 17 x 15 otherwise)
  // with a triangle; no triangle for a direction outside 0..3.
  LuNode* ScrollButtonState(int direction, int state) override;
  // A 15 x 15 grey box with three grip lines (horizontal for orientation 0).
  LuNode* Thumb(int orientation) override;
  // A grey box 15 wide (orientation 0) or 15 high, with a groove when
  // longer than 9.
  LuNode* Bar(int orientation, int length) override;
  // Always 100 x 20 whatever the width: raised grey box with the caption
  // centred; pressed, moved one pixel with a green caption.
  using LuSkinImp::Button;
  LuButtonNode* Button(LuEventObserver& observer, const char* text, int width) override;
  LuButtonNode* Button(LuEventObserver& observer, int value, const char* text, int width) override;
  LuButtonNode* Button(LuEventObserver& observer, const char* value, const char* text, int width) override;
  // A white rectangle without frame, sunken.
  LuNode* SmallBackground(const LuRect& r) override;
  LuNode* LargeBackground(const LuRect& r) override;
  LuFont* TextFont() override { return nullptr; }

 protected:
  // The normal and pressed pictures of a text button.
  void ButtonPictures(const char* text, LuNode** normal, LuNode** pressed);
};

#endif
