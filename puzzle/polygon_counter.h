// A head-up panel that shows how many polygons the current frame has drawn
// so far: the count followed by " polygons" on a button-sized box.
//
// The sphere puzzle's layer lies below the skin, so the caller hands in
// what the skin gives: its picture 0 (the widget atlas, counted here) with
// that picture's offsets, and its button font (not owned; null draws no
// text). Main thread only.
#ifndef RONDIX_PUZZLE_POLYGON_COUNTER_H
#define RONDIX_PUZZLE_POLYGON_COUNTER_H

#include <SDL/SDL.h>

#include "graphics/font.h"
#include "nodes/node.h"
#include "nodes/text_node.h"
#include "scene3d/wrapper_node3d.h"

class LuPolygonCounter : public Lu3DWrapperNode {
 public:
  LuPolygonCounter(SDL_Surface* atlas, int atlasX, int atlasY, LuFont* buttonFont);
  ~LuPolygonCounter() override;

  // Shows the canvas's polygon count of this frame, then draws the panel.
  void Draw(Lu3DCanvas& canvas) override;

  const char* Text() const { return mText ? mText->GetText() : ""; }

 protected:
  LuTypedNode<LuTextNode> mText;
};

#endif
