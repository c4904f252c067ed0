// Text tables as a content server or a package could hold them: imported for two row classes,
// every row built, the built rows written back out and the text read again as a refresh.
#include "base/error.h"
#include "config_rows.h"

using namespace Pexa;
using namespace Pexa::Fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Messages for a few inputs only.
  const std::shared_ptr<ConfigManager> store = FreshStore(size % 64 == 0);
  try {
    store->ImportStrInfo<AllKindsRow>(text);
    store->ImportStrInfo<ShapeRow>(text);
    store->ImportStrInfo<PrizeRow>(text);
  } catch (const RangeError&) {
    // A text too short for its header, or a line too short for the sub-class column.
  }
  BuildAll(*store);
  store->DicChangeToStrInfo(TypeOf<AllKindsRow>());
  store->RefreshStrInfo<AllKindsRow>(text);
  ConfigManager::Reset();
  return 0;
}
