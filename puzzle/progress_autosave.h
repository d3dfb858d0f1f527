// When the progress file of the puzzle in play is written while it is
// played, beside the writes on leaving it (a switch, the quit): soon after
// the player changed it, so that a crash or a kill loses at most the last
// moment of play, but never while a drag runs and at most once every
// kIntervalMs, so that a burst of wheel steps is one write.
//
// A plain decision with the clock passed in (milliseconds, wrapping), so
// that a test can drive it with numbers. Main thread only, like its node.
#ifndef LUMORA_PUZZLE_PROGRESS_AUTOSAVE_H
#define LUMORA_PUZZLE_PROGRESS_AUTOSAVE_H

#include <cstdint>

class LuProgressAutosave {
 public:
  static constexpr uint32_t kIntervalMs = 1000;

  // The player changed the puzzle (a move or turn ended, a shuffle).
  void Changed() { mChanged = true; }
  // A drag of a piece began (true) or ended (false).
  void Dragging(bool on) { mDragging = on; }
  // The progress was written, or a write was tried, at now: nothing is
  // waiting any more.
  void Written(uint32_t now) {
    mChanged = false;
    mWritten = true;
    mLast = now;
  }
  // A new puzzle was built: nothing of the old one waits, no drag runs.
  void Reset() {
    mChanged = false;
    mDragging = false;
  }

  // A change waits to be written.
  bool Waiting() const { return mChanged; }
  // Whether to write at now.
  bool Due(uint32_t now) const { return mChanged && !mDragging && (!mWritten || now - mLast >= kIntervalMs); }

 private:
  bool mChanged = false;
  bool mDragging = false;
  bool mWritten = false;
  uint32_t mLast = 0;
};

#endif
