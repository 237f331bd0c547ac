// The settings panel with the picture pack: its look (reference picture),
// the wallpaper thumbnails, the three switches, the volume slider and the
// background music requests each change makes at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MusicRecorder.h"
#include "PanelHost.h"
#include "client/panels/SettingsPanel.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"

namespace {

// The lambda looks up the recorder at the moment the music asks for a player, so the requests land
// in `recorder.calls`. The panel is given a pointer to `music`, which is declared before it and so
// outlives it.
struct SettingsFixture : testing::Test {
  PanelHost host;
  MusicRecorder recorder;
  BackgroundMusic music{[this] { return static_cast<ISoundPlayer*>(&recorder); }};
  SettingsPanel panel;
  std::vector<SettingsValues> changes;

  // Values, music and callback are all in place before the panel is created, because creation
  // itself sends the volume and the music switch, and a report made then would land in `changes`.
  // A created panel is hidden, so it is shown last.
  void Create(const SettingsValues& values) {
    music.SetProgramDir(ProgramDirectoryGbk());
    panel.SetValues(values);
    panel.SetMusic(&music);
    panel.onChanged = [this](const SettingsValues& v) { changes.push_back(v); };
    panel.Create(&host.root, SettingsPanel::kRect);
    panel.SetVisible(1);
  }
  // A point of the panel, in window coordinates.
  POINT At(int dx, int dy) { return POINT{SettingsPanel::kRect.left + dx, SettingsPanel::kRect.top + dy}; }
  void ClickPanel(int dx, int dy) {
    const POINT p = At(dx, dy);
    host.Click(p.x, p.y);
  }
};

TEST_F(SettingsFixture, MatchesTheReferenceWithAHoveredWallpaper) {
  SettingsValues v;
  v.wallpaper = 1;
  v.bkMusicVolume = 65;
  v.ballHaloOn = false;
  Create(v);
  // y is 70 + 54 + 5 = 129, inside row 3's band of 122 to 139. Wallpaper 1 is the selected one, so
  // selection and hover are on different thumbnails in the picture.
  const POINT p = At(100, 70 + 18 * 3 + 5);
  host.Mouse(WM_MOUSEMOVE, p.x, p.y);
  EXPECT_EQ(panel.HoverWallpaper(), 3);
  host.ExpectScreen("settings", RECT{150, 80, 650, 500});
}

TEST_F(SettingsFixture, CreationAppliesTheVolumeAndTheMusicSwitchWithoutReportingAChange) {
  SettingsValues v;
  v.bkMusicVolume = 80;
  Create(v);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[0], "volume 80");
  // rfind with position 0 tests for a prefix. The track is picked at random, so only the folder
  // and the loop flag are checked, not the file name.
  EXPECT_EQ(recorder.calls[1].rfind("play ", 0), 0u);
  EXPECT_NE(recorder.calls[1].find("bkmusic"), std::string::npos);
  EXPECT_NE(recorder.calls[1].find(" loop"), std::string::npos);
  EXPECT_TRUE(changes.empty());

  // A second panel on the same music, with the switch off: the default volume of 50 is still sent,
  // and stop takes the place of play.
  SettingsPanel off;
  SettingsValues quiet;
  quiet.bkMusicOn = false;
  recorder.calls.clear();
  off.SetValues(quiet);
  off.SetMusic(&music);
  off.Create(&host.root, SettingsPanel::kRect);
  EXPECT_FALSE(off.IsVisible()) << "created hidden";
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"volume 50", "stop"}));
}

TEST_F(SettingsFixture, ThumbnailsPostTheWallpaperAndTheAreaBelowTheEighthDoesNothing) {
  Create(SettingsValues{});
  // The seventh thumbnail is the first row of the right column.
  ClickPanel(300, 75);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes.back().wallpaper, 6);
  // The eighth, then below it in the right column: nothing.
  ClickPanel(300, 75 + 18);
  EXPECT_EQ(changes.back().wallpaper, 7);
  // y 111 would be row 2 of the right column, index 8, which does not exist: the count stays at 2
  // and the selection at 7.
  ClickPanel(300, 75 + 36);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(panel.Values().wallpaper, 7);
  // The left column's rows 0..5, each a band of 18 from y 68 where its
  // highlight is drawn; nothing left of the band or above the first.
  for (int row = 0; row < 6; ++row) {
    // Both edges of each band are probed: row 0 covers y 68 to 85, row 1 covers 86 to 103, with no
    // gap between them.
    EXPECT_EQ(panel.WallpaperAt(100, 68 + 18 * row), row) << "row " << row;
    EXPECT_EQ(panel.WallpaperAt(100, 85 + 18 * row), row) << "row " << row;
  }
  EXPECT_EQ(panel.WallpaperAt(18, 80), -1);
  EXPECT_EQ(panel.WallpaperAt(100, 67), -1);
}

TEST_F(SettingsFixture, WallpaperClickReachesTheWindowAsItsMessage) {
  Create(SettingsValues{});
  std::vector<intptr_t> wallpapers;
  struct Catcher : Control {
    std::vector<intptr_t>* got = nullptr;
    int32_t OnMessage(uint32_t msg, uintptr_t, intptr_t lParam, int*) override {
      if (msg == WM_SET_WALLPAPER) got->push_back(lParam);
      return 0;
    }
  } catcher;
  // Set before the control joins the root, since OnMessage writes through this pointer.
  catcher.got = &wallpapers;
  catcher.Create(&host.root, RECT{0, 0, 1, 1});
  ClickPanel(100, 71 + 18 * 2);
  EXPECT_EQ(wallpapers, std::vector<intptr_t>{2});
}

TEST_F(SettingsFixture, SwitchesFlipAndMusicFollowsItsSwitch) {
  Create(SettingsValues{});
  recorder.calls.clear();
  struct Case {
    POINT at;
    bool SettingsValues::*field;
  };
  // Music comes last, so the final report must carry all three switches off and the recorder must
  // hold a single stop.
  const Case cases[] = {{{30, 210}, &SettingsValues::soundEffectsOn},
                        {{30, 240}, &SettingsValues::ballHaloOn},
                        {{310, 210}, &SettingsValues::bkMusicOn}};
  for (const Case& c : cases) {
    const size_t before = changes.size();
    ClickPanel(c.at.x, c.at.y);
    ASSERT_EQ(changes.size(), before + 1) << "at " << c.at.x << "," << c.at.y;
    EXPECT_FALSE(changes.back().*c.field);
  }
  EXPECT_TRUE(changes.back().soundEffectsOn == false && changes.back().ballHaloOn == false);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"stop"}) << "only the music switch asks for music";

  // Switched on again: a (random) track plays again.
  ClickPanel(310, 210);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[1].rfind("play ", 0), 0u);
  EXPECT_TRUE(changes.back().bkMusicOn);
}

TEST_F(SettingsFixture, SliderAtZeroSilencesWithoutStoppingAndCloseHides) {
  Create(SettingsValues{});
  recorder.calls.clear();
  // Zero goes out as an ordinary volume; a stop would have added a second call.
  panel.Slider().SetPos(0);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"volume 0"});
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().bkMusicVolume, 0);

  const RECT c = panel.CloseButton().WindowRect();
  host.Click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  EXPECT_FALSE(panel.IsVisible());
}

TEST(BackgroundMusic, AnEmptyFolderPlaysNothing) {
  MusicRecorder recorder;
  BackgroundMusic music([&] { return static_cast<ISoundPlayer*>(&recorder); });
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cuevora-nomusic-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "sound" / "bkmusic");
  music.SetProgramDir(NativeToGbk(dir));
  music.Switch(true);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(music.Track().empty());
  // Volumes are held to at most 100: 250 goes out as 100, even with no track playing.
  music.SetVolume(250);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"volume 100"});
  std::filesystem::remove_all(dir);
}

}  // namespace
