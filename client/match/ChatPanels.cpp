#include "client/match/ChatPanels.h"

#include "client/match/SnookerScene.h"

void ChatPanels::Create(SnookerScene& scene, MatchChat& chat, MatchSounds& sounds) {
  if (created_) return;
  created_ = true;
  Control& root = scene.Controls();
  GameOptions& options = scene.Options();
  options_ = &options;

  history_.refereeLinesOn = [&options] { return options.refereeMessagesOn != 0; };
  history_.setRefereeLinesOn = [this, &options](bool on) {
    options.refereeMessagesOn = on ? 1 : 0;
    OptionChanged();
  };
  history_.hoverSound = [&sounds] { sounds.ButtonHover(); };  // the sound checks the effects switch
  // The game's own buttons and the top bar's sound the same way.
  scene.Buttons().SetListener(&sounds);
  scene.Bar().onButtonHover = [&sounds] { sounds.ButtonHover(); };
  history_.findEmotion = [this](const std::string& token) { return emotions_.Find(token); };
  history_.Create(&root, MessageHistory::kHome);
  // Hidden until the player opens it (or a tutorial line does): at its place
  // it lies over the message bar's buttons, and chat shows in the bubbles.
  history_.SetVisible(0);

  left_.Create(&root, SpeechBubble::kLeftRect);
  right_.Create(&root, SpeechBubble::kRightRect);

  quickChat_.Create(&root, QuickChatMenu::kRect);
  quickChat_.send = [&chat](const std::string& phrase) { chat.SendPhrase(phrase); };
  quickChat_.toggleButton = scene.MessageBarButton(SnookerScene::BAR_QUICK_CHAT).WindowRect();

  help_.showAtStart = [&options] { return options.showHelpAtStart != 0; };
  help_.setShowAtStart = [this, &options](bool on) {
    options.showHelpAtStart = on ? 1 : 0;
    OptionChanged();
  };
  help_.Create(&root, RECT{0, 0, 0, 0});
  help_.SetVisible(0);

  chat.lineSink = [this](const HistoryLine& line) { history_.AddLine(line); };
  chat.refereeLinesOn = [&options] { return options.refereeMessagesOn != 0; };
  chat.historyVisible = [this] { return history_.IsVisible(); };
  chat.showHistory = [this] { history_.SetVisible(1); };
  chat.showBubble = [this](int side, const std::string& text) { Bubble(side).Show(text); };

  // Alone at practice the menu would send into nothing: the click says so
  // instead (an open menu still closes).
  scene.onQuickChatClicked = [this, &chat] {
    if (!quickChat_.IsVisible() && !chat.AtTable()) chat.RefuseChat();
    else quickChat_.Toggle();
  };
  scene.onHistoryClicked = [this] { ToggleHistory(); };
}

void ChatPanels::TableJoined(bool busy) {
  if (!created_ || helpOffered_) return;
  helpOffered_ = true;
  if (busy || !options_ || !options_->showHelpAtStart || help_.IsVisible()) return;
  ShowHelp();
  helpOpenedByItself_ = true;
}

void ChatPanels::MakeWayForPlay() {
  if (!helpOpenedByItself_) return;
  helpOpenedByItself_ = false;
  if (help_.IsVisible()) help_.Toggle();
}
