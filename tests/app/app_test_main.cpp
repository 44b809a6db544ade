// The windows need an application object; tests run without a screen and never wait on a real dialog.

#include <gtest/gtest.h>

#include "app/program_entry.h"
#include "platform/scripted_dialogs.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  zel::app::ZelApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A question that a test did not expect is answered here instead of waiting for a click.
  zel::platform::ScriptedDialogs unexpected;
  return RUN_ALL_TESTS();
}
