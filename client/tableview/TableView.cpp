/*
 * Draws the table with its balls, cue and aiming aids, and turns pointer positions and shot
 * parameters into movement on it. OnFrame advances the animations and marks the changed rectangles
 * dirty, and Paint redraws what those rectangles touch. PlayShot only prepares a stroke; later
 * frames carry it out until Shoot hands the shot to the simulation. The simulation works on the
 * same table, so the code here reads and changes the balls under mutex_. InvalidateMovedBalls and
 * AddMarkerRect take no lock themselves and need the caller to hold it.
 */
#include "client/tableview/TableView.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "client/match/GameOptions.h"
#include "client/table/Rounding.h"
#include "client/tableview/TooltipPlacement.h"
#include "client/widgets/DrawAlphaImage.h"
#include "interfaces/ISoundPlayer.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
// Shared by every table view, as the marker's pace is one frame every 81 ticks.
int gFrameCounter = 0;

// The two roundings differ only on negative halves: -2.5 becomes -2 here and -3 in HalfAway.
int32_t HalfUp(double v) { return int32_t(std::floor(v + 0.5)); }
int32_t HalfAway(double v) { return int32_t(std::lround(v)); }

}  // namespace

TableView::TableView(ProcessMutex& tableMutex, Clock& clock)
    : mutex_(tableMutex), clock_(clock), simulation_(table_, tableMutex, clock), frameTimer_(clock) {}

TableView::~TableView() { Destroy(); }

void TableView::Create(HWND window, ICanvas* canvas, bool startFrameTimer) {
  window_ = window;
  canvas_ = canvas;
  {
    std::lock_guard lock(mutex_);
    table_.Rack();
    table_.notifyWindow = window;
  }
  simulation_.SetStoppedWindow(window);
  // Without a window there is nowhere to post the timer message, so frames stay off and
  // ResumeFrames does nothing.
  framesWanted_ = startFrameTimer && window;
  ResumeFrames();
}

void TableView::ResumeFrames() {
  if (!framesWanted_ || frameTimer_.IsRunning()) return;
  HWND window = window_;
  // The callback only posts a message, and it captures the window handle by value, so it touches
  // no member of the view.
  frameTimer_.Start(kFrameMs, [window] { PostMessage(window, WM_TIMER, FRAME_TIMER_ID, 0); });
}

void TableView::PauseFrames() {
  if (frameTimer_.IsRunning()) frameTimer_.Kill();
}

// Tells whether another frame could change the picture. The cheap flags are tested first, without
// the lock. A marked target ball on the table counts even when nothing moves, because its marker
// keeps cycling through its pictures.
bool TableView::NeedsFrames() {
  if (aiming_ || stroking_ || pullAdjust_ || aimGlide_.active || cueBallGlide_.active || simulation_.IsRunning())
    return true;
  std::lock_guard lock(mutex_);
  if (table_.targetBall < table_.ballCount && table_.balls[table_.targetBall].onTable) return true;
  for (int i = 0; i < table::kBallCount; ++i)
    if (table_.balls[i].needsRedraw) return true;
  return false;
}

void TableView::Destroy() {
  simulation_.Stop();
  // Cleared so that a later ResumeFrames cannot start the timer again.
  framesWanted_ = false;
  frameTimer_.Kill();
  std::lock_guard lock(mutex_);
  table_.notifyWindow = nullptr;
}

void TableView::LoadImages(const std::string& programDir) {
  images_.Load(programDir);
  for (int i = 0; i < CueStick::kStyles; ++i) {
    cue_.SetStyleImage(i, LoadRgbaPng(programDir + "\\image\\theme\\cue" + std::to_string(i + 1) + ".png"));
  }
}

// The options are kept by pointer and read again at each paint and shot, so they must outlive
// their use here.
void TableView::SetSoundSource(ImpactSounds::PlayerProvider provider, const GameOptions* options) {
  // Copied here before the parameter is moved into the simulation below; the other order would
  // store an emptied provider.
  soundProvider_ = provider;
  options_ = options;
  soundEffectsOn_.store(options != nullptr && options->soundEffectsOn != 0);
  simulation_.SetSoundSource(std::move(provider), &soundEffectsOn_);
}

TablePoint TableView::CueBallRounded() {
  std::lock_guard lock(mutex_);
  return table_.GetCueBallPos();
}

// Drawing --------------------------------------------------------------------

void TableView::Paint(ICanvas* canvas) {
  if (!visible_ || !canvas) return;
  const int32_t ox = kRect.left + kOriginX, oy = kRect.top + (kOriginY - 75);
  const RECT area = kRect;
  if (canvas->IntersectsDirty(&area)) {
    {
      std::lock_guard lock(mutex_);
      const int tb = table_.targetBall;
      // Drawing order sets what covers what: marker, halos, balls, then the tooltip plate. The
      // value 255 that SetTargetMarker stores for no target fails the first test.
      if (tb < table_.ballCount && table_.balls[tb].onTable) {
        DrawAlphaImage(canvas, HalfUp(table_.balls[tb].x) + ox - 25, HalfUp(table_.balls[tb].y) + oy - 24,
                       images_.marker[table_.targetFrame % 3].GetSurface(), 4);
      }
      if (options_ && options_->ballHaloOn) {
        for (int i = 0; i < table_.ballCount; ++i) {
          const Ball& b = table_.balls[i];
          if (!b.onTable) continue;
          DrawAlphaImageRect(canvas, HalfUp(b.x) + ox - 16, HalfUp(b.y) + oy - 16, 32, 32, images_.halo.GetSurface(),
                             0, 0, 4);
        }
      }
      const bool dim = DimmingBalls();
      // Runs downwards so that the cue ball, number 0, is drawn last and lies over the others.
      for (int i = table::kBallCount - 1; i >= 0; --i) {
        const Ball& b = table_.balls[i];
        if (!b.onTable) continue;
        const bool on = (ballsOn_ >> i) & 1u;
        // Balls from 7 up share picture 7. The cue ball is exempt from dimming because the mask of
        // balls that are on never includes it.
        IAlphaSurface* picture = images_.Ball(i < 7 ? i : 7, aids_.ballLabels, dim && i != 0 && !on);
        if (picture && picture->IsValid())
          canvas->BlitAlpha(HalfUp(b.x) + ox - 10, HalfUp(b.y) + oy - 10, picture, ALPHA_PREMULTIPLIED_ALT);
      }
    }
    if (tooltip_.shown) {
      // A dark translucent plate with the ball's name on it.
      const RECT plate{tooltip_.x + kRect.left, tooltip_.y + kRect.top, tooltip_.x + kRect.left + BallTooltip::kWidth,
                       tooltip_.y + kRect.top + BallTooltip::kHeight};
      canvas->FillRect(&plate, 0x0000, FILL_ALPHA, 160);
      if (tooltipText_.IsValid()) canvas->Blit(plate.left + 2, plate.top, tooltipText_.GetSurface(), BLIT_KEYED);
    }
  }
  // The ghost ball, cue and line are tested apart from the table area and come after the balls, so
  // they lie on top. The lock is already released here.
  if (GhostShown()) ghost_.Paint(canvas, images_.ghost.GetSurface());
  if (aiming_) {
    const RECT cueRect = cue_.GetRect(ox, oy);
    if (canvas->IntersectsDirty(&cueRect)) cue_.Draw(canvas, ox, oy, cueClip_);
    // The aim point is kept on the cloth, so the line lies inside the clip
    // whenever the cue ball does; a line that would leave it is not drawn.
    const RECT lineRect = cue_.GetLineRect(ox, oy);
    const bool lineInside = lineRect.left >= cueClip_.left && lineRect.top >= cueClip_.top &&
                            lineRect.right <= cueClip_.right && lineRect.bottom <= cueClip_.bottom;
    if (aids_.guide == AimGuide::Line && lineInside && canvas->IntersectsDirty(&lineRect)) cue_.DrawLine(canvas, ox, oy);
  }
}

void TableView::OnFrame() {
  if (aiming_) cue_.Update(canvas_, kOriginX, kOriginY);
  // The aids come after the animations so that they see this frame's aim. Both steps take the lock
  // themselves where they need it, so it is held here only for the last step.
  AdvanceAnimations();
  UpdateAimAids();
  std::lock_guard lock(mutex_);
  InvalidateMovedBalls();
}

// Aiming aids -----------------------------------------------------------------

void TableView::SetAimAids(const AimAids& aids) {
  aids_ = aids;
  // A guide value outside the known range, such as one from stored settings, falls back to the
  // line.
  if (int32_t(aids_.guide) < 0 || int32_t(aids_.guide) >= kAimGuideCount) aids_.guide = AimGuide::Line;
  cue_.SetLineMarching(aids_.guide == AimGuide::Line);
  if (canvas_) canvas_->AddDirtyXYWH(kRect.left, kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top);
}

// Turns a code into a bit mask with one bit per ball number. Code 7 sets the bits of all the reds,
// 30 those of the colours, and 1 to 6 a single ball, so code 3 gives the mask 8. Any other code
// gives an empty mask, which switches dimming off.
void TableView::SetBallsOn(int code) {
  uint32_t mask = 0;
  if (code == 7) {
    for (int i = table::kFirstRed; i < table::kBallCount; ++i) mask |= 1u << i;
  } else if (code == 30) {
    for (int i = table::kBlack; i <= table::kYellow; ++i) mask |= 1u << i;
  } else if (code >= 1 && code <= 6) {
    mask = 1u << code;
  }
  if (mask == ballsOn_) return;
  ballsOn_ = mask;
  // The mask shows only through dimming, so a change needs no repaint while nothing is dimmed.
  if (dimShown_ && canvas_)
    canvas_->AddDirtyXYWH(kRect.left, kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top);
}

bool TableView::DimmingBalls() const { return aids_.dimBallsNotOn && ballsOn_ != 0 && aiming_ && aimFollowsMouse_; }

// The ghost ball disappears as soon as the stroke starts, and it follows the visibility of the
// cue's line even though the line itself is not drawn in this mode.
bool TableView::GhostShown() const {
  return aids_.guide == AimGuide::GhostBall && aiming_ && !stroking_ && aimFollowsMouse_ && cue_.LineVisible();
}

void TableView::UpdateAimAids() {
  // Dimming starts and ends with the own aim: the balls are drawn again.
  const bool dim = DimmingBalls();
  if (dim != dimShown_) {
    dimShown_ = dim;
    if (canvas_) canvas_->AddDirtyXYWH(kRect.left, kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top);
  }
  if (!GhostShown()) {
    ghost_.Hide(canvas_);
    return;
  }
  // The probe plays on a copy, outside the lock; nothing moves while the
  // own player aims.
  const BallTable copy = [this] {
    std::lock_guard lock(mutex_);
    return table_;
  }();
  // Without a power callback the probe plays at 100.
  const int32_t power = shotPower ? shotPower() : 100;
  ghost_.Update(copy, cue_.Ball(), cue_.Aim(), power, canvas_, kRect.left + kOriginX, kRect.top + (kOriginY - 75));
}

// Turns the aim by an angle and answers false when the aim is not the player's to move. The aim
// point is rounded to whole units, so the exact angle is kept beside it; otherwise very small
// turns could be rounded away one after another.
bool TableView::TurnAim(double degrees) {
  if (!aiming_ || stroking_ || !aimFollowsMouse_) return false;
  constexpr double kPi = 3.14159265358979323846;
  const TablePoint ball = cue_.Ball(), aim = cue_.Aim();
  double angle = 0;
  // The kept angle counts only while both the aim and the ball are where the last turn left them.
  // After a mouse move or a new ball position the angle is taken from the points again.
  if (keyAimValid_ && aim == keyAim_ && ball == keyBall_) {
    angle = keyAngle_;
  } else if (aim != ball) {
    angle = std::atan2(double(aim.y - ball.y), double(aim.x - ball.x));
  }
  // Keeps the angle within half a turn either way, so repeated turns do not let it grow: 170
  // degrees plus 20 becomes -170.
  angle = std::remainder(angle + degrees * kPi / 180.0, 2 * kPi);
  const TablePoint to{ball.x + int32_t(std::lround(kKeyAimReach * std::cos(angle))),
                      ball.y + int32_t(std::lround(kKeyAimReach * std::sin(angle)))};
  cue_.SetAim(to, true);
  keyAngle_ = angle;
  keyAim_ = to;
  keyBall_ = ball;
  keyAimValid_ = true;
  return true;
}

// Marks both the place where a ball was last drawn and its present place, then records the present
// one as drawn. A ball that has left the table has only its old place marked. The caller holds the
// lock.
void TableView::InvalidateMovedBalls() {
  const int32_t ox = kRect.left + kOriginX, oy = kRect.top + (kOriginY - 75);
  ++gFrameCounter;
  for (int i = 0; i < table::kBallCount; ++i) {
    Ball& b = table_.balls[i];
    if (b.needsRedraw) {
      if (canvas_) {
        canvas_->AddDirtyXYWH(HalfAway(b.drawnX) + ox - 12, HalfAway(b.drawnY) + oy - 12, 28, 28);
        if (b.onTable) canvas_->AddDirtyXYWH(HalfAway(b.x) + ox - 12, HalfAway(b.y) + oy - 12, 28, 28);
      }
      b.needsRedraw = false;
      b.drawnX = float(b.x);
      b.drawnY = float(b.y);
    }
    // The count restarts only when a target ball is met. Without one it runs on past 80, and a
    // marker set after that changes its picture on the very next call.
    if (gFrameCounter > 80 && i == table_.targetBall) {
      gFrameCounter = 0;
      if (canvas_) canvas_->AddDirtyXYWH(HalfAway(b.drawnX) + ox - 25, HalfAway(b.drawnY) + oy - 24, 50, 48);
      table_.targetFrame = uint8_t((table_.targetFrame + 1) % 3);
    }
  }
}

// Numbers outside the table's balls are ignored, so SetTargetMarker can pass the old target even
// when it is 255. The caller holds the lock.
void TableView::AddMarkerRect(int ball) {
  if (!canvas_ || ball < 0 || ball >= table::kBallCount) return;
  const Ball& b = table_.balls[ball];
  canvas_->AddDirtyXYWH(HalfAway(b.drawnX) + 3, HalfAway(b.drawnY) + 81, 50, 48);
}

// Only the colours 1 to 6 can carry the marker; any other number removes it. The old place is
// marked before the target changes, or the old marker would stay on the screen.
void TableView::SetTargetMarker(int ball) {
  std::lock_guard lock(mutex_);
  AddMarkerRect(table_.targetBall);
  if (ball >= 1 && ball <= 6) {
    table_.targetBall = uint8_t(ball);
    AddMarkerRect(ball);
  } else {
    table_.targetBall = 255;
  }
}

void TableView::Reset() {
  // Has to come before the flags are cleared, as it tests aiming_.
  if (aiming_ && canvas_) canvas_->AddDirtyXYWH(kRect.left, kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top);
  aiming_ = placingCueBall_ = stroking_ = false;
  pullAdjust_ = false;
  aimGlide_.active = cueBallGlide_.active = false;
  std::lock_guard lock(mutex_);
  table_.ClearTable();
}

// Shot input -----------------------------------------------------------------

void TableView::AimAtCursor() {
  cue_.SetCueBall(CueBallRounded());
  stroking_ = false;
  TablePoint aim = WindowToTable(mouse_.x, mouse_.y);
  // With the pointer off the cloth, the aim is moved to where the line from the cue ball leaves
  // the table, which keeps the direction. If no part of that line touches the table, the raw point
  // stays.
  if (!IsInPlayArea(mouse_)) {
    TablePoint from = cue_.Ball(), to = aim;
    if (ClipToTable(from, to)) aim = to;
  }
  cue_.SetAim(aim, false);
}

void TableView::StartAiming(bool showCursor) {
  aiming_ = true;
  placingCueBall_ = false;
  cue_.SetLineVisible(true);
  // This also clears stroking_, so a stroke still under way is dropped.
  AimAtCursor();
  cue_.SetPull(5);
  if (showCursor) SetCursor(CURSOR_AIM);
}

void TableView::BeginCueBallPlacement() {
  placingCueBall_ = true;
  if (aiming_ && canvas_) {
    // The cue's box is marked while aiming_ is still set, since Paint stops drawing the cue once
    // it is cleared.
    const RECT r = cue_.GetRect(kOriginX, kOriginY);
    canvas_->AddDirty(&r);
    canvas_->AddDirtyXYWH(kRect.left, kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top);
  }
  aiming_ = false;
  // The ball takes the pointer only when the pointer is over the table now:
  // a point left there long ago (before a click on a button below the table)
  // would put it anywhere, on another ball too. Until the pointer comes, it
  // stays where it lies, in the D.
  if (mouseInside_) OnMouseMove(mouse_);
}

bool TableView::CanPlaceCueBall() const {
  std::lock_guard lock(mutex_);
  const TablePoint p = table_.GetCueBallPos();
  // The ball's centre has to stay 10 units inside the 744 x 384 cloth; the upper limits are
  // themselves excluded.
  if (p.x < 10 || p.x >= 734 || p.y < 10 || p.y >= 374) return false;
  if (table_.IsSpotOccupied(p)) return false;
  // Free placement lifts only the rule about the D; the edge and occupied-spot tests above still
  // apply.
  return freePlacement_ || BallTable::IsInD(p);
}

void TableView::MoveCueBall(TablePoint p) {
  {
    std::lock_guard lock(mutex_);
    table_.SetCueBallPos(p);
  }
  // The cue follows the ball while aiming, but during a stroke it keeps the line that PlayShot
  // gave it.
  if (aiming_ && !stroking_) cue_.SetCueBall(p);
}

bool TableView::IsInPlayArea(POINT w) {
  return w.x >= kOriginX && w.x <= kOriginX + table::kTableWidth && w.y >= kOriginY &&
         w.y <= kOriginY + table::kTableHeight;
}

TablePoint TableView::GetShotAim() const {
  TablePoint aim = cue_.Aim();
  TablePoint ball;
  {
    std::lock_guard lock(mutex_);
    ball = table_.GetCueBallPos();
  }
  // An aim on the ball itself would have no direction, so it is moved one unit to the right.
  if (aim == ball) ++aim.x;
  return aim;
}

// A higher power draws the cue back by 4 per frame, while a lower or equal one is applied at once.
// From 5 to 75 takes 18 frames, the last one cut from 77 to 75. Ignored during a stroke, which
// uses the same pull_ and pullTarget_.
void TableView::SetPowerTarget(int32_t power) {
  if (stroking_) return;
  const int32_t current = cue_.Pull();
  if (current < power) {
    pull_ = current;
    pullTarget_ = power;
    strokeTicks_ = 0;
    pullAdjust_ = true;
  } else {
    pullAdjust_ = false;
    pull_ = power;
    cue_.SetPull(power);
  }
}

void TableView::PlayShot(const ShotParams& shot) {
  shot_ = shot;
  SetTargetMarker(255);
  aiming_ = true;
  strokeTicks_ = 0;
  stroking_ = true;
  // Any running power adjustment or aim glide ends here, so that neither alters the cue during the
  // stroke.
  pullAdjust_ = false;
  aimGlide_.active = false;
  pull_ = cue_.Pull();
  // A cue already drawn back as far as the power asks skips the pull-back and starts forward on
  // the next frame.
  pullBack_ = pull_ < shot.power;
  pullTarget_ = shot.power;
  cue_.SetLineVisible(false);
  // The line's pixels are gone on the next paint only if its box is repainted.
  if (canvas_) {
    const RECT line = cue_.GetLineRect(kOriginX, kOriginY);
    canvas_->AddDirty(&line);
  }
  cue_.SetCueBall(CueBallRounded());
  cue_.SetAim({shot.aimX, shot.aimY}, true);
  SetCursor(CURSOR_NORMAL);
}

void TableView::Shoot() {
  // Refreshed before the simulation starts, because it holds a pointer to this flag and not to the
  // options.
  soundEffectsOn_.store(options_ != nullptr && options_->soundEffectsOn != 0);
  simulation_.Shoot(shot_);
  ++shotsStruck_;
  HideTooltip();
  if (canvas_) {
    const RECT r = cue_.GetRect(kOriginX, kOriginY);
    canvas_->AddDirty(&r);
  }
  aiming_ = stroking_ = false;
  if (options_ && options_->soundEffectsOn && soundProvider_) {
    if (ISoundPlayer* player = soundProvider_()) {
      PlayRequest request{};
      const std::string name = ProgramDirectoryGbk() + "\\sound\\CueHitBall.wav";
      // The request starts zeroed and the last byte is left alone, so an overlong path is cut but
      // still ends in a zero.
      std::strncpy(request.name, name.c_str(), sizeof request.name - 1);
      request.volume = shot_.power;
      player->PlayFileEx(&request, 0);
    }
  }
}

// Moves everything that is in motion on by one frame. A stroke excludes a power adjustment, while
// the aim and cue ball glides run independently of both.
void TableView::AdvanceAnimations() {
  if (stroking_) {
    if (pullBack_) {
      pull_ += 4;
      if (pull_ >= pullTarget_) {
        pull_ = pullTarget_;
        pullBack_ = false;
      }
      cue_.SetPull(pull_);
    } else {
      ++strokeTicks_;
      // The cue speeds up by one unit each frame, so the distance covered after n frames is
      // n(n+1)/2. From a pull of 75 the ball is struck on frame 12, when 78 units are covered.
      pull_ -= strokeTicks_;
      if (pull_ <= 0) {
        pull_ = 0;
        cue_.SetPull(0);
        Shoot();
      } else {
        cue_.SetPull(pull_);
      }
    }
  } else if (pullAdjust_) {
    pull_ += 4;
    if (pull_ >= pullTarget_) {
      pull_ = pullTarget_;
      pullAdjust_ = false;
    }
    cue_.SetPull(pull_);
  }
  if (aimGlide_.active) {
    bool done = false;
    cue_.SetAim(aimGlide_.Advance(done), true);
  }
  if (cueBallGlide_.active) {
    bool done = false;
    MoveCueBall(cueBallGlide_.Advance(done));
  }
}

void TableView::GlideAim(TablePoint p, bool animate) {
  if (stroking_) return;
  // An aim off the table (a computer player's lies far off the window) is
  // taken where the line from the cue ball leaves the table, as a mouse aim
  // outside the table is: the cue points along the same line, and the glide
  // runs on the table towards it.
  if (p.x < 0 || p.x > table::kTableWidth || p.y < 0 || p.y > table::kTableHeight) {
    TablePoint from = cue_.Ball(), to = p;
    if (ClipToTable(from, to)) p = to;
  }
  if (!animate) {
    cue_.SetAim(p, true);
    return;
  }
  const TablePoint start = cue_.Aim();
  // Also keeps the length below from being zero when it is divided by.
  if (p == start) return;
  const float dx = float(p.x - start.x), dy = float(p.y - start.y);
  const float len = std::sqrt(dx * dx + dy * dy);
  Glide g;
  g.dirX = dx / len;
  g.dirY = dy / len;
  g.length = int32_t(len + 0.5f);
  g.progress = 0;
  g.start = start;
  g.end = p;
  // A tenth of the way per step, rounded: 120 units give steps of 12. A distance of 4 gives a step
  // of 0, so the aim jumps there instead.
  g.step = int32_t(len * 0.1f + 0.5f);
  if (g.step <= 0) {
    aimGlide_.active = false;
    cue_.SetAim(p, true);
    return;
  }
  g.active = true;
  aimGlide_ = g;
}

void TableView::GlideCueBall(TablePoint p, bool animate) {
  if (!animate) {
    MoveCueBall(p);
    return;
  }
  const TablePoint start = CueBallRounded();
  if (p == start) return;
  const float dx = float(p.x - start.x), dy = float(p.y - start.y);
  const float len = std::sqrt(dx * dx + dy * dy);
  Glide g;
  g.length = int32_t(std::fabs(len) + 0.5f);
  // Whole-number division, so a distance under 20 gives a step of 0 and the ball is placed at
  // once.
  g.step = g.length / 20;
  g.dirX = dx / len;
  g.dirY = dy / len;
  g.start = start;
  g.end = p;
  if (g.step == 0) {
    // An earlier glide is ended too, or the next frame would carry the ball on along its old path.
    cueBallGlide_.active = false;
    MoveCueBall(p);
    return;
  }
  g.active = true;
  cueBallGlide_ = g;
}

// Ends every kind of input and movement, including the aim's link to the mouse, which stays off
// until it is switched on again.
void TableView::StopSimulation() {
  cueBallGlide_.active = false;
  aiming_ = placingCueBall_ = aimFollowsMouse_ = stroking_ = pullAdjust_ = false;
  simulation_.Stop();
  SetCursor(CURSOR_NORMAL);
  if (canvas_) canvas_->AddDirtyXYWH(kRect.left, kRect.top, kRect.right - kRect.left, kRect.bottom - kRect.top);
}

// Mouse ----------------------------------------------------------------------

void TableView::OnMouseMove(POINT w) {
  // Stored even when the aim does not follow the mouse, because AimAtCursor and
  // BeginCueBallPlacement use the last point later.
  mouse_ = w;
  mouseInside_ = true;
  const TablePoint p = WindowToTable(w.x, w.y);
  if (aimFollowsMouse_) {
    if (aiming_ && !stroking_) {
      SetCursor(CURSOR_AIM);
      cue_.SetAim(p, true);
    }
    if (placingCueBall_) {
      // Narrower than the range in CanPlaceCueBall, so a ball placed by the mouse always passes
      // the edge test there.
      if (p.x >= 13 && p.x < 731 && p.y >= 13 && p.y < 371) {
        bool free = false;
        {
          std::lock_guard lock(mutex_);
          // The ball follows the pointer even onto a forbidden spot; only the cursor shows it, and
          // CanPlaceCueBall makes the decision.
          table_.SetCueBallPos(p);
          free = !table_.IsSpotOccupied(p) && (freePlacement_ || BallTable::IsInD(p));
        }
        SetCursor(free ? CURSOR_HAND : CURSOR_FORBIDDEN);
      } else {
        SetCursor(CURSOR_NORMAL);
      }
    }
  }
  if (!placingCueBall_) UpdateTooltip(w);
}

void TableView::OnMouseLeave() {
  mouseInside_ = false;
  if (aimFollowsMouse_) SetCursor(CURSOR_NORMAL);
}

// Works only when the ball under the pointer changes; moving about on the same ball neither
// rebuilds the text nor moves the plate.
void TableView::UpdateTooltip(POINT w) {
  int ball = -1;
  TablePoint pos;
  {
    std::lock_guard lock(mutex_);
    ball = table_.BallAt(WindowToTable(w.x, w.y));
    if (ball >= 0) table_.GetBallPos(ball, pos);
  }
  if (ball == hoveredBall_) return;
  const auto dirtyPlate = [this] {
    if (canvas_ && tooltip_.shown)
      canvas_->AddDirtyXYWH(tooltip_.x + kRect.left, tooltip_.y + kRect.top, BallTooltip::kWidth, BallTooltip::kHeight);
  };
  hoveredBall_ = ball;
  // Called here for the old plate and again at the end for the new one, since it reads the
  // tooltip's state at the time of the call.
  dirtyPlate();
  if (ball < 0) {
    tooltip_.shown = false;
    tooltip_.ball = -1;
    return;
  }
  // Beside the ball and off every ball: table origin is view point (28, 30).
  TablePoint corner;
  {
    std::lock_guard lock(mutex_);
    corner = PlaceBallTooltip(table_, ball, BallTooltip::kWidth, BallTooltip::kHeight);
  }
  tooltip_.x = corner.x + kOriginX;
  tooltip_.y = corner.y + (kOriginY - kRect.top);
  tooltip_.ball = ball;
  tooltip_.shown = true;
  if (textReference_ && (tooltipText_.IsValid() || tooltipText_.Create(textReference_, BallTooltip::kWidth - 4, BallTooltip::kHeight))) {
    // The background is the key colour that Paint's keyed blit leaves out, so only the letters
    // land on the plate.
    tooltipText_.FillColour(COLOUR_KEY);
    static const std::shared_ptr<TextFont> font = TextFont::CreatePoint(90, GbkText("宋体"));
    tooltipText_.dc.SelectFont(font);
    tooltipText_.dc.SetTextColor(TextRgb(255, 255, 255));
    tooltipText_.dc.SetBkMode(TEXT_TRANSPARENT);
    RECT area{0, 0, BallTooltip::kWidth - 4, BallTooltip::kHeight};
    const std::string label = BallLabel(ball);
    tooltipText_.dc.DrawText(label.c_str(), int32_t(label.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dirtyPlate();
}

void TableView::HideTooltip() {
  if (canvas_ && tooltip_.shown)
    canvas_->AddDirtyXYWH(tooltip_.x + kRect.left, tooltip_.y + kRect.top, BallTooltip::kWidth, BallTooltip::kHeight);
  tooltip_.shown = false;
  tooltip_.ball = -1;
  // Without this, UpdateTooltip would see the same ball as before and not show its plate again.
  hoveredBall_ = -1;
}

std::string TableView::BallLabel(int ball) {
  static const char* const kLabels[8] = {"主球", "黑色球7分", "粉球6分", "蓝色球5分", "棕色球4分", "绿色球3分", "黄色球2分", "红色球1分"};
  if (ball < 0 || ball >= table::kBallCount) return {};
  return GbkText(kLabels[ball < 7 ? ball : 7]);
}
