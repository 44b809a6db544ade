#pragma once

// The test seam of the dialogs: while a ScriptedDialogs lives, every message box and file dialog is
// answered from its queues instead of the screen, and every question is recorded. A question without a
// queued answer is answered Cancel (or not accepted) and still recorded, so a test can see it.

#include <deque>
#include <utility>
#include <vector>

#include "platform/dialogs.h"

namespace zel::platform {

class ScriptedDialogs final : public DialogProvider {
 public:
  enum class Kind { Message, Open, Save };
  struct Question {
    Kind kind = Kind::Message;
    MessageRequest message;  // for Kind::Message
    FileDialogState file;    // for Kind::Open and Kind::Save
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  void answerMessage(DialogButton button) { messageAnswers_.push_back(button); }
  void answerFile(FileDialogAnswer answer) { fileAnswers_.push_back(std::move(answer)); }

  const std::vector<Question>& questions() const { return questions_; }

  DialogButton message(QWidget* parent, const MessageRequest& request) override;
  FileDialogAnswer openFile(QWidget* parent, const FileDialogState& state) override;
  FileDialogAnswer saveFile(QWidget* parent, const FileDialogState& state) override;

 private:
  FileDialogAnswer nextFileAnswer();

  DialogProvider* previous_;
  std::deque<DialogButton> messageAnswers_;
  std::deque<FileDialogAnswer> fileAnswers_;
  std::vector<Question> questions_;
};

}  // namespace zel::platform
