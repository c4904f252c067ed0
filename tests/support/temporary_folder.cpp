/*
 * Creates and deletes the tests' folders and writes files for them.
 */
#include "support/temporary_folder.h"

#include <cstdlib>

#include "base/error.h"

namespace Pexa::Testing {

TemporaryFolder::TemporaryFolder() {
  std::string name = fs::temp_directory_path() / "pexa-test-XXXXXX";
  // Replaces the X's inside the string, so the path is taken only afterwards.
  if (!::mkdtemp(name.data())) throw IoError("cannot create {}", name);
  path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code, a failed deletion does not throw from the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path PutFile(const fs::path& path, std::string_view content) {
  CreateFolder(path.parent_path());
  File(path, File::Mode::Write).Write(AsBytes(content));
  return path;
}

}  // namespace Pexa::Testing
