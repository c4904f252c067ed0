// The advertising parameters of a host, and the host's game-club button. Main thread.
#pragma once

#include <optional>
#include <string>

#include "base/delegate.h"
#include "base/json.h"

namespace Pexa::WebGLAdapter {

// What the host's advertising call is given. The default is empty.
class DefaultAdvPrama {
 public:
  virtual ~DefaultAdvPrama() = default;

  std::optional<std::string> AdvUnitId;
  Json Pramas = Json::object();
  bool IsContationExternalParam = false;
};

// The unit id comes from the deployment setting alipayAdUnitId; the parameters are "adUnitId" and
// "multiton" = true.
class AlipayAdvPrama : public DefaultAdvPrama {
 public:
  AlipayAdvPrama();
};

// The unit id comes from the deployment setting weChatAdUnitId; the one parameter is "adUnitId",
// and the parameter set counts as holding external parameters.
class WeChatAdvPrama : public DefaultAdvPrama {
 public:
  WeChatAdvPrama();
};

// These hosts have no advertising parameters yet; each says so on the console when made.
class DouYinAdvPrama : public DefaultAdvPrama {
 public:
  DouYinAdvPrama();
};

class MGCAdvPrama : public DefaultAdvPrama {
 public:
  MGCAdvPrama();
};

// The host's game-club button.
class GameClubBtns {
 public:
  virtual ~GameClubBtns() = default;

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void OnTap(Action callBack) = 0;
  virtual void OffTap() = 0;
  virtual void Destroy() = 0;
};

// The MGC host has no game-club button: every operation throws NotImplementedError.
class MGCGameClubBtns : public GameClubBtns {
 public:
  void Show() override;
  void Hide() override;
  void OnTap(Action callBack) override;
  void OffTap() override;
  void Destroy() override;
};

}  // namespace Pexa::WebGLAdapter
