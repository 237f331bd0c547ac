/*
 * Turns match events into sound files. Each event checks the effects switch first, and most then
 * go through Play, which stays silent without a player or a name; GameEnded builds its own request
 * to set a volume.
 */
#include "client/panels/MatchSounds.h"

#include "client/panels/ClientSounds.h"

ISoundPlayer* MatchSounds::Player() const { return playerSource ? playerSource() : GetSoundPlayer(); }

void MatchSounds::Play(const std::string& name) const {
  ISoundPlayer* player = Player();
  if (player && !name.empty()) player->PlayFile(name.c_str(), 0, 0);
}

void MatchSounds::ButtonHover() {
  if (On()) Play("sound\\btnfocus.wav");
}

void MatchSounds::PlayerEntered() {
  if (!On()) return;
  const uint32_t now = clock_.TickCount();
  // Unsigned subtraction survives the tick counter's wrap: from 4294967196 to 100 is 200 ms. The
  // flag lets the first sound through whatever the counter reads.
  if (entered_ && now - lastEnter_ <= 500) return;
  entered_ = true;
  lastEnter_ = now;
  Play("sound\\enter.wav");
}

void MatchSounds::PlayerLeft() {
  if (On()) Play("sound\\exit.wav");
}

void MatchSounds::PlayerReady(int seat) {
  if (!On() || seat < 0 || seat > 1) return;
  const uint32_t now = clock_.TickCount();
  // Each seat has its own timer, so two players getting ready together are both heard.
  if (ready_[seat] && now - lastReady_[seat] <= 499) return;
  ready_[seat] = true;
  lastReady_[seat] = now;
  Play("sound\\ready.wav");
}

void MatchSounds::TimeoutWarning() {
  if (On()) Play("sound\\Warn.wav");
}

void MatchSounds::ClockStep(int seconds) {
  if (!On()) return;
  if (seconds == 5) Play(RandomFileOf("sound\\hurry\\*.*"));
  else if (seconds >= 0 && seconds < 5) Play("sound\\clock.mp3");
}

void MatchSounds::PotStreak(int potStreak) {
  if (!On() || potStreak < 2) return;
  Play(potStreak >= 5 ? "pool2\\sound\\combo3.wav" : "pool2\\sound\\combo.wav");
}

void MatchSounds::GameEnded(bool ownSeatWon) {
  if (!On()) return;
  ISoundPlayer* player = Player();
  if (!player) return;
  const std::string file = programDir_ + (ownSeatWon ? "\\sound\\win.ogg" : "\\sound\\loss.ogg");
  PlayRequest request{};
  // A path that leaves no room for the closing zero is dropped, not cut; the zeroed request
  // supplies that zero.
  if (file.size() >= sizeof request.name) return;
  file.copy(request.name, file.size());
  request.volume = 50;
  player->PlayFileEx(&request, 0);
}
