#include "app/widgets/typed_length_validator.h"

#include <QLineEdit>

namespace zel::app {

TypedLengthValidator::TypedLengthValidator(int maximum, QLineEdit* edit)
    : QValidator(edit), edit_(edit), maximum_(maximum), current_(edit->text().size()) {
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { current_ = text.size(); });
  edit->setValidator(this);
}

QValidator::State TypedLengthValidator::validate(QString& input, int&) const {
  // setText clears the modified flag, and the text is validated before the flag changes again: a text
  // that is not modified is the program's and stays whole.
  if (!edit_->isModified()) return Acceptable;
  return input.size() <= maximum_ || input.size() < current_ ? Acceptable : Invalid;
}

}  // namespace zel::app
