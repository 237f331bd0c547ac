#pragma once
// The panels of the game's words: the message history, the two speech
// bubbles, the quick-chat menu and the help panel, created on the scene's
// control root and joined to the game's MatchChat (lines, bubbles, the
// tutorial), its options (referee lines, help at start, sound effects), its
// sounds (button hover) and the scene's message-bar buttons.
//
// Window thread only.
#include <array>
#include <functional>
#include <string>

#include "client/match/GameOptions.h"
#include "client/match/MatchChat.h"
#include "client/panels/EmotionPictures.h"
#include "client/panels/HelpPanel.h"
#include "client/panels/MatchSounds.h"
#include "client/panels/MessageHistory.h"
#include "client/panels/QuickChatMenu.h"
#include "client/panels/SpeechBubble.h"
#include "client/widgets/Control.h"
#include "platform/Clock.h"

class SnookerScene;

class ChatPanels {
 public:
  explicit ChatPanels(Clock& clock = DefaultClock()) : history_(clock) {}

  // Once the scene's controls exist (after SnookerScene::Create). The
  // pictures are found below the current directory (the program directory).
  void Create(SnookerScene& scene, MatchChat& chat, MatchSounds& sounds);
  bool Created() const { return created_; }
  // Told after a panel changed an option (to store the options at once).
  std::function<void()> onOptionsChanged;

  // The message bar's history button and the top bar's help button.
  void ToggleHistory() { history_.SetVisible(!history_.IsVisible()); }
  void ToggleHelp() {
    helpOpenedByItself_ = false;
    help_.Toggle();
  }
  void ShowHelp() {
    if (!help_.IsVisible()) help_.Toggle();
  }
  // The table was listed: the first time only, and only when the options ask
  // for it and nothing of play is on the table (busy: a turn clock runs or a
  // result shows), the help opens. The server lists the table again at every
  // frame's end, which must not bring it back.
  void TableJoined(bool busy = false);
  // Play needs the table (a turn clock starts, a result shows): the help that
  // opened by itself makes way; one the player opened stays.
  void MakeWayForPlay();

  MessageHistory& History() { return history_; }
  SpeechBubble& Bubble(int side) { return side == 0 ? left_ : right_; }
  QuickChatMenu& QuickChat() { return quickChat_; }
  HelpPanel& Help() { return help_; }
  EmotionPictures& Emotions() { return emotions_; }

 private:
  void OptionChanged() {
    if (onOptionsChanged) onOptionsChanged();
  }

  bool created_ = false;
  bool helpOffered_ = false;        // the table's first listing has been seen
  bool helpOpenedByItself_ = false;  // and it opened the help
  GameOptions* options_ = nullptr;
  EmotionPictures emotions_;
  MessageHistory history_;
  SpeechBubble left_{SpeechBubble::kLeftTimer};
  SpeechBubble right_{SpeechBubble::kRightTimer};
  QuickChatMenu quickChat_;
  HelpPanel help_;
};
