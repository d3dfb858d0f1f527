// The polygon counter's text follows the canvas's count of the frame.

#include "puzzle/polygon_counter.h"

#include <gtest/gtest.h>

#include "graphics/canvas3d.h"
#include "scene3d/scene_test_support.h"

namespace {

TEST(PolygonCounter, ShowsTheCountDrawnBeforeItInTheFrame) {
  // The flag is static, so it outlives this test; the EXPECT checks don't return on failure, so
  // the restore at the end is still reached.
  bool savedGL = Lu3DCanvas::sUseOpenGL;
  Lu3DCanvas::sUseOpenGL = false;
  Lu3DNodePtr keep(new LuPolygonCounter(nullptr, 0, 0, nullptr));
  LuPolygonCounter* counter = static_cast<LuPolygonCounter*>(keep.get());
  EXPECT_STREQ(counter->Text(), "polygons") << "before the first frame";
  RecordingCanvas canvas;
  counter->Draw(canvas);
  EXPECT_STREQ(counter->Text(), "0 polygons");
  // Stands in for polygons drawn earlier in the frame; the second Draw must replace the 0 in the
  // text.
  canvas.polygonCount = 1234;
  counter->Draw(canvas);
  EXPECT_STREQ(counter->Text(), "1234 polygons");
  Lu3DCanvas::sUseOpenGL = savedGL;
}

}  // namespace
