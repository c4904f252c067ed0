// What is fetched from nginx on loopback: a resource package of 1 GiB downloaded and extracted,
// whose peak memory is held against a package of 10 MiB; and a hot update downloaded with five
// workers, against five bare libcurl threads that hash, sync and rename each file as the workers
// do, and against aria2c -j5 checking each file's MD5. Each run starts from an empty target
// folder, once, since one run writes hundreds of megabytes.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include "base/digest.h"
#include "base/files.h"
#include "engine/headless_host.h"
#include "engine/runtime.h"
#include "sdk/foundation/download_manager.h"
#include "sdk/update/pexa_zip_helper.h"
#include "support/rows.h"

// Measures downloads from an nginx child process that is started on first use and serves files
// generated in a temporary folder. The package benchmark does its work in a forked child and reads
// that child's peak memory once it has ended. The other three take the index of a file set, empty
// the same target folder and fetch the same files through DownloadManager, libcurl threads or the
// aria2c program. All of them reach nginx through Server(), and the rows at the end pick their
// results by full benchmark name.
extern char** environ;

namespace Pexa::PexaSpace {
namespace {

// The aria2c command line spells out its own -j5, so a change here must be made there as well for
// the comparison to stay even.
constexpr int kWorkers = 5;

// The name serves both as the path in the URL and as the file name in the target folder. The
// digest and size are taken from the generated content, so each download can be checked against
// them.
struct Served {
  std::string name;
  std::string md5;
  int64_t size;
};

// nginx serving a temporary folder on a port the system picked, until destroyed.
class Nginx {
 public:
  // The process id in the folder name keeps two runs at the same time apart.
  Nginx() : root_(fs::temp_directory_path() / ("pexa-bench-nginx-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "files");
    // The order fixes what the benchmark arguments mean: set 0 is 5000 files of 16 KiB, about 78
    // MiB, and set 1 is 20 files of 32 MiB, 640 MiB.
    for (const auto& [count, size] : {std::pair{5000, 16 << 10}, std::pair{20, 32 << 20}}) {
      std::vector<Served>& set = sets_.emplace_back();
      for (int index = 0; index < count; ++index) {
        std::string content(static_cast<size_t>(size), '\0');
        // Writes every eighth byte and leaves the rest zero. File 3 has 3 at offset 0, 11 at
        // offset 8 and 19 at offset 16, each cut to its low byte.
        for (size_t i = 0; i < content.size(); i += 8) content[i] = static_cast<char>(index + i);
        const std::string name = std::to_string(size) + "-" + std::to_string(index) + ".bin";
        WriteFileAtomically(root_ / "files" / name, content);
        set.push_back({name, Md5Hex(content), size});
      }
    }
    port_ = FreePort();
    // The stream is a temporary, closed at the end of this statement, so the whole configuration
    // is on file before nginx starts. With daemon off, nginx stays the direct child, so pid_ is
    // the process that the destructor must signal and wait for.
    std::ofstream(root_ / "nginx.conf")
        << "daemon off; master_process off; worker_processes 1; pid nginx.pid;\n"
           "error_log stderr error;\nevents { worker_connections 64; }\n"
           "http { access_log off; sendfile on; server { listen 127.0.0.1:"
        << port_ << "; root " << (root_ / "files").string() << "; } }\n";
    const std::string prefix = root_.string() + "/";
    const std::string conf = (root_ / "nginx.conf").string();
    std::vector<std::string> args = {"nginx", "-p", prefix, "-c", conf};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list has to end in a null pointer.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Its output goes to a file of its own, so that it never holds this program's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (root_ / "nginx.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open, since it points standard error at whatever standard output is by then:
    // the log file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Searches PATH for nginx and returns an error number instead of setting errno. A server that
    // starts and then exits, say over its configuration, is not noticed here but by WaitForPort
    // running out of tries.
    const int spawned = posix_spawnp(&pid_, "nginx", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("nginx would not start");
    WaitForPort();
  }
  ~Nginx() {
    kill(pid_, SIGTERM);
    // Waits for nginx to exit before its folder is removed, and reaps the child.
    waitpid(pid_, nullptr, 0);
    // Taking an error code keeps remove_all from throwing a filesystem error out of the
    // destructor.
    std::error_code error;
    fs::remove_all(root_, error);
  }

  // An index outside the sets throws from at(), a negative one too, as it converts to a huge
  // unsigned value.
  const std::vector<Served>& Set(int64_t index) const { return sets_.at(index); }
  std::string Url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
  }
  fs::path DataFolder() const { return root_ / "data"; }
  // What nginx serves.
  fs::path Files() const { return root_ / "files"; }
  // An empty folder to download into.
  fs::path Target() const {
    // Each call returns the same path and deletes what the previous call's user left there, so
    // nothing may still be using the folder.
    const fs::path target = root_ / "target";
    fs::remove_all(target);
    fs::create_directories(target);
    return target;
  }

 private:
  static int FreePort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t length = sizeof address;
    // Port 0 lets the system choose. getsockname then reads the choice back, and the socket is
    // closed so that nginx can bind the port itself.
    bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket);
    return ntohs(address.sin_port);
  }
  void WaitForPort() const {
    // Up to 500 tries with 10 ms between them, so about five seconds before giving up.
    for (int tries = 0; tries < 500; ++tries) {
      // Each try takes a new socket, because the state of one whose connect failed is unspecified.
      const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{.sin_family = AF_INET,
                          .sin_port = htons(static_cast<uint16_t>(port_)),
                          .sin_addr = {htonl(INADDR_LOOPBACK)}};
      const bool up = connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(socket);
      if (up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("nginx never listened");
  }

  fs::path root_;
  std::vector<std::vector<Served>> sets_;
  int port_ = 0;
  pid_t pid_ = 0;
};

Nginx& Server() {
  // Starts nginx on the first call and stops it when this process exits normally. Concurrent
  // calls, as from the curl workers, are fine once it is built.
  static Nginx nginx;
  return nginx;
}

// An empty target folder, with everything written before on disk, so that no run pays for the
// writes of the one before. Each benchmark runs once, so this stays outside the timed loop.
fs::path Clean() {
  const fs::path target = Server().Target();
  sync();
  return target;
}

// A stored archive of `entries` files of `entry_bytes` bytes that do not compress, written
// through files on disk so that this process never holds the package. Returns its MD5.
std::string WritePackage(const fs::path& archive, int entries, size_t entry_bytes) {
  const fs::path pieces = archive.parent_path() / "pieces";
  fs::create_directories(pieces);
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  if (!zip) throw std::runtime_error("the package would not open");
  std::vector<char> chunk(1 << 20);
  // Must not be zero: the shifts and xors below would then yield zeros for ever. The state carries
  // on from entry to entry, so the pieces differ, yet each call writes the same sequence.
  uint64_t state = 88172645463325252ULL;
  for (int entry = 0; entry < entries; ++entry) {
    const fs::path piece = pieces / (std::to_string(entry) + ".bin");
    std::ofstream out(piece, std::ios::binary);
    for (size_t written = 0; written < entry_bytes; written += chunk.size()) {
      for (size_t i = 0; i < chunk.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        chunk[i] = static_cast<char>(state);
      }
      // The last write is cut to what the entry still needs; an entry of 16 MiB is exactly 16 full
      // chunks.
      out.write(chunk.data(),
                static_cast<std::streamsize>(std::min(chunk.size(), entry_bytes - written)));
    }
    // Flushes the piece to its file before libzip reads it.
    out.close();
    zip_source_t* source = zip_source_file(zip, piece.c_str(), 0, 0);
    const zip_int64_t index =
        zip_file_add(zip, ("assets/" + piece.filename().string()).c_str(), source, 0);
    if (index < 0) throw std::runtime_error("the package would not take an entry");
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  // libzip reads the pieces and writes the archive here, not when they are added, so the pieces
  // may be removed only after this call.
  if (zip_close(zip) != 0) throw std::runtime_error("the package would not close");
  fs::remove_all(pieces);
  Digest digest(Digest::Kind::Md5);
  std::ifstream in(archive, std::ios::binary);
  // The last read usually falls short and fails, but gcount still tells how many bytes came, and
  // they must be hashed too. The read after it brings none and ends the loop.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    digest.Add(
        ByteView(reinterpret_cast<const uint8_t*>(chunk.data()), static_cast<size_t>(in.gcount())));
  }
  return digest.FinishHex();
}

// Downloads the package into a new data folder and extracts it there, frame by frame; the
// whole of a child process, so that its peak memory is its own. Returns whether all went well.
bool FetchAndExtract(const std::string& name, const std::string& md5, int64_t size,
                     const fs::path& data) {
  // The host is declared before the runtime that refers to it, so it is destroyed after it.
  Engine::HeadlessHost host({.persistent_data_folder = data, .app_version = "1.0"});
  Engine::Runtime runtime(host);
  const std::string target = (data / "packages" / name).string();
  auto task = std::make_shared<DownloadTask>(
      "package", (data / "packages").string(),
      std::vector<DownloadBean>{{Server().Url(name), target, md5, name, size}}, nullptr, nullptr,
      nullptr, nullptr, kWorkers);
  DownloadManager manager;
  manager.Download(task);
  // Polls each millisecond until the task reports success or error; extraction starts only after
  // success.
  while (!task->IsSuc() && !task->IsError()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!task->IsSuc()) return false;
  // Empty while the extraction runs, then true or false from one of the two callbacks. They hold a
  // reference to this local, so the function must not return before one of them has run.
  std::optional<bool> extracted;
  PexaZipHelper::Instance().UnZipFiles(
      {target}, true, nullptr, [&](const std::string&) { extracted = true; },
      [&](const std::string&) { extracted = false; });
  while (!extracted) runtime.RunFrame();
  return *extracted;
}

void PackagePeakMemory(benchmark::State& state) {
  const int64_t mebibytes = state.range(0);
  // This first use of Server() starts nginx in the parent, so the child inherits its port and need
  // not start one.
  const fs::path folder = Server().Target();
  const std::string name = "package-" + std::to_string(mebibytes) + ".zip";
  // Entries of 16 MiB, or of 1 MiB for a package too small for one.
  const size_t entry_bytes = mebibytes >= 16 ? 16 << 20 : 1 << 20;
  // 1024 MiB gives 64 entries of 16 MiB, and 10 MiB gives 10 entries of 1 MiB.
  const auto entries = static_cast<int>((mebibytes << 20) / static_cast<int64_t>(entry_bytes));
  const std::string md5 = WritePackage(Server().Files() / name, entries, entry_bytes);
  const auto size = static_cast<int64_t>(fs::file_size(Server().Files() / name));
  for (auto _ : state) {
    // Nothing of this process runs but this thread, so the child may start an engine of its own.
    const pid_t child = fork();
    // _exit skips the destructors of static objects. A normal exit would run the child's copy of
    // ~Nginx, which would stop the parent's server and delete its folder.
    if (child == 0) _exit(FetchAndExtract(name, md5, size, folder / "data") ? 0 : 1);
    int status = 0;
    rusage usage{};
    // Reports the usage of this one child, so neither the parent nor an earlier child's peak
    // enters the figure.
    wait4(child, &status, 0, &usage);
    // A child killed by a signal has no exit status, so WIFEXITED is checked first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the package failed");
    // Linux gives ru_maxrss in KiB: 51200 becomes 50 MiB.
    state.counters["peak_mib"] = static_cast<double>(usage.ru_maxrss) / 1024;
  }
  fs::remove(Server().Files() / name);
}
// The small package first, and both before anything here starts a thread.
BENCHMARK(PackagePeakMemory)
    ->Arg(10)
    ->Arg(1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PexaDownloads(benchmark::State& state) {
  const std::vector<Served>& set = Server().Set(state.range(0));
  Engine::HeadlessHost host(
      {.persistent_data_folder = Server().DataFolder(), .app_version = "1.0"});
  Engine::Runtime runtime(host);
  const fs::path target = Clean();
  for (auto _ : state) {
    // The list is built inside the timed loop, as the work of asking for the files is part of the
    // download.
    std::vector<DownloadBean> beans;
    for (const Served& file : set) {
      beans.emplace_back(Server().Url(file.name), (target / file.name).string(), file.md5,
                         file.name, file.size);
    }
    auto task = std::make_shared<DownloadTask>("bench", target.string(), std::move(beans), nullptr,
                                               nullptr, nullptr, nullptr, kWorkers);
    DownloadManager manager;
    manager.Download(task);
    // The poll can add about a millisecond to the measured time, little against a whole set.
    while (!task->IsSuc() && !task->IsError()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!task->IsSuc()) state.SkipWithError(task->GetMsg().c_str());
  }
}

// The write callback of CurlDownloads: it hashes each piece as it arrives, so no file has to be
// read again. Returning another number than it was given makes libcurl abort the transfer, which
// is how a short write becomes a failed download.
size_t HashAndWrite(char* data, size_t size, size_t count, void* out) {
  auto& [digest, descriptor] = *static_cast<std::pair<Digest, int>*>(out);
  digest.Add(ByteView(reinterpret_cast<const uint8_t*>(data), size * count));
  return write(descriptor, data, size * count) == static_cast<ssize_t>(size * count) ? size * count
                                                                                     : 0;
}

void CurlDownloads(benchmark::State& state) {
  const std::vector<Served>& set = Server().Set(state.range(0));
  const fs::path target = Clean();
  for (auto _ : state) {
    // Hands each index to exactly one worker. With 20 files and 5 workers it ends at 25, since
    // each worker takes one index past the end before it stops.
    std::atomic<size_t> next = 0;
    std::atomic<int> failures = 0;
    std::vector<std::jthread> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
      workers.emplace_back([&] {
        // One handle per worker, kept for all its files, lets libcurl reuse the connection. A
        // handle must not be shared between threads at the same time.
        CURL* curl = curl_easy_init();
        for (size_t index; (index = next++) < set.size();) {
          const Served& file = set[index];
          const std::string final_path = (target / file.name).string();
          const std::string partial = final_path + ".part";
          // A new digest and descriptor for each file; the callback gets the pair's address, so it
          // must live until the transfer ends.
          std::pair<Digest, int> out{Digest(Digest::Kind::Md5),
                                     open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
          const std::string url = Server().Url(file.name);
          curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
          curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, HashAndWrite);
          curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
          const bool fetched = curl_easy_perform(curl) == CURLE_OK;
          const bool good = fetched && out.first.FinishHex() == file.md5;
          // Synced before the rename, so that the final name never stands for content not yet on
          // disk.
          fsync(out.second);
          close(out.second);
          // The rename is tried only for a file whose digest matched; a bad one keeps its .part
          // name and is counted.
          if (!good || rename(partial.c_str(), final_path.c_str()) != 0) ++failures;
        }
        curl_easy_cleanup(curl);
      });
    }
    // Destroying the jthreads joins them, so the failures are complete when read below and no
    // worker outlives the locals it captured by reference.
    workers.clear();
    if (failures > 0) state.SkipWithError("a file failed");
  }
}

void Aria2Downloads(benchmark::State& state) {
  const std::vector<Served>& set = Server().Set(state.range(0));
  const fs::path target = Clean();
  for (auto _ : state) {
    // Writing the list is preparation that the other two benchmarks do not have, so it is not
    // timed.
    state.PauseTiming();
    {
      // The inner scope closes the list, and so flushes it, before aria2c reads it. Options for a
      // URL follow it on indented lines.
      std::ofstream list(target / "list.txt");
      for (const Served& file : set) {
        list << Server().Url(file.name) << "\n  out=" << file.name
             << "\n  checksum=md5=" << file.md5 << "\n";
      }
    }
    state.ResumeTiming();
    const std::string command = "aria2c -q -j5 --file-allocation=none --allow-overwrite=true -d " +
                                target.string() + " -i " + (target / "list.txt").string();
    // The status covers the whole run: it is also nonzero when the shell cannot find aria2c.
    if (std::system(command.c_str()) != 0) state.SkipWithError("aria2c failed");
  }
}

void Sets(benchmark::internal::Benchmark* benchmark) {
  // Wall time is used because the work happens in other threads or processes, whose CPU time the
  // main thread's clock misses. These settings also shape the registered names, such as
  // CurlDownloads/0/iterations:1/real_time, which the rows below must repeat exactly.
  benchmark->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(PexaDownloads)->Apply(Sets);
BENCHMARK(CurlDownloads)->Apply(Sets);
BENCHMARK(Aria2Downloads)->Apply(Sets);

const bool kPackage = Bench::AddRow({.work = "Peak memory, download and extract 1 GiB",
                                     .measured = "PackagePeakMemory/1024/iterations:1/real_time",
                                     .yardstick = "PackagePeakMemory/10/iterations:1/real_time",
                                     .goal = Bench::Goal::AtMostMore,
                                     .target = 16,
                                     .counter = "peak_mib",
                                     .unit = "MiB"});
const bool kSmall = Bench::AddRow({.work = "Download 5,000 files of 16 KiB, 5 workers",
                                   .measured = "PexaDownloads/0/iterations:1/real_time",
                                   .yardstick = "CurlDownloads/0/iterations:1/real_time",
                                   .target = 1.25});
// The target is a ratio of times: if the curl threads take 4 s, the workers may take 5 s.
const bool kLarge = Bench::AddRow({.work = "Download 20 files of 32 MiB, 5 workers",
                                   .measured = "PexaDownloads/1/iterations:1/real_time",
                                   .yardstick = "CurlDownloads/1/iterations:1/real_time",
                                   .target = 1.25});
// Four times faster than aria2c is a quarter of its time.
const bool kSmallAria = Bench::AddRow({.work = "The small files, against aria2c -j5",
                                       .measured = "PexaDownloads/0/iterations:1/real_time",
                                       .yardstick = "Aria2Downloads/0/iterations:1/real_time",
                                       .target = 0.25});
const bool kLargeAria = Bench::AddRow({.work = "The large files, against aria2c -j5",
                                       .measured = "PexaDownloads/1/iterations:1/real_time",
                                       .yardstick = "Aria2Downloads/1/iterations:1/real_time",
                                       .target = 0.25});

}  // namespace
}  // namespace Pexa::PexaSpace
