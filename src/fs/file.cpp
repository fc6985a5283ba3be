// The file layer's open, load and write.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "fs/fbx.h"
#include "fs/fs.h"
#include "fs/names.h"
#include "fs/scramble.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/appinfo.h"

// Turns a name into an open window on a native file, either an archive entry or a loose file, and
// builds reading, loading and saving on it. An open converts the name to two encodings, tries the
// archive slots if asked, then the folder, and may repeat after a message box. Loads go through
// the same open, then either read just the wanted window or take the whole data through
// unscrambling and unpacking first. The writing, renaming and deleting calls bypass the archives,
// work under the save folder and drop the cached listing of the folder they touched.
struct FsFile {
  PlatFile* file;
  std::string native;  // the file opened: the loose file or the archive
  uint64_t start;      // first byte of the data in the file
  uint32_t size;
  uint32_t pos;
};

namespace {

// A name in the two forms the layer needs: Shift-JIS for the archive
// indexes (with '/' taken as '\') and UTF-8 for the folder.
struct Names {
  std::string sjis;
  std::string utf8;
};

Names FromAnsi(const char* name) {
  // The UTF-8 form is converted from the name as given, so '/' is replaced only in the Shift-JIS
  // form. The wide version replaces it before both conversions.
  Names n{name, PLATsjisToUtf8(name)};
  for (size_t i = 0; i < n.sjis.size(); ++i) {
    // Both bytes of a double-byte character are stepped over, so a trail byte is never taken for a
    // separator or for another lead byte.
    if (SjisIsLead(n.sjis[i]) && i + 1 < n.sjis.size()) {
      ++i;
    } else if (n.sjis[i] == '/') {
      n.sjis[i] = '\\';
    }
  }
  return n;
}

Names FromWide(const char16_t* name) {
  std::u16string wide(name);
  for (char16_t& c : wide) {
    if (c == u'/') c = u'\\';
  }
  return {PLATutf16ToSjis(wide), PLATutf16ToUtf8(wide)};
}

FsFile* OpenOnce(const Names& n, int useArchives, uint32_t* size, FsOpenInfo* info) {
  // This check comes before the archive search, so a refused name fails even if an archive has an
  // entry of that name.
  if (!FsNameIsContained(n.utf8)) return nullptr;
  if (useArchives) {
    FpkHit hit;
    std::string native;
    if (FPKsearch(n.sjis.c_str(), &hit, nullptr) &&
        FsMapName(PLATsjisToUtf8(hit.path), FSMAP_EXISTING, &native)) {
      // An archive that cannot be opened, or is too short for the entry, does not end the search:
      // the loose file is tried next. The end of the entry is computed in 64 bits, because offset
      // 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass.
      PlatFile* f = PLATfileOpenRead(native);
      // The archive may have changed since its index was read.
      if (f && uint64_t(hit.entry.offset) + hit.entry.size <= PLATfileSize(f)) {
        *size = hit.entry.size;
        info->fromArchive = 1;
        info->scrambled = (hit.entry.flags & FPK_ENTRY_SCRAMBLED) ? 1 : 0;
        return new FsFile{f, native, hit.entry.offset, hit.entry.size, 0};
      }
      PLATfileClose(f);
    }
  }
  std::string native;
  if (!FsMapName(n.utf8, FSMAP_EXISTING, &native)) return nullptr;
  PlatFile* f = PLATfileOpenRead(native);
  if (!f) return nullptr;
  uint64_t length = PLATfileSize(f);
  if (length > 0xFFFFFFFFull) {  // sizes are 32-bit throughout the engine
    PLATfileClose(f);
    return nullptr;
  }
  *size = static_cast<uint32_t>(length);
  return new FsFile{f, native, 0, static_cast<uint32_t>(length), 0};
}

// The application title (key 0 of the application strings, which also
// titles the window), or the product title before the strings are filled.
std::string BoxCaption() {
  const char* title = AppInfoString(0);
  if (!title || !title[0]) return kProductTitle;
  // The length is bounded, so a title that fills all APPINFO_STRLEN bytes without a terminator is
  // still read within its field.
  return std::string(title, strnlen(title, APPINFO_STRLEN));
}

FsFile* Open(const Names& n, int useArchives, int attempts, int showBox, uint32_t* size, FsOpenInfo* info) {
  FsOpenInfo local{};
  FsOpenInfo* result = info ? info : &local;
  for (;;) {
    *result = FsOpenInfo{};
    uint32_t got = 0;
    // The body runs at least once whatever attempts holds: 3 gives three tries, while 1, 0 and
    // negative values give one. Each Retry in the box starts a full round again.
    for (int tries = attempts;; --tries) {
      if (FsFile* f = OpenOnce(n, useArchives, &got, result)) {
        if (size) *size = got;
        return f;
      }
      if (tries <= 1) break;
    }
    // A negative attempts value brings up the box even when showBox is 0.
    if (!showBox && attempts >= 0) return nullptr;
    std::string text = "Cannot open file '" + n.sjis + "'";
    if (PLATmessageBox(BoxCaption(), text, MSGBOX_RETRYCANCEL) != MSGBOX_ANS_RETRY) return nullptr;
    FsForgetAllListings();  // the player may have put the file in place
  }
}

int IsFbxName(const std::string& sjis) {
  const char* ext = FSgetExtA(sjis.c_str());
  // Setting bit 0x20 folds ASCII capitals to lower case. A terminator becomes 0x20 and matches no
  // letter, so a short extension stops the test before it reads past the end.
  return (ext[0] | 0x20) == 'f' && (ext[1] | 0x20) == 'b' && (ext[2] | 0x20) == 'x' && ext[3] == 0;
}

// The window of data of the given size: 1 with its start and length.
int Window(uint32_t size, uint32_t offset, uint32_t length, uint32_t* start, uint32_t* count) {
  // An offset equal to the size is allowed and gives an empty window.
  if (offset > size) return 0;
  // A length beyond the end is cut rather than refused: size 100, offset 90 and length 20 give 10
  // bytes, as does length 0.
  uint32_t avail = size - offset;
  *start = offset;
  *count = (length != 0 && length < avail) ? length : avail;
  return 1;
}

// Reads the whole entry, unscrambles and unpacks it as it needs; returns
// a malloc block holding at least size + 1 bytes, or null.
uint8_t* ReadWhole(FsFile* f, const Names& n, const FsOpenInfo& info, uint32_t* size) {
  uint32_t total = f->size;
  // Widening before adding 1 keeps the largest 32-bit size from wrapping to 0 where size_t is 64
  // bits. The extra byte also makes the request nonzero for an empty file.
  auto* raw = static_cast<uint8_t*>(std::malloc(size_t(total) + 1));
  if (!raw || !FSread(f, raw, total)) {
    std::free(raw);
    return nullptr;
  }
  raw[total] = 0;
  // Unscrambling works in place and comes before the FBX test, since the header can only be read
  // from unscrambled bytes. It receives total by pointer, and the value left there is the size
  // used from here on.
  if (info.scrambled && !FSunscramble(raw, &total)) {
    PLATdebugOutput("FSload: " + n.sjis + ": scrambled entry does not check\n");
    std::free(raw);
    return nullptr;
  }
  if (!IsFbxName(n.sjis)) {
    *size = total;
    return raw;  // unscrambling leaves the padding and trailer after the data
  }
  uint32_t unpacked = 0;
  uint8_t* out = nullptr;
  // The order matters: the header supplies the size for the allocation, and the allocation must
  // exist before unpacking. If the header fails, out is still null, which free accepts.
  if (!FBXgetSize(raw, total, &unpacked) ||
      !(out = static_cast<uint8_t*>(std::calloc(size_t(unpacked) + 1, 1))) ||
      !FBXunpack(out, unpacked, raw, total)) {
    PLATdebugOutput("FSload: " + n.sjis + ": not a valid FBX file\n");
    std::free(out);
    std::free(raw);
    return nullptr;
  }
  std::free(raw);
  *size = unpacked;
  return out;
}

void* Load(const Names& n, int useArchives, int showBox, uint32_t* sizeOut, uint32_t offset, uint32_t length,
           FsOpenInfo* infoOut, uint8_t* into, uint32_t capacity) {
  FsOpenInfo info{};
  uint32_t size = 0;
  FsFile* f = Open(n, useArchives, 1, showBox, &size, &info);
  if (!f) return nullptr;
  // The caller gets the open result here, so it stays filled in even if the read or the unpacking
  // fails later.
  if (infoOut) *infoOut = info;
  uint32_t start = 0, count = 0;
  uint8_t* block = nullptr;
  if (!info.scrambled && !IsFbxName(n.sjis)) {
    // Plain data: read only the window.
    if (!Window(size, offset, length, &start, &count) || (into && count > capacity)) {
      FSclose(f);
      return nullptr;
    }
    // With a caller's buffer nothing is allocated and no zero byte is added after the data. That
    // buffer is never freed here, hence the test before free on failure.
    block = into ? into : static_cast<uint8_t*>(std::calloc(size_t(count) + 1, 1));
    if (!block || !FSseek(f, start) || !FSread(f, block, count)) {
      if (!into) std::free(block);
      FSclose(f);
      return nullptr;
    }
    FSclose(f);
    if (sizeOut) *sizeOut = count;
    return block;
  }
  uint32_t whole = 0;
  block = ReadWhole(f, n, info, &whole);
  FSclose(f);
  // The window is measured in the final bytes, after unscrambling and unpacking, not in the stored
  // ones.
  if (!block || !Window(whole, offset, length, &start, &count) || (into && count > capacity)) {
    std::free(block);
    return nullptr;
  }
  if (into) {
    std::memcpy(into, block + start, count);
    std::free(block);
    block = into;
  } else {
    // Source and target lie in the same block and may overlap, so memcpy would not do. The block
    // keeps its full allocation, and block[count] is within it because count is at most whole and
    // the block has whole + 1 bytes.
    std::memmove(block, block + start, count);
    block[count] = 0;
  }
  if (sizeOut) *sizeOut = count;
  return block;
}

}  // namespace

FsFile* FSopenA(const char* name, int useArchives, int useAltFolder, int attempts, int showBox, uint32_t* size,
                FsOpenInfo* info) {
  (void)useAltFolder;  // the alternative folder is always empty
  if (info) *info = FsOpenInfo{};
  if (!name) return nullptr;
  return Open(FromAnsi(name), useArchives, attempts, showBox, size, info);
}

FsFile* FSopenW(const char16_t* name, int useArchives, int useAltFolder, int attempts, int showBox,
                uint32_t* size, FsOpenInfo* info) {
  (void)useAltFolder;
  if (info) *info = FsOpenInfo{};
  if (!name) return nullptr;
  return Open(FromWide(name), useArchives, attempts, showBox, size, info);
}

int FSread(FsFile* file, void* buffer, uint32_t n) {
  // pos never exceeds size, so the subtraction cannot wrap. A request is met in full or refused:
  // with size 10 and pos 8, asking for 3 bytes gives 0 and leaves pos at 8.
  if (!file || n > file->size - file->pos) return 0;
  if (n == 0) return 1;
  if (!PLATfileReadAt(file->file, file->start + file->pos, buffer, n)) return 0;
  file->pos += n;
  return 1;
}

int FSseek(FsFile* file, uint32_t position) {
  // Seeking to exactly the size is allowed; after that only a read of 0 bytes succeeds.
  if (!file || position > file->size) return 0;
  file->pos = position;
  return 1;
}

void FSclose(FsFile* file) {
  if (!file) return;
  PLATfileClose(file->file);
  delete file;
}

int FSexistsA(const char* name, int useArchives, int useAltFolder, FsOpenInfo* info) {
  FsFile* f = FSopenA(name, useArchives, useAltFolder, 1, 0, nullptr, info);
  FSclose(f);
  return f ? 1 : 0;
}

int FSexistsW(const char16_t* name, int useArchives, int useAltFolder, FsOpenInfo* info) {
  FsFile* f = FSopenW(name, useArchives, useAltFolder, 1, 0, nullptr, info);
  FSclose(f);
  return f ? 1 : 0;
}

int FSgetFileTime(FsFileTime* out, const char* name) {
  FsFile* f = FSopenA(name, 1, 0, 1, 0, nullptr, nullptr);
  if (!f) return 0;
  PlatStat st{};
  // The time is taken from the native path kept by the open, so it belongs to the same file the
  // search chose. The output is written only on success.
  int ok = PLATstat(f->native, &st);
  FSclose(f);
  if (!ok) return 0;
  out->low = static_cast<uint32_t>(st.writeTime);
  out->high = static_cast<uint32_t>(st.writeTime >> 32);
  return 1;
}

void* FSload(const char* name, int useArchives, int useAltFolder, int showBox, uint32_t* size, uint32_t offset,
             uint32_t length, FsOpenInfo* info) {
  (void)useAltFolder;
  if (info) *info = FsOpenInfo{};
  if (!name) return nullptr;
  return Load(FromAnsi(name), useArchives, showBox, size, offset, length, info, nullptr, 0);
}

void FSfree(void* block) { std::free(block); }

int FSloadInto(const char* name, int useArchives, int useAltFolder, int showBox, void* buffer, uint32_t capacity,
               uint32_t* size, uint32_t offset, uint32_t length) {
  (void)useAltFolder;
  // A null buffer has to be refused here, because Load takes a null target as the request to
  // allocate a block, which this function would then lose.
  if (!name || !buffer) return 0;
  return Load(FromAnsi(name), useArchives, showBox, size, offset, length, nullptr, static_cast<uint8_t*>(buffer),
              capacity)
             ? 1
             : 0;
}

int FSwrite(const char* name, const void* buffer, uint32_t size) {
  // A null buffer is accepted when size is 0, which writes an empty file.
  if (!name || (!buffer && size > 0)) return 0;
  std::string native;
  if (!FsMapName(PLATsjisToUtf8(name), FSMAP_CREATE, &native, FSROOT_SAVES)) return 0;
  int ok = PLATwriteFileReplace(native, buffer, size);
  // The folder's cached listing is dropped whether or not the write succeeded, so the next lookup
  // does not rely on the old one.
  FsForgetListing(native.substr(0, native.rfind('/')));
  return ok;
}

int FSwriteFromEnd(const char* name, uint64_t size, uint32_t pieceBytes,
                   const std::function<int(uint64_t offset, uint8_t* piece, uint32_t n)>& fill) {
  if (!name || pieceBytes == 0) return 0;
  std::string native;
  if (!FsMapName(PLATsjisToUtf8(name), FSMAP_CREATE, &native, FSROOT_SAVES)) return 0;
  PlatReplace* r = PLATreplaceBegin(native);
  int ok = r != nullptr;
  // The buffer is no larger than the file itself, so a big pieceBytes costs nothing extra for a
  // small file.
  std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(pieceBytes, size)));
  for (uint64_t end = size; ok && end > 0;) {
    // Pieces start at multiples of pieceBytes, so only the last piece of the file can be short,
    // and it is made first. With size 10 and pieceBytes 4 the calls cover 8 to 9, 4 to 7 and 0 to
    // 3. A size of 0 makes no calls and goes straight to the commit.
    const uint64_t start = (end - 1) / pieceBytes * pieceBytes;
    const uint32_t n = static_cast<uint32_t>(end - start);
    ok = fill(start, piece.data(), n) && PLATreplaceWriteAt(r, start, piece.data(), n);
    end = start;
  }
  if (ok) {
    ok = PLATreplaceCommit(r);
  } else {
    PLATreplaceAbandon(r);
  }
  FsForgetListing(native.substr(0, native.rfind('/')));
  return ok;
}

int FSreadPlain(const char* name, std::vector<uint8_t>* out, uint64_t maxSize, int* missing) {
  if (missing) *missing = 0;
  std::string native;
  // A null name or one that maps to no file counts as missing. The later failures, such as a
  // folder or a file over maxSize, leave *missing at 0 so that a caller can tell them apart.
  if (!name || !FsMapName(PLATsjisToUtf8(name), FSMAP_EXISTING, &native, FSROOT_SAVES)) {
    if (missing) *missing = 1;
    return 0;
  }
  PlatStat st{};
  if (!PLATstat(native, &st) || st.isDir || st.size > maxSize) return 0;
  return PLATreadFile(native, out, maxSize);
}

int FSrenameAside(const char* name, const char* suffix) {
  std::string native;
  if (!name || !suffix || !FsMapName(PLATsjisToUtf8(name), FSMAP_EXISTING, &native, FSROOT_SAVES)) return 0;
  // The suffix is added to the mapped native path, so the new name keeps the spelling found by the
  // mapping. A suffix without a separator leaves the file in its folder, whose listing is then
  // forgotten.
  int ok = PLATrenameFile(native, native + suffix);
  FsForgetListing(native.substr(0, native.rfind('/')));
  return ok;
}

int FSdelete(const char* name) {
  std::string native;
  if (!name || !FsMapName(PLATsjisToUtf8(name), FSMAP_EXISTING, &native, FSROOT_SAVES)) return 0;
  int ok = PLATdeleteFile(native);
  FsForgetListing(native.substr(0, native.rfind('/')));
  return ok;
}

void FSflushNameCache() { FsForgetAllListings(); }

int FSnativePath(const char* name, std::string* native) {
  std::string path;
  if (!name || !native || !FsMapName(PLATsjisToUtf8(name), FSMAP_EXISTING, &path)) return 0;
  PlatStat st{};
  // A folder is refused even though its name maps, and *native is left untouched on every failure.
  if (!PLATstat(path, &st) || st.isDir) return 0;
  *native = path;
  return 1;
}
