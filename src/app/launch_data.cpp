/*
 * Fills plain structs from the JSON texts of the host page and the SDK. Each parse logs its raw
 * text, returns at once on an empty one, then reads members in a fixed order. A failure part way
 * is caught and logged, so the caller sees no std::exception, and the fields after the failing one
 * stay as they were. Text members that are absent leave their fields alone, while flags read
 * through ReadBoolState are assigned on every read.
 */
#include "app/launch_data.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "core/framework_log.h"

namespace Pexa::App {

namespace Log = Vorth::Log::Log;

namespace {

// The object of a JSON text, or FormatError.
Json ObjectOf(std::string_view text) {
  Json parsed = ParseJson(text);
  // Valid JSON such as [1] or 5 parses but has no members to look up, so it is refused here and
  // ends in the caller's catch.
  if (!parsed.is_object()) throw FormatError("the launch data is no JSON object");
  return parsed;
}

// Copies a member's text into `target` when the object has it.
void ReadText(const Json& object, std::string_view key, std::string& target) {
  const Json& value = Member(object, key);
  // A JSON null counts as absent and leaves `target` as it was.
  if (!value.is_null()) target = TextOf(value);
}

}  // namespace

std::string_view BoolStateName(BoolState state) {
  switch (state) {
    case BoolState::False:
      return "False";
    case BoolState::True:
      return "True";
    case BoolState::Null:
      // Null leaves the switch to share the last return with values outside the enumeration.
      break;
  }
  return "Null";
}

BoolState ReadBoolState(const Json& object, std::string_view key) {
  if (!object.is_object() || !object.contains(key)) return BoolState::Null;
  // "TRUE" gives True, while "1" or "yes" gives False: a member that is present is never Null.
  return EqualsIgnoreCase(TextOf(Member(object, key)), "true") ? BoolState::True : BoolState::False;
}

void JsExtraData::ParseData(std::string_view text) {
  Log::Info(fmt::format("GameApp.JsExtraData.ParseData, extraData = {}", text));
  if (text.empty()) return;
  try {
    const Json object = ObjectOf(text);
    // An absent flag is set to Null even if an earlier parse had set it, unlike the texts below,
    // which keep their values.
    debug = ReadBoolState(object, "debug");
    ssl = ReadBoolState(object, "ssl");
    if (const Json& scale = Member(object, "dpiScale"); !scale.is_null()) {
      // If the conversion throws, debug and ssl are already set, and nothing from res_cdn on is
      // read.
      dpiScale = ParseNumber<float>(TextOf(scale));
    }
    ReadText(object, "res_cdn", resUrl);
    ReadText(object, "res_version", resVersion);
    ReadText(object, "channel_id", channelId);
    ReadText(object, "app_id", wxAppId);
    ReadText(object, "domain", domain);
    ReadText(object, "logLevel", logLevel);
    pbLog = ReadBoolState(object, "pb_log");
    resLog = ReadBoolState(object, "res_log");
    sdkLog = ReadBoolState(object, "sdk_log");
    ssLog = ReadBoolState(object, "ss_log");
    ReadText(object, "ss_app_id", ssAppId);
    Log::Info(fmt::format(
        "GameApp.JsExtraData.ParseData Ok, debug = {0}, logLevel = {1}, pbLog = {2}, resLog = "
        "{3}, sdkLog = {4}, ssLog = {5}, ssAppId = {6}, ssl = {7}, dpiScale = {8}, channelId = "
        "{9}, resUrl = {10}, resVersion = {11}, wxAppId = {12}, domain = {13}",
        BoolStateName(debug), logLevel, BoolStateName(pbLog), BoolStateName(resLog),
        BoolStateName(sdkLog), BoolStateName(ssLog), ssAppId, BoolStateName(ssl),
        NumberText(dpiScale), channelId, resUrl, resVersion, wxAppId, domain));
  } catch (const std::exception& ex) {
    // Logs the fields as they stand after the failure, which shows how far the reading got.
    Log::Error(ex, fmt::format("GameApp.JsExtraData.ParseData, Error : {0}, debug = {1}, ssl = "
                               "{2}, dpiScale = {3}, channelId = {4}, resUrl = {5}, resVersion "
                               "= {6}, wxAppId = {7}, domain = {8}",
                               text, BoolStateName(debug), BoolStateName(ssl), NumberText(dpiScale),
                               channelId, resUrl, resVersion, wxAppId, domain));
  }
}

void SdkExtraData::ParseInitData(std::string_view text) {
  Log::Info(fmt::format("GameApp.SdkExtraData.ParseInitData, extraData = {}", text));
  if (text.empty()) return;
  try {
    // The temporary object lives until the end of the statement, long enough for ReadText to copy
    // from it.
    ReadText(ObjectOf(text), "query", initQuery);
    Log::Info("GameApp.SdkExtraData.ParseInitData Ok, initQuery = " + initQuery);
  } catch (const std::exception& ex) {
    Log::Error(ex, fmt::format("GameApp.SdkExtraData.ParseInitData, Error : {}, initQuery = {}",
                               text, initQuery));
  }
}

void SdkExtraData::ParseData(std::string_view text) {
  Log::Info(fmt::format("GameApp.SdkExtraData.ParseData, extraData = {}", text));
  if (text.empty()) return;
  try {
    const Json object = ObjectOf(text);
    if (const Json& other = Member(object, "other"); !other.is_null()) {
      // The text of `other` is itself a JSON object, parsed a second time: "{\"debug\": true}"
      // gives True. When it is no object, the throw skips all the members below.
      debug = ReadBoolState(ObjectOf(TextOf(other)), "debug");
    }
    if (const Json& review = Member(object, "tishen"); !review.is_null()) {
      // Here "1" means True and "true" means False, the reverse of ReadBoolState. Without the
      // member the old state stays.
      tishen = EqualsIgnoreCase(TextOf(review), "1") ? BoolState::True : BoolState::False;
    }
    ReadText(object, "res_cdn", resUrl);
    ReadText(object, "res_version", resVersion);
    ReadText(object, "privacyAgreement", privacyAgreement);
    ReadText(object, "userAgreement", userAgreement);
    Log::Info(fmt::format(
        "GameApp.SdkExtraData.ParseData Ok, debug = {0}, tishen = {1}, resUrl = {2}, resVersion "
        "= {3}",
        BoolStateName(debug), BoolStateName(tishen), resUrl, resVersion));
  } catch (const std::exception& ex) {
    Log::Error(ex,
               fmt::format("GameApp.SdkExtraData.ParseData, Error : {0}, debug = {1}, tishen "
                           "= {2}, resUrl = {3}, resVersion = {4}",
                           text, BoolStateName(debug), BoolStateName(tishen), resUrl, resVersion));
  }
}

}  // namespace Pexa::App
