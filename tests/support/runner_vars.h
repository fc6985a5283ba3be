// Runs of the headless runner for scenario tests: a private copy of the
// sample game's archives and the variables that --vars prints.
#pragma once
#include <filesystem>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/tempdir.h"

// A program folder with a copy of the sample game's archives from demoDir,
// so that runs of several tests of the sample game can go side by side.
class SampleGameCopy : public TempDir {
 public:
  explicit SampleGameCopy(const std::filesystem::path& demoDir);
};

// Runs a command and reads the "index value" lines it prints; empty when
// the command cannot run or ends with a status other than 0.
std::map<int, int> RunnerVars(const std::string& command);

// The 800 x 600 pixels (0xAARRGGBB) of a screenshot that --shot wrote;
// empty when the file cannot be read or decoded.
std::vector<uint32_t> RunnerShot(const std::string& file);
