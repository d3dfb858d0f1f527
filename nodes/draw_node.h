#ifndef LUMORA_NODES_DRAW_NODE_H
#define LUMORA_NODES_DRAW_NODE_H

// Line drawings: a recorded list of move-to and line-to entries drawn as
// wide anti-aliased lines inside fixed bounds (LuDrawNode), and one that
// records what the mouse draws while a button is held (LuDrawingNode).
//
// The hit test takes the entries as a closed figure (even-odd rule), so a
// drawing is hit inside what it encloses, not merely inside its bounds.

#include "foundation/containers.h"
#include "graphics/geometry.h"
#include "nodes/node.h"

class LuDrawNode : public LuNode {
 public:
  enum { kMoveTo = 0, kLineTo = 1 };
  struct Entry {
    int x, y;
    int kind;  // kMoveTo or kLineTo
    LuColor colour;
    int width;
  };

  LuDrawNode(const LuRect& bounds, const LuColor& colour, int width);

  // The colour and width of later entries; nothing is redrawn.
  void SetColor(const LuColor& colour) { mColor = colour; }
  void SetWidth(int width) { mWidth = width; }
  // Append an entry and invalidate the whole bounds.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);

  LuRect GetBounds() override { return mBounds; }
  // Draws every line from the previous entry (the first from (0, 0)),
  // clipped to the bounds.
  void Draw(LuCanvas& canvas) override;
  // Even-odd test of the point against the figure the entries enclose.
  bool SetMousePath(int x, int y) override;

  Luvector<Entry> mEntries;
  LuColor mColor;
  int mWidth;
  LuRect mBounds;

 private:
  void Append(int x, int y, int kind);
};

// Draws with the mouse: a press captures the mouse and starts a figure at
// the last mouse position, moves add lines while the button is held, and the
// release ends the figure. A press reaches the node only inside what it has
// already drawn (its hit test), or while it holds the capture.
class LuDrawingNode : public LuDrawNode {
 public:
  LuDrawingNode(const LuRect& bounds, const LuColor& colour, int width);

  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;

  bool mDrawing = false;
  int mLastX = 0;
  int mLastY = 0;
};

#endif
