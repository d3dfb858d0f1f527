/*
 * Keeps the list of children and an index, and puts the chosen child into the wrapper's mChild
 * through SetIndex; removing the shown child clears mChild directly. The index starts at -1, with
 * nothing shown.
 */
#include "scene3d/switch_node3d.h"

Lu3DSwitchNode::Lu3DSwitchNode() : mIndex(-1) {}

Lu3DSwitchNode::~Lu3DSwitchNode() {}

bool Lu3DSwitchNode::HandleMouseDown(Lu3DNodeView&, unsigned char button) {
  int count = static_cast<int>(mChildren.size);
  if (button == SDL_BUTTON_WHEELUP) {
    if (mIndex != count - 1) SetIndex(mIndex + 1);
    return true;
  }
  if (button == SDL_BUTTON_WHEELDOWN) {
    if (mIndex >= 1) SetIndex(mIndex - 1);
    return true;
  }
  return false;
}

void Lu3DSwitchNode::AddChild(Lu3DNode* node) {
  mChildren.push_back(Lu3DNodePtr(node));
  if (mChildren.size == 1) SetIndex(0);
}

void Lu3DSwitchNode::RemoveChild(Lu3DNode* node) {
  if (node == mChild.get()) mChild = nullptr;
  if (!node) return;
  for (unsigned i = 0; i < mChildren.size; ++i) {
    if (mChildren[i].get() != node) continue;
    Lu3DNodePtr keep(node);  // dies after the list is consistent again
    mChildren.erase(i);
    // With child 2 shown, removing entry 0 moves it to entry 1, and the index follows.
    if (static_cast<int>(i) < mIndex) --mIndex;
    return;
  }
}

void Lu3DSwitchNode::RemoveAllChildren() {
  mChild = nullptr;
  mChildren.clear();
  mIndex = -1;
}

void Lu3DSwitchNode::SetIndex(int i) {
  if (i >= 0 && i < static_cast<int>(mChildren.size))
    mChild = mChildren[static_cast<unsigned>(i)];
  else
    mChild = nullptr;
  mIndex = i;
}

void Lu3DSwitchNode::Next() {
  int count = static_cast<int>(mChildren.size);
  if (count == 0) return;
  // From -1 this gives child 0, and with three children 2 goes to (2 + 1) % 3 = 0; the return
  // above avoids a division by zero.
  SetIndex((mIndex + 1) % count);
}
