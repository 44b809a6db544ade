/*
 * Stands in for the dialog provider while it lives: the constructor installs it and keeps the
 * previous provider, and the destructor puts that provider back. Each question is recorded before
 * its answer is taken from the front of its queue. So answers are used in the order the test
 * queued them, message answers and file answers in separate queues.
 */
#include "platform/scripted_dialogs.h"

namespace zel::platform {

ScriptedDialogs::ScriptedDialogs() : previous_(installDialogProvider(this)) {}

ScriptedDialogs::~ScriptedDialogs() { installDialogProvider(previous_); }

DialogButton ScriptedDialogs::message(QWidget*, const MessageRequest& request) {
  questions_.push_back({Kind::Message, request, {}});
  if (messageAnswers_.empty()) return DialogButton::Cancel;
  const DialogButton answer = messageAnswers_.front();
  messageAnswers_.pop_front();
  return answer;
}

FileDialogAnswer ScriptedDialogs::openFile(QWidget*, const FileDialogState& state) {
  questions_.push_back({Kind::Open, {}, state});
  return nextFileAnswer();
}

FileDialogAnswer ScriptedDialogs::saveFile(QWidget*, const FileDialogState& state) {
  questions_.push_back({Kind::Save, {}, state});
  return nextFileAnswer();
}

FileDialogAnswer ScriptedDialogs::nextFileAnswer() {
  // An empty queue gives a default-made answer.
  if (fileAnswers_.empty()) return {};
  FileDialogAnswer answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

}  // namespace zel::platform
