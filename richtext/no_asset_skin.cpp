/*
 * Draws each leaf picture from rectangles and one-pixel paths, so a working interface needs no
 * image files. Path and GreyBox make the parts, group nodes stack them, and Raised or Sunken adds
 * a two-tone edge that suggests depth. The picture methods override leaves of LuSkinImp, whose
 * composite methods call them back once per state; here state 0 gets a picture and the other
 * states answer null. The Button overloads share ButtonPictures and differ in the value they pass
 * on. Each call builds new nodes and keeps nothing between calls.
 */
#include "richtext/no_asset_skin.h"

#include <initializer_list>

#include "nodes/draw_node.h"
#include "nodes/effect_filters.h"
#include "nodes/group_node.h"
#include "nodes/rectangle_node.h"
#include "nodes/text_node.h"

const LuColor kNoAssetSkinWhite(255, 255, 255, 255);
const LuColor kNoAssetSkinBlack(0, 0, 0, 255);
const LuColor kNoAssetSkinYellow(192, 192, 192, 255);
const LuColor kNoAssetSkinDarkBlue(0, 0, 0, 255);

namespace {

struct P {
  int x, y;
};

// A one-pixel path of the given points in a draw node of size w x h.
LuDrawNode* Path(int w, int h, const LuColor& colour, std::initializer_list<P> points) {
  // The casts to unsigned assume w and h are not negative; Bar clamps its length before it gets
  // here.
  LuDrawNode* d = new LuDrawNode(LuRect(0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h)), colour, 1);
  bool first = true;
  for (const P& p : points) {
    // The first point only sets the pen down. A closed outline therefore has to repeat its first
    // point at the end, and an empty list gives a node that draws nothing.
    if (first) {
      d->MoveTo(p.x, p.y);
    } else {
      d->LineTo(p.x, p.y);
    }
    first = false;
  }
  return d;
}

// Raised: black silhouette right and down, white left and up, the node on top.
LuNode* Raised(LuNode* node) { return LuShadowNode::CreateVignet(kNoAssetSkinWhite, kNoAssetSkinBlack, 1, 1, node); }
// Sunken: white right and down, black left and up.
LuNode* Sunken(LuNode* node) { return LuShadowNode::CreateVignet(kNoAssetSkinBlack, kNoAssetSkinWhite, 1, 1, node); }

// Negative sizes become 0 before the unsigned cast, where -1 would otherwise turn into a width of
// 4294967295.
LuRectangleNode* GreyBox(int w, int h) {
  return new LuRectangleNode(LuRect(0, 0, static_cast<uint32_t>(w < 0 ? 0 : w), static_cast<uint32_t>(h < 0 ? 0 : h)),
                             kNoAssetSkinYellow, kNoAssetSkinDarkBlue);
}

}  // namespace

LuNode* NoAssetSkin::CheckButtonState(bool radio, int state, bool checked) {
  // Null makes the button fall back to another picture, so one pair, checked and unchecked, serves
  // all five states.
  if (state != 0) return nullptr;
  LuGroupNode* g = new LuGroupNode();
  if (!radio) {
    g->AddChild(new LuRectangleNode(LuRect(0, 0, 15, 15), kNoAssetSkinWhite, kNoAssetSkinDarkBlue));
    if (checked) {
      // A diagonal cross as one closed outline of twelve corners, kept within 2..12 so that it
      // stays clear of the box's frame at 0 and 14.
      g->AddChild(Path(15, 15, kNoAssetSkinDarkBlue,
                       {{7, 5},
                        {10, 2},
                        {12, 4},
                        {9, 7},
                        {12, 10},
                        {10, 12},
                        {7, 9},
                        {4, 12},
                        {2, 10},
                        {5, 7},
                        {2, 4},
                        {4, 2},
                        {7, 5}}));
    }
  } else {
    // The circles are octagons around the centre (7, 7) of the 15 x 15 area. This one reaches 5
    // pixels out (2..12), the white one 4 (3..11) and the checked mark 3 (4..10), so each nests
    // inside the one before.
    g->AddChild(Path(15, 15, kNoAssetSkinDarkBlue,
                     {{7, 2}, {11, 3}, {12, 7}, {11, 11}, {7, 12}, {3, 11}, {2, 7}, {3, 3}, {7, 2}}));
    g->AddChild(Path(15, 15, kNoAssetSkinWhite,
                     {{7, 3}, {10, 4}, {11, 7}, {10, 10}, {7, 11}, {4, 10}, {3, 7}, {4, 4}, {7, 3}}));
    if (checked) {
      g->AddChild(Path(15, 15, kNoAssetSkinDarkBlue,
                       {{7, 4}, {9, 5}, {10, 7}, {9, 9}, {7, 10}, {5, 9}, {4, 7}, {5, 5}, {7, 4}}));
    }
  }
  return Sunken(g);
}

LuNode* NoAssetSkin::ScrollButtonState(int direction, int state) {
  if (state != 0) return nullptr;
  LuGroupNode* g = new LuGroupNode();
  // Directions outside 0..3 count as sideways here and get the 17 x 15 box.
  bool upDown = direction == 0 || direction == 1;
  g->AddChild(GreyBox(upDown ? 15 : 17, upDown ? 17 : 15));
  LuDrawNode* arrow;
  switch (direction) {
    // Opposite arrows mirror each other about 8: the up tip at y 4 and base at 11 become 12 and 5
    // for down, and the same numbers serve as x for left and right.
    case 0:
      arrow = Path(15, 17, kNoAssetSkinDarkBlue, {{7, 4}, {3, 11}, {11, 11}, {7, 4}});
      break;
    case 1:
      arrow = Path(15, 17, kNoAssetSkinDarkBlue, {{7, 12}, {3, 5}, {11, 5}, {7, 12}});
      break;
    case 2:
      arrow = Path(15, 17, kNoAssetSkinDarkBlue, {{4, 7}, {11, 3}, {11, 11}, {4, 7}});
      break;
    case 3:
      arrow = Path(15, 17, kNoAssetSkinDarkBlue, {{12, 7}, {5, 3}, {5, 11}, {12, 7}});
      break;
    default:
      // An empty path keeps the AddChild below valid without a special case.
      arrow = Path(15, 17, kNoAssetSkinDarkBlue, {});
      break;
  }
  g->AddChild(arrow);
  return g;
}

LuNode* NoAssetSkin::Thumb(int orientation) {
  LuGroupNode* g = new LuGroupNode();
  g->AddChild(GreyBox(15, 15));
  // Three grips, 3 pixels apart and centred on 7, lie across the direction of travel: horizontal
  // lines on a vertical thumb, vertical lines on any other.
  for (int at : {4, 7, 10}) {
    if (orientation == kVertical) {
      g->AddChild(Path(15, 15, kNoAssetSkinDarkBlue, {{3, at}, {11, at}}));
    } else {
      g->AddChild(Path(15, 15, kNoAssetSkinDarkBlue, {{at, 3}, {at, 11}}));
    }
  }
  return g;
}

LuNode* NoAssetSkin::Bar(int orientation, int length) {
  // ScrollBar may ask for a track of 0, which is valid and gives an empty box.
  if (length < 0) length = 0;
  LuGroupNode* g = new LuGroupNode();
  bool vertical = orientation == kVertical;
  g->AddChild(GreyBox(vertical ? 15 : length, vertical ? length : 15));
  // The groove keeps 4 pixels free at both ends, running from 4 to length - 5. Length 10 gives
  // 4..5; at 9 both ends would meet at 4, and below that they would cross.
  if (length > 9) {
    if (vertical) {
      g->AddChild(Path(15, length, kNoAssetSkinDarkBlue, {{7, 4}, {7, length - 5}, {8, length - 5}, {8, 4}, {7, 4}}));
    } else {
      g->AddChild(Path(length, 15, kNoAssetSkinDarkBlue, {{4, 7}, {length - 5, 7}}));
    }
  }
  return g;
}

void NoAssetSkin::ButtonPictures(const char* text, LuNode** normal, LuNode** pressed) {
  // The same value as kNoAssetSkinYellow; change both to keep buttons matching the boxes.
  const LuColor grey(192, 192, 192, 255);
  // The font comes from the virtual ButtonFont, which is null unless a derived skin supplies one.
  // The caption's x of 50 is the middle of the 100 pixel width, as centring needs.
  LuTextNode* up = new LuTextNode(ButtonFont(), kNoAssetSkinBlack, LuRect(0, 0, 100, 20), 50, 16, grey,
                                  kNoAssetSkinBlack, text, LuTextNode::kAlignCentre);
  // Left without the raised edge: the missing highlight and the shift to (1, 1) together make the
  // button look pushed in.
  LuTextNode* down = new LuTextNode(ButtonFont(), LuColor(0, 128, 0, 255), LuRect(1, 1, 100, 20), 50, 16, grey,
                                    kNoAssetSkinBlack, text, LuTextNode::kAlignCentre);
  *normal = Raised(up);
  *pressed = down;
}

LuButtonNode* NoAssetSkin::Button(LuEventObserver& observer, const char* text, int) {
  LuNode *normal, *pressed;
  ButtonPictures(text, &normal, &pressed);
  // The three nulls are the hover, disabled and pressed-outside pictures, left to the button's
  // fallback.
  return new LuButtonNode(observer, normal, pressed, nullptr, nullptr, nullptr);
}

LuButtonNode* NoAssetSkin::Button(LuEventObserver& observer, int value, const char* text, int) {
  LuNode *normal, *pressed;
  ButtonPictures(text, &normal, &pressed);
  return new LuButtonNode(observer, value, normal, pressed, nullptr, nullptr, nullptr);
}

LuButtonNode* NoAssetSkin::Button(LuEventObserver& observer, const char* value, const char* text, int) {
  LuNode *normal, *pressed;
  ButtonPictures(text, &normal, &pressed);
  // A null value is turned into an empty string before the Lustring is built.
  return new LuButtonNode(observer, Lustring(value ? value : ""), normal, pressed, nullptr, nullptr, nullptr);
}

LuNode* NoAssetSkin::SmallBackground(const LuRect& r) { return Sunken(new LuRectangleNode(r, kNoAssetSkinWhite)); }

LuNode* NoAssetSkin::LargeBackground(const LuRect& r) { return Sunken(new LuRectangleNode(r, kNoAssetSkinWhite)); }
