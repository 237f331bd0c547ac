#pragma once
// Where things sit on the start panel and its two dialogs, in panel pixels:
// shared by the panel and the asset generator, which draws the labels and
// fields into the panel pictures at these places.
constexpr int kStartPanelWidth = 320;
constexpr int kStartPanelHeight = 312;
constexpr int kStartChoiceLeft = 50;      // the five choice buttons, 220 x 36
constexpr int kStartChoiceWidth = 220;
constexpr int kStartChoiceHeight = 36;
constexpr int kStartChoiceTops[5] = {52, 96, 172, 216, 260};
constexpr int kStartSkillRowY = 140;      // the four skill buttons, 48 x 22
constexpr int kStartSkillLeft = 100;
constexpr int kStartSkillStep = 52;
constexpr int kStartSkillWidth = 48;
constexpr int kStartSkillHeight = 22;

constexpr int kJoinDialogWidth = 340;
constexpr int kJoinDialogHeight = 220;
constexpr int kHostDialogWidth = 420;
constexpr int kHostDialogHeight = 300;
constexpr int kDialogFieldLeft = 70;      // edit boxes: address, port, name
constexpr int kDialogFieldTop = 56;
constexpr int kDialogFieldStep = 34;
constexpr int kDialogFieldWidth = 240;
constexpr int kDialogFieldHeight = 18;
