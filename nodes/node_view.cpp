#include "nodes/node_view.h"

#include <GL/gl.h>

#include "foundation/file_writing.h"
#include "graphics/canvas3d.h"
#include "graphics/gl_check.h"
#include "graphics/pdf_canvas.h"
#include "graphics/sdl_canvas.h"

LuNodeView* gView = nullptr;

namespace {

// The default HandleMouseMove of every node asks its view for the captured
// node through LuNode::sViewCapturedNode. The hook is installed while any
// node view lives.
int sLiveNodeViews = 0;

LuNode* CapturedNodeOf(LuNodeView& view) { return view.GetCapturedNode(); }

const char kDumpAuthor[] = "Lumora node view";

}  // namespace

LuNodeView::LuNodeView(SDL_Surface* screen) : LuView(screen), LuWrapperNode(nullptr) {
  if (sLiveNodeViews++ == 0) LuNode::sViewCapturedNode = CapturedNodeOf;
}

LuNodeView::~LuNodeView() {
  // The capture first, then the tree (its nodes are unlinked before they
  // are released, so none of them reaches this half-destroyed view).
  mCapturedNode = nullptr;
  if (mChild) {
    mChild->RemoveParent(this);
    mChild = nullptr;
  }
  if (--sLiveNodeViews == 0) LuNode::sViewCapturedNode = nullptr;
}

void LuNodeView::SetScreen(SDL_Surface* screen) {
  LuView::SetScreen(screen);
  LuRect bounds = GetBounds();
  mBoundsOutlet.Notify(&bounds, static_cast<LuNode*>(this));
  if (screen) {
    InvalidateView(bounds, 0);
    Update();
  }
}

bool LuNodeView::OpenGLScreen() const { return mScreen && Lu3DCanvas::UseOpenGL() && (mScreen->flags & SDL_OPENGL); }

void LuNodeView::UpdateLogicalScreen(LuRect& rect) {
  if (!mScreen) return;
  const bool gl = OpenGLScreen();
  SDL_Rect clip;
  if (gl) {
    // An OpenGL frame is always redrawn whole.
    clip.x = 0;
    clip.y = 0;
    clip.w = static_cast<Uint16>(mScreen->w);
    clip.h = static_cast<Uint16>(mScreen->h);
  } else {
    clip.x = static_cast<Sint16>(rect.x);
    clip.y = static_cast<Sint16>(rect.y);
    clip.w = static_cast<Uint16>(rect.w);
    clip.h = static_cast<Uint16>(rect.h);
  }
  SDL_SetClipRect(mScreen, &clip);
  {
    LuSDLCanvas canvas(mScreen, LuRect(clip.x, clip.y, clip.w, clip.h));
    if (gl) {
      // Every attribute group of OpenGL 1.x and the pixel store modes are
      // the caller's again when the frame is drawn.
      LU_GL_CHECK(glPushAttrib(0xFFFFF));
      LU_GL_CHECK(glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT));
      LU_GL_CHECK(glDisable(GL_FOG));
      LU_GL_CHECK(glDisable(GL_ALPHA_TEST));
      LU_GL_CHECK(glDisable(GL_DEPTH_TEST));
      LU_GL_CHECK(glDisable(GL_SCISSOR_TEST));
      LU_GL_CHECK(glDisable(GL_STENCIL_TEST));
      LU_GL_CHECK(glDisable(GL_CULL_FACE));
      LU_GL_CHECK(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT));
      LU_GL_CHECK(glColor4f(1, 1, 1, 1));
      LU_GL_CHECK(glViewport(0, 0, mScreen->w, mScreen->h));
      LU_GL_CHECK(glMatrixMode(GL_PROJECTION));
      LU_GL_CHECK(glPushMatrix());
      LU_GL_CHECK(glLoadIdentity());
      LU_GL_CHECK(glOrtho(0, mScreen->w, mScreen->h, 0, 200, -200));
      LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
      LU_GL_CHECK(glPushMatrix());
      LU_GL_CHECK(glLoadIdentity());
    }
    // Virtual, so a derived view can draw layers of its own over the tree.
    Draw(canvas);
    if (gl) {
      canvas.EndTextureRun();
      LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
      LU_GL_CHECK(glPopMatrix());
      LU_GL_CHECK(glMatrixMode(GL_PROJECTION));
      LU_GL_CHECK(glPopMatrix());
      LU_GL_CHECK(glMatrixMode(GL_MODELVIEW));
      LU_GL_CHECK(glPopClientAttrib());
      LU_GL_CHECK(glPopAttrib());
    }
  }
  SDL_SetClipRect(mScreen, nullptr);
}

void LuNodeView::InvalidateChild(const LuRect& rect, LuNode*, int pass) { InvalidateView(rect, pass); }

LuNodeView* LuNodeView::GetNodeView(LuNode*) { return this; }

LuRect LuNodeView::GetBounds() {
  if (!mScreen) return LuRect();
  return LuRect(0, 0, static_cast<uint32_t>(mScreen->w), static_cast<uint32_t>(mScreen->h));
}

bool LuNodeView::HandleMouseMove(LuNodeView& view, int x, int y) {
  mLastMouseX = x;
  mLastMouseY = y;
  if (mCapturedNode) {
    // A capture lasts only while the node is still in this view's tree.
    LuNode* captured = mCapturedNode.get();
    LuNodeParent* parent = captured->GetParent();
    if (!parent || parent->GetNodeView(captured) != this) mCapturedNode = nullptr;
  }
  if (!mCapturedNode) {
    LuWrapperNode::SetMousePath(x, y);
    LuWrapperNode::SetWasMousePath();
  }
  return LuNode::HandleMouseMove(view, x, y);
}

bool LuNodeView::HandleMouseDown(LuNodeView& view, unsigned char button) {
  // The dump takes the name only once it is complete.
  if (DumpChordHeld()) LuFileWriting::WriteFileThrough("dump.pdf", [this](SDL_RWops* out) { return DumpPDF(out); });
  return LuNode::HandleMouseDown(view, button);
}

bool LuNodeView::DumpPDF(SDL_RWops* rw) {
  if (!rw) return false;
  LuPDFCanvas canvas(rw, GetBounds(), "Screen dump", "Debug", kDumpAuthor);
  canvas.fontScale = 0.75f;
  LuWrapperNode::Draw(canvas);
  return canvas.Finish();
}

void LuNodeView::ForceMousePath(LuNode* node) {
  if (node) node->isMousePath = true;
  isMousePath = true;
  LuWrapperNode::SetWasMousePath();
}

bool LuNodeView::SpuriousMove() { return HandleMouseMove(*this, mLastMouseX, mLastMouseY); }
