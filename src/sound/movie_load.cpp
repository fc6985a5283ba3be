// Loading a movie by its resource name: the lookup, the copy out of an
// archive into a temporary file, and the list of those files.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/debuglog.h"
#include "common/sjis.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "platform/files.h"
#include "platform/system.h"
#include "sound/movie.h"

namespace {

std::string gTempFiles[MOVIE_TEMP_FILES];  // "" for a free entry

void LoadError(const char* name, const char* why) {
  DebugLogNop(0, LOG_MOVIE, "Movie Load Error:[%s]", name);
  PLATdebugOutput(std::string("Movie Load Error:[") + name + "] " + why + "\n");
}

// Where a load found its movie: the name the lookup gave and the native
// file the player opens, with the stream flags.
struct Found {
  char name[MOVIE_PATH];
  char path[MOVIE_PATH];
  int32_t streamFlags;
};

bool Resolve(const char* name, int32_t flags, Found* out) {
  uint32_t info = 0;
  *out = Found{};
  if (!RESresolvePath(out->name, sizeof out->name, &info, name, "Movie", RES_FLAGS_DEFAULT)) {
    LoadError(name, "not found");
    return false;
  }
  // A loose file is opened where it lies: neither copied nor kept in memory.
  out->streamFlags = 0;
  std::string native;
  if (info & RES_IN_ARCHIVE) {
    // Without the copy flag an archived movie has no file the player can
    // open: it fails like any unplayable movie.
    if (!(flags & MOVIE_COPY_OUT)) {
      LoadError(out->name, "lies in an archive without the copy flag");
      return false;
    }
    uint32_t size = 0;
    void* block = FSload(out->name, 1, 0, 0, &size);
    if (!block) {
      LoadError(out->name, "cannot be read");
      return false;
    }
    native = MovieTempCopy(block, size, FSgetExtA(out->name));
    FSfree(block);
    if (native.empty()) {
      LoadError(out->name, "no temporary copy can be made");
      return false;
    }
    // The copy is what plays; no image is kept beside it.
    out->streamFlags = MOVIE_STREAM_TEMP_COPY;
  } else if (!FSnativePath(out->name, &native)) {
    LoadError(out->name, "not found");
    return false;
  }
  if (native.size() >= MOVIE_PATH) {
    if (out->streamFlags & MOVIE_STREAM_TEMP_COPY) MovieTempRemove(native);
    LoadError(out->name, "its path is too long");
    return false;
  }
  std::strcpy(out->path, native.c_str());
  return true;
}

// A copy that is not used after all goes at once.
void Drop(const Found& f) {
  if (f.streamFlags & MOVIE_STREAM_TEMP_COPY) MovieTempRemove(f.path);
}

}  // namespace

int MovieTempAdd(const std::string& path) {
  if (path.empty()) return 0;
  for (std::string& e : gTempFiles)
    if (e.empty()) {
      e = path;
      return 1;
    }
  return 0;
}

int MovieTempRemove(const std::string& path) {
  for (std::string& e : gTempFiles)
    if (!e.empty() && SjisSameName(e.c_str(), path.c_str())) {
      PLATdeleteFile(e);
      e.clear();
      return 1;
    }
  return 0;
}

void MovieTempClear() {
  for (std::string& e : gTempFiles)
    if (!e.empty()) {
      PLATdeleteFile(e);
      e.clear();
    }
}

int MovieTempCount() {
  int n = 0;
  for (const std::string& e : gTempFiles) n += e.empty() ? 0 : 1;
  return n;
}

std::string MovieTempCopy(const void* data, size_t size, const char* ext) {
  // A full list refuses the copy, so no file is left that nobody deletes.
  if (MovieTempCount() >= MOVIE_TEMP_FILES) return std::string();
  const std::string folder = PLATtempFolder();
  if (folder.empty()) return std::string();
  // The extension comes from the script's name: only letters and digits are
  // kept, so no separator or ".." can take the copy out of the folder.
  std::string suffix;
  if (ext && *ext) {
    suffix = ".";
    for (const char* c = ext; *c; ++c) {
      const bool alnum = (*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z');
      if (!alnum || suffix.size() > 8) {
        suffix.clear();
        break;
      }
      suffix += *c;
    }
  }
  for (unsigned n = 1; n <= 0xFFFF; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "VLM%X", n);
    const std::string path = folder + "/" + name + suffix;
    const int made = PLATcreateFileNew(path, data, size);
    if (made < 0) return std::string();
    if (made == 0) continue;  // taken: the next number
    MovieTempAdd(path);
    return path;
  }
  return std::string();
}

int MovieLoad(int slot, const char* name, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags,
              int32_t loop, int32_t, int32_t hideObjA, int32_t hideObjB) {
  if (slot < 0 || slot >= MOVIE_SLOTS) return 0;
  Found f;
  if (!Resolve(name ? name : "", flags, &f)) return 0;
  if (!MovieOpen(slot, f.path, f.streamFlags)) {
    Drop(f);
    LoadError(f.name, "cannot be played");
    return 0;
  }
  MovieSlot& s = MovieSlots[slot];
  // The name is kept with the open slot (it picks the master volume).
  std::memcpy(s.streamNames[0], f.name, MOVIE_PATH);
  MovieSetRect(slot, id, x, y, w, h, flags & 0xFFFF);
  MovieSetLoop(slot, loop);
  MoviePlay(slot, hideObjA, hideObjB);
  return 1;
}

int MovieLoadAdd(int slot, const char* name, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                 int32_t flags, int32_t loop, float alpha) {
  if (slot < 0 || slot >= MOVIE_SLOTS) return 0;
  MovieSlot& s = MovieSlots[slot];
  if (s.movie && s.streamCount >= MOVIE_STREAMS) return 0;  // refused before any copy is made
  Found f;
  if (!Resolve(name ? name : "", flags, &f)) return 0;
  if (!s.movie || s.streamCount == 0) {
    if (!MovieOpen(slot, f.path, f.streamFlags)) {
      Drop(f);
      LoadError(f.name, "cannot be played");
      return 0;
    }
    std::memcpy(s.streamNames[0], f.name, MOVIE_PATH);
    MovieSetRect(slot, id, x, y, w, h, flags & 0xFFFF);
    MovieSetLoop(slot, loop);
    return 1;
  }
  const int n = s.streamCount;
  if (!MovieAddStream(slot, f.path, f.streamFlags, x, y, w, h, alpha)) {
    Drop(f);
    LoadError(f.name, "cannot be played");
    return 0;
  }
  std::memcpy(s.streamNames[n], f.name, MOVIE_PATH);
  return 1;
}
