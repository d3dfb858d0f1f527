// One small node moving across an 800 x 600 scene: the plain node view
// redraws the union of the old and the new place, the fast-update view
// redraws the two places apart. Far moves make the union large, which is
// where the fast view pays off.

#include <benchmark/benchmark.h>

#include "graphics/surface.h"
#include "nodes/fast_update_view.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"

namespace {

const int kW = 800, kH = 600;

template <class View>
void MovingNode(benchmark::State& state) {
  LuSurfacePtr screen(CreateSurface(kW, kH, 0));
  LuTypedNode<View> view(new View(screen));
  LuGroupNode* scene = new LuGroupNode();
  scene->AddChild(new LuRectangleNode(LuRect(0, 0, kW, kH), LuColor(40, 60, 90, 255)));
  for (int i = 0; i < 8; ++i)
    scene->AddChild(new LuRectangleNode(LuRect(40 + 90 * i, 60 + 50 * i, 60, 40), LuColor(250, 240, 230, 180)));
  LuOffsetNode* mover = new LuOffsetNode(0, 0, new LuRectangleNode(LuRect(0, 0, 16, 16), LuColor(255, 0, 0)));
  scene->AddChild(mover);
  view->SetChild(scene);
  view->Update();
  const int step = static_cast<int>(state.range(0));
  int x = 0, y = 0;
  for (auto _ : state) {
    x = (x + step) % (kW - 16);
    y = (y + step * 3 / 4) % (kH - 16);
    mover->SetOffset(x, y);
    view->Update();
    benchmark::ClobberMemory();
  }
}

void PlainView(benchmark::State& state) { MovingNode<LuNodeView>(state); }
void FastUpdateView(benchmark::State& state) { MovingNode<LuFastUpdateNodeView>(state); }

}  // namespace

// Step in pixels between frames: a drag (8), a jump across the scene (300).
BENCHMARK(PlainView)->Arg(8)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastUpdateView)->Arg(8)->Arg(300)->Unit(benchmark::kMicrosecond);
