// Reads zip archives. A damaged archive throws FormatError. One thread at a time per archive.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"

struct zip;
struct zip_file;

namespace Pexa {

struct ZipEntry {
  std::string name;   // as stored; pass it through JoinInside before using it as a path
  uint64_t size = 0;  // uncompressed, as the archive declares it
  uint64_t index = 0;
};

// The data of one entry. It keeps its archive open.
class ZipStream {
 public:
  // Fills the front of `buffer` and returns the count; 0 at the end, by when the data has been
  // checked against its CRC. Data that outgrows the declared size is an error at once.
  size_t Read(std::span<uint8_t> buffer);

 private:
  friend class ZipArchive;
  ZipStream(std::shared_ptr<zip> archive, const ZipEntry& entry);

  std::shared_ptr<zip> archive_;
  std::unique_ptr<zip_file, int (*)(zip_file*)> file_;
  std::string name_;
  uint64_t left_;
};

class ZipArchive {
 public:
  // Throws IoError when there is no such file.
  static ZipArchive FromFile(const std::filesystem::path& path);
  static ZipArchive FromMemory(std::string content);

  // In archive order.
  const std::vector<ZipEntry>& Entries() const { return entries_; }

  // The entry of exactly this name, or null.
  const ZipEntry* Find(const std::string& name) const;

  ZipStream Open(const ZipEntry& entry) const { return {archive_, entry}; }
  std::string ReadAll(const ZipEntry& entry) const;

 private:
  explicit ZipArchive(std::shared_ptr<zip> archive);

  std::shared_ptr<zip> archive_;
  std::vector<ZipEntry> entries_;
};

}  // namespace Pexa
