// Settings survive a restart: the game's panels write every change to the
// settings file at once, and the next run reads the same settings back,
// both in a writable program directory and, when the program directory is
// read-only, in the user's settings folder ($XDG_CONFIG_HOME/cuevora).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "PanelHost.h"
#include "client/match/MatchPanels.h"
#include "platform/FilePath.h"
#include "platform/WritableFolder.h"

namespace {
namespace fs = std::filesystem;

// One run of the game: the options read at start, the panels built, and the
// player's changes made on the settings panel.
void PlayAndChangeSettings(const std::string& optionsPath, GameOptions* out) {
  PanelHost host;
  GameOptions options;
  LoadOptions(options, optionsPath);
  EXPECT_EQ(options, GameOptions{}) << "first run: defaults";
  MatchPanels panels;
  panels.Create(host.root, options, ProgramDirectoryGbk(), optionsPath);
  panels.ToggleSettings();
  const RECT at = SettingsPanel::kRect;
  host.Click(at.left + 30, at.top + 240);       // halo off
  host.Click(at.left + 310, at.top + 210);      // music off
  host.Click(at.left + 100, at.top + 71 + 72);  // wallpaper 4
  panels.Settings().Slider().SetPos(80);
  *out = options;
  // No orderly shutdown: the file must already hold every change.
}

void ExpectSettingsReadBack(const std::string& optionsPath, const GameOptions& saved) {
  GameOptions back;
  LoadOptions(back, optionsPath);
  EXPECT_EQ(back, saved);
  EXPECT_EQ(back.ballHaloOn, 0);
  EXPECT_EQ(back.bkMusicOn, 0);
  EXPECT_EQ(back.wallpaper, 4);
  EXPECT_EQ(back.bkMusicVolume, 80);
  EXPECT_EQ(back.soundEffectsOn, 1);

  // The next run's panel shows them.
  PanelHost host;
  MatchPanels panels;
  panels.Create(host.root, back, ProgramDirectoryGbk(), optionsPath);
  EXPECT_EQ(panels.Settings().Values(), SettingsOf(saved));
  EXPECT_EQ(panels.Settings().Slider().Pos(), 80);
}

struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("cuevora-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(path);
  }
};

TEST(SettingsRestart, ChangesAreSavedAtOnceInTheProgramDirectory) {
  TempDir program("program");
  const fs::path folder = WritableFolder(WritableKind::Settings, program.path);
  ASSERT_EQ(folder, program.path);
  const std::string path = NativeToGbk(folder / kGameOptionsFile);
  GameOptions saved;
  PlayAndChangeSettings(path, &saved);
  ASSERT_TRUE(fs::exists(folder / kGameOptionsFile));
  EXPECT_EQ(fs::file_size(folder / kGameOptionsFile), GameOptions::kSize);
  ExpectSettingsReadBack(path, saved);
}

TEST(SettingsRestart, AReadOnlyProgramDirectoryKeepsThemInTheUsersSettingsFolder) {
  TempDir program("readonly-program");
  TempDir config("config-home");
  fs::permissions(program.path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  const char* previous = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = previous ? previous : "";
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);

  const fs::path folder = WritableFolder(WritableKind::Settings, program.path);
  EXPECT_EQ(folder, config.path / "cuevora");
  const std::string path = NativeToGbk(folder / kGameOptionsFile);
  GameOptions saved;
  PlayAndChangeSettings(path, &saved);
  EXPECT_TRUE(fs::exists(config.path / "cuevora" / kGameOptionsFile));
  EXPECT_FALSE(fs::exists(program.path / kGameOptionsFile));
  ExpectSettingsReadBack(path, saved);

  if (previous) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
