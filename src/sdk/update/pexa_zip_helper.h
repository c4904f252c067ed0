// Extracts zip archives on the main thread, spread over frames so that a large archive does not
// stall the game, and keeps the extraction record: the names of the archives that were extracted
// to their end, in the preference "decompressed_files".
//
// A run reads its archives in list order and writes their entries as plain files and folders
// inside the extraction folder; it never creates a link, and an entry whose name leaves the
// folder fails the run. After every 260,000 bytes written it yields to the next frame, and it
// reports progress when the share written has grown by more than 1%. Whatever goes wrong (an
// archive that is missing, corrupt or fails its CRC, an entry larger than it declares, which is
// stopped at once, a file that cannot be written) ends the run with onException("解压文件出错！")
// after the cause is logged; files written so far stay, and archives finished before stay
// recorded. Otherwise the run ends with onCompleted(the last extraction folder, absolute and
// ending with "/").
//
// Main thread. The object lives for the rest of the process; its runs end with it.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/task.h"
#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class PexaZipHelper : public PexaSingleUI<PexaZipHelper> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::NewObject};
  static constexpr PexaResPathAttr ResPath{"pexa_zipHelper"};

  // The preference of the extraction record: archive file names joined by "|". Other writers may
  // have put other text in front of them.
  static constexpr std::string_view DECOMPRESSED_FILES_TAG = "decompressed_files";
  static constexpr std::string_view kUnzipFailed = "解压文件出错！";
  // The size of each read, and the bytes written after which a run yields to the next frame.
  static constexpr size_t kReadSize = 262'144;
  static constexpr int32_t kStepSize = 260'000;

  // Each may be empty.
  using OnIng = std::function<void(int64_t decomSize, int64_t totalSize)>;
  using OnCompleted = std::function<void(const std::string& path)>;
  using OnException = std::function<void(const std::string& msg)>;

  // Starts a run and returns. Its first part runs inside this call, so a run that never yields
  // calls back before the call returns; an empty list completes with the empty text at once. Each
  // archive extracts beside itself, or, with unzipToTopDir, into the folder of its name without
  // the extension. Several runs may be under way at once; they share only the record.
  void UnZipFiles(std::vector<std::string> filePaths, bool unzipToTopDir, OnIng onIng,
                  OnCompleted onCompleted, OnException onException);

  // The pieces of a record text between its "|"; none for the empty text.
  static std::vector<std::string> GetDecompressedFiles(std::string_view listStr);
  // The names in the stored record.
  static std::set<std::string> RecordedArchives();

 private:
  struct Run {
    std::vector<std::string> filePaths;
    bool unzipToTopDir = false;
    OnIng onIng;
    OnCompleted onCompleted;
    OnException onException;
  };

  static Engine::Task Extract(Run run);
};

}  // namespace Pexa::PexaSpace
