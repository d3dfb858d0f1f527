#ifndef RONDIX_TESTS_WIDGETS_WIDGET_TEST_SUPPORT_H
#define RONDIX_TESTS_WIDGETS_WIDGET_TEST_SUPPORT_H

// Helpers for the widget tests: a node view over a small screen surface
// driven by synthetic mouse events, a fake task clock, and observers that
// record what outlets send.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "graphics/pixel_access.h"
#include "graphics/surface.h"
#include "nodes/node_view.h"
#include "nodes/rectangle_node.h"

namespace widgettest {

inline uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) { return r << 24 | g << 16 | b << 8 | a; }

// Opaque colours of the state pictures used throughout.
const LuColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kCyan(0, 255, 255),
    kMagenta(255, 0, 255), kGrey(128, 128, 128), kWhite(255, 255, 255), kBlack(0, 0, 0);

inline uint32_t Raw(const LuColor& c) { return Rgba(c.r, c.g, c.b, c.a); }

// A filled rectangle: a state picture, a row, a content block.
inline LuRectangleNode* Box(const LuRect& r, const LuColor& c) { return new LuRectangleNode(r, c); }

// A node view over a screen surface, with the mouse driven by hand. Each
// event runs as the main loop delivers it: a press or release comes after a
// move to its position.
class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = LuSurfacePtr(CreateSurface(kWidth, kHeight, 0));
    view = new LuNodeView(screen);
  }
  void TearDown() override { view = static_cast<LuNodeView*>(nullptr); }

  void Show(LuNode* root) { view->SetChild(root); }
  bool Move(int x, int y) { return view->HandleMouseMove(*view, x, y); }
  bool Down(int x, int y, unsigned char button = 1) {
    Move(x, y);
    return view->HandleMouseDown(*view, button);
  }
  bool Up(int x, int y, unsigned char button = 1) {
    Move(x, y);
    return view->HandleMouseUp(*view, button);
  }
  // Redraws what is dirty and reads one screen pixel.
  uint32_t Pixel(int x, int y) {
    view->Update();
    return getpixel(screen, x, y);
  }

  static const int kWidth = 200;
  static const int kHeight = 200;
  LuSurfacePtr screen;
  LuTypedNode<LuNodeView> view;
};

// A controlled task clock; Pass advances it and runs every enabled task.
class FakeClock {
 public:
  FakeClock() {
    sNow = 100000;
    LuTaskManager::SetTickSource(&Now);
  }
  ~FakeClock() { LuTaskManager::SetTickSource(nullptr); }
  void Pass(uint32_t ms) {
    sNow += ms;
    LuTaskManager::GlobalTaskManager().DoTasks();
  }
  static uint32_t Now() { return sNow; }
  static uint32_t sNow;
};

// Records every notification as "<name>=<value>" and the senders.
class Recorder {
 public:
  struct Probe {
    Probe(Recorder* r, std::string n, int k) : owner(r), name(std::move(n)), kind(k), observer(&Static, this) {}
    static void Static(void* context, void* value, void* sender) {
      Probe* p = static_cast<Probe*>(context);
      std::string text;
      switch (p->kind) {
        case 0:
          text = *static_cast<bool*>(value) ? "true" : "false";
          break;
        case 1:
          text = std::to_string(*static_cast<int*>(value));
          break;
        case 2: {
          const char* s = *static_cast<const char**>(value);
          text = s ? s : "(null)";
          break;
        }
        case 3: {
          char buf[32];
          snprintf(buf, sizeof buf, "%.3f", *static_cast<float*>(value));
          text = buf;
          break;
        }
      }
      p->owner->events.push_back(p->name + "=" + text);
      p->owner->senders.push_back(sender);
    }
    Recorder* owner;
    std::string name;
    int kind;
    LuEventObserver observer;
  };

  ~Recorder() {
    for (Probe* p : probes) delete p;
  }
  void Bool(LuEventOutlet& outlet, const std::string& name) { Add(outlet, name, 0); }
  void Int(LuEventOutlet& outlet, const std::string& name) { Add(outlet, name, 1); }
  void Text(LuEventOutlet& outlet, const std::string& name) { Add(outlet, name, 2); }
  void Float(LuEventOutlet& outlet, const std::string& name) { Add(outlet, name, 3); }
  void Clear() {
    events.clear();
    senders.clear();
  }

  std::vector<std::string> events;
  std::vector<void*> senders;

 private:
  void Add(LuEventOutlet& outlet, const std::string& name, int kind) {
    Probe* p = new Probe(this, name, kind);
    probes.push_back(p);
    ConnectionManager::_Connect(outlet, p->observer);
  }
  std::vector<Probe*> probes;
};

using Events = std::vector<std::string>;

}  // namespace widgettest

#endif
