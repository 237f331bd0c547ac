#include "client/match/SnookerScene.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <mutex>

#include "client/table/ForcedShot.h"
#include "client/table/TableGeometry.h"
#include "client/tableview/AimKeys.h"
#include "client/widgets/CanvasLoader.h"
#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/ImageFile.h"
#include "platform/Gbk.h"
#include "platform/InputFocus.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
constexpr RECT kTableArea{0, 75, 800, 519};
constexpr RECT kMessageBar{0, 516, 547, 600};
// The message bar's tray of balls potted in this game or practice rack, in
// the order they dropped; once full, the oldest make room.
constexpr RECT kPottedTray{6, 522, 322, 550};
constexpr int32_t kPottedBall = 20;
constexpr size_t kMaxPotted = 40;
// Below the action buttons, beside the shot panel: off the table's rail.
constexpr RECT kPointsRect{396, 564, 543, 592};
// The message-bar buttons: send beside the chat line, the others in the row
// between the potted-ball tray and the chat line (left: emotion and quick
// chat, right: settings and history, ending with the chat line).
constexpr POINT kBarButtonAt[SnookerScene::BAR_BUTTON_COUNT] = {{350, 577}, {42, 555}, {86, 555}, {258, 555}, {302, 555}};
constexpr const char* kBarButtonFiles[SnookerScene::BAR_BUTTON_COUNT] = {
    "image\\theme\\btn_send.bmp", "image\\theme\\btn_emotion.bmp", "image\\theme\\btn_quickchat.bmp",
    "image\\theme\\btn_setting.bmp", "image\\theme\\btn_historymsg.bmp"};
constexpr RECT kStreakRect{218, 128, 595, 271};
// Floating scores: the left one from (100, 200), the right one ending at
// x 700; both rise to the top of the window in two seconds.
// The floating scores rise beside each side's name and score boxes (left of
// the other's), ending under neither.
constexpr int32_t kPopupLeftX = 150, kPopupRightEdge = 650, kPopupTop = 200, kPopupEndTop = 40;
constexpr uint32_t kPopupMs = 2000;
constexpr RECT kBurstRects[6] = {{-40, 40, 143, 183}, {332, 32, 515, 175}, {705, 42, 888, 185},
                                 {-40, 415, 143, 558}, {332, 425, 515, 568}, {705, 420, 888, 563}};

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// The table drawn from its geometry, for when the wallpaper picture is
// missing: wooden rail, cushions, cloth, baulk line, the D and the pockets.
void DrawPlainTable(ICanvas* canvas) {
  const RECT rail{0, 75, 800, 519};
  canvas->Fill(Rgb(92, 52, 24), &rail);
  const RECT cushion{12, 89, 788, 505};
  canvas->Fill(Rgb(18, 96, 44), &cushion);
  const RECT cloth{28, 105, 772, 489};
  canvas->Fill(Rgb(28, 122, 58), &cloth);
  const uint16_t chalk = Rgb(200, 230, 200);
  canvas->DrawLine({28 + table::kBaulkX, 105}, {28 + table::kBaulkX, 488}, chalk, LINE_SOLID, 255);
  POINT last{0, 0};
  for (int deg = 90; deg <= 270; deg += 3) {
    const double a = deg * 3.14159265358979 / 180;
    const POINT p{28 + table::kDCentreX + int(std::lround(60 * std::cos(a))),
                  105 + table::kDCentreY - int(std::lround(60 * std::sin(a)))};
    if (deg != 90) canvas->DrawLine(last, p, chalk, LINE_SOLID, 255);
    last = p;
  }
  for (int i = 1; i <= 6; ++i) {
    const RECT spot{28 + table::kSpots[i].x - 1, 105 + table::kSpots[i].y - 1, 28 + table::kSpots[i].x + 2,
                    105 + table::kSpots[i].y + 2};
    canvas->Fill(chalk, &spot);
  }
  for (const table::Spot& p : table::kPocketCentres) {
    const int cx = 28 + p.x, cy = 105 + p.y, r = 17;
    for (int dy = -r; dy <= r; ++dy) {
      const int half = int(std::sqrt(double(r * r - dy * dy)));
      const RECT row{cx - half, cy + dy, cx + half + 1, cy + dy + 1};
      canvas->Fill(Rgb(8, 8, 8), &row);
    }
  }
}
}  // namespace

SnookerScene::SnookerScene(Clock& clock) : clock_(clock), view_(TableMutex(), clock) {}

SnookerScene::~SnookerScene() { Destroy(); }

void SnookerScene::Create(HWND window, HDC dc, const std::string& programDir, bool startFrameTimer) {
  window_ = window;
  dc_ = dc;
  CanvasLoader& loader = CanvasLoader::ForImages();
  const int w = dc ? dc->width : 800, h = dc ? dc->height : 600;
  if (loader.CreateSurface(&screen_) && screen_->Create(w, h) && loader.CreateCanvas(&canvas_)) {
    screen_->Fill(0, nullptr);
    canvas_->SetTarget(screen_);
    canvas_->SetSingleList(1);
    canvas_->MarkAllDirty();
  } else {
    if (canvas_) canvas_->Release();
    if (screen_) screen_->Release();
    canvas_ = nullptr;
    screen_ = nullptr;
  }
  controls_.AttachToCanvas(window, canvas_, RECT{0, 0, w, h});
  shotCapture_.Join(controls_);
  LoadOptions(options_);
  view_.cursorObserver = [this](int kind) {
    if (cursorObserver) cursorObserver(kind);
  };
  view_.SetSoundSource([this]() -> ISoundPlayer* { return soundProvider_ ? soundProvider_() : nullptr; }, &options_);
  view_.SetTextReference(dc);
  view_.shotPower = [this] { return panel_.GetPower(); };
  view_.Create(window, canvas_, startFrameTimer);
  // The top bar and the message bar lie over the view's first and last rows.
  view_.SetCueClip({kTableArea.left, SeatBar::kRect.bottom, kTableArea.right, kMessageBar.top});
  view_.SetAimFollowsMouse(true);
  {
    std::lock_guard lock(view_.Mutex());
    view_.Table().ClearTable();
  }
  LoadPictures(programDir);
  points_.SetCanvas(canvas_);
  points_.SetRect(kPointsRect);
  for (size_t i = 0; i < bursts_.size(); ++i) {
    bursts_[i].SetFrames(burstFrames_, 50);
    bursts_[i].SetRect(kBurstRects[i]);
    bursts_[i].SetCanvas(canvas_);
  }
  comboBurst_.SetFrames(comboBurstFrames_, 60);
  comboBurst_.SetRect(kStreakRect);
  comboBurst_.SetCanvas(canvas_);
  comboBanner_.SetCanvas(canvas_);
  auto glyphs = std::make_shared<ScoreGlyphs>();
  glyphs->Load(programDir);
  auto figureFrames = std::make_shared<ResultFigureFrames>();
  figureFrames->Load(programDir);
  for (size_t i = 0; i < 2; ++i) {
    popups_[i].SetGlyphs(glyphs);
    popups_[i].SetCanvas(canvas_);
    figures_[i].SetFrames(figureFrames);
    // Drawn by the result panel inside itself, never on the table: the
    // figure keeps the time and paints nothing of its own.
    figures_[i].SetRect(RECT{0, 0, 0, 0});
    figures_[i].SetCanvas(canvas_);
  }
  CreateMessageBar();
  buttons_.Create(controls_, programDir);
  referee_.Create(&controls_, RECT{600, 100, 700, 200});
  referee_.Load(programDir);
  rising_.Create(&controls_, RECT{100, 200, 100, 200});
  rising_.Load(programDir);
  notice_.Create(controls_, dc);
  confirm_.Create(controls_, programDir, dc);
  ShowPracticeButton(true);
}

void SnookerScene::CreateMessageBar() {
  if (!canvas_) return;
  chatBox_.Create(&controls_, kChatBoxRect);
  for (size_t i = 0; i < barButtons_.size(); ++i) {
    SkinButton& b = barButtons_[i];
    // A missing strip leaves a 40 x 20 button that draws nothing but still clicks.
    b.Create(&controls_, RECT{kBarButtonAt[i].x, kBarButtonAt[i].y, kBarButtonAt[i].x + 40, kBarButtonAt[i].y + 20});
    b.SetImages(barStrips_[i].GetSurface(), 4);
  }
}

bool SnookerScene::OnControlClicked(uintptr_t control) {
  const std::function<void()>* actions[BAR_BUTTON_COUNT] = {&onSendClicked, &onEmotionClicked, &onQuickChatClicked,
                                                            &onSettingsClicked, &onHistoryClicked};
  for (size_t i = 0; i < barButtons_.size(); ++i) {
    if (control != reinterpret_cast<uintptr_t>(&barButtons_[i])) continue;
    if (*actions[i]) (*actions[i])();
    return true;
  }
  return false;
}

void SnookerScene::LoadPictures(const std::string& dir) {
  view_.LoadImages(dir);
  panel_.Load(dir);
  seatBar_.Load(dir);
  seatBar_.SetCanvas(canvas_);
  seatBar_.SetTextReference(dc_);
  points_.Load(dir);
  programDir_ = dir;
  SetWallpaper(options_.wallpaper);
  messageBar_.LoadFile("image\\theme\\MessageBkgnd.bmp");
  for (size_t i = 0; i < barStrips_.size(); ++i) barStrips_[i].LoadFile(kBarButtonFiles[i]);
  burstFrames_ = std::make_shared<AnimationFrames>();
  burstFrames_->LoadPng("movie\\enterhole\\", ".png", 15);
  comboBurstFrames_ = std::make_shared<AnimationFrames>();
  comboBurstFrames_->LoadPng(dir + "\\movie\\lanji2\\", ".png", 19);
  comboBanner_.Load(dir);
}

void SnookerScene::Destroy() {
  // The children leave before their root releases the canvas they draw on.
  confirm_.Leave();
  shotCapture_.Reset();
  notice_.Reset();
  rising_.Reset();
  referee_.Reset();
  buttons_.Leave();
  controls_.Reset();
  view_.Destroy();
  if (window_) {
    KillTimer(window_, kChargeDelayTimer);
    KillTimer(window_, kChargeStepTimer);
  }
  if (canvas_) canvas_->Release();
  if (screen_) screen_->Release();
  canvas_ = nullptr;
  screen_ = nullptr;
  window_ = nullptr;
}

void SnookerScene::SetWallpaper(int index) {
  if (index < 0 || index >= GameOptions::kWallpaperCount) index = 0;
  wallpaper_.Reset();
  DecodedImage image;
  // The files are numbered from 1: wallpaper n is "<n + 1>.jpg".
  if (ReadImageFile(programDir_ + "\\image\\desk\\" + std::to_string(index + 1) + ".jpg", ImageFileFormat::Jpeg,
                    &image))
    wallpaper_.LoadFromDecodedImage(image);
  if (canvas_) canvas_->AddDirty(&kTableArea);
}

void SnookerScene::SetSoundPlayer(std::function<ISoundPlayer*()> provider) { soundProvider_ = std::move(provider); }

// Painting -------------------------------------------------------------------

void SnookerScene::Paint(const RECT* update) {
  if (!canvas_) return;
  if (update && update->right > update->left && update->bottom > update->top) canvas_->AddDirty(update);
  else canvas_->MarkAllDirty();
  PaintDirty();
}

void SnookerScene::PaintDirty() {
  if (!canvas_) return;
  // Changes made since the last paint add their rectangles first.
  if (panel_.changed) panel_.Invalidate(canvas_);
  const DirtyRectList* list = canvas_->GetDirtyList();
  if (!list || (list->count == 0 && !list->allDirty)) return;
  if (canvas_->IntersectsDirty(&kTableArea)) {
    if (ISurface* w = wallpaper_.GetSurface(); w && w->IsValid())
      canvas_->Blit(kTableArea.left, kTableArea.top, w, BLIT_COPY);
    else DrawPlainTable(canvas_);
  }
  if (canvas_->IntersectsDirty(&kMessageBar)) {
    if (ISurface* m = messageBar_.GetSurface(); m && m->IsValid())
      canvas_->Blit(kMessageBar.left, kMessageBar.top, m, BLIT_COPY);
    else canvas_->Fill(Rgb(40, 30, 22), &kMessageBar);
  }
  if (canvas_->IntersectsDirty(&kPottedTray)) PaintPotted();
  const RECT panelRect{ShotPanel::kLeft, ShotPanel::kTop, ShotPanel::kRight, ShotPanel::kBottom};
  if (canvas_->IntersectsDirty(&panelRect)) canvas_->Fill(Rgb(40, 30, 22), &panelRect);
  if (canvas_->IntersectsDirty(&SeatBar::kRect)) canvas_->Fill(Rgb(30, 22, 16), &SeatBar::kRect);
  seatBar_.Paint(canvas_);
  view_.Paint(canvas_);
  panel_.Paint(canvas_);
  points_.Paint(canvas_);
  for (FrameAnimation& b : bursts_) b.Paint(canvas_);
  comboBurst_.Paint(canvas_);
  comboBanner_.Paint(canvas_);
  for (ScorePopup& p : popups_) p.Paint(canvas_);
  controls_.Paint(canvas_);
  if (dc_) canvas_->PresentDirty(dc_, 0, 0, 0, 0, dc_->width, dc_->height);
  canvas_->ClearDirty();
}

void SnookerScene::OnFrame() {
  view_.OnFrame();
  const uint32_t now = clock_.TickCount();
  for (FrameAnimation& b : bursts_) b.Tick(now);
  comboBurst_.Tick(now);
  comboBanner_.Tick();
  for (ResultFigure& f : figures_) f.Tick(now);
  for (ScorePopup& p : popups_) p.Tick(now);
  referee_.Tick(now);
  rising_.Tick(now);
  notice_.Tick(now);
  PaintDirty();
  // With nothing moving the tick stops until the next change (OnIdle), so an
  // idle table costs no frames.
  if (!panel_.changed && !Animating()) view_.PauseFrames();
}

bool SnookerScene::Animating() {
  if (charging_ || comboBurst_.Running() || comboBanner_.Running()) return true;
  // The referee picture and the rising points also hold still for a while.
  if (referee_.Picture() >= 0 || rising_.Showing() || notice_.Showing()) return true;
  if (controlsAnimating && controlsAnimating()) return true;
  for (const FrameAnimation& b : bursts_)
    if (b.Running()) return true;
  for (const ResultFigure& f : figures_)
    if (f.Running()) return true;
  for (const ScorePopup& p : popups_)
    if (p.Running()) return true;
  return view_.NeedsFrames();
}

void SnookerScene::OnIdle() {
  if (!canvas_ || view_.FramesRunning()) return;
  const DirtyRectList* list = canvas_->GetDirtyList();
  const bool dirty = list && (list->count > 0 || list->allDirty);
  if (dirty || panel_.changed || Animating()) view_.ResumeFrames();
}

void SnookerScene::ShowStreak(int count) {
  if (count <= 0) return;
  comboBurst_.Start(false, clock_.TickCount());
  comboBanner_.Show(count);
}

void SnookerScene::ShowScorePopup(int side, int32_t value) {
  ScorePopup& p = popups_[side == 1 ? 1 : 0];
  p.SetValue(value);
  const int32_t x = side == 1 ? kPopupRightEdge - p.Width() : kPopupLeftX;
  p.Start({x, kPopupTop}, {x, kPopupEndTop}, kPopupMs, clock_.TickCount());
}

void SnookerScene::ShowResultFigure(int side, bool won) {
  figures_[side == 1 ? 1 : 0].Play(won, clock_.TickCount());
}

void SnookerScene::HideResultFigures() {
  for (ResultFigure& f : figures_) f.Stop();
}

// Messages -------------------------------------------------------------------

bool SnookerScene::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The controls come first: a panel over the table takes its own clicks.
  if (controls_.IsRoot() && controls_.HandleMessage(message, wParam, lParam) == S_OK) {
    // The pointer is over a panel, so off the top bar's buttons.
    if (message == WM_MOUSEMOVE) seatBar_.OnMouseMove(-1, -1);
    return true;
  }
  // A click on the table takes the keys from the chat line (for aiming);
  // Return gives them back to it.
  if (message == WM_LBUTTONDOWN && chatBox_.HasFocus() &&
      TableView::IsInPlayArea({PointParamX(lParam), PointParamY(lParam)}))
    chatBox_.Blur();
  switch (message) {
    case WM_KEYDOWN: return OnKeyDown(wParam);
    case WM_MOUSEMOVE: OnMouseMove(PointParamX(lParam), PointParamY(lParam)); return false;
    case WM_LBUTTONDOWN: OnButtonDown(PointParamX(lParam), PointParamY(lParam)); return true;
    case WM_LBUTTONUP: OnButtonUp(PointParamX(lParam), PointParamY(lParam)); return true;
    case WM_MOUSELEAVE:
      seatBar_.OnMouseMove(-1, -1);
      view_.OnMouseLeave();
      return false;
    case WM_TIMER:
      if (wParam == kChargeDelayTimer || wParam == kChargeStepTimer) {
        OnTimer(wParam);
        return true;
      }
      return false;
    case WM_CONTROL_CLICKED: return OnControlClicked(wParam);
    case WM_BALLS_STOPPED: OnBallsStopped(); return true;
    case WM_BALL_POTTED: OnBallPotted(wParam, lParam); return true;
    case WM_SIMULATION_STEP: view_.Simulation().OnStepMessage(); return true;
    case WM_SET_WALLPAPER:
      if (lParam >= 0 && lParam < GameOptions::kWallpaperCount) {
        options_.wallpaper = int32_t(lParam);
        SetWallpaper(int(lParam));
      }
      return true;
    default: return false;
  }
}

void SnookerScene::OnMouseMove(int x, int y) {
  seatBar_.OnMouseMove(x, y);
  if (panel_.Dragging()) {
    panel_.OnMouseMove(x - ShotPanel::kLeft, y - ShotPanel::kTop);
    return;
  }
  const bool overView = x >= kTableArea.left && x < kTableArea.right && y >= kTableArea.top && y < kTableArea.bottom;
  if (overView || charging_) view_.OnMouseMove({x, y});
  else view_.OnMouseLeave();
}

void SnookerScene::OnButtonDown(int x, int y) {
  if (seatBar_.OnButtonDown(x, y)) return;
  if (x >= ShotPanel::kLeft && x < ShotPanel::kRight && y >= ShotPanel::kTop && y < ShotPanel::kBottom) {
    // Every drag on the panel (power, hit point, elevation) holds the mouse
    // until its release.
    if (!charging_) {
      panel_.OnButtonDown(x - ShotPanel::kLeft, y - ShotPanel::kTop);
      if (panel_.Dragging()) HoldMouse(true);
    }
    return;
  }
  // Only practice and the own turn of a live match play on the table.
  if (!(practice_ || liveTurn_) || !TableView::IsInPlayArea({x, y})) return;
  view_.OnMouseMove({x, y});
  if (phase_ == 3) {
    if (!view_.CanPlaceCueBall()) {
      // An illegal spot places nothing, and says where the ball may go.
      ShowNotice(GbkText("请将母球放在D区内"), TableNotice::kPlain, TableNotice::kShortMs);
      return;
    }
    EnterAiming();
    if (!practice_ && onPlaced) {
      TablePoint at;
      {
        std::lock_guard lock(view_.Mutex());
        at = view_.Table().GetCueBallPos();
      }
      onPlaced(at);
    }
    return;
  }
  if (phase_ == 4 && !charging_ && !view_.Stroking()) {
    // A press on the cue ball itself aims nowhere (the cue would point at
    // its own ball); it is most often the second click of the one that
    // placed the ball under the pointer. It plays nothing.
    if (OnCueBall(x, y)) return;
    HoldMouse(true);
    charging_ = true;
    if (!practice_ && onChargeStart) onChargeStart();
    SetTimer(window_, kChargeDelayTimer, 500);
    panel_.StartOscillationDownwards();
    view_.SetPowerTarget(panel_.GetPower());
  }
}

void SnookerScene::OnButtonUp(int x, int y) {
  if (seatBar_.OnButtonUp(x, y)) return;
  if (panel_.Dragging()) {
    panel_.OnButtonUp(x - ShotPanel::kLeft, y - ShotPanel::kTop);
    HoldMouse(false);
    return;
  }
  if (charging_) {
    view_.OnMouseMove({x, y});
    ReleaseShot();
  }
}

void SnookerScene::OnTimer(uintptr_t id) {
  if (id == kChargeDelayTimer) {
    KillTimer(window_, kChargeDelayTimer);
    if (charging_) SetTimer(window_, kChargeStepTimer, 50);
    return;
  }
  if (!charging_) {
    KillTimer(window_, kChargeStepTimer);
    return;
  }
  panel_.OscillatePower();
  view_.SetPullFromPower(panel_.GetPower());
  // Shown at once rather than at the next frame: on a busy machine frames
  // lag, and the power on the screen at release is the one the player plays.
  PaintDirty();
}

bool SnookerScene::OnCueBall(int x, int y) {
  TablePoint ball;
  {
    std::lock_guard lock(view_.Mutex());
    ball = view_.Table().GetCueBallPos();
  }
  const int64_t dx = int64_t(x) - TableView::kOriginX - ball.x, dy = int64_t(y) - TableView::kOriginY - ball.y;
  return dx * dx + dy * dy <= int64_t(table::kBallRadius) * table::kBallRadius;
}

bool SnookerScene::OnKeyDown(uintptr_t key) {
  const AimKey k = AimKeyFor(key, IsShiftKeyDown());
  if (!k.Any() || chatBox_.HasFocus()) return false;
  // Only the own aim, in practice or the own turn, and not while the mouse
  // holds a shot being charged.
  if (phase_ != 4 || !(practice_ || liveTurn_) || charging_ || view_.Stroking() || !view_.Aiming()) return false;
  if (k.turnDegrees != 0) view_.TurnAim(k.turnDegrees);
  if (k.powerStep != 0) panel_.SetPower(panel_.GetPower() + k.powerStep);
  if (k.strike) StrikeFromKeyboard();
  return true;
}

// The space bar plays the shot at once at the power set: the shot the cue
// and the panel show is the one played and sent.
void SnookerScene::StrikeFromKeyboard() {
  if (!practice_ && onChargeStart) onChargeStart();
  const ShotParams shot = PanelShot();
  PlayOwnShot(shot);
  if (!practice_) {
    liveTurn_ = false;
    if (onShotReleased) onShotReleased(shot);
  }
}

void SnookerScene::HoldMouse(bool hold) {
  shotCapture_.Hold(hold);
  if (captureMouse) captureMouse(hold);
}

void SnookerScene::ReleaseShot() {
  HoldMouse(false);
  KillTimer(window_, kChargeStepTimer);
  KillTimer(window_, kChargeDelayTimer);
  charging_ = false;
  const ShotParams shot = PanelShot();
  PlayOwnShot(shot);
  if (!practice_) {
    liveTurn_ = false;
    if (onShotReleased) onShotReleased(shot);
  }
}

// The shot the aim and the shot panel make now.
ShotParams SnookerScene::PanelShot() {
  const TablePoint aim = view_.GetShotAim();
  ShotParams shot;
  shot.aimX = aim.x;
  shot.aimY = aim.y;
  panel_.GetHitOffsets(shot.sideOffset, shot.heightOffset);
  shot.power = panel_.GetPower();
  shot.elevation = panel_.GetElevation();
  return shot;
}

// Plays the own shot, released or forced; a recording sees it first, with
// the layout it starts from.
void SnookerScene::PlayOwnShot(const ShotParams& shot) {
  std::array<BallPlacement, table::kBallCount> before{};
  {
    std::lock_guard lock(view_.Mutex());
    redsAtShotStart_ = 0;
    for (int i = table::kFirstRed; i < table::kBallCount; ++i) redsAtShotStart_ += view_.Table().balls[i].onTable != 0;
    view_.Table().GetPlacements(before.data(), before.size());
  }
  lastShot_ = shot;
  shotPoints_ = 0;
  if (shotReleased) shotReleased(shot, before);
  view_.PlayShot(shot);
  phase_ = 5;
}

// Practice -------------------------------------------------------------------

// Stops a running shot and any charging, and clears the table view.
void SnookerScene::StopTable() {
  view_.StopSimulation();
  view_.Reset();
  if (window_) {
    KillTimer(window_, kChargeDelayTimer);
    KillTimer(window_, kChargeStepTimer);
  }
  charging_ = false;
}

void SnookerScene::ResetScene() {
  StopTable();
  ClearPotted();
  notice_.Hide();
  practice_ = false;
  seatBar_.SetPractice(false);
  phase_ = 0;
  points_.SetVisible(false);
  buttons_.Show(ActionButtons::RESET, false);
  liveTurn_ = false;
  view_.SetAimFollowsMouse(true);
}

void SnookerScene::StartPractice() {
  StopTable();
  ClearPotted();
  practice_ = true;
  seatBar_.SetPractice(true);
  break_ = shotPoints_ = 0;
  // Every start of practice, a restart too, is told in the message history.
  if (onSystemLine) onSystemLine(GbkText("练习模式"));
  {
    std::lock_guard lock(view_.Mutex());
    view_.Table().Rack();
  }
  shotCount_ = 0;
  panel_.Reset();
  liveTurn_ = false;
  buttons_.Show(ActionButtons::PRACTICE, false);
  buttons_.Show(ActionButtons::CONCEDE, false);
  UpdatePoints();
  points_.SetVisible(true);
  view_.SetTargetMarker(255);
  view_.SetBallsOn(0);  // practice plays any ball
  view_.SetAimFollowsMouse(true);
  EnterBallInHand();
  if (canvas_) canvas_->AddDirty(&kTableArea);
}

SnookerScene::PracticePosition SnookerScene::SavePractice() {
  PracticePosition p;
  {
    std::lock_guard lock(view_.Mutex());
    view_.Table().GetPlacements(p.balls.data(), p.balls.size());
  }
  p.phase = phase_;
  p.shotCount = shotCount_;
  p.breakPoints = break_;
  p.potted = potted_;
  return p;
}

void SnookerScene::RestorePractice(const PracticePosition& p) {
  StartPractice();
  bool cueOn = false;
  {
    std::lock_guard lock(view_.Mutex());
    view_.Table().SetPlacements(p.balls.data(), p.balls.size());
    cueOn = view_.Table().IsCueBallOnTable();
  }
  shotCount_ = p.shotCount;
  break_ = p.breakPoints;
  potted_ = p.potted;
  if (canvas_) canvas_->AddDirty(&kPottedTray);
  if (shotCount_ > 0) buttons_.Show(ActionButtons::RESET, true);
  UpdatePoints();
  // A shot cut short by the replay is taken up from where its balls stood.
  if (p.phase != 3 && cueOn) EnterAiming();
  else EnterBallInHand();
  if (canvas_) canvas_->AddDirty(&kTableArea);
}

void SnookerScene::EnterBallInHand() {
  phase_ = 3;
  view_.SetFreePlacement(false);
  {
    std::lock_guard lock(view_.Mutex());
    BallTable& t = view_.Table();
    t.balls[table::kCueBall].onTable = 1;
    // Inside the D, clear of the baulk colours, until the pointer takes it.
    t.SetCueBallPos(kCueBallInHandAt);
  }
  view_.BeginCueBallPlacement();
}

void SnookerScene::EnterAiming() {
  phase_ = 4;
  view_.EndCueBallPlacement();
  view_.StartAiming(true);
}

void SnookerScene::RespotColours() {
  std::lock_guard lock(view_.Mutex());
  BallTable& t = view_.Table();
  // While reds were on the table when the shot began, every potted colour
  // comes back. Afterwards the colours go down in order of value: a colour
  // stays off only when every colour of lower value is off too.
  for (int i = table::kBlack; i <= table::kYellow; ++i) {
    if (t.balls[i].onTable) continue;
    bool keepOff = redsAtShotStart_ == 0;
    for (int lower = i + 1; keepOff && lower <= table::kYellow; ++lower) keepOff = !t.balls[lower].onTable;
    if (!keepOff) t.SpotBall(i);
  }
  // A spotted colour whose spot is taken by another ball would overlap it:
  // nudge it along the table until it is clear.
  for (int i = table::kBlack; i <= table::kYellow; ++i) {
    Ball& b = t.balls[i];
    if (!b.onTable) continue;
    for (int k = 0; k < table::kBallCount; ++k) {
      if (k == i || !t.balls[k].onTable) continue;
      const double dx = t.balls[k].x - b.x, dy = t.balls[k].y - b.y;
      if (dx * dx + dy * dy < 400.0 && b.x > 20) {
        b.x -= 1;
        b.phaseX = float(b.x);
        b.needsRedraw = true;
        k = -1;  // check every ball again
      }
    }
  }
}

void SnookerScene::OnBallsStopped() {
  if (!practice_) {
    if (ballsStopped) ballsStopped();
    return;
  }
  if (phase_ != 5) return;
  bool allPotted = false;
  bool cueOn = false;
  {
    std::lock_guard lock(view_.Mutex());
    view_.Table().GetPlacements(stoppedLayout_.data(), stoppedLayout_.size());
    allPotted = view_.Table().AllObjectBallsPotted();
    cueOn = view_.Table().IsCueBallOnTable();
  }
  if (allPotted) {
    TellBreak(true, 0);
    StartPractice();
    return;
  }
  ++shotCount_;
  RespotColours();
  if (cueOn) EnterAiming();
  else EnterBallInHand();
  buttons_.Show(ActionButtons::RESET, true);
  UpdatePoints();
  int left = 0;
  {
    std::lock_guard lock(view_.Mutex());
    left = view_.Table().PointsRemaining();
  }
  TellBreak(cueOn, left);
}

void SnookerScene::TellBreak(bool cueBallOn, int pointsLeft) {
  // Practice keeps no score, so its break and what is left to make are
  // told on the table after every shot that adds to the break or ends it.
  char text[96];
  if (cueBallOn && shotPoints_ > 0) {
    break_ += shotPoints_;
    if (pointsLeft > 0)
      std::snprintf(text, sizeof text, GbkText("单杆 %d 分  台面剩余 %d 分"), break_, pointsLeft);
    else std::snprintf(text, sizeof text, GbkText("清台！单杆 %d 分"), break_);
    ShowNotice(text, TableNotice::kPlain, TableNotice::kShortMs);
  } else if (break_ > 0) {
    std::snprintf(text, sizeof text, GbkText("单杆结束：%d 分"), break_);
    ShowNotice(text, TableNotice::kPlain, TableNotice::kShortMs);
    break_ = 0;
  }
  shotPoints_ = 0;
}

int32_t SnookerScene::RefereeTop() {
  std::array<BallPlacement, table::kBallCount> balls{};
  {
    std::lock_guard lock(view_.Mutex());
    view_.Table().GetPlacements(balls.data(), balls.size());
  }
  const int32_t h = SystemTextOverlay::kHeight;
  const int32_t tableTop = TableView::kOriginY, tableBottom = TableView::kOriginY + table::kTableHeight;
  const int32_t middle = (tableTop + tableBottom) / 2;
  // The pictures are 360 wide, centred; a ball counts when its circle
  // reaches the band. The cue ball weighs most, then the notice line.
  const int32_t left = 400 - 180 - table::kBallRadius, right = 400 + 180 + table::kBallRadius;
  const RECT notice = notice_.Showing() ? notice_.WindowRect() : RECT{0, 0, 0, 0};
  int32_t best = middle - h / 2;
  int bestCost = INT32_MAX;
  for (int32_t top = tableTop + 4; top + h <= tableBottom - 4; top += 4) {
    int cost = 0;
    for (size_t i = 0; i < balls.size(); ++i) {
      const BallPlacement& b = balls[i];
      if (!b.onTable) continue;
      const int32_t x = TableView::kOriginX + b.x, y = TableView::kOriginY + b.y;
      if (x < left || x > right || y < top - table::kBallRadius || y > top + h + table::kBallRadius) continue;
      cost += i == 0 ? 100 : 1;
    }
    if (notice.bottom > notice.top && top < notice.bottom && top + h > notice.top) cost += 50;
    // Among equal bands the one nearest the middle of the table.
    const bool nearer = std::abs(top + h / 2 - middle) < std::abs(best + h / 2 - middle);
    if (cost < bestCost || (cost == bestCost && nearer)) {
      best = top;
      bestCost = cost;
    }
  }
  return best;
}

bool SnookerScene::ShowReferee(int n, int32_t value) {
  const bool shown = referee_.Show(n, value, clock_.TickCount(), RefereeTop());
  if (shown) view_.ResumeFrames();
  return shown;
}

void SnookerScene::ShowNotice(const std::string& gbkText, uint32_t colour, uint32_t forMs) {
  int32_t cueY = 0;
  {
    std::lock_guard lock(view_.Mutex());
    cueY = int32_t(view_.Table().GetCueBallPos().y);
  }
  notice_.Show(gbkText, colour, clock_.TickCount(), forMs, cueY);
  view_.ResumeFrames();  // the tick hides it when its time is up
}

void SnookerScene::OnBallPotted(uintptr_t ball, intptr_t pocket) {
  if (ball < 1 || ball > 21 || pocket < 0 || pocket > 5) return;
  bursts_[size_t(pocket)].Start(false, clock_.TickCount());
  if (potted_.size() == kMaxPotted) potted_.erase(potted_.begin());
  potted_.push_back(uint8_t(ball));
  if (practice_) shotPoints_ += BallTable::BallValue(int(ball));
  if (canvas_) canvas_->AddDirty(&kPottedTray);
  // In a match the points left are the server's (they count the colour a
  // potted red earns); a count of the balls alone would show a smaller
  // figure until the next snapshot.
  if (practice_) UpdatePoints();
}

void SnookerScene::ClearPotted() {
  potted_.clear();
  if (canvas_) canvas_->AddDirty(&kPottedTray);
}

void SnookerScene::PaintPotted() {
  if (potted_.empty()) return;
  // Side by side while they fit, overlapping a little more with each ball after.
  const int32_t inner = kPottedTray.right - kPottedTray.left - 8;
  const int32_t n = int32_t(potted_.size());
  const int32_t step = n * kPottedBall <= inner ? kPottedBall : (inner - kPottedBall) / (n - 1);
  const int32_t y = kPottedTray.top + (kPottedTray.bottom - kPottedTray.top - kPottedBall) / 2;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t ball = potted_[size_t(i)];
    IAlphaSurface* picture = view_.Images().balls[ball < 7 ? ball : 7].GetSurface();
    if (picture && picture->IsValid())
      canvas_->BlitAlpha(kPottedTray.left + 4 + i * step, y, picture, ALPHA_PREMULTIPLIED_ALT);
  }
}

void SnookerScene::UpdatePoints() {
  int points = 0;
  {
    std::lock_guard lock(view_.Mutex());
    points = view_.Table().PointsRemaining();
  }
  points_.SetNumber(points);
}

// Live match --------------------------------------------------------------------

void SnookerScene::CancelCharging() {
  if (window_) {
    KillTimer(window_, kChargeDelayTimer);
    KillTimer(window_, kChargeStepTimer);
  }
  if (charging_) HoldMouse(false);
  charging_ = false;
}

void SnookerScene::StopForSnapshot() {
  CancelCharging();
  view_.StopSimulation();
  practice_ = false;
  seatBar_.SetPractice(false);
  liveTurn_ = false;
}

void SnookerScene::EnterLiveBallInHand(bool own) {
  CancelCharging();
  phase_ = 3;
  liveTurn_ = own;
  view_.SetFreePlacement(false);
  view_.SetAimFollowsMouse(own);
  if (own) view_.BeginCueBallPlacement();
}

void SnookerScene::EnterLiveAiming(bool own, TablePoint rest) {
  phase_ = 4;
  liveTurn_ = own;
  view_.EndCueBallPlacement();
  view_.SetAimFollowsMouse(own);
  if (own) {
    view_.StartAiming(true);
    return;
  }
  // The striker's cue rests near the cue ball, without its line, until the
  // striker's aim arrives.
  view_.StartAiming(false);
  view_.Cue().SetLineVisible(false);
  view_.GlideAim(rest, false);
}

TablePoint SnookerScene::ForcePlacement() {
  TablePoint at;
  {
    std::lock_guard lock(view_.Mutex());
    BallTable& t = view_.Table();
    at = t.GetCueBallPos();
  }
  if (!view_.CanPlaceCueBall()) {
    std::lock_guard lock(view_.Mutex());
    BallTable& t = view_.Table();
    if (!t.FindCueBallSpot(at, false)) t.FindCueBallSpot(at, true);
  }
  view_.MoveCueBall(at);
  EnterAiming();
  return at;
}

ShotParams SnookerScene::ForceShot() {
  CancelCharging();
  // Not wherever the pointer rests at full power: the softest plain stroke
  // that meets a ball on, shown on the panel as it is played.
  BallPlacement layout[table::kBallCount];
  {
    std::lock_guard lock(view_.Mutex());
    view_.Table().GetPlacements(layout, table::kBallCount);
  }
  const ShotParams shot = ChooseForcedShot(layout, view_.GetShotAim(), view_.BallsOnMask());
  panel_.SetPower(shot.power);
  panel_.SetElevation(shot.elevation);
  panel_.SetHitOffsets(shot.sideOffset, shot.heightOffset);
  PlayOwnShot(shot);
  liveTurn_ = false;
  return shot;
}

void SnookerScene::PlayRemoteShot(const ShotParams& shot) {
  CancelCharging();
  liveTurn_ = false;
  view_.SetAimFollowsMouse(false);
  view_.PlayShot(shot);
  phase_ = 5;
}
