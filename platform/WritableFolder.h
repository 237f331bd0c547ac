#pragma once
// Where the program writes its own files: the settings file, the recordings
// and the sound log. They sit in the program directory as long as that
// directory may be written; an installed program's directory usually may
// not, and then they go to the user's folders instead, so that the program
// still records and remembers:
//
//   settings  $XDG_CONFIG_HOME/cuevora  (default ~/.config/cuevora)
//   data      $XDG_DATA_HOME/cuevora    (default ~/.local/share/cuevora)
//   state     $XDG_STATE_HOME/cuevora   (default ~/.local/state/cuevora)
//
// A variable that is unset, empty or not an absolute path counts as unset.
#include <filesystem>

enum class WritableKind { Settings, Data, State };

// The folder for files of this kind. programDir is used when it is writable;
// otherwise the user's folder is created (mode 0700) when missing. Without a
// home directory the program directory is returned anyway: writing may then
// fail, which the callers already handle.
std::filesystem::path WritableFolder(WritableKind kind, const std::filesystem::path& programDir);

// Whether the program may write into dir. A directory whose write bits are
// all cleared counts as read-only even for the superuser, who would pass the
// access check: the owner meant it to stay unchanged.
bool IsWritableDirectory(const std::filesystem::path& dir);
