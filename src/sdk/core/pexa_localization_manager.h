// The SDK's texts in the current language. User-facing texts travel as upper-case keys, and this
// table turns each into the text of the language that the user chose, or else of the device's. The
// texts come from one JSON resource that maps every key to a text per language code and a
// "default" one.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene_object.h"

namespace Pexa::PexaSpace {

// clang-format off
#define PEXA_TEXT_CODES(X)            \
  X(NET_ERROR)                        \
  X(CONGIF_FILE_DOWNLOAD_ERROR)       \
  X(INPUT_CORRECT_ID)                 \
  X(NAME)                             \
  X(CARD_ID)                          \
  X(REAL_NAME_TITLE)                  \
  X(REAL_NAME_NAME_HINT)              \
  X(REAL_NAME_ID_HINT)                \
  X(REAL_NAME_SUBMIT)                 \
  X(REAL_NAME_TIPS)                   \
  X(REAL_NAME_FAIL_CHECK)             \
  X(REAL_NAME_ING)                    \
  X(LOGIN_DISABLE)                    \
  X(REAL_NAME_INCOMPLETE)             \
  X(INIT_SUC)                         \
  X(INIT_FAIL)                        \
  X(LOGIN_SUC)                        \
  X(LOGIN_FAIL)                       \
  X(LOGOUT_SUC)                       \
  X(LOGOUT_FAIL)                      \
  X(SWITCH_ACCOUNT_SUC)               \
  X(SWITCH_ACCOUNT_FAIL)              \
  X(PAY_SUC)                          \
  X(PAY_FAIL)                         \
  X(PAY_CANCEL)                       \
  X(PAY_FAIL_8)                       \
  X(PAY_FAIL_16)                      \
  X(PAY_FAIL_18)                      \
  X(PAY_FAIL_16_TOTAL)                \
  X(PAY_FAIL_18_TOTAL)                \
  X(REAL_NAME_SUC)                    \
  X(REAL_NAME_FAIL)                   \
  X(EXIT_SUC)                         \
  X(EXIT_FAIL)                        \
  X(EXIT_CANCEL)                      \
  X(PRODUCT_INVALID)                  \
  X(CREATE_ORDER_FAIL)                \
  X(START_UNZIP)                      \
  X(NEED_LOGIN)                       \
  X(GET_RECENT_SERVER_AND_ROLE_FAIL)  \
  X(GET_SERVERLIST_FAIL)              \
  X(UNBIND_CHARACTER_SUC)             \
  X(UNBIND_CHARACTER_FAIL)            \
  X(SIGNOUT_TITTLE)                   \
  X(EXIT_TITTLE)                      \
  X(EXIT_MSG)                         \
  X(SIGNOUT_MSG)                      \
  X(EXIT)                             \
  X(STAY)                             \
  X(TIPS_TITLE)                       \
  X(RETRY)                            \
  X(NET_NOT_REACHABLE)                \
  X(UPDATE)                           \
  X(FIND_NEW_VERSION)                 \
  X(GET_GAME_UPDATE_INFO_FAILED)      \
  X(GAME_UPDATE_FAILED)               \
  X(GET_GAME_ZIP_UPDATE_INFO_FAILED)  \
  X(GAME_ZIP_UPDATE_FAILED)           \
  X(GET_UPDATE_INFO_FAILED)           \
  X(CANCEL)                           \
  X(CONFIRM)                          \
  X(FILE_DOWNLOAD_FAILED)             \
  X(EXIT_GAME)                        \
  X(EXIT_GAME_MSG)                    \
  X(DELETE_ACCOUNT_SUC)               \
  X(DELETE_ACCOUNT_FAIL)
// clang-format on

// The text keys of the SDK; each one's value is its name.
namespace PexaTextCode {

#define PEXA_TEXT_CONSTANT(name) inline constexpr std::string_view name = #name;
#define PEXA_TEXT_NAME(name) #name,
PEXA_TEXT_CODES(PEXA_TEXT_CONSTANT)
// Every key, in declaration order.
inline constexpr std::string_view kAll[] = {PEXA_TEXT_CODES(PEXA_TEXT_NAME)};
#undef PEXA_TEXT_CONSTANT
#undef PEXA_TEXT_NAME

}  // namespace PexaTextCode

// All state is the class's own, so the static operations work before the component exists; until
// its first rebuild every key stands for itself.
class PexaLocalizationManager final : public Engine::Component {
 public:
  static constexpr std::string_view kObjectName = "(pexasdk_localization)";
  // The preference under which the user's choice of language is stored.
  static constexpr std::string_view CACHE_LANGUAGE = "Pexa_Language_Code";

  // Finds the component, adopting an object of its name that other code made, or makes it and
  // its object, which survives scene loads. Making it builds the table. Main thread.
  static PexaLocalizationManager& GetInstance();

  // Rebuilds the table for the current language from the resource "PexaSDK/Localization/
  // Localization". A language that no key carries is logged, and "default" stands for it; a key
  // that lacks the language takes its default text. A resource that is missing or unreadable is
  // logged and leaves an empty table. Lookups on other threads see the old table or the new one.
  // Main thread.
  static void OnUpdateLanguage();

  // The stored choice, in the code's own spelling, else the device's language; a choice that
  // cannot be read is logged and counts as none. Main thread.
  static std::string GetLanguage();

  // Whether a key of the resource has a member named so.
  static bool IsConfiged(const Json& table, std::string_view language);

  // The text of the key in the current language, or the key itself when the table lacks it. Any
  // thread.
  static std::string GetLocalText(std::string_view key);

  // Stores a language code, found ignoring letter case, and rebuilds the table; any other text
  // changes nothing. Throws IoError when the choice cannot be stored. Main thread.
  static void SetLanguage(std::string_view language);

 protected:
  void OnCreate() override;
};

}  // namespace Pexa::PexaSpace
