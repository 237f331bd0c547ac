#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/Gbk.h"
#include "platform/MessageBox.h"

namespace {

TEST(MessageBox, TheRecorderTakesTheBoxesInsteadOfShowingThem) {
  MessageBoxRecorder recorder;
  EXPECT_EQ(ShowMessageBox(GbkText("1号错误，无法正常启动游戏！"), nullptr, MB_OK), IDOK);
  EXPECT_EQ(ShowMessageBox("text", GbkText("游戏出错"), MB_OK | MB_ICONERROR), IDOK);
  auto entries = recorder.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(GbkToUtf8(entries[0].textGbk), "1号错误，无法正常启动游戏！");
  EXPECT_EQ(entries[0].titleGbk, "Cuevora");
  EXPECT_EQ(entries[1].titleGbk, GbkText("游戏出错"));
  EXPECT_EQ(entries[1].flags, MB_OK | MB_ICONERROR);
}

TEST(MessageBox, AHookChoosesTheAnswer) {
  SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) { return IDNO; });
  EXPECT_EQ(ShowMessageBox("?", "t", MB_YESNO), IDNO);
  SetMessageBoxHook(nullptr);
}

TEST(MessageBox, WithoutADisplayTheBoxDoesNotBlock) {
  // The tests run with the dummy video driver: nothing can be shown, the
  // call returns the default button at once.
  EXPECT_EQ(ShowMessageBox("headless", "t", MB_OK | MB_ICONERROR), IDOK);
}

std::atomic<int> g_forks{0};

TEST(MessageBox, AHeadlessBoxNeverForksEvenWithADisplayNamed) {
  // SDL's X11 box forks first and looks for the display after; a fork of
  // the many-threaded program can hang the child on a lock another thread
  // held. Headless, the text goes to standard error and nothing forks.
  static const bool registered = pthread_atfork([] { ++g_forks; }, nullptr, nullptr) == 0;
  ASSERT_TRUE(registered);
  const char* was = std::getenv("DISPLAY");
  const std::string saved = was ? was : "";
  ::setenv("DISPLAY", ":97", 1);  // named, and not there
  const int before = g_forks;
  EXPECT_EQ(ShowMessageBox("headless", "t", MB_YESNO), IDYES);
  EXPECT_EQ(g_forks, before);
  if (was) ::setenv("DISPLAY", saved.c_str(), 1);
  else ::unsetenv("DISPLAY");
}

}  // namespace
