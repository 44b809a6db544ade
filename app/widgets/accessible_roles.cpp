#include "app/widgets/accessible_roles.h"

#include <QAccessibleWidget>
#include <QLatin1StringView>
#include <type_traits>

#include "app/widgets/clickable_label.h"
#include "app/widgets/command_button.h"

namespace zel::app {

namespace {

// A widget that a click operates: the press action clicks it. One that can be checked tells whether it is;
// a button that stays down is pressed while it is down. A label without a name of its own is read by its
// text.
template <typename Widget>
class ClickedAccessible final : public QAccessibleWidget {
 public:
  ClickedAccessible(Widget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if constexpr (requires(const Widget& checkable) { checkable.isChecked(); }) {
      state.checkable = true;
      state.checked = operated()->isChecked();
    }
    if constexpr (std::is_base_of_v<QAbstractButton, Widget>) {
      state.pressed = operated()->isChecked() || operated()->isDown();
    }
    return state;
  }

  QString text(QAccessible::Text which) const override {
    QString text = QAccessibleWidget::text(which);
    if constexpr (std::is_base_of_v<QLabel, Widget>) {
      if (which == QAccessible::Name && text.isEmpty()) text = operated()->text();
    }
    return text;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << pressAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (name == pressAction()) {
      if (widget()->isEnabled()) operated()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  Widget* operated() const { return static_cast<Widget*>(widget()); }
};

template <typename Widget>
QAccessibleInterface* accessibleAs(const QString& className, QObject* object, QAccessible::Role role) {
  if (className != QLatin1StringView(Widget::staticMetaObject.className())) return nullptr;
  return new ClickedAccessible<Widget>(static_cast<Widget*>(object), role);
}

// Qt asks with each class name of the object, the most derived first.
QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
  if (auto* button = accessibleAs<CommandButton>(className, object, QAccessible::Button)) return button;
  if (auto* choice = accessibleAs<ChoiceLabel>(className, object, QAccessible::RadioButton)) return choice;
  return accessibleAs<ClickableLabel>(className, object, QAccessible::Button);
}

}  // namespace

void installAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(&accessibleFor);
    return true;
  }();
  (void)installed;
}

}  // namespace zel::app
