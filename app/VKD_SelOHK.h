#pragma once

// The type-choice dialog: asked when no probe recognises the limiter type of a selected file. The user
// marks one of the five type badges by clicking its label and confirms; the answer goes straight into the
// main window's format selector and TypeChosen. The dialog frees itself when it is closed.

#include <QDialog>
#include <array>

#include "app/VKD_Main.h"
#include "ui_sel_ohk.h"

class TForm_SelOHK : public QDialog, public Ui::TForm_SelOHK {
  Q_OBJECT
 public:
  // Opens with nothing marked; OK writes into `owner`.
  explicit TForm_SelOHK(TForm_LMX_Main* owner);
  ~TForm_SelOHK() override;

  void Label_140KClick();
  void Label_140MClick();
  void Label_160BClick();
  void Label_160MClick();
  void Label_160CClick();
  // Sets the selector of the marked badge, if any, and TypeChosen, and closes.
  void Button_OkClick();
  // Closes without an answer, as the title bar's close does.
  void Button_CancelClick();

  // The mark of a badge: 1 marked, 0 not; at most one badge carries 1.
  int Tag(LimiterBadge badge) const { return tags_[static_cast<std::size_t>(badge)]; }

 private:
  void markBadge(LimiterBadge badge);
  // Gives every badge the look and the description of its mark.
  void showMarks();

  TForm_LMX_Main* main_;
  std::array<int, kLimiterBadgeCount> tags_{};
};

extern TForm_SelOHK* Form_SelOHK;
