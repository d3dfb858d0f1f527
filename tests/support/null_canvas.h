#ifndef RONDIX_TESTS_SUPPORT_NULL_CANVAS_H
#define RONDIX_TESTS_SUPPORT_NULL_CANVAS_H

// The test canvases' base: the framework's canvas that draws nothing. Test
// canvases derive from it and override only what they record.

#include "graphics/null_canvas.h"

namespace testsupport {

class NullCanvas : public LuNullCanvas {
 public:
  using LuNullCanvas::LuNullCanvas;
};

}  // namespace testsupport

#endif
