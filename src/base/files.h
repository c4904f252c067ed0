// Files and paths. Whatever touches the disk throws IoError, naming the file. Any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace Pexa {

namespace fs = std::filesystem;

// An open file, without a buffer: what Write returns from survives a kill of the process.
class File {
 public:
  enum class Mode {
    Read,
    Write,   // creates the file, or empties it
    Append,  // creates the file, or adds to its end
  };

  File(fs::path path, Mode mode);
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Hands the rest of the file to `consume`, a block at a time.
  void ReadBlocks(const std::function<void(ByteView)>& consume);

  void Write(ByteView bytes);

  // Returns once the data would also survive a power cut.
  void Sync();

 private:
  [[noreturn]] void Fail(std::string_view action) const;

  fs::path path_;
  int descriptor_;
};

std::string ReadFile(const fs::path& path);

// Replaces a file in one step, through a temporary file beside it. The folder must exist.
void WriteFileAtomically(const fs::path& path, ByteView content);
inline void WriteFileAtomically(const fs::path& path, std::string_view content) {
  WriteFileAtomically(path, AsBytes(content));
}

// Moves a finished file to its target. The data is synced first, so a power cut leaves the old
// file or the new one, never an empty one.
void CommitFile(const fs::path& partial, const fs::path& target);

// A seam for tests of what a disk does wrong. Before each write, sync and rename above (and each
// write to the SDK's records) the hook, when one is set, is called with what is about to happen;
// it fails the step by throwing IoError, or may end the process. None is set in the product. The
// hook is called on whichever thread does the step, so it must be safe on any thread; set it while
// no file work is in progress.
enum class FileStep { Write, Sync, Rename };
using FileFaultHook = void (*)(FileStep step, const fs::path& path);
void SetFileFaultHook(FileFaultHook hook);
// Calls the hook, if one is set.
void ConsultFileFaultHook(FileStep step, const fs::path& path);

// Creates a folder with its parents, unless it exists.
void CreateFolder(const fs::path& folder);

// The size of a regular file; none when there is no such file. Never throws.
std::optional<int64_t> FileSize(const fs::path& path);
inline bool FileExists(const fs::path& path) { return FileSize(path).has_value(); }

// Deletes a file, and tells whether it did. Never throws.
bool RemoveFile(const fs::path& path);

// `folder` joined with a name that came from outside, in which "\" counts as "/". None when the
// name is absolute, holds a NUL, climbs out of the folder or is the folder itself. Looks at the
// text only.
std::optional<fs::path> JoinInside(const fs::path& folder, std::string_view name);

}  // namespace Pexa
