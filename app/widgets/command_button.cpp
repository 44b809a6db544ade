#include "app/widgets/command_button.h"

#include <QAccessible>

#include "app/widgets/accessible_roles.h"

namespace zel::app {

CommandButton::CommandButton(QWidget* parent) : QToolButton(parent) {
  installAccessibleRoles();
  setCheckable(true);
  // The button itself tells of the checked state; being down is its pressed state as well.
  connect(this, &QAbstractButton::toggled, this, [this] {
    QAccessible::State changed;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  });
}

}  // namespace zel::app
