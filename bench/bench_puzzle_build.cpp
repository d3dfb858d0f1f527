// Building a ball of pieces from a 4096 x 2048 panorama: the texture
// projection of every cell, the outlines (each piece's shape, mask and
// bevel), and the whole build of the puzzle node (projection, outlines and
// sphere patches, from a puzzle file on disk), for 8, 96 and 376 pieces.
// The counters give the process's peak resident memory in megabytes.
//
// Runs without a display (no OpenGL: the patches hold no vertex arrays).
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/background_writer.h"
#include "graphics/asset_folder.h"
#include "graphics/asset_manager.h"
#include "graphics/pixel_access.h"
#include "graphics/png_codec.h"
#include "puzzle/earth_node.h"
#include "tests/support/writer_waits.h"

namespace {

SDL_Surface* Panorama() {
  static SDL_Surface* map = nullptr;
  if (map) return map;
  map = CreateSurface(4096, 2048, kSurfaceRGBA);
  for (int y = 0; y < 2048; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(PPointer(map, y, 0));
    for (int x = 0; x < 4096; ++x)
      row[x] = (static_cast<Uint32>(x) & 0xFF) << 24 | (static_cast<Uint32>(y) & 0xFF) << 16 | 0x80FFu;
  }
  return map;
}

double PeakMegabytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Projection(benchmark::State& state) {
  LuRingLayout layout(static_cast<int>(state.range(0)));
  SDL_Surface* faces[6] = {};
  const int P = layout.GetPieceRadius();
  for (auto _ : state) {
    LuPieceTextureProjector projector;
    for (int r = 0; r < layout.Rings(); ++r)
      for (int c = 0; c < layout.GetPieceCount(r); ++c) {
        int lon, lat;
        layout.TextureCentre(r, c, lon, lat);
        LuSurfacePtr t =
            projector.Surface(LuRect(-P, -P, 2 * P, 2 * P), lon, lat, Panorama(), layout.GetPieceCount(r), faces);
        benchmark::DoNotOptimize(t.Get());
      }
  }
  state.counters["peak_MB"] = PeakMegabytes();
}

void Outlines(benchmark::State& state) {
  LuRingLayout layout(static_cast<int>(state.range(0)));
  const int P = layout.GetPieceRadius();
  LuSurfacePtr texture(CreateSurface(2 * P, 2 * P, kSurfaceRGBA));
  for (int y = 0; y < 2 * P; ++y)
    for (int x = 0; x < 2 * P; ++x) putpixel(texture, x, y, 0x808080FFu);
  for (auto _ : state) {
    for (int r = 0; r < layout.Rings(); ++r)
      for (int c = 0; c < layout.GetPieceCount(r); ++c) {
        LuPieceOutline o;
        layout.Outline(r, layout.IsTwelvePieceRing(r) ? c + c / 3 : c, o);
        int heights[5] = {o.height, o.height, o.height, o.height, o.height}, angles[5] = {0, 0, 0, 0, 0};
        LuNodePtr piece(new JigsawPiece(LuRect(-P, -P, 2 * P, 2 * P), o.corners, heights, o.dirs, angles, LuPoint(P, P),
                                        texture, o.count, o.margin, o.margin));
        benchmark::DoNotOptimize(piece.get());
      }
  }
  state.counters["peak_MB"] = PeakMegabytes();
}

// The whole build from a puzzle file holding the panorama and a config.
void Build(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  char folder[] = "/tmp/rondix-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  char* cwd = getcwd(nullptr, 0);
  if (chdir(folder) != 0) return;
  mkdir("puzzles", 0755);
  SDL_RWops* png = SDL_RWFromFile("map.png", "wb");
  SDL_Rect all = {0, 0, 4096, 2048};
  IMG_WritePNG_RW(png, Panorama(), all);
  SDL_RWclose(png);
  FILE* config = fopen("config.xml", "wb");
  fprintf(config, "<JigsawPuzzle3D><Size Pieces='%d' /></JigsawPuzzle3D>", pieces);
  fclose(config);
  {
    LuFolderAssetImp* source = new LuFolderAssetImp();
    source->AddFile("picture", "map.png");
    source->AddFile("config", "config.xml");
    LuAssetManager manager(source);
    manager.WriteToFile(SDL_RWFromFile("puzzles/bench.rxp", "wb"));
  }
  for (auto _ : state) {
    LuTyped3DNode<LuEarthNode> node(new LuEarthNode(nullptr, "bench", false));
    node->PerformTask(0, 0);
    if (node->Board().Pieces() != pieces) state.SkipWithError("wrong layout");
    state.PauseTiming();
    node = nullptr;  // the destructor hands the progress file over
    // Written before it is removed, so the next build starts afresh.
    LuBackgroundWriter::Shared().WaitFor("puzzles/bench.rxs", testsupport::kWriterWaitMs);
    unlink("puzzles/bench.rxs");
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = PeakMegabytes();
  unlink("puzzles/bench.rxp");
  unlink("map.png");
  unlink("config.xml");
  rmdir("puzzles");
  if (cwd && chdir(cwd) != 0) state.SkipWithError("cannot return");
  free(cwd);
  rmdir(folder);
}

BENCHMARK(Projection)->Arg(8)->Arg(96)->Arg(376)->Unit(benchmark::kMillisecond);
BENCHMARK(Outlines)->Arg(8)->Arg(96)->Arg(376)->Unit(benchmark::kMillisecond);
BENCHMARK(Build)->Arg(8)->Arg(96)->Arg(376)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
