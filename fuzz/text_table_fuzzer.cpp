// Text tables as a content server or a package could hold them: imported for every row class,
// every row built, the built rows written back out and the text read again as a refresh. What is
// written out must read back as the same rows, so a second round writes the same texts.
#include <array>
#include <cstdlib>

#include "base/error.h"
#include "config_rows.h"

using namespace Pexa;
using namespace Pexa::Fuzz;

namespace {

// A text for each row class, or none.
using Texts = std::array<std::optional<std::string>, 3>;

Texts ImportAndExport(const Texts& texts, bool logged) {
  const std::array<const Type*, 3> types{&TypeOf<PrizeRow>(), &TypeOf<AllKindsRow>(),
                                         &TypeOf<ShapeRow>()};
  const std::shared_ptr<ConfigManager> store = FreshStore(logged);
  for (size_t table = 0; table < types.size(); ++table) {
    try {
      if (texts[table]) store->ImportStrInfo(*types[table], *texts[table]);
    } catch (const RangeError&) {
      // A text too short for its header, or a line too short for the sub-class column.
    }
  }
  BuildAll(*store);
  Texts written;
  for (size_t table = 0; table < types.size(); ++table) {
    written[table] = store->DicChangeToStrInfo(*types[table]);
    if (texts[table]) store->RefreshStrInfo(*types[table], *texts[table]);
  }
  ConfigManager::Reset();
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Messages for a few inputs only.
  const Texts written = ImportAndExport({text, text, text}, size % 64 == 0);
  if (ImportAndExport(written, false) != written) std::abort();
  return 0;
}
