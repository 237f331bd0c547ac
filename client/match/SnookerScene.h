#pragma once
// What the play window shows and how the player's mouse plays on it: the
// wallpaper and message bar, the table view, the shot panel, the practice and
// reset buttons, the points display and the pot bursts, all drawn through one
// dirty-rectangle canvas onto the window's back buffer; and the local play of
// practice mode (ball in hand, aiming, charging, the shot, re-spotting).
//
// Window thread only; the simulation posts its notices to the window.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/match/ActionButtons.h"
#include "client/match/ConfirmBox.h"
#include "client/match/GameOptions.h"
#include "client/match/RisingValue.h"
#include "client/match/SeatBar.h"
#include "client/tableview/ComboBanner.h"
#include "client/match/SystemTextOverlay.h"
#include "client/match/TableNotice.h"
#include "client/tableview/FrameAnimation.h"
#include "client/tableview/ResultFigure.h"
#include "client/tableview/ScorePopup.h"
#include "client/tableview/NumberLabel.h"
#include "client/tableview/ShotInputCapture.h"
#include "client/tableview/ShotPanel.h"
#include "client/tableview/TableView.h"
#include "client/widgets/CMyEdit.h"
#include "client/widgets/Control.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"
#include "interfaces/DeviceContext.h"
#include "interfaces/ICanvas.h"
#include "interfaces/ISoundPlayer.h"
#include "interfaces/WindowHandle.h"
#include "platform/Clock.h"

class SnookerScene {
 public:
  // Timer ids of the charging: the delay before the power starts to move,
  // and the 50 ms power steps.
  static constexpr uintptr_t kChargeDelayTimer = 4521;
  // Where practice puts the cue ball in hand (table coordinates).
  static constexpr TablePoint kCueBallInHandAt{130, 190};
  static constexpr uintptr_t kChargeStepTimer = 4514;

  explicit SnookerScene(Clock& clock = DefaultClock());
  ~SnookerScene();
  SnookerScene(const SnookerScene&) = delete;
  SnookerScene& operator=(const SnookerScene&) = delete;

  // Creates the canvas over the back buffer's size, loads the options and
  // every picture below programDir, and starts the frame tick unless told not
  // to (tests tick by hand). Missing pictures are drawn as nothing; a missing
  // drawing library leaves the scene blank but working.
  void Create(HWND window, HDC dc, const std::string& programDir, bool startFrameTimer = true);
  void Destroy();

  // Offered every window message first; true when the scene handled it.
  bool HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // WM_PAINT: the rectangle (or everything when null) is drawn again.
  void Paint(const RECT* update);
  // The frame tick: advance the animations, then draw what became dirty.
  void OnFrame();
  void PaintDirty();
  // True while anything on the screen changes by itself from frame to frame.
  bool Animating();
  // The message loop has nothing left to do: the frame tick, paused while
  // nothing changed, starts again when something did.
  void OnIdle();

  // The animations the match starts. A pot streak: the burst over the table
  // and the banner with count. A floating score on a side (0 own, left; 1
  // other, right). The win or loss figure in a side's display, looping until
  // HideResultFigures.
  void ShowStreak(int count);
  void ShowScorePopup(int side, int32_t value);
  void ShowResultFigure(int side, bool won);
  void HideResultFigures();
  const ComboBanner& Banner() const { return comboBanner_; }
  const FrameAnimation& StreakBurst() const { return comboBurst_; }
  const ScorePopup& Popup(int side) const { return popups_[side == 1 ? 1 : 0]; }
  const ResultFigure& Figure(int side) const { return figures_[side == 1 ? 1 : 0]; }
  IAlphaSurface* FigurePicture(int side) const { return Figure(side).Picture(); }
  // The balls shown in the message bar's tray, oldest first.
  const std::vector<uint8_t>& Potted() const { return potted_; }
  void ClearPotted();

  void StartPractice();
  // Practice as it stands (the layout, ball in hand or aiming, the tray and
  // the break), taken up again after a replay used the table.
  struct PracticePosition {
    std::array<BallPlacement, table::kBallCount> balls{};
    int phase = 3;
    int shotCount = 0;
    int breakPoints = 0;
    std::vector<uint8_t> potted;
  };
  PracticePosition SavePractice();
  void RestorePractice(const PracticePosition& position);
  // Wallpaper 0..11 of the options ("image\desk\<n>.jpg"); the table is
  // drawn from its geometry when the picture is missing.
  void SetWallpaper(int index);
  void ResetScene();  // the table cleared, practice off, buttons as at start
  void ShowPracticeButton(bool show) { buttons_.Show(ActionButtons::PRACTICE, show); }

  // A live match: whether the mouse plays the own turn on the table (ball in
  // hand and aiming as in practice, but the game sends what happens).
  void SetLiveTurn(bool own) { liveTurn_ = own; }
  bool LiveTurn() const { return liveTurn_; }
  // Ball in hand at the cue ball's current place (a snapshot put it there);
  // own: the cue ball follows the mouse.
  void EnterLiveBallInHand(bool own);
  // Aiming; own: the cue follows the mouse, otherwise it rests at `rest`.
  void EnterLiveAiming(bool own, TablePoint rest);
  // The cue ball's place for a forced placement: where it is when that is
  // legal, else the nearest legal spot; the ball is put there and aiming begins.
  TablePoint ForcePlacement();
  // A forced shot: the current aim with the shot panel's settings, played now.
  ShotParams ForceShot();
  // A shot the server relays (phase 5), played from the snapshot's layout.
  void PlayRemoteShot(const ShotParams& shot);
  // Stops a running shot and any charging (every snapshot does).
  void StopForSnapshot();
  void CancelCharging();
  // Whether the window point lies on the cue ball.
  bool OnCueBall(int x, int y);
  // Told when the own player places the cue ball, starts charging and
  // releases a shot in a live match.
  std::function<void(TablePoint)> onPlaced;
  std::function<void()> onChargeStart;
  std::function<void(const ShotParams&)> onShotReleased;

  // The sound player (may give null: silent) and the cursor kind observer.
  void SetSoundPlayer(std::function<ISoundPlayer*()> provider);
  std::function<void(int)> cursorObserver;
  // The window's mouse capture while the shot is charged or a slider dragged
  // (the control tree's capture is taken as well, see HoldMouse).
  std::function<void(bool)> captureMouse;
  // The own player released a shot: its parameters and the layout it starts
  // from (the replay recorder keeps both).
  std::function<void(const ShotParams&, const std::array<BallPlacement, table::kBallCount>&)> shotReleased;
  // Every ball came to rest outside practice (a replay asks for its next record).
  std::function<void()> ballsStopped;

  // The chat line of the message bar, a child of the control root.
  static constexpr RECT kChatBoxRect{42, 580, 342, 594};
  CMyEdit& ChatBox() { return chatBox_; }
  // The message-bar buttons and what their clicks do (unset: nothing).
  enum BarButton { BAR_SEND, BAR_EMOTION, BAR_QUICK_CHAT, BAR_SETTINGS, BAR_HISTORY, BAR_BUTTON_COUNT };
  SkinButton& MessageBarButton(BarButton b) { return barButtons_[size_t(b)]; }
  std::function<void()> onSendClicked, onEmotionClicked, onQuickChatClicked, onSettingsClicked, onHistoryClicked;
  // A system line for the message history (GBK), e.g. when practice starts.
  std::function<void(const std::string&)> onSystemLine;

  // The root of the scene's windowless controls (panels, the chat box,
  // buttons): they get the window's messages before the table does and are
  // drawn over everything else.
  Control& Controls() { return controls_; }
  // Whether a control over the table moves by the frame tick (a panel
  // fading or sliding): the tick keeps running for it.
  std::function<bool()> controlsAnimating;
  TableView& View() { return view_; }
  ShotPanel& Panel() { return panel_; }
  SeatBar& Bar() { return seatBar_; }
  NumberLabel& Points() { return points_; }
  GameOptions& Options() { return options_; }
  ICanvas* Canvas() { return canvas_; }
  ISurface* Screen() { return screen_; }
  bool Practising() const { return practice_; }
  int Phase() const { return phase_; }
  bool Charging() const { return charging_; }
  int ShotCount() const { return shotCount_; }
  ActionButtons& Buttons() { return buttons_; }
  SystemTextOverlay& Referee() { return referee_; }
  // Shows referee picture n with value v in the band of the table that
  // hides no ball (the cue ball above all) and not the notice line.
  bool ShowReferee(int n, int32_t value);
  // The top of that band for the current layout.
  int32_t RefereeTop();
  RisingValue& Rising() { return rising_; }
  // A short line on the table, kept out of the cue ball's half.
  TableNotice& Notice() { return notice_; }
  void ShowNotice(const std::string& gbkText, uint32_t colour, uint32_t forMs);
  // Practice: the points of the running break (pots in a row without a
  // miss or a cue ball in a pocket).
  int Break() const { return break_; }
  ConfirmBox& Confirm() { return confirm_; }
  HWND Window() const { return window_; }
  Clock& GetClock() const { return clock_; }
  const DeviceContext* TextReference() const { return dc_; }
  // Where the balls stopped after the last shot, before any colour was spotted again.
  const std::array<BallPlacement, table::kBallCount>& StoppedLayout() const { return stoppedLayout_; }
  // The last shot played from the mouse.
  const ShotParams& LastShot() const { return lastShot_; }
  const FrameAnimation& PotBurst(int pocket) const { return bursts_[size_t(pocket)]; }

 private:
  void StopTable();
  void LoadPictures(const std::string& dir);
  void OnMouseMove(int x, int y);
  void OnButtonDown(int x, int y);
  void OnButtonUp(int x, int y);
  void OnTimer(uintptr_t id);
  // Keyboard aiming with the table focused (the chat line not): true when
  // the key aimed.
  bool OnKeyDown(uintptr_t key);
  void StrikeFromKeyboard();
  void ReleaseShot();
  ShotParams PanelShot();
  void PlayOwnShot(const ShotParams& shot);
  void OnBallsStopped();
  void OnBallPotted(uintptr_t ball, intptr_t pocket);
  void EnterBallInHand();
  void EnterAiming();
  void RespotColours();
  void UpdatePoints();
  void CreateMessageBar();
  bool OnControlClicked(uintptr_t control);

  Clock& clock_;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  ISurface* screen_ = nullptr;
  ICanvas* canvas_ = nullptr;
  XBitmap wallpaper_;
  XBitmap messageBar_;
  GameOptions options_;
  TableView view_;
  ShotPanel panel_;
  SeatBar seatBar_;
  NumberLabel points_;
  std::shared_ptr<AnimationFrames> burstFrames_;
  std::array<FrameAnimation, 6> bursts_;
  std::shared_ptr<AnimationFrames> comboBurstFrames_;
  FrameAnimation comboBurst_;
  ComboBanner comboBanner_;
  std::array<ScorePopup, 2> popups_;
  std::array<ResultFigure, 2> figures_;
  std::vector<uint8_t> potted_;
  void PaintPotted();
  std::function<ISoundPlayer*()> soundProvider_;
  Control controls_;
  // Children of controls_, declared after it so they leave the tree first.
  CMyEdit chatBox_;
  std::array<XBitmap, BAR_BUTTON_COUNT> barStrips_;
  std::array<SkinButton, BAR_BUTTON_COUNT> barButtons_;
  ActionButtons buttons_;
  SystemTextOverlay referee_;
  RisingValue rising_;
  TableNotice notice_;
  ConfirmBox confirm_;
  ShotInputCapture shotCapture_;
  // Holds or gives back both captures of the shot input: the window's and the
  // control tree's, so a panel over the table never takes the release.
  void HoldMouse(bool hold);
  std::string programDir_;
  bool liveTurn_ = false;

  bool practice_ = false;
  int phase_ = 0;
  bool charging_ = false;
  int shotCount_ = 0;
  int redsAtShotStart_ = 0;
  int break_ = 0;
  int shotPoints_ = 0;  // practice: the points potted by the shot running
  void TellBreak(bool cueBallOn, int pointsLeft);
  std::array<BallPlacement, table::kBallCount> stoppedLayout_{};
  ShotParams lastShot_;
};
