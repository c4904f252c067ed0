// Fetches bundle files from a content root over HTTP, writes each into a cache folder of the
// persistent data folder and loads it from there, retrying until it succeeds. Every load downloads
// the file again. The downloads run as tasks of the start-up object. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"
#include "engine/resources.h"
#include "engine/run_state.h"

namespace Pexa::App {

namespace AssetBundleLoader {

// Takes the loaded bundle.
using OnLoaded = std::function<void(std::shared_ptr<Engine::AssetBundle>)>;

// Sets the content root, the version and bundle folders and the log switch, and creates the cache
// root. Throws ArgumentError for a version or folder name that leads out of the cache root, and
// IoError when the folder cannot be made.
void Init(std::string_view rootUrl, std::string_view version, std::string_view abFolderName,
          bool logEnable);

// Loads a bundle of the bundle folder; every load is asynchronous, whatever `sync` says. The
// callback, which may be empty, runs once the bundle is loaded. A bundle that the server does not
// have (status 404) ends the load without it; other failures are retried every waitTime seconds.
// Throws ArgumentError for a path that leads out of the cache folder, StateError before Init.
void LoadAssetBundle(std::string_view path, bool sync, OnLoaded callback);

// The same from the version folder.
void LoadManifest(std::string_view path, OnLoaded callback);

// The address of the bundle folder: root + "/" + folder + "/".
const std::string& GetRootPath();

// The pause before another attempt, in seconds of game time.
inline double waitTime = 2;
inline const Engine::RestoredAtEnd kept{waitTime};

}  // namespace AssetBundleLoader

}  // namespace Pexa::App
