// The SDK's HTTP component: the signed GET and form POST of its web services, with the common
// identity parameters, the identity headers and the loading view; JSON posts, single-file
// downloads and uploads, which carry no common parameter, no signature and no time limit but give
// up after 60 seconds in which no byte moves; and reads of the SDK's own local files. Every
// request takes an http or https address only, whoever gave it: anything else, a file address or
// a path among them, goes to onError without a request. Files are read only by the local reads,
// which take a path and never an address. Every operation is called on the
// main thread, and every callback runs there, in a later frame. A request ends with exactly one
// of its two callbacks; an absent callback is skipped. When the component is destroyed, its
// requests stop without a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/files.h"
#include "base/json.h"
#include "engine/http.h"
#include "engine/task.h"
#include "engine/web_request.h"
#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class DownloadManager;
class DownloadTask;

class PexaNetwork : public PexaSingleUI<PexaNetwork> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::NewObject};
  static constexpr PexaResPathAttr ResPath{"pexa_network"};

  // Seconds that a GET or a form POST may take.
  static constexpr double timeout = 30;

  // The answer's body, or for a download the file's path.
  using OnSuc = std::function<void(const std::string& result)>;
  using OnError = std::function<void(const std::string& errorMsg)>;
  using OnProgress = std::function<void(int64_t curSize, int64_t totalSize)>;

  // GETs an http or https address. A blank one gives onError("url is null") at once. With
  // showLoading the loading view shows until the request ends; with addCommon the common
  // parameters that the query lacks and the signature are appended. Any answer with a status below
  // 400 goes to onSuc as it stands; a failed transfer, 30 seconds without an answer and a status
  // of 400 or more go to onError.
  void DoGet(std::string_view url, OnSuc onSuc, OnError onError, bool showLoading, bool addCommon);

  // POSTs the map's entries as a form, answering as DoGet does. With addCommon the common
  // parameters that the map lacks and the signature are added to the caller's map. A null map
  // sends an empty form, and cannot be signed.
  void DoPost(std::string_view url, Json& paramsDic, OnSuc onSuc, OnError onError, bool showLoading,
              bool addCommon);

  // The two requests' tasks, which DoGet and DoPost start on this component.
  Engine::Task Get(std::string url, OnSuc onSuc, OnError onError);
  Engine::Task Post(std::string url, Json paramsDic, OnSuc onSuc, OnError onError);

  // Show and hide the SDK's loading view, except in a pure mini-game. The arguments are ignored.
  void ShowLoading(std::string_view title, bool mask);
  void HideLoading();

  // Appends to the address each common parameter that its query lacks and whose value is not
  // blank, and then the signature. Throws StateError when the application key is unknown, and
  // what the signing throws.
  static std::string AddCommonParam(std::string url);
  // Adds to the map each common parameter that it lacks and whose value is not blank, and then
  // the signature. Throws as above, and ArgumentError for a null map.
  static void AddCommonParam(Json& paramsDic);

  // Sets the identity headers whose values are not empty.
  static void AddCommonHeaders(Engine::HttpRequest& request);

  // POSTs JSON text as "application/json;charset=utf-8", with the headers of a map, which may
  // replace that type; a null map adds none. Answers as DoGet does, without the loading view.
  void DoPostJson(std::string_view url, std::string jsonData, OnSuc onSuc, OnError onError);
  void DoPostJson(std::string_view url, const Json& headerDict, std::string jsonData, OnSuc onSuc,
                  OnError onError);
  Engine::Task PostJson(std::string url, Json headerDict, std::string jsonData, OnSuc onSuc,
                        OnError onError);

  // GETs an address into a file, whose folder is made. The file is replaced only once the whole
  // body has arrived and is on the disk; then onSuc(path). A failed transfer, a status of 400 or
  // more and a failure to write go to onError. While bytes arrive, onProgress(bytes so far, the
  // answer's Content-Length or 0) once a frame.
  void DoDownload(std::string_view url, std::string path, OnProgress onProgress, OnSuc onSuc,
                  OnError onError);
  Engine::Task Download(std::string url, std::string path, OnProgress onProgress, OnSuc onSuc,
                        OnError onError);

  // POSTs a file's bytes, or bytes, as the raw body, with the identity headers. A missing file
  // gives onError("file not exists") and sends nothing.
  void UploadFile(std::string_view url, const std::string& filepath, OnSuc onSuc, OnError onError);
  void UploadFileBytes(std::string_view url, Bytes fileBytes, OnSuc onSuc, OnError onError);
  Engine::Task UploadBytes(std::string url, Bytes fileBytes, OnSuc onSuc, OnError onError);

  // Reads a file that the SDK's own code names, such as one packaged with the app, and hands over
  // its text; a file that cannot be read goes to onError.
  void DoReadLocalFile(fs::path path, OnSuc onSuc, OnError onError);
  Engine::Task ReadLocalFile(fs::path path, OnSuc onSuc, OnError onError);

  // The same, handing over the text URL-escaped; a file that cannot be read gives the empty text.
  void DoGetLocalFileContent(fs::path filePath, OnSuc onSuc);

  // Starts a multi-file download, and at once reports its progress as (0, total size, 0, file
  // count, 0). While another is registered it logs an error, refuses the task and returns false:
  // the refused task never calls back. A registered task stays so until the end of the frame in
  // which its final callback ran. From the next frame on, the component's per-frame poll runs
  // the task's callbacks: the files finished since the last poll, then progress while it is due,
  // and at the end, after the last finished files, exactly one of success and failure. A final
  // callback that throws is logged and counts as run. Destroying the component stops the
  // download without a callback. Null is refused.
  bool MultiDownload(std::shared_ptr<DownloadTask> downloadTask);

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Complete(const Engine::WebResponse& response, const OnSuc& onSuc, const OnError& onError);

  // An address that is not http or https: an error line and onError, without a request.
  void Refuse(std::string_view url, const OnError& onError);

  // Starts a task of a transfer; a failure to start goes to the console and to onError.
  void Start(const std::function<Engine::Task()>& make, const OnError& onError);

  // Runs the callbacks that one registered download has due. Returns whether it has ended.
  bool Poll(DownloadTask& task);

  using Registration = std::pair<std::shared_ptr<DownloadManager>, std::shared_ptr<DownloadTask>>;
  // In registration order: at most one after MultiDownload's test.
  std::vector<Registration> downloadTasks;
  std::vector<std::shared_ptr<DownloadManager>> delList;
};

}  // namespace Pexa::PexaSpace
