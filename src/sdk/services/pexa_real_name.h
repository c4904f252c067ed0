// The real-name panel, which the login gate opens when the account service asks for proof of a
// user's identity. It takes a name and an identity card number, submits them, signed with the
// deployment's real-name secret, to the real-name service, polls the verdict for 30 seconds when
// the service has not decided at once, and reports through the three callbacks of show. Made from
// its template on first use and destroyed when it closes. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/scene_object.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class PexaRealName : public PexaSingleUI<PexaRealName> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::Template};
  static constexpr PexaResPathAttr ResPath{"PexaSDK/Prefabs/PexaRealNameDialogView"};

  // The verdict "verified": the service's flag, above 0, and its check value. The panel closes
  // right after the call.
  using OnRealNameSuc = std::function<void(int32_t flag, const std::string& crc)>;
  // A refusal's message, an error text, "NET_ERROR", or "REAL_NAME_FAIL_CHECK" when 30 seconds
  // have brought no verdict. The panel stays open for another attempt.
  using OnRealNameFail = std::function<void(const std::string& msg)>;
  // The user closed the panel, which closes right after the call.
  using OnRealNameClose = std::function<void()>;

  static constexpr int32_t kQuerySeconds = 30;

  // Sets the texts of the current language, keeps the callbacks in place of earlier ones and
  // shows the panel. The buttons are bound once, however often it is shown.
  void show(OnRealNameSuc realNameSuc, OnRealNameFail realNameFail, OnRealNameClose realNameClose);

  // The submit button: checks the card number and sends the submit.
  void onConfirmClick();
  // The close button.
  void OnClickClose();

  // Starts the status countdown: the submit button is disabled, and the status is asked 5, 15
  // and 30 seconds from now.
  void startQueryRealNameStatus();

  // Destroys the live panel, if any.
  static void remove();

  int32_t totalTime = kQuerySeconds;
  bool isQueryStatus = false;

 protected:
  // Finds the template's children and becomes the live panel; the singleton base's steps do not
  // run.
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  Engine::Task Time();
  void queryUserRealNameStatus();
  void OnSubmitAnswer(const std::string& result);
  void OnSubmitError();
  void OnStatusAnswer(const std::string& result);
  void OnStatusError(const std::string& error);
  void clearQueryStatus();
  // Calls the success callback and closes the panel.
  void Verified(int32_t flag, const std::string& crc);
  void Failed(const std::string& msg);
  using Handler = std::function<void(PexaRealName&, const std::string&)>;
  // Signs the parameters and GETs the address with them, with the loading view up. The answer or
  // the error goes to the panel while it lives, and is dropped after it closed.
  void Send(const std::string& url, Json params, Handler onAnswer, Handler onError);

  Engine::Text* title = nullptr;
  Engine::Text* content = nullptr;
  Engine::Text* nameTitle = nullptr;
  Engine::Text* cardTitle = nullptr;
  Engine::InputField* nameInput = nullptr;
  Engine::InputField* cardInput = nullptr;
  Engine::Button* confirmBtn = nullptr;
  Engine::Text* confirmText = nullptr;
  Engine::Button* closeBtn = nullptr;
  Engine::Image* mainPanel = nullptr;
  std::vector<Engine::InputField*> inputs;

  OnRealNameSuc onRealNameSuc;
  OnRealNameFail onRealNameFail;
  OnRealNameClose onRealNameClose;
  bool bound = false;
  Engine::TaskId countdown = Engine::TaskId::None;
};

}  // namespace Pexa::PexaSpace
