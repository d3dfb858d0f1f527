// How far the main scene's puzzle is joined and when it is finished: the
// percentage text sent to the head-up box, the completion sound, and how
// often the puzzle was completed.
//
// The scene hands on the sphere puzzle's events (a join, the start and the
// end of a build, a shuffle) with the puzzle itself; each call reads the
// counts afresh, so a missing puzzle counts as 96 pieces and no join. A
// puzzle completes once per build, and not while a build replays the joins
// of a finished puzzle's progress file. Main thread only.
#ifndef RONDIX_APP_COMPLETION_H
#define RONDIX_APP_COMPLETION_H

#include "foundation/event_outlet.h"
#include "nodes/sound_node.h"

class LuEarthNode;

// The percentage the box shows for a puzzle of pieces pieces with joins
// joins: rounded up while fewer than half the joins are made, down from
// then on, and kept within 0 .. 100.
int OrbelPercentage(int pieces, int joins);

class OrbelCompletion {
 public:
  // sender: the sender of the text's notifications (the scene).
  explicit OrbelCompletion(void* sender) : mSender(sender) {}

  // Loads the completion sound ("mzlcomplete.wav" of the global assets).
  void LoadSound();

  // Sends the puzzle's percentage as the box's text.
  void SetPiecesSnapped(const LuEarthNode* earth);
  // Sends the text for a percentage: the number and "% completed".
  void SetPercentageText(int percentage);

  // A join was made. Answers true for the join that completes the puzzle,
  // once per build, after playing the sound (when the sound switch is on).
  bool Snapped(const LuEarthNode* earth);
  // A build starts: its completion is still to come.
  void BuildStarted();
  // The text of the puzzle being built, from its progress file (0 for one
  // never played, or a file the build will not take), not the last
  // puzzle's.
  void ShowStored(const LuEarthNode* earth);
  // The build ended: a puzzle stored whole is finished already.
  void Initialised(const LuEarthNode* earth);
  // The puzzle was shuffled: it shows 0 and can be completed again.
  void Shuffled(const LuEarthNode* earth);

  bool Building() const { return mBuilding; }
  // How often the puzzle was completed (sound and Congratulations).
  int Completions() const { return mCompletions; }

  // Carries the text (a pointer to its characters, for the time of the
  // notification); the scene connects it to the box's label.
  LuEventOutlet mPercentageOutlet;

 private:
  void* mSender;
  LuTypedNode<LuSoundNode> mCompleteSound;
  bool mCompletionShown = false;
  bool mBuilding = false;
  int mCompletions = 0;
};

#endif
