// The scorch: a fire spreads over the old picture cell by cell and leaves
// black ash, or a further picture, where it has burnt out.
#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "art/effects.h"
#include "base/random.h"

namespace nocturne {
namespace {

class TScorchEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  static constexpr int32_t kLife = 12;      // the State of a freshly lit cell
  static constexpr int32_t kUntouched = -1;
  static constexpr int32_t kAsh = -2;
  struct TCell {
    int32_t Delay = 0;
    int32_t State = kUntouched;  // 1 to kLife burning, counting down; 0 burnt out
  };
  struct TOffset {
    int32_t X, Y;
  };

  void TakePictures();
  void TakeBurntPicture();
  void Ignite();
  bool BurnPass();
  TCell& Cell(int32_t x, int32_t y) { return FireGrid[size_t(y) * size_t(GridWidth) + size_t(x)]; }
  void Light(int32_t x, int32_t y, int32_t delay);
  void Spread(int32_t x0, int32_t y0, int32_t depth);

  int32_t GridWidth = 0, GridHeight = 0;
  std::vector<TCell> FireGrid;
  // The order in which a burning cell tries its neighbours; shuffled now and
  // then, and it stays shuffled.
  std::array<TOffset, 8> Neighbours = {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
  std::unique_ptr<TFastDIB> BurnDIB;  // what burnt-out cells show instead of black, if any
};

// A burning cell glows from black through dark red to orange.
PixelTriple FlameColour(int32_t state, int32_t life) {
  const int32_t k = life - state;
  return {uint8_t(std::min(30, 6 * k)), uint8_t(std::min(100, 6 * k)), uint8_t(std::min(255, 25 * k))};
}

void TScorchEffect::Light(int32_t x, int32_t y, int32_t delay) {
  TCell& c = Cell(x, y);
  c.State = kLife;
  c.Delay = delay;
}

void TScorchEffect::Spread(int32_t x0, int32_t y0, int32_t depth) {
  if (Random(10) == 0) Shuffle(std::span<TOffset>(Neighbours));
  // The first neighbour outside the grid ends the search.
  int32_t nx = 0, ny = 0;
  bool found = false;
  for (const TOffset& o : Neighbours) {
    nx = x0 + o.X, ny = y0 + o.Y;
    if (nx < 0 || ny < 0 || nx >= GridWidth || ny >= GridHeight) return;
    if (Cell(nx, ny).State == kUntouched) {
      found = true;
      break;
    }
  }
  if (!found) return;
  ++depth;
  const bool after = ny > y0 || (ny == y0 && nx > x0);
  TCell& c = Cell(nx, ny);
  c.State = kLife;
  // A cell later in this pass waits one pass, so it does not burn at once.
  if (after) c.Delay = 1;
  const bool before = ny < y0 || (ny == y0 && nx < x0);
  if (depth < 4 && (depth == 1 || before)) Spread(nx, ny, depth);
}

// The old picture in BufferDIB; PictureDIB, the new one, becomes the frame.
// The fire runs on at most 640 x 480 cells, one a pixel, whatever the
// screen; the frame is stretched to the area.
void TScorchEffect::TakePictures() {
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  GrabScreenDIB(BufferDIB);
  if (ScreenWidth > 640) {
    ResizeSurface(PictureDIB, 640, 480);
    ResizeSurface(BufferDIB, 640, 480);
    ScreenRect = Rect(0, 0, 640, 480);
    ScreenWidth = 640;
    ScreenHeight = 480;
  }
}

// Half the time the ash is a further picture rather than black.
void TScorchEffect::TakeBurntPicture() {
  if (Random(2) != 1) return;
  BurnDIB = std::make_unique<TFastDIB>();
  BurnDIB->SetSize(ScreenRect.Right, -ScreenRect.Bottom, 24);
  Effects.LoadPictureDIB(*BurnDIB, true);
}

// The centre catches fire, or one random cell and Random(5) + 2 more after
// random delays.
void TScorchEffect::Ignite() {
  if (Random(3) != 0) {
    Light(GridWidth / 2, GridHeight / 2, 0);
    return;
  }
  const int32_t x = Random(GridWidth);
  Light(x, Random(GridHeight), 0);
  const int32_t more = Random(5) + 2;
  for (int32_t i = 0; i < more; ++i) {
    const int32_t fx = Random(GridWidth);
    const int32_t fy = Random(GridHeight);
    Light(fx, fy, Random(80));
  }
}

// One pass over the grid in memory row order, drawing each cell's pixel of
// the frame: the old picture where untouched, the flame where burning, ash
// (or the burnt picture) once burnt out. A cell still waiting out its delay
// keeps the pixel it has. Returns whether any cell burnt.
bool TScorchEffect::BurnPass() {
  const PixelTriple ash = {0, 0, 0};
  bool active = false;
  for (int32_t y = 0; y < GridHeight; ++y) {
    PixelTriple* p = PictureDIB.Row24(y);
    const PixelTriple* old = BufferDIB.Row24(y);
    const PixelTriple* burnt = BurnDIB ? BurnDIB->Row24(y) : nullptr;
    TCell* cells = &Cell(0, y);
    for (int32_t x = 0; x < GridWidth; ++x) {
      TCell& c = cells[x];
      if (c.State == kUntouched) {
        p[x] = old[x];
      } else if (c.State == 0) {
        p[x] = burnt ? burnt[x] : ash;
        c.State = kAsh;
      } else if (c.State > 0) {
        if (c.Delay == 0) {
          active = true;
          Spread(x, y, 0);
          p[x] = FlameColour(c.State, kLife);
          --c.State;
        } else {
          --c.Delay;
        }
      }
    }
  }
  return active;
}

bool TScorchEffect::Prepare() {
  TakePictures();
  TakeBurntPicture();
  GridWidth = ScreenWidth;
  GridHeight = ScreenHeight;
  if (GridWidth <= 0 || GridHeight <= 0) return true;
  FireGrid.assign(size_t(GridWidth) * size_t(GridHeight), TCell{});
  Ignite();
  return true;
}

void TScorchEffect::Run() {
  if (GridWidth <= 0 || GridHeight <= 0) return;
  // Without a picture control (the preview) the frame goes over the drawing area.
  const int32_t shownW = Effects.AreaWidth(), shownH = Effects.AreaHeight();
  bool active = true;
  while (active && CanContinue()) {
    BeginFrame();
    active = BurnPass();
    PictureDIB.StretchDraw(Canvas(), 0, 0, shownW, shownH);
    EndFrame(20);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewScorchEffect(TEffects& effects) {
  return std::make_unique<TScorchEffect>(effects);
}

}  // namespace nocturne
