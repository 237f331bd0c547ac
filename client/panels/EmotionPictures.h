#pragma once
// The emotion pictures a chat line may name ("\smile.bmp\"): the BMP files of
// one folder (the program's "emotions"), listed once, each loaded the first
// time a line shows it and kept for the life of the holder. Their blue-grey
// key colour is made transparent. A name that is not a listed file finds
// nothing, so a peer cannot reach any other file.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "client/widgets/XBitmap.h"

class EmotionPictures {
 public:
  // The folder (GBK, relative to the current directory or absolute).
  explicit EmotionPictures(std::string folderGbk = "emotions") : folder_(std::move(folderGbk)) {}

  // The picture for a chat token: the text between its two backslashes,
  // every '*' read as '.', matched case-insensitively against the listing.
  // Null when the token is not "\name\" or names no listed picture.
  ISurface* Find(std::string_view token);
  // The same for a bare file name ("smile.bmp").
  ISurface* FindName(std::string name);

 private:
  void List();

  std::string folder_;
  bool listed_ = false;
  std::map<std::string, std::string> names_;  // lower-case name -> name as listed
  std::map<std::string, std::unique_ptr<XBitmap>> loaded_;
};
