/*
 * Builds widget nodes by cutting rectangles out of the first layer of the skin picture. The
 * constructor loads fonts and layers once, and the widget methods then test HasAtlas, choose a
 * rectangle for the requested state and get its node from Piece. Stretchable widgets wrap that
 * node in a nine-slice. The Button overloads share ButtonPictures and differ only in the value the
 * button carries.
 */
#include "app/orbel_skin.h"

#include <cstdio>

#include "graphics/asset_manager.h"
#include "graphics/psd_reader.h"
#include "nodes/group_node.h"
#include "nodes/nine_slice_nodes.h"
#include "nodes/offset_nodes.h"
#include "nodes/picture_node.h"
#include "nodes/text_node.h"
#include "richtext/dialog.h"

namespace {

// These rectangles are x, y, width and height in the atlas and must follow any change to its
// layout.
const LuRect kFieldBackground(0, 120, 71, 21);
// Ordered normal, hover, pressed; ButtonPictures relies on that order.
const LuRect kButton[3] = {LuRect(0, 150, 100, 30), LuRect(0, 180, 100, 30), LuRect(0, 210, 100, 30)};
// Index 0 is unchecked and 1 is checked, here and for the radio button.
const LuRect kCheck[2] = {LuRect(0, 240, 11, 11), LuRect(20, 240, 11, 11)};
const LuRect kRadio[2] = {LuRect(0, 260, 11, 11), LuRect(20, 260, 11, 11)};
const LuRect kHorizontalThumb(100, 260, 45, 18);
const LuRect kHorizontalTrack(18, 280, 79, 19);
const LuRect kVerticalThumb(40, 340, 18, 45);
const LuRect kVerticalTrack(0, 358, 19, 79);
// Per direction (up, down, left, right): the frame, the normal arrow and
// the pressed-and-hover arrow.
const LuRect kArrowFrame[4] = {LuRect(0, 340, 19, 18), LuRect(0, 437, 19, 18), LuRect(0, 280, 18, 19),
                               LuRect(97, 280, 18, 19)};
const LuRect kArrowNormal[4] = {LuRect(80, 300, 18, 18), LuRect(80, 320, 18, 18), LuRect(120, 300, 18, 18),
                                LuRect(120, 320, 18, 18)};
const LuRect kArrowActive[4] = {LuRect(100, 300, 18, 18), LuRect(100, 320, 18, 18), LuRect(140, 300, 18, 18),
                                LuRect(140, 320, 18, 18)};

// The result is never null: a missing asset still yields a font object, after a message, so the
// font accessors have something to hand out. The caller owns it.
LuFont* LoadFont(const char* name) {
  SDL_RWops* stream = LuAssetManager::GlobalAssetManager().GetAsset(name);
  LuBitmapFont* font = new LuBitmapFont(stream, true);
  if (!stream || font->IsEmpty()) fprintf(stderr, "Rondix: the font \"%s\" is missing or unreadable\n", name);
  return font;
}

}  // namespace

OrbelSkin::OrbelSkin() {
  mTextFont = LoadFont("textfont");
  mButtonFont = LoadFont("buttonfont");
  mTitleFont = LoadFont("titlefont");
  mHugeFont = LoadFont("hugefont");
  // Zeroed so that all 13 entries can be wrapped below, however few layers were read.
  SDL_Surface* layers[kMaxLayers] = {};
  SDL_RWops* stream = LuAssetManager::GlobalAssetManager().GetAsset("Orbel.psd");
  int count = stream ? SDL_LoadPSD_RW(stream, layers, mLayerX, mLayerY, kMaxLayers, 1) : 0;
  // A negative count has to become 0 before the cast, since -1 would turn into 65535 in 16 bits.
  mLayerCount = static_cast<uint16_t>(count > 0 ? count : 0);
  // The skin holds the only reference to each layer.
  for (int i = 0; i < kMaxLayers; ++i) mLayers[i] = LuSurfacePtr(layers[i]);
  if (!HasAtlas()) fprintf(stderr, "Rondix: the skin picture \"Orbel.psd\" is missing or unreadable\n");
}

// The fonts are plain pointers owned by the skin. Any pointer obtained from TextFont or its
// siblings is invalid after this.
OrbelSkin::~OrbelSkin() {
  delete mTextFont;
  delete mButtonFont;
  delete mTitleFont;
  delete mHugeFont;
  for (int i = 0; i < kMaxLayers; ++i) mLayers[i] = LuSurfacePtr();
}

LuFont* OrbelSkin::Font(const Lustring& name) { return name == Lustring("huge") ? mHugeFont : mTextFont; }

// The count is what the reader reported, so the array size is tested as well: with a count of 15,
// index 13 passes the first bound and is stopped by the second. An index out of range gives an
// empty pointer; the two offset getters give 0.
LuSurfacePtr OrbelSkin::GetSurface(int index) {
  if (index < 0 || index >= mLayerCount || index >= kMaxLayers) return LuSurfacePtr();
  return mLayers[index];
}

int OrbelSkin::GetXOffset(int index) {
  return index >= 0 && index < mLayerCount && index < kMaxLayers ? mLayerX[index] : 0;
}

int OrbelSkin::GetYOffset(int index) {
  return index >= 0 && index < mLayerCount && index < kMaxLayers ? mLayerY[index] : 0;
}

// Makes a new node on each call. It returns null without an atlas, so the widget methods test
// HasAtlas before they build anything around the result.
LuNode* OrbelSkin::Piece(const LuRect& region) {
  if (!HasAtlas()) return nullptr;
  return new LuPictureNode(mLayers[0].Get(), region, mLayerX[0], mLayerY[0]);
}

LuNode* OrbelSkin::CheckButtonState(bool radio, int state, bool checked) {
  if (!HasAtlas()) return NoAssetSkin::CheckButtonState(radio, state, checked);
  // Only state 0 has a picture. The other states give null and not the asset-free picture, so
  // callers must accept null.
  if (state != 0) return nullptr;
  return Piece(radio ? kRadio[checked ? 1 : 0] : kCheck[checked ? 1 : 0]);
}

LuNode* OrbelSkin::ScrollButtonState(int direction, int state) {
  // The bounds protect the four-entry arrow tables. States 1 and 2 then share one arrow picture,
  // while the frame is the same for all three states.
  if (!HasAtlas() || direction < 0 || direction > 3 || state < 0 || state > 2)
    return NoAssetSkin::ScrollButtonState(direction, state);
  return new LuGroupNode(Piece(kArrowFrame[direction]),
                         Piece(state == 0 ? kArrowNormal[direction] : kArrowActive[direction]));
}

LuNode* OrbelSkin::Thumb(int orientation) {
  if (!HasAtlas() || (orientation != kVertical && orientation != kHorizontal)) return NoAssetSkin::Thumb(orientation);
  return Piece(orientation == kVertical ? kVerticalThumb : kHorizontalThumb);
}

LuNode* OrbelSkin::Bar(int orientation, int length) {
  if (!HasAtlas() || (orientation != kVertical && orientation != kHorizontal))
    return NoAssetSkin::Bar(orientation, length);
  // A negative length becomes 0 here, as the unsigned cast would make it enormous. The fixed 19
  // below is the thickness of both track pictures, so only the length is stretched.
  uint32_t l = static_cast<uint32_t>(length > 0 ? length : 0);
  if (orientation == kVertical)
    return new LuStretchAndTileNode(LuRect(0, 0, 19, l), 4, 4, 4, 4, Piece(kVerticalTrack), false);
  return new LuStretchAndTileNode(LuRect(0, 0, l, 19), 4, 4, 4, 4, Piece(kHorizontalTrack), false);
}

LuNode* OrbelSkin::SmallBackground(const LuRect& r) {
  if (!HasAtlas()) return NoAssetSkin::SmallBackground(r);
  // Grows the field by 3 pixels to the left, right and top, but the height is always 21 and r.h is
  // ignored. A field at 10, 10 that is 100 wide gets a background at 7, 7 that is 106 wide.
  return new LuStretchAndTileNode(LuRect(r.x - 3, r.y - 3, r.w + 6, 21), 4, 4, 4, 4, Piece(kFieldBackground), false);
}

// Fills all three outputs with new nodes. Callers check for the atlas first, because the pieces
// would be null without it.
void OrbelSkin::ButtonPictures(const char* text, int width, LuNode** normal, LuNode** hover, LuNode** pressed) {
  // Natural size (below 1): the picture unscaled; up to 100 a 23-high
  // nine-slice; wider, 30 high.
  int centre = width < 1 ? 50 : width / 2;
  // Width 80 gives centre 40, baseline 14 and height 23; width 200 gives 100, 16 and 30. Width 0
  // takes centre 50, half of the 100-wide picture, with baseline 16.
  int baseline = width >= 1 && width <= 100 ? 14 : 16;
  uint32_t height = width >= 1 && width <= 100 ? 23 : 30;
  LuNode** out[3] = {normal, hover, pressed};
  for (int s = 0; s < 3; ++s) {
    LuNode* picture = Piece(kButton[s]);
    if (width >= 1)
      picture =
          new LuStretchAndTileNode(LuRect(0, 0, static_cast<uint32_t>(width), height), 10, 10, 10, 10, picture, false);
    // The pressed caption sits one pixel lower, for example at 15 instead of 14, so the button
    // appears to sink.
    int sink = s == 2 ? 1 : 0;
    *out[s] =
        new LuGroupNode(picture, LuDialog::SoftRelief(LuDialog::Caption(ButtonFont(), text, centre, baseline + sink)));
  }
}

LuButtonNode* OrbelSkin::Button(LuEventObserver& observer, const char* text, int width) {
  if (!HasAtlas()) return NoAssetSkin::Button(observer, text, width);
  LuNode *n, *h, *p;
  ButtonPictures(text, width, &n, &h, &p);
  // The node takes normal, pressed, hover, whereas ButtonPictures fills normal, hover, pressed.
  // The swap of h and p is needed in each overload.
  return new LuButtonNode(observer, n, p, h, nullptr, nullptr);
}

LuButtonNode* OrbelSkin::Button(LuEventObserver& observer, int value, const char* text, int width) {
  if (!HasAtlas()) return NoAssetSkin::Button(observer, value, text, width);
  LuNode *n, *h, *p;
  ButtonPictures(text, width, &n, &h, &p);
  return new LuButtonNode(observer, value, n, p, h, nullptr, nullptr);
}

LuButtonNode* OrbelSkin::Button(LuEventObserver& observer, const char* value, const char* text, int width) {
  if (!HasAtlas()) return NoAssetSkin::Button(observer, value, text, width);
  LuNode *n, *h, *p;
  ButtonPictures(text, width, &n, &h, &p);
  // A null value is passed on as an empty string.
  return new LuButtonNode(observer, Lustring(value ? value : ""), n, p, h, nullptr, nullptr);
}
