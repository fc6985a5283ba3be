// Music by file id: ISoundLoad, IMPlay and IMStop. Neither command plays or
// stops a sound; they only set or clear the record a saved state keeps.
#include "adv/music_id.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "adv/cmd_state.h"
#include "adv/filereg.h"
#include "common/sjis.h"
#include "gfx/cmd_args.h"
#include "script/interp.h"
#include "sound/bgm.h"
#include "sound/snd.h"

namespace {

// Bytes of the path before its extension's dot (the whole path without one).
size_t StemLength(const char* path) {
  const size_t len = std::strlen(path);
  const long sep = std::max(SjisFindLast(path, len, '\\'), SjisFindLast(path, len, ':'));
  const long dot = SjisFindLast(path, len, '.');
  // A dot counts only after the last separator: `bgm\x.mid` gives 5, while `a.b\song` has no
  // extension and gives its full 8.
  return dot > sep ? static_cast<size_t>(dot) : len;
}

// Replaces the extension after the last dot of the path.
void SetExtension(char* path, const char* ext) {
  const size_t stem = StemLength(path);
  if (path[stem] != '.') return;
  // The path must be a 260-byte buffer. With a stem of 5 the extension may use 253 bytes, and the
  // last byte is kept for the end. An empty extension leaves the dot.
  const size_t room = 259 - (stem + 1);
  std::strncpy(path + stem + 1, ext, room);
  path[259] = 0;
}

}  // namespace

int BgmNameMatches(const char* recordName, const char* path) {
  if (!recordName || !path) return 0;
  const size_t stem = StemLength(path);
  // An empty stem would match every record, as comparing zero characters succeeds.
  if (stem == 0 || strncasecmp(recordName, path, stem) != 0) return 0;
  // `song.ogg` matches `song.mid`, but `song2.ogg` does not.
  return recordName[stem] == '\0' || recordName[stem] == '.';
}

int32_t BgmRegistryKey(const char* path) {
  if (!path || !*path) return 0;
  for (const IFileRec& r : IFileTable)
    if (r.key != 0 && BgmNameMatches(r.name, path)) return static_cast<int32_t>(r.key);
  return 0;
}

int ISoundLoad(const char* name, int32_t channel, int32_t loopStart, int32_t loopEnd, int32_t left, int32_t right) {
  if (!name) return 0;
  const int32_t m = SndSourceMode[SND_MUSIC];
  char path[260] = {};
  int kind = SndResolve(name, m, path);
  if (!path[0] || kind == SND_KIND_NONE) return 0;
  // Compared before the extension changes; a path and kind equal to the stored ones skip both
  // conversions.
  const bool same = BgmState.bgmKind == kind && strcasecmp(path, BgmState.bgmName) == 0;
  if (kind == SND_KIND_MID && m >= 2 && !same) {
    SetExtension(path, "DA");
    kind = SND_KIND_DA;
  } else if (kind == SND_KIND_DA && m >= 1 && !same) {
    SetExtension(path, "");
    kind = SND_KIND_NONE;
  }
  std::memcpy(BgmState.bgmName, path, sizeof path);
  BgmState.bgmKind = kind;
  const SndParams p{channel, loopStart, loopEnd, left, right};
  BgmState.bgmParams[kind] = p;
  // The lookup ignores the extension, so the conversion above does not affect it. Without a key
  // the kind and parameters are cleared too.
  BgmState.file.id = BgmRegistryKey(path);
  BgmState.file.kind = BgmState.file.id ? kind : 0;
  BgmState.file.params = BgmState.file.id ? p : SndParams{};
  return kind;
}

void cmdIMPlay(VMargs* a) {
  const int32_t channel = CmdInt(a, 0);
  char name[260] = {};
  VMgetStr(a, name, sizeof name);
  const int32_t loopStart = CmdInt(a, 0), loopEnd = CmdInt(a, 0), left = CmdInt(a, 0), right = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  ISoundLoad(name, channel, loopStart, loopEnd, left, right);
}

void cmdIMStop(VMargs* a) {
  // Reads its operand without using it. Only the file triple is cleared; the name, kind and
  // parameters from ISoundLoad stay.
  CmdInt(a, 0);
  if (VMreplayGuard()) return;
  BgmState.file = BgmFileTriple{};
}
