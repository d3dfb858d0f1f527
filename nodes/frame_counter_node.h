#ifndef LUMORA_NODES_FRAME_COUNTER_NODE_H
#define LUMORA_NODES_FRAME_COUNTER_NODE_H

// Text nodes fed by a running measurement: the frame counter shows the
// drawing rate in frames per second, the view-info node the running mean of
// the last ten integers it was given.

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "nodes/text_node.h"

// Its task runs once per main-loop pass, so each call is one frame; the text
// ("%.2f fps", over the last ten frames) changes at most every 201 ms. Its
// redraw requests go to update pass 1, so it is drawn after everything
// else of the same update. During the first ten frames the rate reads low.
class LuFrameCounterNode : public LuTextNode, public LuTask {
 public:
  // Neither filled nor framed; the rectangle shrinks around the text.
  LuFrameCounterNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset, int alignment);
  LuFrameCounterNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset,
                     const LuColor& fill, int alignment);
  LuFrameCounterNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset,
                     const LuColor& fill, const LuColor& frame, int alignment);

  // Pass 0 becomes pass 1.
  void Invalidate(const LuRect& rect, int pass) override;
  void PerformTask(unsigned elapsed, unsigned calls) override;

  unsigned int mSamples[10] = {};  // call times, newest first
  unsigned int mLastChange = 0;
};

// Shows the mean of the last ten values notified to its value observer
// (missing ones count as 0), truncated toward zero.
class LuViewInfoNode : public LuTextNode, public LuTask {
 public:
  LuViewInfoNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset, int alignment);
  LuViewInfoNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset, const LuColor& fill,
                 int alignment);
  LuViewInfoNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset, const LuColor& fill,
                 const LuColor& frame, int alignment);

  void PerformTask(unsigned, unsigned) override {}

  // Connecting an int outlet here adds a value.
  LuEventObserver mValueObserver;
  int mSamples[10] = {};  // newest first

 protected:
  void ValueCallback(const int& value, void* sender);
  static constexpr LuEventCallback ValueStaticCallback = LuMemberCallback<&LuViewInfoNode::ValueCallback>;
};

#endif
