// Binary tables as a package could hold them: imported for two row classes and every row built.
#include "config_rows.h"

using namespace Pexa;
using namespace Pexa::Fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView bytes(data, size);
  // Messages for a few inputs only.
  const std::shared_ptr<ConfigManager> store = FreshStore(size % 64 == 0);
  store->UsedAssetBundle = true;
  store->AllowBinary = true;
  store->ImportBinaryInfo<AllKindsRow>(bytes);
  store->ImportBinaryInfo<ShapeRow>(bytes);
  store->ImportBinaryInfo<PrizeRow>(bytes);
  BuildAll(*store);
  ConfigManager::Reset();
  return 0;
}
