#ifndef LUMORA_RICHTEXT_SKIN_H
#define LUMORA_RICHTEXT_SKIN_H

// The skin: a process-wide factory of fonts, widget state pictures,
// backgrounds, text buttons and the composite widgets built from them.
// Code that builds a user interface asks LuSkin::GlobalSkin() each time; the
// handle forwards to the installed LuSkinImp.
//
// Shared numbers: button states 0 normal, 1 pressed, 2 hover, 3 disabled,
// 4 pressed-outside; arrow directions 0 up, 1 down, 2 left, 3 right;
// orientations 0 vertical, 2 horizontal (the direction of the first arrow).
//
// Ownership: every node-returning operation returns a new node that nobody
// references yet. Fonts belong to the skin and stay valid while it lives.
// GetSurface returns a counted reference. Main thread only.

#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "foundation/refcount.h"
#include "graphics/font.h"
#include "graphics/geometry.h"
#include "graphics/surface.h"
#include "nodes/node.h"
#include "widgets/button_nodes.h"
#include "widgets/scroll_node.h"
#include "widgets/slider_nodes.h"

class LuScrollingTableNode;
class LuSimpleTableItem;

class LuSkinImp : public LuRefCountable {
 public:
  enum { kVertical = 0, kHorizontal = 2 };
  enum { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

  LuSkinImp() {}
  ~LuSkinImp() override {}

  // Leaves: null means "no picture of its own" (the button falls back).
  virtual LuNode* CheckButtonState(bool radio, int state, bool checked);
  // Composites, built from the leaves through this object's own table.
  virtual LuCheckButtonNode* CheckButton(bool checked);
  virtual LuCheckButtonNode* RadioButton(bool checked);
  virtual LuNode* ScrollButtonState(int direction, int state);
  virtual LuNode* Thumb(int orientation);
  virtual LuNode* Bar(int orientation, int length);
  virtual LuRepeatingButtonNode* ScrollButton(int direction);
  virtual LuSliderNode* Slider(int orientation, int length);
  // `length` long including the arrows; the track is never shorter than 0.
  virtual LuScrollBarNode* ScrollBar(int orientation, int length, bool arrowsTogether);
  // A group of a scroll node over the content at r (view at (0, 0) inside
  // an offset node at r.x, r.y) and a vertical bar right of r that shows
  // only while the content is taller; `out` (may be null) gets the node.
  virtual LuNode* Scroller(const LuRect& r, LuNode* content, LuScrollNode** out);
  // A group of a scrolling table over the item at r (the table at (0, 0)
  // inside an offset node at r.x, r.y) and a vertical bar right of r that
  // starts below the frozen header rows (20 pixels without an item) and
  // shows only while the body is taller than its room; `out` (may be null)
  // gets the table. The item is not owned and must outlive the table.
  virtual LuNode* ScrollingTable(const LuRect& r, LuSimpleTableItem* item, LuScrollingTableNode** out);
  // Text buttons; a width below 1 asks for the skin's natural size.
  virtual LuButtonNode* Button(const char* text, int width);
  virtual LuButtonNode* Button(LuEventObserver& observer, const char* text, int width);
  virtual LuButtonNode* Button(LuEventObserver& observer, int value, const char* text, int width);
  virtual LuButtonNode* Button(LuEventObserver& observer, const char* value, const char* text, int width);
  virtual LuCheckButtonNode* CheckButton(const char* text, int width);
  // The frame of a one-line field and of a multi-line area, placed under
  // the content; by default a white rectangle with a black frame.
  virtual LuNode* SmallBackground(const LuRect& r);
  virtual LuNode* LargeBackground(const LuRect& r);
  virtual LuFont* TextFont();
  virtual LuFont* ButtonFont();
  virtual LuFont* TitleFont();
  virtual LuFont* Font(const Lustring& name);
  virtual LuFont* RegularFont();
  virtual LuFont* BoldFont(LuFont* font);
  virtual LuFont* ItalicFont(LuFont* font);
  virtual LuSurfacePtr GetSurface(int index);
  virtual int GetXOffset(int index);
  virtual int GetYOffset(int index);
};

// The global handle. Every forwarder answers null, 0 or an empty surface
// pointer while no skin is installed.
class LuSkin {
 public:
  LuSkin() {}

  static LuSkin* GlobalSkin();
  // Installs imp (counted); null uninstalls. Installing another skin while
  // nodes made by the old one live leaves their font pointers dangling:
  // start-up installs one skin and keeps it.
  void SetSkin(LuSkinImp* imp);
  LuSkinImp* GetSkin() const { return mImp.get(); }

  LuCheckButtonNode* CheckButton(bool checked);
  LuCheckButtonNode* RadioButton(bool checked);
  LuRepeatingButtonNode* ScrollButton(int direction);
  LuNode* Thumb(int orientation);
  LuNode* Bar(int orientation, int length);
  LuSliderNode* Slider(int orientation, int length);
  LuScrollBarNode* ScrollBar(int orientation, int length, bool arrowsTogether);
  LuNode* Scroller(const LuRect& r, LuNode* content, LuScrollNode** out);
  LuNode* ScrollingTable(const LuRect& r, LuSimpleTableItem* item, LuScrollingTableNode** out);
  LuButtonNode* Button(const char* text, int width);
  LuButtonNode* Button(LuEventObserver& observer, const char* text, int width);
  LuButtonNode* Button(LuEventObserver& observer, int value, const char* text, int width);
  LuButtonNode* Button(LuEventObserver& observer, const char* value, const char* text, int width);
  LuCheckButtonNode* CheckButton(const char* text, int width);
  LuNode* SmallBackground(const LuRect& r);
  LuNode* LargeBackground(const LuRect& r);
  LuFont* TextFont();
  LuFont* ButtonFont();
  LuFont* TitleFont();
  LuFont* Font(const Lustring& name);
  LuFont* RegularFont();
  LuFont* BoldFont(LuFont* font);
  LuFont* ItalicFont(LuFont* font);
  LuSurfacePtr GetSurface(int index);
  int GetXOffset(int index);
  int GetYOffset(int index);

 private:
  LuRefCountPtr<LuSkinImp> mImp;
};

#endif
