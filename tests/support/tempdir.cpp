/*
 * Makes a uniquely named folder under the system's temporary path and fills it with fixture files
 * on request.
 */
#include "support/tempdir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vlmr-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so tmpl holds the real name afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view bytes) const {
  std::filesystem::path p = path_ / std::filesystem::path(std::string(relative));
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::filesystem::path TempDir::Write(std::string_view relative, const std::vector<unsigned char>& bytes) const {
  return Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
