#pragma once

// How assistive tools read the widgets of this folder that Qt would read by their base class: a
// CommandButton is a push button with a pressed state (Qt reads a checkable tool button as a check box), a
// ClickableLabel is a button, a ChoiceLabel a radio button with a checked state. Each can be operated by
// the tool's press action as by a click.

namespace zel::app {

// Makes Qt read the widgets so; called by their constructors, installs once.
void installAccessibleRoles();

}  // namespace zel::app
