/*
 * Copies sample archives into a private folder, runs a command through the shell and turns its
 * output or screenshot into values a test can compare. Failures of a run or a decode come back as
 * empty results.
 */
#include "support/runner_vars.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "gfx/png.h"

SampleGameCopy::SampleGameCopy(const std::filesystem::path& demoDir) {
  for (const char* name : {"VLMR_Sys.fpk", "VLMR_Grp.fpk", "VLMR_Snd.fpk"})
    std::filesystem::copy_file(demoDir / name, path() / name);
}

std::map<int, int> RunnerVars(const std::string& command) {
  std::map<int, int> vars;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return vars;
  std::string out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The output is read to its end before this waits for the command, and is dropped unless the
  // status is 0.
  if (pclose(p) != 0) return {};
  std::istringstream lines(out);
  int index, value;
  while (lines >> index >> value) vars[index] = value;
  return vars;
}

std::vector<uint32_t> RunnerShot(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> px(800 * 600, 0);
  if (PNGdecode(reinterpret_cast<uint8_t*>(px.data()), 4, 800 * 4, 800, 600, png.data(), png.size()) != 1) px.clear();
  return px;
}
