#include "support/runner_vars.h"

#include <cstdio>
#include <sstream>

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
  if (pclose(p) != 0) return {};
  std::istringstream lines(out);
  int index, value;
  while (lines >> index >> value) vars[index] = value;
  return vars;
}
