/*
 * Each constructor fills the base class's fields once from the deployment settings, so an object
 * made earlier does not follow a later change of them.
 */
#include "minigame/adv_prama.h"

#include "engine/console.h"
#include "engine/deployment_settings.h"
#include "minigame/webgl_proxy.h"

namespace Pexa::WebGLAdapter {

AlipayAdvPrama::AlipayAdvPrama() {
  AdvUnitId = Engine::Settings().alipayAdUnitId;
  // The id is now held twice; changing AdvUnitId afterwards leaves this copy as it was.
  Pramas["adUnitId"] = *AdvUnitId;
  Pramas["multiton"] = true;
}

WeChatAdvPrama::WeChatAdvPrama() {
  AdvUnitId = Engine::Settings().weChatAdUnitId;
  Pramas["adUnitId"] = *AdvUnitId;
  IsContationExternalParam = true;
}

DouYinAdvPrama::DouYinAdvPrama() {
  // The fields keep the base's defaults: no unit id and an empty object.
  Engine::Console::Error("TODO:douyin 这里需要实现对广告参数的设置");
}

MGCAdvPrama::MGCAdvPrama() { Engine::Console::Error("TODO：MGC 需要添加对广告参数的设置"); }

void MGCGameClubBtns::Show() { Refuse("Show"); }
void MGCGameClubBtns::Hide() { Refuse("Hide"); }
void MGCGameClubBtns::OnTap(Action) { Refuse("OnTap"); }
void MGCGameClubBtns::OffTap() { Refuse("OffTap"); }
void MGCGameClubBtns::Destroy() { Refuse("Destroy"); }

}  // namespace Pexa::WebGLAdapter
