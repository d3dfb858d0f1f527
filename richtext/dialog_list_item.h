#ifndef LUMORA_RICHTEXT_DIALOG_LIST_ITEM_H
#define LUMORA_RICHTEXT_DIALOG_LIST_ITEM_H

// The rows of the dialog's drop-down lists: one text per row, copied at
// construction, drawn in black in the skin's text font 9 pixels in from
// the left (baseline 15, or 12 for rows 18 high). Rows past the texts draw
// nothing; the pointer row is not highlighted. Main thread only.

#include "foundation/containers.h"
#include "foundation/lustring.h"
#include "widgets/list_nodes.h"

class LuDialogListItem : public LuSimpleListItem {
 public:
  // Copies `count` texts (a null text reads as empty; null texts or a
  // negative count give none).
  LuDialogListItem(LuRect rect, const char** texts, int count);
  ~LuDialogListItem() override;

  void DrawItem(LuCanvas& canvas, int x, int y, int row, bool mouseRow) override;

  int GetTextCount() const { return mTextCount; }
  const char* GetText(int row) const { return row >= 0 && row < mTextCount ? mTexts.data[row].c_str() : nullptr; }

 protected:
  Luvector<Lustring> mTexts;
  int mTextCount;
};

#endif
