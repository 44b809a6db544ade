#pragma once

// The most characters the user may type into an edit. Unlike QLineEdit::setMaxLength, a longer text that
// the program sets is shown whole (and read back whole); the user can shorten it but not lengthen it.

#include <QValidator>

class QLineEdit;

namespace zel::app {

class TypedLengthValidator : public QValidator {
  Q_OBJECT
 public:
  // Installs itself as the validator of `edit`.
  TypedLengthValidator(int maximum, QLineEdit* edit);

  int maximum() const { return maximum_; }
  State validate(QString& input, int& pos) const override;

 private:
  const QLineEdit* edit_;
  int maximum_;
  qsizetype current_ = 0;  // length of the edit's text before the change that is being validated
};

}  // namespace zel::app
