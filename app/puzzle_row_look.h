// The looks of one puzzle row of the Choose dialog's list, 450 x 74: the
// thumbnail centred at (48, 37), the name in the button font at (100, 7),
// then the piece count, the rights holder (a line only when given) and the
// completion in the text font below it. Normal: clear, black texts and a
// grey separator along the bottom; lit (under the mouse): grey with white
// texts. The caller adds the row's buttons. Main thread only; the look is
// a new node nobody references yet.
#ifndef RONDIX_APP_PUZZLE_ROW_LOOK_H
#define RONDIX_APP_PUZZLE_ROW_LOOK_H

#include "foundation/lustring.h"
#include "nodes/group_node.h"

struct PuzzleRowTexts {
  const char* name;
  const char* pieces;
  const char* rights;  // null or empty: no line
  const char* completion;
};

// thumb is the picture node to place (a new or shared node).
LuGroupNode* PuzzleRowLook(bool lit, LuNode* thumb, const PuzzleRowTexts& texts);

// "96 pieces" in the current language.
Lustring PuzzlePiecesText(int pieces);
// "42 % complete" from a progress file, or empty when the file records no
// progress (or is missing).
Lustring PuzzleCompletionText(const Lustring& progressFile);

#endif
