// Blur and shadow filters over an 800 x 600 panel, the size of the dialogs:
// a whole redraw (child drawn into the work surface, filtered, blitted), the
// filter pass alone, and the blit of an unchanged node.

#include <benchmark/benchmark.h>

#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "nodes/effect_filters.h"
#include "nodes/group_node.h"
#include "nodes/rectangle_node.h"

namespace {

const int kW = 800, kH = 600;

// A panel: a translucent background with a few opaque blocks on it.
LuNode* MakePanel() {
  LuGroupNode* panel = new LuGroupNode();
  panel->AddChild(new LuRectangleNode(LuRect(0, 0, kW, kH), LuColor(40, 60, 90, 200)));
  for (int i = 0; i < 8; ++i) {
    panel->AddChild(new LuRectangleNode(LuRect(40 + 90 * i, 60 + 50 * i, 60, 40), LuColor(250, 240, 230)));
  }
  return panel;
}

struct Target {
  Target() : surface(CreateSurface(kW + 16, kH + 16, 0)) {}
  LuSurfacePtr surface;
};

void Redraw(benchmark::State& state, LuFilterNode* filter, LuNode* panel) {
  LuNodePtr hold(filter);
  Target target;
  for (auto _ : state) {
    panel->Invalidate(panel->GetBounds(), 0);
    LuSDLCanvas canvas(target.surface, LuRect(0, 0, kW + 16, kH + 16));
    canvas.Clip(LuRect(0, 0, kW + 16, kH + 16));
    LuCanvasTranslator shift(canvas, 8, 8);
    filter->Draw(canvas);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

void FilterOnly(benchmark::State& state, LuFilterNode* filter) {
  LuNodePtr hold(filter);
  Target target;
  {
    LuSDLCanvas canvas(target.surface, LuRect(0, 0, kW + 16, kH + 16));
    filter->Draw(canvas);
  }
  SDL_Surface* source = filter->WorkSurface() ? filter->WorkSurface() : filter->DestinationSurface();
  SDL_Surface* destination = filter->DestinationSurface();
  LuRect all(0, 0, static_cast<uint32_t>(destination->w), static_cast<uint32_t>(destination->h));
  for (auto _ : state) {
    filter->Filter(all, source, destination);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * destination->w * destination->h);
}

void BM_BlurRedraw(benchmark::State& state) {
  LuNode* panel = MakePanel();
  Redraw(state, new LuBlurNode(panel, true), panel);
}
BENCHMARK(BM_BlurRedraw)->Unit(benchmark::kMillisecond);

void BM_ShadowRedraw(benchmark::State& state) {
  LuNode* panel = MakePanel();
  Redraw(state, new LuShadowNode(LuColor(0, 0, 0), panel, true), panel);
}
BENCHMARK(BM_ShadowRedraw)->Unit(benchmark::kMillisecond);

void BM_BlurFilterOnly(benchmark::State& state) { FilterOnly(state, new LuBlurNode(MakePanel(), true)); }
BENCHMARK(BM_BlurFilterOnly)->Unit(benchmark::kMillisecond);

void BM_ShadowFilterOnly(benchmark::State& state) {
  FilterOnly(state, new LuShadowNode(LuColor(0, 0, 0), MakePanel(), true));
}
BENCHMARK(BM_ShadowFilterOnly)->Unit(benchmark::kMillisecond);

// A node that did not change: only the destination surface is blitted.
void BM_ShadowUnchangedBlit(benchmark::State& state) {
  LuTypedNode<LuShadowNode> shadow(new LuShadowNode(LuColor(0, 0, 0), MakePanel(), true));
  Target target;
  for (auto _ : state) {
    LuSDLCanvas canvas(target.surface, LuRect(0, 0, kW + 16, kH + 16));
    canvas.Clip(LuRect(0, 0, kW + 16, kH + 16));
    shadow->Draw(canvas);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShadowUnchangedBlit)->Unit(benchmark::kMillisecond);

// A drop shadow as the dialogs build it, after one small change (a 60 x 20
// button area): both layers redraw that area only.
void BM_ShadowFactorySmallChange(benchmark::State& state) {
  LuNode* panel = MakePanel();
  LuNodePtr group(LuShadowNode::CreateShadow(LuColor(0, 0, 0, 255), 4, 4, panel));
  Target target;
  for (auto _ : state) {
    panel->Invalidate(LuRect(300, 400, 60, 20), 0);
    LuSDLCanvas canvas(target.surface, LuRect(0, 0, kW + 16, kH + 16));
    canvas.Clip(LuRect(0, 0, kW + 16, kH + 16));
    LuCanvasTranslator shift(canvas, 4, 4);
    group->Draw(canvas);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShadowFactorySmallChange)->Unit(benchmark::kMillisecond);

}  // namespace
