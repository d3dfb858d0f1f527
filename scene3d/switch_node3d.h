// A 3D container that shows one of its children at a time; the mouse wheel
// (buttons 4 and 5) steps through them.
#ifndef LUMORA_SCENE3D_SWITCH_NODE3D_H
#define LUMORA_SCENE3D_SWITCH_NODE3D_H

#include "foundation/containers.h"
#include "scene3d/wrapper_node3d.h"

// The shown child is the wrapper's child, so drawing and hit tests apply to
// it alone.
class Lu3DSwitchNode : public Lu3DWrapperNode {
 public:
  Lu3DSwitchNode();
  ~Lu3DSwitchNode() override;

  // Button 4 shows the next child (not past the last), button 5 the
  // previous one (not before the first); both are consumed. Other buttons
  // are neither handled nor passed on.
  bool HandleMouseDown(Lu3DNodeView& view, unsigned char button) override;

  // Appends the node; the first child added is shown.
  void AddChild(Lu3DNode* node);
  // Stops showing the node when it is shown, then removes its first entry
  // (the index follows the entries that move down).
  void RemoveChild(Lu3DNode* node);
  void RemoveAllChildren();
  // Shows children[i] when i is in range, otherwise nothing; i is stored.
  void SetIndex(int i);
  // Shows the following child, wrapping to the first; nothing when empty.
  void Next();

  int GetIndex() const { return mIndex; }

  Luvector<Lu3DNodePtr> mChildren;
  int mIndex;
};

#endif
