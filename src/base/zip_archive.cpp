/*
 * Wraps libzip so that an archive is opened read-only, listed once and then read entry by entry.
 * Both factories open through OpenArchive and put the handle in a shared pointer whose deleter
 * discards it. The constructor lists the entries up front, which lets Find turn a libzip index
 * into a place in that list. A stream shares the handle, so it can go on reading after the
 * ZipArchive itself is gone.
 */
#include "base/zip_archive.h"

#include <array>

#include <zip.h>

#include "base/error.h"
#include "base/files.h"
#include "base/raii.h"

namespace Pexa {
namespace {

// Opens the source that `make_source` creates, and hands it to the archive.
template <class MakeSource>
zip_t* OpenArchive(MakeSource make_source) {
  zip_error_t error;
  zip_error_init(&error);
  const ScopeExit release([&] { zip_error_fini(&error); });
  zip_source_t* source = make_source(&error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (archive) return archive;
  // Without an archive nothing has taken the source over, so it is freed here. It is null when
  // make_source failed, which zip_source_free accepts.
  zip_source_free(source);
  throw FormatError("cannot open the zip archive: {}", zip_error_strerror(&error));
}

}  // namespace

ZipStream::ZipStream(std::shared_ptr<zip> archive, const ZipEntry& entry)
    : archive_(std::move(archive)),
      file_(zip_fopen_index(archive_.get(), entry.index, 0), zip_fclose),
      name_(entry.name),
      left_(entry.size) {
  if (!file_) throw FormatError("cannot open entry {}: {}", name_, zip_strerror(archive_.get()));
}

size_t ZipStream::Read(std::span<uint8_t> buffer) {
  const zip_int64_t count = zip_fread(file_.get(), buffer.data(), buffer.size());
  if (count < 0) {
    throw FormatError("cannot read entry {}: {}", name_, zip_file_strerror(file_.get()));
  }
  // With 10 bytes left, a count of 12 is too much and a count of 0 is an early end. Refusing the
  // first also keeps left_ from wrapping below. Pass no empty buffer while data is left: its 0
  // would count as an early end.
  if (std::cmp_greater(count, left_) || (count == 0 && left_ > 0)) {
    throw FormatError("entry {} does not have its declared size", name_);
  }
  left_ -= count;
  return count;
}

ZipArchive ZipArchive::FromFile(const fs::path& path) {
  const std::optional<int64_t> size = FileSize(path);
  if (!size) throw IoError("cannot open {}: no such file", path.string());
  if (*size == 0) throw FormatError("the zip archive {} is empty", path.string());
  zip_t* archive = OpenArchive(
      [&](zip_error_t* error) { return zip_source_file_create(path.c_str(), 0, -1, error); });
  return ZipArchive({archive, zip_discard});
}

ZipArchive ZipArchive::FromMemory(std::string content) {
  // libzip would take no bytes at all for an archive without entries.
  if (content.empty()) throw FormatError("the zip archive is empty");
  auto held = std::make_shared<const std::string>(std::move(content));
  zip_t* archive = OpenArchive([&](zip_error_t* error) {
    return zip_source_buffer_create(held->data(), held->size(), 0, error);
  });
  // libzip reads straight from the held bytes, so the deleter's copy of `held` keeps them alive
  // until the archive is discarded.
  return ZipArchive({archive, [held](zip_t* open) { zip_discard(open); }});
}

ZipArchive::ZipArchive(std::shared_ptr<zip> archive) : archive_(std::move(archive)) {
  const auto count = static_cast<uint64_t>(zip_get_num_entries(archive_.get(), 0));
  for (uint64_t index = 0; index < count; ++index) {
    zip_stat_t status;
    if (zip_stat_index(archive_.get(), index, 0, &status) != 0) {
      throw FormatError("cannot list the zip archive: {}", zip_strerror(archive_.get()));
    }
    // Pushed for each index without a gap, so entries_[i].index is i; Find relies on that.
    entries_.push_back({status.name, status.size, index});
  }
}

const ZipEntry* ZipArchive::Find(const std::string& name) const {
  const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
  return index < 0 ? nullptr : &entries_[index];
}

std::string ZipArchive::ReadAll(const ZipEntry& entry) const {
  // The declared size is outside input, so memory grows only with the data that really comes.
  std::string content;
  std::array<uint8_t, 16 * 1024> block;
  ZipStream stream = Open(entry);
  while (const size_t count = stream.Read(block)) content += AsText(ByteView(block).first(count));
  return content;
}

}  // namespace Pexa
