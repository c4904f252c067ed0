#include "sdk/core/pexa_sdk_code.h"

#include <span>

#include "sdk/foundation/device_helpers.h"

namespace Pexa::PexaSpace {

// The foundation reports a change of the network under its own name for this code.
static_assert(PexaSDKCode::Net_Type_Change == kNetTypeChange);

namespace {

void AppendMarked(std::span<const PexaCodeInfo> table) {
  for (const PexaCodeInfo& info : table) {
    if (info.FailCode) PexaSDKCode::Fail_Code_List.push_back(info.value);
  }
}

}  // namespace

void PexaSDKCode::CollectFailCode() { AppendMarked(kTable); }

void PexaSDKInnerCode::CollectFailCode() { AppendMarked(kTable); }

}  // namespace Pexa::PexaSpace
