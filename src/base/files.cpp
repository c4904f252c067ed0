#include "base/files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "base/raii.h"
#include "base/text.h"

namespace Pexa {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

std::atomic<FileFaultHook> fault_hook{nullptr};

template <class SystemCall>
auto RetryInterrupted(SystemCall call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

int Open(const fs::path& path, File::Mode mode) {
  const int flags = mode == File::Mode::Read    ? O_RDONLY
                    : mode == File::Mode::Write ? O_WRONLY | O_CREAT | O_TRUNC
                                                : O_WRONLY | O_CREAT | O_APPEND;
  return RetryInterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); });
}

}  // namespace

File::File(fs::path path, Mode mode) : path_(std::move(path)), descriptor_(Open(path_, mode)) {
  if (descriptor_ < 0) Fail("open");
}

File::~File() { ::close(descriptor_); }

void File::ReadBlocks(const std::function<void(ByteView)>& consume) {
  std::array<uint8_t, kBlockSize> block;
  const auto read = [&] { return ::read(descriptor_, block.data(), block.size()); };
  while (const ssize_t count = RetryInterrupted(read)) {
    if (count < 0) Fail("read");
    consume(ByteView(block).first(count));
  }
}

void File::Write(ByteView bytes) {
  ConsultFileFaultHook(FileStep::Write, path_);
  while (!bytes.empty()) {
    const ssize_t count =
        RetryInterrupted([&] { return ::write(descriptor_, bytes.data(), bytes.size()); });
    if (count < 0) Fail("write");
    bytes = bytes.subspan(count);
  }
}

void File::Sync() {
  ConsultFileFaultHook(FileStep::Sync, path_);
  if (RetryInterrupted([&] { return ::fsync(descriptor_); }) < 0) Fail("sync");
}

void File::Fail(std::string_view action) const {
  const std::error_code error(errno, std::generic_category());
  throw IoError("cannot {} {}: {}", action, path_.string(), error.message());
}

std::string ReadFile(const fs::path& path) {
  std::string content;
  content.reserve(FileSize(path).value_or(0));
  File(path, File::Mode::Read).ReadBlocks([&](ByteView block) { content += AsText(block); });
  return content;
}

void WriteFileAtomically(const fs::path& path, ByteView content) {
  const fs::path temporary = fs::path(path) += ".writing";
  const ScopeExit clean_up([&] { RemoveFile(temporary); });
  File(temporary, File::Mode::Write).Write(content);
  CommitFile(temporary, path);
}

void CommitFile(const fs::path& partial, const fs::path& target) {
  File(partial, File::Mode::Read).Sync();
  ConsultFileFaultHook(FileStep::Rename, target);
  std::error_code error;
  fs::rename(partial, target, error);
  if (error) throw IoError("cannot replace {}: {}", target.string(), error.message());
}

void SetFileFaultHook(FileFaultHook hook) { fault_hook.store(hook); }

void ConsultFileFaultHook(FileStep step, const fs::path& path) {
  if (const FileFaultHook hook = fault_hook.load()) hook(step, path);
}

void CreateFolder(const fs::path& folder) {
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) throw IoError("cannot create {}: {}", folder.string(), error.message());
}

std::optional<int64_t> FileSize(const fs::path& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return status.st_size;
}

bool RemoveFile(const fs::path& path) { return ::unlink(path.c_str()) == 0; }

std::optional<fs::path> JoinInside(const fs::path& folder, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path relative = fs::path(ReplaceAll(name, "\\", "/")).lexically_normal();
  if (relative.empty() || relative.is_absolute() || relative == "." || *relative.begin() == "..") {
    return std::nullopt;
  }
  return folder / relative;
}

}  // namespace Pexa
