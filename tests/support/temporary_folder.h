#pragma once

#include <string_view>

#include "base/files.h"

namespace Pexa::Testing {

// A new, empty folder that is deleted with this object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Writes a file, creating its folder, and returns its path.
fs::path PutFile(const fs::path& path, std::string_view content);

}  // namespace Pexa::Testing
