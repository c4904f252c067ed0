// What hot update reads from outside: the input as a file list of either layout, as the record of
// extracted archives, and as a zip archive whose entries are listed, placed and read. A name must
// never lead outside the folder it is placed in.
#include <array>
#include <cstdlib>

#include "base/error.h"
#include "base/files.h"
#include "base/zip_archive.h"
#include "sdk/update/pexa_zip_helper.h"
#include "sdk/update/update_list.h"

using namespace Pexa;
using namespace Pexa::PexaSpace;

namespace {

const fs::path kFolder = "/data/game/update";
constexpr size_t kMostRead = size_t{1} << 20;  // per entry; a tiny archive can inflate to much

void ExpectInside(const fs::path& path) {
  const fs::path relative = path.lexically_normal().lexically_relative(kFolder);
  if (relative.empty() || *relative.begin() == ".." || relative == ".") std::abort();
}

void ReadList(std::string_view text) {
  for (const ListLayout* layout : {&kMd5NameSize, &kTaggedMd5NameSize}) {
    try {
      for (const ListEntry& entry : LastOfEachName(ParseList(text, *layout, "bad list"))) {
        ListedNameUrl("http://127.0.0.1", entry.name);
        if (const std::optional<DownloadBean> bean = ToBean(entry, "http://127.0.0.1/", kFolder)) {
          ExpectInside(bean->localPath);
        }
      }
    } catch (const UnreadableList&) {
      // No line names a file.
    }
  }
  PexaZipHelper::GetDecompressedFiles(text);
}

void ReadArchive(std::string content) {
  const ZipArchive archive = ZipArchive::FromMemory(std::move(content));
  std::array<uint8_t, 4096> block;
  for (const ZipEntry& entry : archive.Entries()) {
    if (const std::optional<fs::path> target = JoinInside(kFolder, entry.name)) {
      ExpectInside(*target);
    }
    archive.Find(entry.name);
    try {
      ZipStream stream = archive.Open(entry);
      for (size_t read = 0; read < kMostRead;) {
        const size_t count = stream.Read(block);
        if (count == 0) break;
        read += count;
      }
    } catch (const FormatError&) {
      // A damaged entry; the others are still read.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadList(text);
  try {
    ReadArchive(std::string(text));
  } catch (const FormatError&) {
    // Not an archive.
  }
  return 0;
}
