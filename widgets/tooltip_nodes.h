#ifndef LUMORA_WIDGETS_TOOLTIP_NODES_H
#define LUMORA_WIDGETS_TOOLTIP_NODES_H

// Tooltips: a tip shows once the pointer has rested on a node for a set
// time (measured in main-loop passes, so never before the first pass after
// the delay) and goes when the pointer leaves. Only a move to a new position
// restarts the wait: the main loop repeats the last position as a move on
// every idle pass, which must not keep the tip away.
//
// LuToolTipNode shows a tip node of its own next to its content.
// LuTextToolTipNode only announces a text (null to hide), which a
// LuToolTipNodeView shows in a small framed box that follows the pointer.
// Main thread only.

#include "foundation/event_outlet.h"
#include "foundation/lustring.h"
#include "foundation/task.h"
#include "graphics/font.h"
#include "nodes/group_node.h"
#include "nodes/node_view.h"
#include "nodes/offset_nodes.h"
#include "nodes/text_node.h"
#include "nodes/visibility_node.h"
#include "nodes/wrapper_node.h"

// The rest-and-leave timing shared by both tooltip nodes.
class LuToolTipTimer : public LuTask {
 public:
  explicit LuToolTipTimer(unsigned delay) : LuTask(false), mDelay(delay) {}
  // True when (x, y) is a new position; the wait then starts again.
  bool Moved(int x, int y);
  // Stops the wait and forgets the position.
  void Stop();
  // True once per rest: the first pass at or after the delay (the task
  // then stops).
  bool Due(unsigned elapsed);

  unsigned mDelay;

 private:
  bool mHasPosition = false;
  int mX = 0;
  int mY = 0;
};

class LuToolTipNode : public LuGroupNode, public LuToolTipTimer {
 public:
  // The content is the first child (when given); the tip, when given, is
  // the next one, inside a visibility node that starts hidden. With
  // `raise`, a parent group brings this node to the front when the tip
  // shows.
  LuToolTipNode(LuNode* tip, LuNode* content, bool raise, unsigned delay);
  ~LuToolTipNode() override;

  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseLeave() override;
  void PerformTask(unsigned elapsed, unsigned calls) override;

  LuEventOutlet mShowOutlet;  // bool: true shows the tip, false hides it

 protected:
  bool mRaise;
};

class LuTextToolTipNode : public LuWrapperNode, public LuToolTipTimer {
 public:
  LuTextToolTipNode(LuNode* child, const Lustring& text, unsigned delay);
  ~LuTextToolTipNode() override;

  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseLeave() override;
  void PerformTask(unsigned elapsed, unsigned calls) override;

  // const char*: the tip text to show, or null to hide it.
  LuEventOutlet mTextOutlet;

 protected:
  Lustring mText;
};

// A node view with a tip layer drawn over its tree: a self-fitting text box
// (black text on (255, 255, 231), black frame) 10 pixels right of and 5
// above the pointer. The layer is not part of the tree and takes no mouse.
class LuToolTipNodeView : public LuNodeView {
 public:
  // `font` draws the tips (the skin's text font; not owned, may be null).
  LuToolTipNodeView(SDL_Surface* screen, LuFont* font);
  ~LuToolTipNodeView() override;

  // The tree, then the tip layer over it.
  void Draw(LuCanvas& canvas) override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;

  bool TipShown() const { return mTipVisibility->IsVisible(); }
  const char* TipText() const { return mTipText->GetText(); }

  // const char*, from a text tooltip's mTextOutlet.
  LuEventObserver mShowObserver;

  void ShowCallback(const char* const& text, void* sender);
  static constexpr LuEventCallback ShowStaticCallback = LuMemberCallback<&LuToolTipNodeView::ShowCallback>;

 protected:
  LuTypedNode<LuOffsetNode> mTipOffset;
  LuTypedNode<LuVisibilityNode> mTipVisibility;
  LuTypedNode<LuTextNode> mTipText;
};

#endif
