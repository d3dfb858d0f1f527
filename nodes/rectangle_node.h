#ifndef LUMORA_NODES_RECTANGLE_NODE_H
#define LUMORA_NODES_RECTANGLE_NODE_H

// Rectangles: filled and/or framed (LuRectangleNode, also the base of the
// text nodes), with a translucent fill (LuTransparentRectangleNode), and with
// a dashed frame that creeps around the border (LuAnimatedRectangleNode).
//
// The rectangle is the node's bounds. A frame-only rectangle (framed, not
// filled) is never hit, so the mouse passes through to what lies below.

#include "foundation/task.h"
#include "graphics/geometry.h"
#include "nodes/node.h"

class LuRectangleNode : public LuNode {
 public:
  // The bool arguments only select the frame-only forms; their value is not
  // read. Colours not given are opaque black; the frame width is 1 unless
  // given.
  LuRectangleNode();
  explicit LuRectangleNode(const LuColor& fill);
  LuRectangleNode(bool frameOnly, const LuColor& frame);
  LuRectangleNode(const LuColor& fill, const LuColor& frame);
  explicit LuRectangleNode(const LuRect& rect);
  LuRectangleNode(const LuRect& rect, const LuColor& fill);
  LuRectangleNode(bool frameOnly, const LuRect& rect, const LuColor& frame);
  LuRectangleNode(const LuRect& rect, const LuColor& fill, const LuColor& frame);
  LuRectangleNode(bool frameOnly, const LuRect& rect, const LuColor& frame, int width);

  // The rectangle, colours and flags of one of the forms above, for
  // subclasses whose constructors share one initialisation: Of(rect),
  // Of(rect, fill) and Of(rect, fill, frame) give what the constructors of
  // the same arguments give.
  struct Shape {
    LuRect rect;
    LuColor fill;
    LuColor frame;
    bool filled = false;
    bool framed = false;
    int width = 1;

    static Shape Of(const LuRect& rect) { return {rect, LuColor(), LuColor(), false, false, 1}; }
    static Shape Of(const LuRect& rect, const LuColor& fill) { return {rect, fill, LuColor(), true, false, 1}; }
    static Shape Of(const LuRect& rect, const LuColor& fill, const LuColor& frame) {
      return {rect, fill, frame, true, true, 1};
    }
  };
  explicit LuRectangleNode(const Shape& shape);

  // The fill, then four frame bars of the frame width (corners covered
  // twice).
  void Draw(LuCanvas& canvas) override;
  LuRect GetBounds() override { return mRect; }
  // Invalidates the old rectangle, stores the new one, invalidates it (pass
  // 0).
  void SetBounds(const LuRect& rect) override;
  // A frame-only rectangle is never on the path; otherwise the bounds test.
  bool SetMousePath(int x, int y) override;

  LuRect mRect;
  LuColor mFillColor;
  LuColor mFrameColor;
  bool mFilled;
  bool mFramed;
  int mFrameWidth;

 protected:
  // The node's bounds observer (mBoundsObserver) moves the node to the
  // notified rectangle; the current rectangle again changes nothing.
  void ObservedBounds(const LuRect& bounds) override;
  void DrawFrame(LuCanvas& canvas);

 private:
  void Init(const LuRect& rect, const LuColor& fill, const LuColor& frame, bool filled, bool framed, int width);
};

// Filled and framed; the fill is drawn at the fill opacity (combined with the
// canvas's), the frame at the canvas's own opacity.
class LuTransparentRectangleNode : public LuRectangleNode {
 public:
  LuTransparentRectangleNode(const LuRect& rect, const LuColor& fill, const LuColor& frame, unsigned char opacity);

  void Draw(LuCanvas& canvas) override;

  unsigned char mFillOpacity;
};

// A frame-only rectangle of width 1 drawn as dashes (dash length L on, L
// off) running clockwise around the border. While its task runs, the pattern
// steps one pixel clockwise once every 251 ms or more; it repeats after 2L
// steps. Nothing is drawn while the task is disabled.
class LuAnimatedRectangleNode : public LuRectangleNode, public LuTask {
 public:
  // The task starts enabled; the dash length is at least 1.
  LuAnimatedRectangleNode(int dash, const LuRect& rect, const LuColor& frame);

  // Enables or disables the task (restarting its clock) and invalidates the
  // rectangle.
  void Enable(bool on);
  void PerformTask(unsigned elapsed, unsigned calls) override;
  void Draw(LuCanvas& canvas) override;

  int mDashLength;
  int mPhase;  // 0 to 2 x dash length - 1
};

#endif
