#pragma once

// Answers the type-choice dialog from inside its modal loop: clicks the labels of the given badges in
// turn, then closes it by OK, Cancel or the title bar. What the dialog showed is kept for the test.

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>
#include <vector>

#include "app/VKD_SelOHK.h"

class TypeChoiceAnswer {
 public:
  enum class Close { Ok, Cancel, TitleBar };

  TypeChoiceAnswer(std::vector<LimiterBadge> marks, Close close) : marks_(std::move(marks)), close_(close) {
    // The dialog's own loop runs the timer; without a dialog it never fires.
    timer_.setInterval(0);
    timer_.callOnTimeout([this] { answer(); });
    timer_.start();
  }

  bool shown() const { return shown_; }
  // The text colour of each badge's label just before the dialog was closed.
  const std::vector<QRgb>& labelColours() const { return labelColours_; }
  const std::vector<int>& tags() const { return tags_; }

  static zel::app::ClickableLabel* label(TForm_SelOHK& dialog, LimiterBadge badge) {
    zel::app::ClickableLabel* labels[] = {dialog.Label_140K, dialog.Label_140M, dialog.Label_160B, dialog.Label_160M,
                                          dialog.Label_160C};
    return labels[static_cast<std::size_t>(badge)];
  }

 private:
  void answer() {
    TForm_SelOHK* dialog = Form_SelOHK;
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer_.stop();
    shown_ = true;
    for (LimiterBadge badge : marks_) QTest::mouseClick(label(*dialog, badge), Qt::LeftButton);
    for (std::size_t i = 0; i < kLimiterBadgeCount; ++i) {
      labelColours_.push_back(label(*dialog, LimiterBadge(i))->palette().color(QPalette::WindowText).rgb());
      tags_.push_back(dialog->Tag(LimiterBadge(i)));
    }
    switch (close_) {
      case Close::Ok: QTest::mouseClick(dialog->Button_Ok, Qt::LeftButton); break;
      case Close::Cancel: QTest::mouseClick(dialog->Button_Cancel, Qt::LeftButton); break;
      case Close::TitleBar: dialog->close(); break;
    }
  }

  std::vector<LimiterBadge> marks_;
  Close close_;
  QTimer timer_;
  bool shown_ = false;
  std::vector<QRgb> labelColours_;
  std::vector<int> tags_;
};
