#pragma once
// Every picture, cursor and sound file the client can load, in one table.
// The client takes its file names from here and the asset generator iterates
// the same table, so a file the client asks for is never missing from the
// pack. Paths are written the way the client writes them: relative to the
// program directory, '\' as separator, mixed case, UTF-8 (the client turns a
// path into GBK with GbkText before opening it).
#include <string>
#include <string_view>
#include <vector>

enum class AssetKind { Bmp, Tga, Png, Jpeg, Gif, Cur, Wav, Mp3, Ogg, Midi };

// One row of the table: a single file, or a numbered range when the path holds
// one integer field ("%d" or "%02d") expanded for first..last, or a folder the
// client lists by wildcard (folder set: the path ends in "\*.*").
struct AssetRecord {
  const char* path;
  AssetKind kind;
  int first = 0;   // numbered range, both ends included
  int last = 0;
  int width = 0;   // whole picture in pixels; 0 where the layout needs no size
  int height = 0;
  int frames = 1;  // equal frames side by side (button strips, digit strips)
  bool folder = false;
};

// One file of the pack after the ranges are expanded.
struct AssetFile {
  std::string path;  // as the client writes it (UTF-8, '\' separators)
  AssetKind kind;
  int width;
  int height;
  int frames;
  int index;  // the number a range put into the path, else 0
};

const std::vector<AssetRecord>& AssetManifest();
// Every single file: the ranges expanded, emotion names filled in; folder
// rows are left out (see AssetFolders).
std::vector<AssetFile> ExpandAssetManifest();
// The folder rows (sound\hurry, sound\bkmusic): the client picks a random
// audio file from each.
std::vector<AssetRecord> AssetFolders();
// Path with its one integer field replaced by n ("%d" or "%0Nd").
std::string FormatAssetPath(std::string_view pattern, int n);
// A path as a picture kind takes it: true for BMP, TGA, PNG, JPEG, GIF, CUR.
bool IsPictureKind(AssetKind kind);
const char* AssetKindName(AssetKind kind);

// The emotion pictures, by file name without folder: the same names under
// emotions\ (chat picker) and res\gameemotions\ (speech bubbles). The
// speech bubbles need smile.bmp.
const std::vector<std::string_view>& EmotionNames();

// Names the client code uses. Folders first, then single files.
namespace asset {
inline constexpr const char* kEmotionFolder = "emotions\\";
inline constexpr const char* kGameEmotionFolder = "res\\gameemotions\\";
inline constexpr const char* kFacePattern = "faces\\%d.bmp";  // program directory in front
inline constexpr int kFaceCount = 1000;
// The same built-in faces drawn at the player card's 100 x 100 (PNG keeps
// the thousand of them small).
inline constexpr const char* kLargeFacePattern = "faces\\large\\%d.png";  // program directory in front
inline constexpr int kLargeFaceSize = 100;

inline constexpr const char* kBallPattern = "image\\ball\\%d.tga";  // program directory in front
inline constexpr const char* kBallHalo = "image\\ball\\22.tga";
// Balls 1..7 with their value on them, and the aiming guide's ghost ball.
inline constexpr const char* kLabelledBallPattern = "image\\ball\\n%d.tga";  // program directory in front
inline constexpr const char* kGhostBall = "image\\ball\\ghost.tga";
// The top bar's sample when any colour is on: a ball of the six colours.
inline constexpr const char* kAnyColourBall = "image\\ball\\colours.tga";
inline constexpr const char* kTargetPattern = "movie\\target\\%d.png";
inline constexpr const char* kDeskPattern = "image\\desk\\%d.jpg";
inline constexpr const char* kDeskThumbPattern = "image\\desk\\bk_desk%d.gif";
inline constexpr int kDeskThumbCount = 8;  // bk_desk0 .. bk_desk7
inline constexpr const char* kDeskSelected = "image\\desk\\sel.bmp";
inline constexpr const char* kDeskHover = "image\\desk\\mousehover.bmp";
inline constexpr const char* kCuePattern = "image\\theme\\cue%d.png";
inline constexpr const char* kCursorAim = "image\\cursor\\aim.cur";
inline constexpr const char* kCursorNormal = "image\\cursor\\normal.cur";
inline constexpr const char* kCursorHand = "image\\cursor\\hand.cur";
inline constexpr const char* kCursorHandError = "image\\cursor\\handerr.cur";

inline constexpr const char* kEnterHolePattern = "movie\\enterhole\\%d.png";
inline constexpr const char* kComboBurstPattern = "movie\\lanji2\\%d.png";
inline constexpr const char* kComboBannerPattern = "movie\\LianJi\\%d.png";
inline constexpr const char* kComboDigits = "movie\\LianJi\\Number.png";
inline constexpr const char* kWinFigurePattern = "movie\\Emotions\\win\\%02d.png";
inline constexpr const char* kLossFigurePattern = "movie\\Emotions\\loss\\%02d.png";
inline constexpr const char* kRefereePattern = "movie\\SystemText\\%d.png";  // program directory in front
inline constexpr const char* kRefereeDigits = "movie\\SystemText\\Number.png";

inline constexpr const char* kChatEditBrush = "image\\theme\\editbrush.bmp";
}  // namespace asset
