#include "sdk/update/pexa_zip_helper.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "base/bytes.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "base/zip_archive.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/record_store.h"

namespace Pexa::PexaSpace {
namespace {

// The sizes of a run: what the archives declare, what has been counted at steps, and the share
// last reported.
struct Progress {
  int64_t totalSize = 0;
  int64_t decomSize = 0;
  float percent = 0;
  int32_t fileSize = 0;  // written since the last step of the current archive

  // Counts a read of `bytes`, and answers whether it ends a step. A step reports progress when the
  // share has grown by more than 1% since the last report.
  bool Count(size_t bytes, const PexaZipHelper::OnIng& onIng) {
    fileSize += static_cast<int32_t>(bytes);
    if (fileSize <= PexaZipHelper::kStepSize) return false;
    decomSize += fileSize;
    fileSize = 0;
    if (totalSize > 0) {
      const float fraction = static_cast<float>(decomSize) / static_cast<float>(totalSize);
      if (static_cast<double>(fraction) - static_cast<double>(percent) > 0.01) {
        percent = fraction;
        if (onIng) onIng(decomSize, totalSize);
      }
    }
    return true;
  }
};

int64_t DeclaredSize(const std::vector<std::string>& filePaths) {
  int64_t total = 0;
  for (const std::string& path : filePaths) {
    const ZipArchive archive = ZipArchive::FromFile(path);
    for (const ZipEntry& entry : archive.Entries()) {
      total += static_cast<int64_t>(entry.size);
    }
  }
  return total;
}

// Where an archive's entries go, absolute, created when missing.
fs::path ExtractionFolder(const fs::path& archive, bool unzipToTopDir) {
  fs::path folder =
      fs::absolute(unzipToTopDir ? archive.parent_path() / archive.stem() : archive.parent_path());
  CreateFolder(folder);
  return folder;
}

std::string FolderText(const fs::path& folder) {
  std::string text = folder.string();
  if (!text.ends_with('/')) text += '/';
  return text;
}

// Adds an archive's file name to the end of the record, unless the record names it already.
void Record(const std::string& archiveName) {
  PexaPrefs& prefs = PexaPrefs::Instance();
  std::string record =
      prefs.GetString(PexaZipHelper::DECOMPRESSED_FILES_TAG, "").value_or(std::string());
  const std::vector<std::string_view> names = Split(record, '|');
  if (std::ranges::find(names, archiveName) != names.end()) return;
  if (!record.ends_with('|')) record += '|';
  record += archiveName;
  prefs.SetString(PexaZipHelper::DECOMPRESSED_FILES_TAG, record);
}

}  // namespace

void PexaZipHelper::UnZipFiles(std::vector<std::string> filePaths, bool unzipToTopDir, OnIng onIng,
                               OnCompleted onCompleted, OnException onException) {
  StartTask(Extract({std::move(filePaths), unzipToTopDir, std::move(onIng), std::move(onCompleted),
                     std::move(onException)}));
}

Engine::Task PexaZipHelper::Extract(Run run) {
  Progress progress;
  std::string extractPath;
  std::optional<std::string> failure;
  try {
    progress.totalSize = DeclaredSize(run.filePaths);
    Bytes buffer(kReadSize);
    for (const std::string& path : run.filePaths) {
      const ZipArchive archive = ZipArchive::FromFile(path);
      const fs::path folder = ExtractionFolder(path, run.unzipToTopDir);
      extractPath = FolderText(folder);
      progress.fileSize = 0;
      for (const ZipEntry& entry : archive.Entries()) {
        const std::optional<fs::path> target = JoinInside(folder, entry.name);
        if (!target) throw FormatError("entry {} leaves {}", entry.name, extractPath);
        if (ReplaceAll(entry.name, "\\", "/").ends_with('/')) {
          CreateFolder(*target);
          continue;
        }
        CreateFolder(target->parent_path());
        {
          File file(*target, File::Mode::Write);
          ZipStream data = archive.Open(entry);
          while (const size_t count = data.Read(buffer)) {
            file.Write(ByteView(buffer).first(count));
            if (progress.Count(count, run.onIng)) co_await Engine::NextFrame();
          }
        }
        if (FileSize(*target) != static_cast<int64_t>(entry.size)) {
          throw FormatError("{} was not written whole", target->string());
        }
      }
      Record(fs::path(path).filename().string());
    }
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (failure) {
    Log::e("unzip failed: {}", *failure);
    if (run.onException) run.onException(std::string(kUnzipFailed));
  } else if (run.onCompleted) {
    run.onCompleted(extractPath);
  }
}

std::vector<std::string> PexaZipHelper::GetDecompressedFiles(std::string_view listStr) {
  if (listStr.empty()) return {};
  std::vector<std::string> names;
  for (const std::string_view name : Split(listStr, '|')) names.emplace_back(name);
  return names;
}

std::set<std::string> PexaZipHelper::RecordedArchives() {
  const std::vector<std::string> names = GetDecompressedFiles(
      PexaPrefs::Instance().GetString(DECOMPRESSED_FILES_TAG, "").value_or(std::string()));
  return {names.begin(), names.end()};
}

}  // namespace Pexa::PexaSpace
