// rondix_plan_solve <data folder> <puzzle file name>: works out how a player
// solves a puzzle with the mouse and the arrow keys, and prints the input.
//
// The puzzle is built from its puzzle and progress files as the game builds
// it, under the game's world (the view's offset of 300, the world's turn and
// mirror, the world rotator) in an 800 x 600 view without drawing; every
// step is tried on that copy by the same calls the game's main loop makes,
// so the copy stays where the game will be. Pieces are joined one by one to
// the group of cell (0, 0), taking its orientation: a drag of the piece from
// a point over it to a point of the window, after wheel steps at the grab
// point (the step's turn about that point is pi / 32) chosen so that the
// drag's own twist makes up the rest; an arrow key turns the world by a
// quarter when the piece or its place is out of sight.
//
// Output, one step a line: "move x y", "down", "up" (the left button),
// "wheel 4" / "wheel 5" (one step of the wheel), "key Up" (an arrow key,
// after which the world's turn must be let run out). The last line is
// "joins n" (n the joins made, the pieces less one when solved). Exit
// status 0 when the copy was solved, 1 otherwise.
#include <SDL/SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/background_writer.h"
#include "foundation/pi_constants.h"
#include "puzzle/earth_node.h"
#include "scene3d/eye_ray.h"
#include "scene3d/node_view3d.h"
#include "scene3d/wrapper_node3d.h"
#include "tests/support/writer_waits.h"

namespace {

const int kW = 800, kH = 600;
const float kStep = 0.09817477f;  // a wheel step, pi / 32
// Screen parts that the head-up boxes and the menu tab cover.
bool Usable(int x, int y) { return y > 40 && y < kH - 10 && x > 10 && x < kW - 10; }

struct Game {
  Lu3DNodeView* view = nullptr;
  Lu3DOffsetNode* offset = nullptr;
  Lu3DTransformNode* turned = nullptr;
  Lu3DTransformNode* mirrored = nullptr;
  LuManualRotatorNode* world = nullptr;
  LuEarthNode* earth = nullptr;
  int lastX = 400, lastY = 300;

  // What the main loop does for each event.
  void Move(int x, int y) {
    view->HandleMouseMove(*view, x, y);
    lastX = x, lastY = y;
    std::printf("move %d %d\n", x, y);
  }
  void Down(int button) {
    view->HandleMouseMove(*view, lastX, lastY);
    static_cast<Lu3DWrapperNode*>(view)->HandleMouseDown(*view, static_cast<unsigned char>(button));
  }
  void Up(int button) {
    view->HandleMouseMove(*view, lastX, lastY);
    static_cast<Lu3DWrapperNode*>(view)->HandleMouseUp(*view, static_cast<unsigned char>(button));
  }
  void Wheel(int button) {
    Down(button);
    Up(button);
    std::printf("wheel %d\n", button);
  }
  void Key(SDLKey key, const char* name) {
    world->HandleKeyDown(key, KMOD_NONE, 0);
    world->Finish();
    std::printf("key %s\n", name);
  }
  // A hand's path: steps of at most 6 pixels.
  void Glide(int x, int y) {
    const int dx = x - lastX, dy = y - lastY;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(dx * dx + dy * dy)) / 6)));
    const int x0 = lastX, y0 = lastY;
    for (int i = 1; i <= steps; ++i) Move(x0 + dx * i / steps, y0 + dy * i / steps);
  }

  // The mouse ray of a window point in the earth's frame.
  bool Ray(int x, int y, Lu3DPoint& p1, Lu3DPoint& p2) const {
    if (!Lu3DEyeRay(x, y, kW, kH, 0, p1, p2)) return false;
    const Lu3DFrameNode* chain[4] = {offset, turned, mirrored, world};
    for (const Lu3DFrameNode* node : chain) {
      p1 = node->ToChild(p1);
      p2 = node->ToChild(p2);
    }
    return true;
  }
  // The drag sphere's frame at a window point: the turn that carries its
  // pole to the point the rotator takes under the mouse there.
  bool Frame(int x, int y, Lu3DTransformation& frame) const {
    Lu3DPoint p1, p2;
    float theta = 0, phi = 0;
    if (!Ray(x, y, p1, p2) || !earth->GetRotator(0, 0)->ThetaPhiFromLine(p1, p2, theta, phi)) return false;
    frame = Lu3DRotationZ(phi) * Lu3DRotationY(theta);
    return true;
  }
  // The piece rotator under a window point, without side effects on the
  // puzzle.
  LuManualRotatorNode* Under(int x, int y) {
    view->HandleMouseMove(*view, x, y);
    view->HandleMouseMove(*view, lastX, lastY);
    view->HandleMouseMove(*view, x, y);
    for (int r = 0; r < earth->Board().Rings(); ++r)
      for (int c = 0; c < earth->GetPieceCount(r); ++c) {
        LuManualRotatorNode* rotator = earth->GetRotator(r, c);
        if (rotator && rotator->wasMousePath) {
          view->HandleMouseMove(*view, lastX, lastY);
          return rotator;
        }
      }
    view->HandleMouseMove(*view, lastX, lastY);
    return nullptr;
  }
};

// The angle of a rotation.
float Angle(const Lu3DTransformation& m) {
  float c = (m.m00 + m.m11 + m.m22 - 1) / 2;
  c = c > 1 ? 1 : (c < -1 ? -1 : c);
  return std::acos(c);
}

// The best drag of the group of rotator g toward orientation target: grab
// window point, wheel steps there, and drop window point, with the
// orientation error left.
struct Plan {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, steps = 0;
  float error = 10;
};

Plan BestDrag(Game& game, LuManualRotatorNode* g, const Lu3DTransformation& target, int grid) {
  Plan best;
  const Lu3DTransformation D = target * g->GetTransformation().Inverse();
  std::vector<std::pair<int, int>> grabs;
  for (int y = 50; y < kH - 10; y += grid)
    for (int x = 20; x < kW - 20; x += grid)
      if (game.Under(x, y) == g) grabs.push_back({x, y});
  struct Drop {
    int x, y;
    Lu3DTransformation frame;
  };
  std::vector<Drop> drops;
  for (int y = 50; y < kH - 10; y += grid / 2 + 1)
    for (int x = 20; x < kW - 20; x += grid / 2 + 1) {
      Drop d{x, y, Lu3DTransformation()};
      if (game.Frame(x, y, d.frame)) drops.push_back(d);
    }
  for (const auto& grab : grabs) {
    Lu3DTransformation R0;
    if (!game.Frame(grab.first, grab.second, R0)) continue;
    for (const Drop& drop : drops) {
      // After k steps at the grab point and the drag: R1 Rz(k step) R0^-1.
      const Lu3DTransformation A = drop.frame.Inverse() * D * R0;
      const float twist = std::atan2(A.m10, A.m00);
      int k = static_cast<int>(std::lround(twist / kStep));
      if (k > 16) k -= 32;
      if (k < -16) k += 32;
      const Lu3DTransformation after = drop.frame * Lu3DRotationZ(k * kStep) * R0.Inverse();
      const float error = Angle(target * (after * g->GetTransformation()).Inverse());
      if (error < best.error) best = Plan{grab.first, grab.second, drop.x, drop.y, k, error};
    }
  }
  return best;
}

// How many points of a grid over the window catch the group of g.
int Visible(Game& game, LuManualRotatorNode* g, int grid) {
  int n = 0;
  for (int y = 50; y < kH - 10; y += grid)
    for (int x = 20; x < kW - 20; x += grid) n += game.Under(x, y) == g;
  return n;
}

// Refines a plan's drop point pixel by pixel.
void Refine(Game& game, LuManualRotatorNode* g, const Lu3DTransformation& target, Plan& plan) {
  Lu3DTransformation R0;
  if (!game.Frame(plan.x0, plan.y0, R0)) return;
  const Lu3DTransformation spun = R0 * Lu3DRotationZ(plan.steps * kStep) * R0.Inverse() * g->GetTransformation();
  bool better = true;
  while (better) {
    better = false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int x = plan.x1 + dx, y = plan.y1 + dy;
        Lu3DTransformation R1;
        if (!Usable(x, y) || !game.Frame(x, y, R1)) continue;
        const float error = Angle(target * (R1 * R0.Inverse() * spun).Inverse());
        if (error < plan.error - 1e-6f) {
          plan.x1 = x, plan.y1 = y, plan.error = error;
          better = true;
        }
      }
  }
}

bool Carry(Game& game, LuManualRotatorNode* g, const Plan& plan) {
  game.Glide(plan.x0, plan.y0);
  for (int i = 0; i < std::abs(plan.steps); ++i) {
    if (game.Under(plan.x0, plan.y0) != g) return false;
    game.Wheel(plan.steps > 0 ? 4 : 5);
  }
  if (game.Under(plan.x0, plan.y0) != g) return false;
  game.Down(1);
  std::printf("down\n");
  const bool taken = game.view->mCapturedNode.get() == g;
  if (taken) game.Glide(plan.x1, plan.y1);
  game.Up(1);
  std::printf("up\n");
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <data folder> <puzzle file name>\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const std::string name = argv[2];
  const std::string base = fs::path(name).stem().string();
  char scratch[] = "/tmp/rondix-plan-XXXXXX";
  if (!mkdtemp(scratch)) return 2;
  fs::create_directories(fs::path(scratch) / "puzzles");
  for (const char* ext : {".rxp", ".rxs"})
    fs::copy_file(fs::path(argv[1]) / "puzzles" / (base + ext), fs::path(scratch) / "puzzles" / (base + ext));
  if (chdir(scratch) != 0) return 2;

  Lu3DCanvas::sUseOpenGL = false;
  SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kW, kH, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  Game game;
  game.earth = new LuEarthNode(nullptr, name.c_str(), false);
  game.world = new LuManualRotatorNode(true, 1024, game.earth, SDL_BUTTON_LEFT, false, 0, 0);
  Lu3DTransformation mirror;
  mirror.m11 = -1;
  game.mirrored = new Lu3DTransformNode(mirror, game.world);
  const float c = std::cos(kHalfPi), s = std::sin(kHalfPi);
  Lu3DTransformation turn;
  turn.m11 = c, turn.m12 = -s, turn.m21 = s, turn.m22 = c;
  game.turned = new Lu3DTransformNode(turn, game.mirrored);
  game.offset = new Lu3DOffsetNode(0, 0, 300, game.turned);
  game.view = new Lu3DNodeView(screen);
  game.view->mChild = game.offset;
  game.earth->PerformTask(0, 0);
  const int total = game.earth->Board().Pieces();
  game.Move(400, 300);
  const SDLKey keys[4] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
  const char* keyNames[4] = {"Up", "Down", "Left", "Right"};
  int tries = 0;
  while (game.earth->Board().Snapped() < total - 1 && tries < 40 * total) {
    ++tries;
    const Lu3DTransformation target = game.earth->GetRotator(0, 0)->GetTransformation();
    // The next piece: the first not yet in the group of cell (0, 0) that
    // borders it.
    LuManualRotatorNode* home = game.earth->GetRotator(0, 0);
    LuManualRotatorNode* g = nullptr;
    for (int r = 0; r < game.earth->Board().Rings() && !g; ++r)
      for (int k = 0; k < game.earth->GetPieceCount(r) && !g; ++k) {
        if (game.earth->GetRotator(r, k) == home) continue;
        for (int r2 = 0; r2 < game.earth->Board().Rings() && !g; ++r2)
          for (int k2 = 0; k2 < game.earth->GetPieceCount(r2) && !g; ++k2) {
            float lon = 0, polar = 0;
            if (game.earth->GetRotator(r2, k2) == home && game.earth->Adjacent(r, k, r2, k2, lon, polar))
              g = game.earth->GetRotator(r, k);
          }
      }
    if (!g) break;
    // Out of sight: the world turns of one or two quarters that show most of
    // the piece.
    if (Visible(game, g, 24) == 0) {
      int best[2] = {-1, -1}, bestCount = 0;
      const Lu3DTransformation before = game.world->GetTransformation();
      for (int i = 0; i < 4; ++i)
        for (int j = -1; j < 4; ++j) {
          game.world->HandleKeyDown(keys[i], KMOD_NONE, 0);
          game.world->Finish();
          if (j >= 0) {
            game.world->HandleKeyDown(keys[j], KMOD_NONE, 0);
            game.world->Finish();
          }
          const int count = Visible(game, g, 24);
          game.world->SetPreviousTransformation(before);
          if (count > bestCount + (j >= 0 ? 5 : 0)) bestCount = count, best[0] = i, best[1] = j;
        }
      if (best[0] < 0) {
        std::fprintf(stderr, "a piece is out of sight from every side\n");
        break;
      }
      game.Key(keys[best[0]], keyNames[best[0]]);
      if (best[1] >= 0) game.Key(keys[best[1]], keyNames[best[1]]);
      continue;
    }
    Plan plan = BestDrag(game, g, target, 24);
    if (plan.error < 5) Refine(game, g, target, plan);
    const float now = Angle(target * g->GetTransformation().Inverse());
    if (plan.error > 0.02f && plan.error > now - 0.2f) {
      // Out of sight or out of reach: turn the world the way that lets the
      // best drag come closest.
      int bestKey = 0;
      float bestError = 10;
      for (int i = 0; i < 4; ++i) {
        const Lu3DTransformation before = game.world->GetTransformation();
        game.world->HandleKeyDown(keys[i], KMOD_NONE, 0);
        game.world->Finish();
        const float e = BestDrag(game, g, target, 40).error;
        game.world->SetPreviousTransformation(before);
        if (e < bestError) bestError = e, bestKey = i;
      }
      game.Key(keys[bestKey], keyNames[bestKey]);
      continue;
    }
    if (!Carry(game, g, plan)) {
      std::fprintf(stderr, "a step did not take the piece it aimed at\n");
      continue;
    }
    std::fprintf(stderr, "a drag: orientation off by %.3f, then %.3f; %d joins\n", now, plan.error,
                 game.earth->Board().Snapped());
  }
  std::printf("joins %d\n", game.earth->Board().Snapped());
  const bool solved = game.earth->Board().Snapped() == total - 1;
  delete game.view;
  // The node hands its progress to the writer thread as it goes.
  LuBackgroundWriter::Shared().WaitForAll(testsupport::kWriterWaitMs);
  fs::remove_all(scratch);
  return solved ? 0 : 1;
}
