#include "components/activ_app.h"

namespace game {
namespace {

void AnswerActivation(Application& application, const Message& message, bool& handled) {
  handled = false;
  if (message.number != ActivateMessage) return;
  application.Restore();
  application.BringToFront();
  handled = true;
}

}  // namespace

TActivApp::TActivApp(Application& owner) : application_(owner) {
  // The hook holds the application, not this activator, so the activator may
  // go before the application does and the hook stays valid. Nothing removes
  // it again: the game keeps answering until its application ends.
  owner.SetOnMessage([&owner](const Message& message, bool& handled) {
    AnswerActivation(owner, message, handled);
  });
}

void TActivApp::HandleActivateMessage(const Message& message, bool& handled) {
  AnswerActivation(application_, message, handled);
}

}  // namespace game
