#pragma once
// What lies on the cloth: the balls with their halos, the animated target
// marker, the ball-name tooltip, and while a player aims the cue and the
// dotted aim line. Holds the table model and runs the shot input: aiming,
// ball in hand, the pull-back while the button is held, the stroke that ends
// in the shot, and the remote player's gliding aim and cue ball.
//
// Window thread only, except that a shot's simulation steps the table on its
// own timer thread: every read of the balls here takes the table mutex.
#include <atomic>
#include <cstdint>
#include <functional>

#include "client/table/BallTable.h"
#include "client/table/ShotParams.h"
#include "client/table/SimulationRun.h"
#include "client/tableview/AimAids.h"
#include "client/tableview/CueStick.h"
#include "client/tableview/GhostGuide.h"
#include "client/tableview/Glide.h"
#include "client/tableview/TableClip.h"
#include "client/tableview/TableImages.h"
#include "client/widgets/TextBitmap.h"
#include "interfaces/ICanvas.h"
#include "interfaces/WindowHandle.h"
#include "platform/Clock.h"
#include "platform/PeriodicTimer.h"
#include "platform/ProcessMutex.h"

struct GameOptions;

// Mouse cursor kinds the view asks for.
enum CursorKind : int { CURSOR_NORMAL = 1, CURSOR_AIM = 2, CURSOR_HAND = 3, CURSOR_FORBIDDEN = 4 };

struct BallTooltip {
  bool shown = false;
  int32_t ball = -1;
  int32_t x = 0, y = 0;  // top-left corner, view coordinates
  static constexpr int32_t kWidth = 70, kHeight = 22;
};

class TableView {
 public:
  static constexpr RECT kRect{0, 75, 800, 519};
  static constexpr int32_t kOriginX = 28;   // window point of table (0, 0)
  static constexpr int32_t kOriginY = 105;
  static constexpr uint32_t kFrameMs = 16;

  explicit TableView(ProcessMutex& tableMutex = TableMutex(), Clock& clock = DefaultClock());
  ~TableView();
  TableView(const TableView&) = delete;
  TableView& operator=(const TableView&) = delete;

  // Racks the table, remembers the window for the simulation's notices and
  // the frame tick (WM_TIMER FRAME_TIMER_ID, posted every 16 ms from a
  // timer thread) and the canvas it draws on. startFrameTimer false leaves
  // the ticks to the caller (tests drive OnFrame themselves).
  void Create(HWND window, ICanvas* canvas, bool startFrameTimer = true);
  void Destroy();
  // Loads the ball, marker and cue pictures below programDir.
  void LoadImages(const std::string& programDir);

  // Drawing and the frame tick.
  void Paint(ICanvas* canvas);
  void OnFrame();
  // True while the table changes from frame to frame: aiming (the aim line
  // runs), a stroke, a glide, a pull, the simulation, the target marker's
  // frames, or a ball still to be redrawn.
  bool NeedsFrames();
  // The frame timer stops while nothing on the screen changes and starts
  // again when something does; both do nothing unless Create started it.
  void PauseFrames();
  void ResumeFrames();
  bool FramesRunning() const { return frameTimer_.IsRunning(); }

  // The part of the window the cue and the aim line may cover (window
  // coordinates): the view's own rectangle unless the bars that overlap its
  // edges are named by narrowing it.
  void SetCueClip(const RECT& clip) { cueClip_ = clip; }
  const RECT& CueClip() const { return cueClip_; }
  void SetTargetMarker(int ball);
  void Reset();

  // The shot input.
  void StartAiming(bool showCursor);
  void BeginCueBallPlacement();
  void EndCueBallPlacement() { placingCueBall_ = false; }
  void SetAimFollowsMouse(bool flag) { aimFollowsMouse_ = flag; }
  bool CanPlaceCueBall() const;
  void MoveCueBall(TablePoint p);
  static bool IsInPlayArea(POINT windowPoint);
  TablePoint GetShotAim() const;
  void SetPowerTarget(int32_t power);
  void SetPullFromPower(int32_t power) { cue_.SetPullFromPower(power); }
  void PlayShot(const ShotParams& shot);
  void GlideAim(TablePoint p, bool animate);
  void GlideCueBall(TablePoint p, bool animate);
  void StopSimulation();
  void SetCueStyle(int i) { cue_.SetStyle(i); }
  void SetFreePlacement(bool flag) { freePlacement_ = flag; }
  // The device the tooltip's text is made for (the window's back buffer).
  void SetTextReference(const DeviceContext* dc) { textReference_ = dc; }
  // The tooltip's name of a ball (GBK), empty for an index out of range.
  static std::string BallLabel(int ball);

  // The aiming aids (guide, dimming, values on the balls); the view is drawn
  // again with them.
  void SetAimAids(const AimAids& aids);
  const AimAids& Aids() const { return aids_; }
  // Which balls are on for the striker, as the game's target code gives it:
  // 7 the reds, 30 any colour, 1..6 that colour; anything else: unknown, and
  // nothing is dimmed.
  void SetBallsOn(int targetCode);
  uint32_t BallsOnMask() const { return ballsOn_; }
  // Whether the balls that are not on are drawn dimmer now: the option is on,
  // the balls on are known, and the own player aims.
  bool DimmingBalls() const;
  // The power the ghost-ball guide probes with (the shot panel's); 100 when unset.
  std::function<int32_t()> shotPower;
  const GhostGuide& Ghost() const { return ghost_; }

  // Keyboard aiming: turns the own player's aim about the cue ball by
  // degrees (positive turns clockwise on the screen). The aim point is put
  // 1000 pixels out along the new line, so even a tenth of a degree moves
  // it, and it stays inside the range every peer accepts for an aim. False
  // when the own player is not aiming (nothing changes).
  bool TurnAim(double degrees);
  static constexpr int32_t kKeyAimReach = 1000;

  // Mouse, window coordinates.
  void OnMouseMove(POINT windowPoint);
  void OnMouseLeave();
  POINT MousePoint() const { return mouse_; }

  // Who is told which cursor to show, and where the effects' settings and the
  // sound player come from (both may be absent: then the shot is silent).
  std::function<void(int)> cursorObserver;
  void SetSoundSource(ImpactSounds::PlayerProvider provider, const GameOptions* options);

  BallTable& Table() { return table_; }
  SimulationRun& Simulation() { return simulation_; }
  CueStick& Cue() { return cue_; }
  ProcessMutex& Mutex() { return mutex_; }
  const BallTooltip& Tooltip() const { return tooltip_; }
  bool Aiming() const { return aiming_; }
  bool PlacingCueBall() const { return placingCueBall_; }
  bool Stroking() const { return stroking_; }
  bool PullingBack() const { return pullBack_; }
  bool PullAdjusting() const { return pullAdjust_; }
  int32_t StrokeTicks() const { return strokeTicks_; }
  const Glide& AimGlide() const { return aimGlide_; }
  const Glide& CueBallGlide() const { return cueBallGlide_; }
  const ShotParams& Shot() const { return shot_; }
  TableImages& Images() { return images_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  // Shots struck so far (the stroke reached the ball).
  int ShotsStruck() const { return shotsStruck_; }

 private:
  void SetCursor(int kind) {
    if (cursorObserver) cursorObserver(kind);
  }
  void AimAtCursor();
  void AdvanceAnimations();
  void InvalidateMovedBalls();
  void Shoot();
  void UpdateTooltip(POINT windowPoint);
  void HideTooltip();
  void AddMarkerRect(int ball);
  TablePoint CueBallRounded();

  ProcessMutex& mutex_;
  Clock& clock_;
  // The options' sound-effects setting as the simulation thread reads it;
  // declared before simulation_ so that it outlives the run.
  std::atomic<bool> soundEffectsOn_{false};
  BallTable table_;
  CueStick cue_;
  SimulationRun simulation_;
  PeriodicTimer frameTimer_;
  bool framesWanted_ = false;  // Create started the frame timer
  TableImages images_;
  HWND window_ = nullptr;
  ICanvas* canvas_ = nullptr;
  const GameOptions* options_ = nullptr;
  ImpactSounds::PlayerProvider soundProvider_;

  bool visible_ = true;
  bool aiming_ = false;
  RECT cueClip_ = kRect;
  bool placingCueBall_ = false;
  bool aimFollowsMouse_ = true;
  bool stroking_ = false;
  bool pullBack_ = false;
  int32_t strokeTicks_ = 0;
  bool pullAdjust_ = false;
  int32_t pull_ = 0, pullTarget_ = 0;
  ShotParams shot_;
  Glide aimGlide_;
  int32_t hoveredBall_ = -1;
  Glide cueBallGlide_;
  bool freePlacement_ = false;
  BallTooltip tooltip_;
  TextBitmap tooltipText_;
  const DeviceContext* textReference_ = nullptr;
  POINT mouse_{0, 0};
  bool mouseInside_ = false;  // the pointer is over the table view
  int shotsStruck_ = 0;

  void UpdateAimAids();
  bool GhostShown() const;
  AimAids aids_;
  GhostGuide ghost_;
  uint32_t ballsOn_ = 0;  // bit i: ball i is on; 0 while unknown
  bool dimShown_ = false;  // the last frame drew the balls dimmed
  // The keyboard's aim angle, kept while the aim it made is unchanged, so
  // that turning again does not drift by the rounding of the aim point.
  double keyAngle_ = 0;
  TablePoint keyAim_{0, 0}, keyBall_{0, 0};
  bool keyAimValid_ = false;
};
