#include "fs/names.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "fs/fs.h"
#include "platform/files.h"
#include "shell/probe.h"

namespace {

// A cached listing: real names by their ASCII-folded form. When two names
// fold alike the one that sorts first serves folded lookups, so the choice
// is the same on every run.
struct Listing {
  std::map<std::string, std::string> byFolded;
  std::map<std::string, bool> isDir;  // by real name
  uint64_t stamp;                      // the folder's change time when listed
  bool settled;                        // that time was well before the listing
};

// File systems stamp changes with a coarse clock (up to 2 s on some), so a
// folder changed shortly before it was listed may change again without a
// new stamp: such a listing is used once and then taken again.
constexpr uint64_t kStampSlack = 2 * 10000000ull;  // in 100 ns units

uint64_t NowStamp() {
  using namespace std::chrono;
  const uint64_t kEpochGap = 11644473600ull * 10000000ull;  // 1601 to 1970
  return kEpochGap + uint64_t(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100);
}

std::mutex gLock;
std::unordered_map<std::string, std::shared_ptr<const Listing>> gListings;

std::string FoldAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A folder's listing, listed again when the folder changed since (files
// added or removed by someone else bump its change time) or when the
// listing is not settled.
std::shared_ptr<const Listing> GetListing(const std::string& folder) {
  PlatStat st{};
  if (!PLATstat(folder, &st) || !st.isDir) return nullptr;
  {
    std::lock_guard<std::mutex> hold(gLock);
    auto it = gListings.find(folder);
    if (it != gListings.end() && it->second->settled && it->second->stamp == st.writeTime) return it->second;
  }
  std::vector<PlatDirEntry> entries;
  if (!PLATlistDir(folder, &entries)) return nullptr;
  auto listing = std::make_shared<Listing>();
  listing->stamp = st.writeTime;
  listing->settled = st.writeTime + kStampSlack < NowStamp();
  for (const PlatDirEntry& e : entries) {
    listing->isDir[e.name] = e.isDir;
    auto [it, added] = listing->byFolded.emplace(FoldAscii(e.name), e.name);
    if (!added && e.name < it->second) it->second = e.name;
  }
  std::lock_guard<std::mutex> hold(gLock);
  gListings[folder] = listing;
  return listing;
}

// Splits a name into its parts; 0 when it is refused.
int SplitName(std::string_view name, std::vector<std::string_view>* parts) {
  parts->clear();
  if (name.empty() || name[0] == '\\' || name[0] == '/') return 0;
  if (name.find(':') != std::string_view::npos) return 0;  // drive or stream
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part == "..") return 0;
    if (!part.empty() && part != ".") parts->push_back(part);
    start = end + 1;
  }
  return parts->empty() ? 0 : 1;
}

// Finds a part in a folder: the exact name first, else a folded match.
const std::string* FindPart(const Listing& listing, std::string_view part, bool* isDir) {
  auto exact = listing.isDir.find(std::string(part));
  if (exact != listing.isDir.end()) {
    *isDir = exact->second;
    return &exact->first;
  }
  auto folded = listing.byFolded.find(FoldAscii(part));
  if (folded == listing.byFolded.end()) return nullptr;
  *isDir = listing.isDir.at(folded->second);
  return &folded->second;
}

std::string JoinNative(const std::string& folder, std::string_view part) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += part;
  return out;
}

}  // namespace

std::string SaveFolderNative;

namespace {

const std::string& RootFolder(FsMapRoot root) {
  return root == FSROOT_SAVES && !SaveFolderNative.empty() ? SaveFolderNative : ProgramFolderNative;
}

}  // namespace

int FsNameIsContained(std::string_view utf8Name) {
  std::vector<std::string_view> parts;
  return SplitName(utf8Name, &parts);
}

int FsMapName(std::string_view utf8Name, FsMapMode mode, std::string* native, FsMapRoot root) {
  std::vector<std::string_view> parts;
  if (!SplitName(utf8Name, &parts) || RootFolder(root).empty()) return 0;
  std::string path = RootFolder(root);
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::shared_ptr<const Listing> listing = GetListing(path);
    if (!listing) return 0;
    bool isDir = false;
    const std::string* real = FindPart(*listing, parts[i], &isDir);
    if (!real) {
      if (last && mode == FSMAP_CREATE) {
        *native = JoinNative(path, parts[i]);
        return 1;
      }
      return 0;
    }
    if (last) {
      if (isDir) return 0;
      *native = JoinNative(path, *real);
      return 1;
    }
    if (!isDir) return 0;
    path = JoinNative(path, *real);
  }
  return 0;
}

int FsMapMakeDirs(std::string_view utf8Folder, FsMapRoot root) {
  std::vector<std::string_view> parts;
  if (!SplitName(utf8Folder, &parts) || RootFolder(root).empty()) return 0;
  std::string path = RootFolder(root);
  for (std::string_view part : parts) {
    std::shared_ptr<const Listing> listing = GetListing(path);
    if (!listing) return 0;
    bool isDir = false;
    const std::string* real = FindPart(*listing, part, &isDir);
    if (real) {
      if (!isDir) return 0;
      path = JoinNative(path, *real);
      continue;
    }
    std::string next = JoinNative(path, part);
    if (!PLATmakeDir(next)) return 0;
    FsForgetListing(path);
    path = next;
  }
  return 1;
}

void FsForgetListing(const std::string& nativeFolder) {
  std::lock_guard<std::mutex> hold(gLock);
  gListings.erase(nativeFolder);
}

void FsForgetAllListings() {
  std::lock_guard<std::mutex> hold(gLock);
  gListings.clear();
}
