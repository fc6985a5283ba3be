// Mapping of the engine's Windows-style names onto the real program folder.
// Internal to the file layer.
//
// Names from data, scripts and saves use '\' (or '/') separators and no
// letter case. They are looked up relative to the program folder, matching
// each part without regard to the case of ASCII letters. Directory listings
// are cached; what the engine writes itself drops the cache of its folder.
#pragma once
#include <string>
#include <string_view>

enum FsMapMode {
  FSMAP_EXISTING = 0,  // every part must exist; the last is a file
  FSMAP_CREATE = 1,    // folders must exist; the last part may be new
};

// 1 when the name stays inside the program folder: no drive, no leading
// separator, no ".." part, and at least one part.
int FsNameIsContained(std::string_view utf8Name);
// Where a name is looked up: the program folder, or the save folder
// (SaveFolderNative, the program folder while that is empty).
enum FsMapRoot { FSROOT_PROGRAM = 0, FSROOT_SAVES = 1 };
// Maps a UTF-8 name onto a native path; 0 when it is refused or missing.
int FsMapName(std::string_view utf8Name, FsMapMode mode, std::string* native, FsMapRoot root = FSROOT_PROGRAM);
// The native path of a folder under the root, creating missing parts; 0
// when a part cannot be created or the name is refused.
int FsMapMakeDirs(std::string_view utf8Folder, FsMapRoot root = FSROOT_PROGRAM);
// Drops cached listings: one folder (native path) or all of them.
void FsForgetListing(const std::string& nativeFolder);
void FsForgetAllListings();
