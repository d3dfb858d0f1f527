// The main scene's dialog holder and the swing that brings its dialogs in
// and out.
//
// The panel hangs 5000 units below a rotator 5000 units above the window's
// centre, so turning the rotator about x swings the panel up and away. A
// gate above the rotator lets the panel catch the mouse only while it holds
// a dialog that is not on its way out. The scene places the gate's node in
// its head-up plane and passes on the rotator's animating events and the
// dialogs' Close answers. Main thread only.
#ifndef RONDIX_APP_DIALOG_SWING_H
#define RONDIX_APP_DIALOG_SWING_H

#include "nodes/wrapper_node.h"
#include "scene3d/manual_rotator_node.h"
#include "scene3d/wrapper_node3d.h"

class OrbelDialogSwing {
 public:
  // Builds the panel and returns its top node (the gate), for the scene to
  // add to its head-up plane.
  Lu3DNode* Build();

  // Swings the panel in (immediate: face on and drawn before returning).
  void Show(bool immediate);
  // Puts the dialog into the holder (releasing the one before) and shows it.
  void SetDialog(LuNode* dialog, bool immediate);
  // Swings the panel out; the dialog is dropped when the swing ends.
  void Close();
  // The rotator's animating event: a closing swing that ended drops the dialog.
  void Animating(bool animating);
  // Releases the dialog at once.
  void Drop();

  LuWrapperNode* Holder() const { return mHolder; }
  LuManualRotatorNode* Rotator() const { return mRotator; }
  bool Closing() const { return mClosing; }
  // Whether the panel catches the mouse (a dialog shown, not closing).
  bool CatchesMouse() const { return mGate && mGate->hittable; }

 private:
  LuTypedNode<LuWrapperNode> mHolder;
  LuTyped3DNode<LuManualRotatorNode> mRotator;
  LuTyped3DNode<Lu3DVisibilityNode> mGate;
  bool mClosing = false;
};

#endif
