#include "services/make_zip.h"

#include <zip.h>

#include "base/error.h"
#include "base/raii.h"

namespace Pexa::StandIn {

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries,
                    bool compress) {
  // 2024-01-01: a fixed date, so that the same entries always give the same bytes.
  constexpr time_t kModified = 1'704'067'200;
  const CHandle<zip_source_t, zip_source_free> memory(
      zip_source_buffer_create(nullptr, 0, 0, nullptr));
  zip_source_keep(memory.get());
  zip_t* archive = zip_open_from_source(memory.get(), ZIP_TRUNCATE, nullptr);
  for (const auto& [name, content] : entries) {
    zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      zip_discard(archive);
      throw ArgumentError("cannot add {} to a zip archive", name);
    }
    zip_set_file_compression(archive, index, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(archive, index, kModified, 0);
  }

  zip_stat_t status;
  if (zip_close(archive) != 0 || zip_source_stat(memory.get(), &status) != 0 ||
      zip_source_open(memory.get()) != 0) {
    throw IoError("cannot write a zip archive");
  }
  std::string bytes(status.size, '\0');
  zip_source_read(memory.get(), bytes.data(), bytes.size());
  zip_source_close(memory.get());
  return bytes;
}

}  // namespace Pexa::StandIn
