#include "sdk/core/pexa_sdk_code.h"

#include <span>

namespace Pexa::PexaSpace {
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
