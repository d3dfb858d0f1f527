// One small node moving across an 800 x 600 scene: the plain node view
// redraws the union of the old and the new place, the fast-update view
// redraws the two places apart. Far moves make the union large, which is
// where the fast view pays off.
//
// The plain view's update waits a millisecond after presenting, so its wall
// time says little about the work: compare the counters, which give the
// process's CPU time and the wall time per frame side by side.

#include <benchmark/benchmark.h>
#include <time.h>

#include "graphics/surface.h"
#include "nodes/fast_update_view.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/rectangle_node.h"

namespace {

double Seconds(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
  const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = Seconds(CLOCK_MONOTONIC);
  for (auto _ : state) {
    x = (x + step) % (kW - 16);
    y = (y + step * 3 / 4) % (kH - 16);
    mover->SetOffset(x, y);
    view->Update();
    benchmark::ClobberMemory();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["cpu_us_per_frame"] = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e6 / frames;
  state.counters["wall_us_per_frame"] = (Seconds(CLOCK_MONOTONIC) - wall0) * 1e6 / frames;
}

void PlainView(benchmark::State& state) { MovingNode<LuNodeView>(state); }
void FastUpdateView(benchmark::State& state) { MovingNode<LuFastUpdateNodeView>(state); }

}  // namespace

// Step in pixels between frames: a drag (8), a jump across the scene (300).
BENCHMARK(PlainView)->Arg(8)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastUpdateView)->Arg(8)->Arg(300)->Unit(benchmark::kMicrosecond);
