// The transfers of the HTTP component that carry no common parameter and no signature.
#include <exception>
#include <optional>
#include <utility>

#include "base/delegate.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/console.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/request_sign.h"

namespace Pexa::PexaSpace {
namespace {

// A transfer without a time limit still gives up when the network goes silent.
constexpr double kStallTimeout = 60;

constexpr std::string_view kUrlIsNull = "url is null";

Engine::HttpRequest Request(std::string url, std::optional<std::string> body = std::nullopt) {
  return {.url = std::move(url), .body = std::move(body), .stall_timeout = kStallTimeout};
}

}  // namespace

void PexaNetwork::Start(const std::function<Engine::Task()>& make, const OnError& onError) {
  try {
    StartTask(make());
  } catch (const std::exception& error) {
    Engine::Console::Error(error.what());
    CallIfSet(onError, std::string(error.what()));
  }
}

void PexaNetwork::DoPostJson(std::string_view url, std::string jsonData, OnSuc onSuc,
                             OnError onError) {
  DoPostJson(url, Json(), std::move(jsonData), std::move(onSuc), std::move(onError));
}

void PexaNetwork::DoPostJson(std::string_view url, const Json& headerDict, std::string jsonData,
                             OnSuc onSuc, OnError onError) {
  if (IsBlank(url)) {
    HideLoading();
    return CallIfSet(onError, std::string(kUrlIsNull));
  }
  if (!PexaUtils::IsWebAddress(url)) return Refuse(url, onError);
  Start([&] { return PostJson(std::string(url), headerDict, std::move(jsonData), onSuc, onError); },
        onError);
}

Engine::Task PexaNetwork::PostJson(std::string url, Json headerDict, std::string jsonData,
                                   OnSuc onSuc, OnError onError) {
  Engine::HttpRequest request = Request(std::move(url), std::move(jsonData));
  request.SetHeader("Content-Type", "application/json;charset=utf-8");
  if (headerDict.is_object()) {
    for (const auto& [name, value] : headerDict.items()) request.SetHeader(name, TextOf(value));
  }
  Engine::WebRequest web(std::move(request));
  const Engine::WebResponse response = co_await web;
  if (!response.Succeeded()) {
    Log::t(response.error);
    CallIfSet(onError, response.error);
  } else {
    Log::t(response.body);
    CallIfSet(onSuc, response.body);
  }
}

void PexaNetwork::DoDownload(std::string_view url, std::string path, OnProgress onProgress,
                             OnSuc onSuc, OnError onError) {
  if (IsBlank(url)) {
    HideLoading();
    return CallIfSet(onError, std::string(kUrlIsNull));
  }
  if (!PexaUtils::IsWebAddress(url)) return Refuse(url, onError);
  Log::i(url);
  Start([&] { return Download(std::string(url), std::move(path), onProgress, onSuc, onError); },
        onError);
}

Engine::Task PexaNetwork::Download(std::string url, std::string path, OnProgress onProgress,
                                   OnSuc onSuc, OnError onError) {
  Engine::WebRequest web(Request(std::move(url)), path);
  while (!web.IsDone()) {
    if (web.ReceivedBytes() > 0 && onProgress) {
      onProgress(web.ReceivedBytes(), web.ContentLength().value_or(0));
    }
    Engine::NextFrame frame;
    co_await frame;
  }
  if (!web.Response().Succeeded()) {
    const std::string error = web.Response().error;
    Log::i("file download failed:{}", error);
    CallIfSet(onError, error);
  } else {
    CallIfSet(onSuc, path);
  }
}

void PexaNetwork::UploadFile(std::string_view url, const std::string& filepath, OnSuc onSuc,
                             OnError onError) {
  if (!FileExists(filepath)) return CallIfSet(onError, std::string("file not exists"));
  Bytes bytes;
  try {
    bytes = ToBytes(ReadFile(filepath));
  } catch (const std::exception& error) {
    Engine::Console::Error(error.what());
    return CallIfSet(onError, std::string(error.what()));
  }
  UploadFileBytes(url, std::move(bytes), std::move(onSuc), std::move(onError));
}

void PexaNetwork::UploadFileBytes(std::string_view url, Bytes fileBytes, OnSuc onSuc,
                                  OnError onError) {
  if (!PexaUtils::IsWebAddress(url)) return Refuse(url, onError);
  Start([&] { return UploadBytes(std::string(url), std::move(fileBytes), onSuc, onError); },
        onError);
}

Engine::Task PexaNetwork::UploadBytes(std::string url, Bytes fileBytes, OnSuc onSuc,
                                      OnError onError) {
  Engine::HttpRequest request = Request(std::move(url), std::string(AsText(fileBytes)));
  fileBytes = {};
  AddCommonHeaders(request);
  Engine::WebRequest web(std::move(request));
  const Engine::WebResponse response = co_await web;
  if (!response.Succeeded()) {
    CallIfSet(onError, response.error);
  } else {
    Log::i(response.body);
    CallIfSet(onSuc, response.body);
  }
}

void PexaNetwork::DoReadLocalFile(fs::path path, OnSuc onSuc, OnError onError) {
  Start([&] { return ReadLocalFile(std::move(path), std::move(onSuc), onError); }, onError);
}

Engine::Task PexaNetwork::ReadLocalFile(fs::path path, OnSuc onSuc, OnError onError) {
  Engine::WebRequest web(Engine::WebRequest::LocalFile{path});
  const Engine::WebResponse response = co_await web;
  if (!response.Succeeded()) {
    Log::i("local read of {} failed: {}", path.string(), response.error);
    CallIfSet(onError, response.error);
  } else {
    CallIfSet(onSuc, response.body);
  }
}

void PexaNetwork::DoGetLocalFileContent(fs::path filePath, OnSuc onSuc) {
  const std::string name = filePath.string();
  const auto deliver = [name, onSuc](const std::string& content) {
    const std::string text = PexaUtils::UrlEncode(content);
    Log::i("get {} content:{}", name, text);
    CallIfSet(onSuc, text);
  };
  DoReadLocalFile(std::move(filePath), deliver, [deliver](const std::string&) { deliver({}); });
}

}  // namespace Pexa::PexaSpace
