// trc: compiles script sources (.trs) into compiled scripts (.trx).
//
//   trc [-u] [-l] [-o OUT.trx | -d DIR] FILE.trs ...
//
// Each source becomes NAME.trx beside it, in DIR with -d, or OUT.trx with -o
// (one source only). -u reads the sources as UTF-8 and compiles them as
// Shift-JIS; -l also prints a listing of the compiled code. Errors and warnings go to standard error as "file:line: text";
// a source with errors writes no compiled file (an old one is removed) and
// the exit status is 1. 2 means bad usage or a file that cannot be read or
// written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/codepage.h"
#include "script/cmdtable.h"
#include "script/compile_core.h"
#include "script/trx.h"

namespace fs = std::filesystem;

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: trc [-u] [-l] [-o OUT.trx | -d DIR] FILE.trs ...\n"
               "  -o OUT.trx  write the compiled script here (one source only)\n"
               "  -d DIR      write NAME.trx files into DIR (created when missing)\n"
               "  -u          the sources are UTF-8 text\n"
               "  -l          print a listing of the compiled code\n");
}

bool ReadFile(const fs::path& p, std::string* out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

// Writes through a temporary name in the same folder, so a failed write
// never leaves half a file under the real name.
bool WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) return false;
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

// Compiles one source; 0 done, 1 compile errors, 2 file trouble.
int CompileOne(const fs::path& src, const fs::path& out, bool utf8, bool list) {
  std::string text;
  if (!ReadFile(src, &text)) {
    std::fprintf(stderr, "%s: cannot read the file\n", src.string().c_str());
    return 2;
  }
  if (utf8) text = PLATutf8ToSjis(text);
  if (text.size() > 0xFFFFFFF0u) {
    std::fprintf(stderr, "%s: the file is too large\n", src.string().c_str());
    return 2;
  }
  ScrCompile(0, text.data(), static_cast<uint32_t>(text.size()));
  for (const ScrDiag& d : ScrCompileDiags()) {
    std::fprintf(stderr, "%s:%d: %s%s\n", src.string().c_str(), d.line, d.error ? "" : "warning: ",
                 PLATsjisToUtf8(d.text).c_str());
  }
  std::error_code ec;
  if (ScrCompileErrors() > 0) {
    fs::remove(out, ec);
    ScrCompilerReset();
    return 1;
  }
  if (list) std::printf("%s:\n%s", src.string().c_str(), PLATsjisToUtf8(ScrListCells(ScrCompiled(), 1)).c_str());
  const std::vector<uint8_t> bytes = TRXwrite(ScrCompiled(), ScrStamp);
  ScrCompilerReset();
  if (!out.parent_path().empty()) fs::create_directories(out.parent_path(), ec);
  if (!WriteFile(out, bytes)) {
    std::fprintf(stderr, "%s: cannot write the file\n", out.string().c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path outFile, outDir;
  bool utf8 = false, list = false;
  std::vector<fs::path> sources;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if ((std::strcmp(a, "-o") == 0 || std::strcmp(a, "-d") == 0) && i + 1 < argc) {
      (a[1] == 'o' ? outFile : outDir) = argv[++i];
    } else if (std::strcmp(a, "-u") == 0) {
      utf8 = true;
    } else if (std::strcmp(a, "-l") == 0) {
      list = true;
    } else if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) {
      Usage();
      return 0;
    } else if (a[0] == '-' && a[1]) {
      std::fprintf(stderr, "trc: unknown option %s\n", a);
      Usage();
      return 2;
    } else {
      sources.emplace_back(a);
    }
  }
  if (sources.empty() || (!outFile.empty() && (sources.size() > 1 || !outDir.empty()))) {
    Usage();
    return 2;
  }
  int status = 0;
  for (const fs::path& src : sources) {
    fs::path out = outFile;
    if (out.empty()) {
      fs::path name = src.filename();
      name.replace_extension(".trx");
      out = (outDir.empty() ? src.parent_path() : outDir) / name;
    }
    const int r = CompileOne(src, out, utf8, list);
    if (r > status) status = r;
  }
  return status;
}
