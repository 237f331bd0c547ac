// The aiming aids on the settings panel and in the client's settings file:
// the guide choices and the two switches change what the panel reports, the
// game's panels save them into the client's own file next to GameOption.op
// (which stays 24 bytes) without losing the file's other keys, and the next
// run reads them back. A damaged value keeps its default.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "PanelHost.h"
#include "client/match/AimAidSettings.h"
#include "client/match/MatchPanels.h"
#include "platform/FilePath.h"

namespace {
namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("cuevora-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

POINT At(int dx, int dy) { return POINT{SettingsPanel::kRect.left + dx, SettingsPanel::kRect.top + dy}; }
}  // namespace

TEST(AimAidSettings, FileValuesAndTheirDefaults) {
  const struct {
    const char* text;
    AimAids want;
  } cases[] = {
      {"", AimAids{}},
      {"aim.guide=ghost\naim.dim=0\naim.labels=1\n", AimAids{AimGuide::GhostBall, false, true}},
      {"aim.guide=none\n", AimAids{AimGuide::None, true, false}},
      {"aim.guide=GHOST\naim.dim=maybe\naim.labels=2\n", AimAids{}},
      {"aim.guide=2\n", AimAids{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LoadAimAids(ClientSettings::Parse(c.text)), c.want);
  }
  ClientSettings s;
  StoreAimAids(s, AimAids{AimGuide::None, false, true});
  EXPECT_EQ(s.Format(), "# Cuevora client settings\naim.dim=0\naim.guide=none\naim.labels=1\n");
}

TEST(AimAidSettings, PanelChangesAreSavedBesideTheOptionsAndReadBack) {
  TempDir dir("aim-aids");
  const std::string options = NativeToGbk(dir.path / kGameOptionsFile);
  const std::string client = NativeToGbk(dir.path / kClientSettingsFile);
  {
    ClientSettings other;
    other.Set("join.name", "Alice");  // another part of the client keeps its keys here
    ASSERT_TRUE(other.Save(client));
  }
  std::vector<AimAids> told;
  {
    PanelHost host;
    GameOptions o;
    MatchPanels panels;
    panels.Create(host.root, o, ProgramDirectoryGbk(), options, client);
    EXPECT_EQ(panels.Aids(), AimAids{});
    panels.onAimAidsChanged = [&](const AimAids& a) { told.push_back(a); };
    panels.ToggleSettings();
    const struct {
      POINT at;
      AimAids after;
    } clicks[] = {
        {At(260, 300), {AimGuide::GhostBall, true, false}},  // the ghost ball's box
        {At(300, 300), {AimGuide::GhostBall, true, false}},  // its label: no change
        {At(120, 300), {AimGuide::None, true, false}},       // "none", clicked on its label
        {At(30, 332), {AimGuide::None, false, false}},       // dimming off
        {At(320, 332), {AimGuide::None, false, true}},       // values on
        {At(180, 300), {AimGuide::Line, false, true}},       // the dotted line
    };
    for (const auto& c : clicks) {
      host.Click(c.at.x, c.at.y);
      EXPECT_EQ(panels.Aids(), c.after) << "click at " << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(told.size(), 5u);
    EXPECT_EQ(fs::file_size(dir.path / kGameOptionsFile), GameOptions::kSize);
  }
  const ClientSettings back = ClientSettings::Load(client);
  EXPECT_EQ(back.GetString("join.name", ""), "Alice");
  EXPECT_EQ(LoadAimAids(back), (AimAids{AimGuide::Line, false, true}));

  PanelHost host;
  GameOptions o;
  MatchPanels panels;
  panels.Create(host.root, o, ProgramDirectoryGbk(), options, client);
  EXPECT_EQ(panels.Aids(), (AimAids{AimGuide::Line, false, true}));
  EXPECT_EQ(panels.Settings().Values().aimGuide, 1);
  EXPECT_FALSE(panels.Settings().Values().dimBallsNotOn);
  EXPECT_TRUE(panels.Settings().Values().ballLabels);
}
