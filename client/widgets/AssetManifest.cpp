/*
 * Keeps one table of the pictures and sounds under the program folder, with the size and frame
 * count of each picture, and turns it into a flat list of files. A row stands for a single file, a
 * numbered series, a folder of emotion pictures with known names, or a folder whose contents are
 * not known here. ExpandAssetManifest resolves the first three kinds through FormatAssetPath and
 * EmotionNames, while AssetFolders hands out the last kind. Both start from the same table, which
 * is built on first use and not changed afterwards.
 */
#include "client/widgets/AssetManifest.h"

#include <cstdio>
#include <stdexcept>

namespace {

using K = AssetKind;

// A single file.
AssetRecord One(const char* path, K kind, int w = 0, int h = 0, int frames = 1) {
  // first and last are both 0, so the expansion loop runs once for this row, with n = 0. A path
  // without a % field comes out of FormatAssetPath unchanged.
  return AssetRecord{path, kind, 0, 0, w, h, frames, false};
}
// A numbered range first..last.
AssetRecord Range(const char* path, K kind, int first, int last, int w = 0, int h = 0, int frames = 1) {
  // Both ends are included, and the path must hold a %d or %0Nd field, or each number would give
  // the same name. Size and frame count describe each file of the series, not the series as a
  // whole.
  return AssetRecord{path, kind, first, last, w, h, frames, false};
}
// A folder the client lists; kind names the files the pack puts there.
AssetRecord Folder(const char* path, K kind) { return AssetRecord{path, kind, 0, 0, 0, 0, 1, true}; }

// Button strips have four frames side by side: normal, hover, pressed, disabled.
constexpr int kStrip = 4;

// Width and height are those of the whole picture, not of one frame: btn_start.png is 416 x 34
// with four frames, so a frame is 104 x 34, and Number_clock.png is 250 wide with ten digits of
// 25. A width should therefore divide evenly by its frame count. Sounds leave the size at 0. The
// extension is part of a picture's identity: btn_reset.png and btn_reset.bmp are separate entries
// of different sizes. The order of the rows is the order of the expanded list.
std::vector<AssetRecord> BuildManifest() {
  return {
      // Top bar.
      One("image\\theme\\title.bmp", K::Bmp, 800, 23),
      One("image\\theme\\seatbkgnd.bmp", K::Bmp, 800, 57),
      One("image\\theme\\logo.bmp", K::Bmp, 96, 21),
      One("image\\theme\\btn_minimize.bmp", K::Bmp, 84, 20, kStrip),
      One("image\\theme\\btn_exit.bmp", K::Bmp, 84, 20, kStrip),
      One("image\\theme\\btn_record.bmp", K::Bmp, 152, 20, kStrip),
      One("image\\theme\\btn_playrecord.bmp", K::Bmp, 152, 20, kStrip),
      One("image\\theme\\btn_help.bmp", K::Bmp, 152, 20, kStrip),
      One("image\\theme\\btn_menu.bmp", K::Bmp, 152, 20, kStrip),
      One("image\\theme\\ready.tga", K::Tga, 48, 48),
      One("image\\theme\\offline.bmp", K::Bmp, 40, 20),
      One("image\\theme\\award.bmp", K::Bmp, 32, 32),
      One("image\\theme\\Money.bmp", K::Bmp, 14, 14),
      One("image\\theme\\littlecue.png", K::Png, 64, 8),
      One("image\\theme\\Number_clock.png", K::Png, 250, 32, 10),
      One("image\\theme\\Number_award.png", K::Png, 100, 14, 10),

      // Message bar, action buttons, confirm box.
      One("image\\theme\\MessageBkgnd.bmp", K::Bmp, 547, 84),
      One("image\\theme\\btn_start.png", K::Png, 416, 34, kStrip),
      One("image\\theme\\btn_giveup.png", K::Png, 416, 34, kStrip),
      One("image\\theme\\btn_Exercise.png", K::Png, 416, 34, kStrip),
      One("image\\theme\\btn_reset.png", K::Png, 416, 34, kStrip),
      One("image\\theme\\btn_ranggan.png", K::Png, 416, 34, kStrip),
      One("image\\theme\\Questionmask.png", K::Png, 40, 40),
      One("image\\theme\\btn_OK.png", K::Png, 320, 30, kStrip),
      One("image\\theme\\btn_Cancel.png", K::Png, 320, 30, kStrip),
      // The start panel and its dialogs.
      One("image\\theme\\startbk.png", K::Png, 320, 312),
      One("image\\theme\\joinbk.png", K::Png, 340, 220),
      One("image\\theme\\hostbk.png", K::Png, 420, 300),
      Range("image\\theme\\btn_choice_%d.png", K::Png, 0, 4, 880, 36, kStrip),
      Range("image\\theme\\btn_skill_%d.bmp", K::Bmp, 0, 3, 192, 22, kStrip),
      One("image\\theme\\btn_copylink.bmp", K::Bmp, 288, 20, kStrip),
      One("image\\theme\\btn_send.bmp", K::Bmp, 160, 20, kStrip),
      One("image\\theme\\btn_emotion.bmp", K::Bmp, 160, 20, kStrip),
      One("image\\theme\\btn_quickchat.bmp", K::Bmp, 160, 20, kStrip),
      One("image\\theme\\btn_setting.bmp", K::Bmp, 160, 20, kStrip),
      One("image\\theme\\btn_historymsg.bmp", K::Bmp, 160, 20, kStrip),
      One(asset::kChatEditBrush, K::Bmp, 8, 8),

      // Shared widget pictures.
      One("image\\theme\\btn_close.bmp", K::Bmp, 56, 14, kStrip),
      One("image\\theme\\slider_bk.bmp", K::Bmp, 150, 8),
      One("image\\theme\\Thumb.bmp", K::Bmp, 10, 16),
      One("image\\theme\\slider_left.bmp", K::Bmp, 3, 6),
      One("image\\theme\\slider_center.bmp", K::Bmp, 8, 6),
      One("image\\theme\\slider_right.bmp", K::Bmp, 3, 6),
      One("image\\Theme\\v_Thumb.bmp", K::Bmp, 42, 20, 3),
      One("image\\theme\\dlgbk2.png", K::Png, 64, 48),

      // Table, balls, wallpapers.
      Range(asset::kBallPattern, K::Tga, 0, 7, 20, 20),
      One(asset::kBallHalo, K::Tga, 32, 32),
      Range(asset::kLabelledBallPattern, K::Tga, 1, 7, 20, 20),
      One(asset::kGhostBall, K::Tga, 20, 20),
      One(asset::kAnyColourBall, K::Tga, 20, 20),
      Range(asset::kTargetPattern, K::Png, 1, 3, 50, 48),
      Range(asset::kDeskPattern, K::Jpeg, 1, 12, 800, 444),
      Range(asset::kDeskThumbPattern, K::Gif, 0, asset::kDeskThumbCount - 1, 180, 16),
      One(asset::kDeskSelected, K::Bmp, 200, 18),
      One(asset::kDeskHover, K::Bmp, 200, 18),

      // Cue and cursors.
      Range(asset::kCuePattern, K::Png, 1, 4, 400, 11),
      One(asset::kCursorAim, K::Cur, 32, 32),
      One(asset::kCursorNormal, K::Cur, 32, 32),
      One(asset::kCursorHand, K::Cur, 32, 32),
      One(asset::kCursorHandError, K::Cur, 32, 32),

      // Table animations and the score digits around them.
      Range(asset::kEnterHolePattern, K::Png, 1, 15, 166, 120),
      Range(asset::kComboBurstPattern, K::Png, 1, 19, 360, 140),
      Range(asset::kComboBannerPattern, K::Png, 1, 4, 100, 66),
      One(asset::kComboDigits, K::Png, 270, 36, 10),
      Range(asset::kWinFigurePattern, K::Png, 1, 7, 64, 64),
      Range(asset::kLossFigurePattern, K::Png, 1, 2, 64, 64),
      One("image\\theme\\Number_getscore.png", K::Png, 288, 27, 12),
      One("image\\theme\\number_LossScore.png", K::Png, 288, 27, 12),
      One("image\\Theme\\Number_qiu.png", K::Png, 130, 15, 10),
      One("image\\Theme\\fen.bmp", K::Bmp, 147, 28),

      // Shot panel.
      One("image\\theme\\HitBallSetBkgnd.bmp", K::Bmp, 252, 81),
      One("image\\theme\\btn_reset.bmp", K::Bmp, 276, 16, kStrip),
      One("image\\theme\\strengthBkgnd.bmp", K::Bmp, 106, 40),
      One("image\\theme\\strength.bmp", K::Bmp, 103, 12),
      One("image\\theme\\Number_strength.png", K::Png, 130, 15, 10),
      One("image\\theme\\StrengthAngle.bmp", K::Bmp, 60, 60),
      One("image\\theme\\angle_line.bmp", K::Bmp, 56, 2),
      One("image\\theme\\HitBallPosition.bmp", K::Bmp, 55, 57),
      One("image\\theme\\HitBallPoint.tga", K::Tga, 9, 9),

      // Referee pictures and their digits.
      Range(asset::kRefereePattern, K::Png, 0, 17, 360, 60),
      One(asset::kRefereeDigits, K::Png, 300, 60, 10),

      // Replay panel.
      One("image\\theme\\video\\btn_stoprecord.bmp", K::Bmp, 120, 18, kStrip),
      One("image\\theme\\video\\btn_gotofirstframe.bmp", K::Bmp, 120, 18, kStrip),
      One("image\\theme\\video\\btn_gotopreframe.bmp", K::Bmp, 120, 18, kStrip),
      One("image\\theme\\video\\btn_pause.bmp", K::Bmp, 120, 18, kStrip),
      One("image\\theme\\video\\btn_replay.bmp", K::Bmp, 120, 18, kStrip),
      One("image\\theme\\video\\btn_gotonextframe.bmp", K::Bmp, 120, 18, kStrip),
      One("image\\theme\\video\\btn_gotolastframe.bmp", K::Bmp, 120, 18, kStrip),
      One("image\\theme\\video\\btn_exitplayer.bmp", K::Bmp, 120, 18, kStrip),
      One("image\\theme\\video\\progress_bk.bmp", K::Bmp, 170, 12),
      One("image\\theme\\video\\progress.bmp", K::Bmp, 166, 8),

      // Result panel.
      One("image\\theme\\result_bk.png", K::Png, 514, 309),
      One("image\\theme\\vs.png", K::Png, 64, 48),
      One("image\\theme\\win.png", K::Png, 130, 56),
      One("image\\theme\\loss.png", K::Png, 130, 56),
      One("image\\theme\\Flee.png", K::Png, 130, 56),
      One("image\\theme\\Number_score.png", K::Png, 132, 15, 12),
      One("image\\theme\\得分.png", K::Png, 40, 18),
      One("image\\theme\\总得分.png", K::Png, 60, 18),
      One("image\\theme\\btn_continue.bmp", K::Bmp, 384, 32, kStrip),
      One("image\\theme\\btn_score_exit.bmp", K::Bmp, 384, 32, kStrip),

      // Settings panel.
      One("image\\theme\\Setting.png", K::Png, 120, 26),
      One("image\\theme\\SelDeskBkbk.png", K::Png, 452, 126),
      One("image\\theme\\btn_option_close.png", K::Png, 288, 28, kStrip),
      One("image\\theme\\check.png", K::Png, 78, 25, 3),

      // Help panel and message history.
      One("image\\Theme\\helpbk.png", K::Png, 640, 380),
      One("image\\Theme\\btn_closehelp.bmp", K::Bmp, 320, 24, kStrip),
      One("image\\theme\\gou.bmp", K::Bmp, 14, 14),
      One("image\\theme\\HistoryMsgBK.png", K::Png, 324, 90),
      One("image\\theme\\btn_historymsg_up.bmp", K::Bmp, 56, 16, kStrip),
      One("image\\theme\\btn_historymsg_down.bmp", K::Bmp, 56, 16, kStrip),
      One("image\\theme\\btn_disablesystemmsg.bmp", K::Bmp, 64, 14, kStrip),
      One("image\\theme\\btn_enableSystemmsg.bmp", K::Bmp, 64, 14, kStrip),
      One("image\\theme\\btn_clearhistorymsg.bmp", K::Bmp, 64, 14, kStrip),

      // Faces and emotions (the emotion rows are expanded with EmotionNames).
      Range(asset::kFacePattern, K::Bmp, 0, asset::kFaceCount - 1, 32, 32),
      Range(asset::kLargeFacePattern, K::Png, 0, asset::kFaceCount - 1, asset::kLargeFaceSize,
            asset::kLargeFaceSize),
      One(asset::kEmotionFolder, K::Bmp, 22, 22),
      One(asset::kGameEmotionFolder, K::Bmp, 22, 22),
      One("image\\theme\\emotion_sel.bmp", K::Bmp, 24, 24),
      One("image\\theme\\dlgbk.png", K::Png, 220, 80),

      // Sounds (made by the sound side of the generator).
      One("sound\\btnfocus.wav", K::Wav),
      One("sound\\enter.wav", K::Wav),
      One("sound\\exit.wav", K::Wav),
      One("sound\\ready.wav", K::Wav),
      One("sound\\Warn.wav", K::Wav),
      Folder("sound\\hurry\\*.*", K::Wav),
      One("sound\\clock.mp3", K::Mp3),
      One("pool2\\sound\\combo.wav", K::Wav),
      One("pool2\\sound\\combo3.wav", K::Wav),
      One("sound\\CueHitBall.wav", K::Wav),
      One("sound\\CollideEdge.wav", K::Wav),
      One("sound\\Collide.wav", K::Wav),
      One("sound\\Pocket.wav", K::Wav),
      One("sound\\win.ogg", K::Ogg),
      One("sound\\loss.ogg", K::Ogg),
      Folder("sound\\bkmusic\\*.*", K::Ogg),
  };
}

// The emotion rows are entered with One, so their folder flag is false and only the path tells
// them apart from a plain file. The comparison is by text, through string_view, not by pointer.
bool IsEmotionFolderRow(const AssetRecord& r) {
  const std::string_view p = r.path;
  return p == asset::kEmotionFolder || p == asset::kGameEmotionFolder;
}

}  // namespace

// The table is built on the first call, and the language makes that initialisation happen once
// even when threads race for it. Callers share the one vector, so the reference may be kept.
const std::vector<AssetRecord>& AssetManifest() {
  static const std::vector<AssetRecord> manifest = BuildManifest();
  return manifest;
}

// Each name yields one .bmp in each of the two emotion folders, 84 files for the 42 names. The
// views point at string literals, so they stay valid however long a caller keeps them. A new name
// has to go in at its sorted place, and it changes the count that the grid relies on.
const std::vector<std::string_view>& EmotionNames() {
  // Sorted, as a folder listing returns them; 42 fill the picker's 7 x 6 grid.
  static const std::vector<std::string_view> names = {
      "angry", "applause", "beer",  "blush", "bored",    "bye",   "cake",     "cheer",    "clock",
      "cold",  "confused", "cool",  "cry",   "cute",     "dizzy", "doubt",    "flower",   "gift",
      "grin",  "happy",    "heart", "kiss",  "laugh",    "love",  "money",    "music",    "ok",
      "proud", "question", "rose",  "sad",   "shock",    "shy",   "sleep",    "smile",    "sorry",
      "star",  "sun",      "surprise", "sweat", "thumbsup", "wink"};
  return names;
}

// Replaces the first number field of the pattern with n. The field is parsed by hand, so the
// pattern itself never serves as a printf format. With n = 7, "a_%d.png" gives "a_7.png" and
// "a_%02d.png" gives "a_07.png". Text after the field is copied as it stands, including any
// further % sign.
std::string FormatAssetPath(std::string_view pattern, int n) {
  const size_t pos = pattern.find('%');
  // The normal way out for single files; n is ignored.
  if (pos == std::string_view::npos) return std::string(pattern);
  size_t end = pos + 1;
  int width = 0;
  while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') {
    // A leading zero adds nothing, so "02" reads as 0, then 2. A field written %2d is therefore
    // padded with zeros as well, just like %02d.
    width = width * 10 + (pattern[end] - '0');
    ++end;
  }
  // The length is tested first, so a pattern ending inside its field is refused without reading
  // past its end. The limit on the width keeps the padded number within digits; the longest int,
  // -2147483648, takes 11 characters and a terminator.
  if (end >= pattern.size() || pattern[end] != 'd' || width > 9)
    throw std::invalid_argument("asset path pattern needs one %d or %0Nd field");
  char digits[16];
  // The width is passed as an argument through the *; 0, from a plain %d, means no padding.
  std::snprintf(digits, sizeof digits, "%0*d", width, n);
  std::string out(pattern.substr(0, pos));
  out += digits;
  // When the field ends the pattern, end + 1 equals its size, which substr accepts and answers
  // with an empty string.
  out += pattern.substr(end + 1);
  return out;
}

std::vector<AssetFile> ExpandAssetManifest() {
  std::vector<AssetFile> files;
  for (const AssetRecord& r : AssetManifest()) {
    // These paths end in a *.* wildcard and name no file; AssetFolders returns them instead.
    if (r.folder) continue;
    // Has to come before the number loop: with first and last both 0, an emotion row would
    // otherwise yield one entry naming the folder itself. The name is appended directly to the
    // path, so the separator must already be part of the row.
    if (IsEmotionFolderRow(r)) {
      for (std::string_view name : EmotionNames())
        files.push_back({std::string(r.path) + std::string(name) + ".bmp", r.kind, r.width, r.height, r.frames, 0});
      continue;
    }
    // Runs up to and including last; a range whose last lies below first yields nothing.
    for (int n = r.first; n <= r.last; ++n)
      files.push_back({FormatAssetPath(r.path, n), r.kind, r.width, r.height, r.frames, n});
  }
  return files;
}

// The counterpart of ExpandAssetManifest: it returns copies of just the rows skipped there, at
// present the hurry and bkmusic sound folders. The emotion folders are not among them, since their
// files are already listed by name.
std::vector<AssetRecord> AssetFolders() {
  std::vector<AssetRecord> folders;
  for (const AssetRecord& r : AssetManifest())
    if (r.folder) folders.push_back(r);
  return folders;
}

// Tells pictures from sounds by naming the picture kinds.
bool IsPictureKind(AssetKind kind) {
  switch (kind) {
    case K::Bmp:
    case K::Tga:
    case K::Png:
    case K::Jpeg:
    case K::Gif:
    case K::Cur:
      return true;
    // Sounds end up here, and so would a new picture kind until it gets a case above.
    default:
      return false;
  }
}

// Returns string literals, so the caller has nothing to free and may keep the pointer.
const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case K::Bmp: return "BMP";
    case K::Tga: return "TGA";
    case K::Png: return "PNG";
    case K::Jpeg: return "JPEG";
    case K::Gif: return "GIF";
    case K::Cur: return "CUR";
    case K::Wav: return "WAV";
    case K::Mp3: return "MP3";
    case K::Ogg: return "OGG";
    case K::Midi: return "MIDI";
  }
  // Reached only by a value without a case above, such as a number cast to AssetKind; the result
  // is never null.
  return "?";
}
