// A temporary folder for a test's fixtures, removed with its contents.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (creating its folders) under the folder; returns its path.
  std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;
  std::filesystem::path Write(std::string_view relative, const std::vector<unsigned char>& bytes) const;

 private:
  std::filesystem::path path_;
};
