/*
 * Turns running measurements into text. The frame counter is driven by its task: every call stores
 * its time, and at intervals the age of the oldest stored time becomes a new rate. The view-info
 * node's task does nothing; its observer drives it instead, each notified integer giving a new
 * mean at once. Both shift their ten samples by one place per new sample.
 */
#include "nodes/frame_counter_node.h"

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// LuFrameCounterNode

LuFrameCounterNode::LuFrameCounterNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset,
                                       int yOffset, int alignment)
    : LuTextNode(font, colour, rect, xOffset, yOffset, "", alignment, true), LuTask(true) {}

LuFrameCounterNode::LuFrameCounterNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset,
                                       int yOffset, const LuColor& fill, int alignment)
    : LuTextNode(font, colour, rect, xOffset, yOffset, fill, "", alignment), LuTask(true) {}

LuFrameCounterNode::LuFrameCounterNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset,
                                       int yOffset, const LuColor& fill, const LuColor& frame, int alignment)
    : LuTextNode(font, colour, rect, xOffset, yOffset, fill, frame, "", alignment), LuTask(true) {}

// The nested call passes 1 and so takes the other branch, which ends the recursion after one step.
void LuFrameCounterNode::Invalidate(const LuRect& rect, int pass) {
  if (pass == 0)
    Invalidate(rect, 1);
  else
    LuNode::Invalidate(rect, pass);
}

void LuFrameCounterNode::PerformTask(unsigned elapsed, unsigned) {
  if (mLastChange + 200 < elapsed) {
    // Read before the shift below, slot 9 holds the tenth call back, so d spans ten frame
    // intervals: 160 ms gives 10000 / 160 = 62.50 fps. After the shift it would span only nine.
    unsigned int d = elapsed - mSamples[9];
    if (d == 0) d = 1;
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%.2f fps", 10000.0 / d);
    SetText(buffer);
    mLastChange = elapsed;
  }
  for (int i = 9; i > 0; --i) mSamples[i] = mSamples[i - 1];
  mSamples[0] = elapsed;
}

// ---------------------------------------------------------------------------
// LuViewInfoNode

LuViewInfoNode::LuViewInfoNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset,
                               int alignment)
    : LuTextNode(font, colour, rect, xOffset, yOffset, "", alignment, false),
      LuTask(true),
      mValueObserver(ValueStaticCallback, this) {}

LuViewInfoNode::LuViewInfoNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset,
                               const LuColor& fill, int alignment)
    : LuTextNode(font, colour, rect, xOffset, yOffset, fill, "", alignment),
      LuTask(true),
      mValueObserver(ValueStaticCallback, this) {}

LuViewInfoNode::LuViewInfoNode(LuFont* font, const LuColor& colour, const LuRect& rect, int xOffset, int yOffset,
                               const LuColor& fill, const LuColor& frame, int alignment)
    : LuTextNode(font, colour, rect, xOffset, yOffset, fill, frame, "", alignment),
      LuTask(true),
      mValueObserver(ValueStaticCallback, this) {}

void LuViewInfoNode::ValueCallback(const int& value, void*) {
  for (int i = 9; i > 0; --i) mSamples[i] = mSamples[i - 1];
  mSamples[0] = value;
  // Summed in 64 bits so ten large values cannot overflow.
  int64_t sum = 0;
  for (int s : mSamples) sum += s;
  // A first value of 25 shows 25 / 10 = 2. The mean of ten ints fits in an int, so the cast loses
  // nothing.
  SetValue(static_cast<int>(sum / 10));
}
