#include "app/VKD_SelOHK.h"

#include "app/widgets/badge_shape.h"
#include "formats/recorder_format.h"

TForm_SelOHK* Form_SelOHK = nullptr;

namespace {

struct BadgeWidgets {
  zel::app::BadgeShape* Ui::TForm_SelOHK::*shape;
  zel::app::ChoiceLabel* Ui::TForm_SelOHK::*label;
  void (TForm_SelOHK::*click)();
};

// Left to right, in the order of LimiterBadge.
constexpr BadgeWidgets kBadges[] = {
    {&Ui::TForm_SelOHK::Shape_140K, &Ui::TForm_SelOHK::Label_140K, &TForm_SelOHK::Label_140KClick},
    {&Ui::TForm_SelOHK::Shape_140M, &Ui::TForm_SelOHK::Label_140M, &TForm_SelOHK::Label_140MClick},
    {&Ui::TForm_SelOHK::Shape_160B, &Ui::TForm_SelOHK::Label_160B, &TForm_SelOHK::Label_160BClick},
    {&Ui::TForm_SelOHK::Shape_160M, &Ui::TForm_SelOHK::Label_160M, &TForm_SelOHK::Label_160MClick},
    {&Ui::TForm_SelOHK::Shape_160C, &Ui::TForm_SelOHK::Label_160C, &TForm_SelOHK::Label_160CClick},
};
static_assert(std::size(kBadges) == kLimiterBadgeCount);

struct BadgeFormat {
  LimiterBadge badge;
  zel::formats::RecorderFormat format;
};

// The order in which OK looks for the marked badge, and the format each one names.
constexpr BadgeFormat kOkOrder[] = {
    {LimiterBadge::K140, zel::formats::RecorderFormat::Bin140Win},
    {LimiterBadge::M140, zel::formats::RecorderFormat::Sai140M},
    {LimiterBadge::B160, zel::formats::RecorderFormat::Qir160B},
    {LimiterBadge::C160, zel::formats::RecorderFormat::Sai160C},
    {LimiterBadge::M160, zel::formats::RecorderFormat::Qir160M},
};
static_assert(std::size(kOkOrder) == kLimiterBadgeCount);

const char* const kStyleSheet = R"(
#TForm_SelOHK {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8c8c8c, stop:1 #6e6e6e);
}
#Label_Heading { color: white; font-weight: bold; }
)";

}  // namespace

TForm_SelOHK::TForm_SelOHK(TForm_LMX_Main* owner) : QDialog(owner), main_(owner) {
  setupUi(this);
  Form_SelOHK = this;
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(479, 164);
  setStyleSheet(QString::fromLatin1(kStyleSheet));

  QFont heading = Label_Heading->font();
  heading.setPointSize(11);
  heading.setBold(true);
  Label_Heading->setFont(heading);

  // The badges come first in the Tab order, left to right, then OK and Cancel; Space or Enter marks the
  // badge that has the focus, as a click does.
  QWidget* previous = nullptr;
  for (const BadgeWidgets& badge : kBadges) {
    zel::app::ChoiceLabel* label = this->*badge.label;
    zel::app::setArialBlackFont(*label, 13);
    label->setFocusPolicy(Qt::StrongFocus);
    (this->*badge.shape)->setFocusProxy(label);
    if (previous != nullptr) setTabOrder(previous, label);
    previous = label;
    connect(label, &zel::app::ChoiceLabel::clicked, this, badge.click);
  }
  setTabOrder(previous, Button_Ok);
  setTabOrder(Button_Ok, Button_Cancel);
  showMarks();
  connect(Button_Ok, &QPushButton::clicked, this, &TForm_SelOHK::Button_OkClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &TForm_SelOHK::Button_CancelClick);
}

TForm_SelOHK::~TForm_SelOHK() {
  if (Form_SelOHK == this) Form_SelOHK = nullptr;
}

void TForm_SelOHK::Label_140KClick() { markBadge(LimiterBadge::K140); }
void TForm_SelOHK::Label_140MClick() { markBadge(LimiterBadge::M140); }
void TForm_SelOHK::Label_160BClick() { markBadge(LimiterBadge::B160); }
void TForm_SelOHK::Label_160MClick() { markBadge(LimiterBadge::M160); }
void TForm_SelOHK::Label_160CClick() { markBadge(LimiterBadge::C160); }

void TForm_SelOHK::markBadge(LimiterBadge marked) {
  for (std::size_t i = 0; i < kLimiterBadgeCount; ++i) tags_[i] = i == static_cast<std::size_t>(marked) ? 1 : 0;
  showMarks();
}

void TForm_SelOHK::showMarks() {
  for (std::size_t i = 0; i < kLimiterBadgeCount; ++i) {
    const bool on = tags_[i] == 1;
    zel::app::ChoiceLabel* label = this->*kBadges[i].label;
    zel::app::applyBadgeLook(*(this->*kBadges[i].shape), *label, on ? zel::app::kBadgeLit : zel::app::kBadgeGrey);
    // The mark for assistive tools, which do not see the colours.
    label->setChecked(on);
  }
}

void TForm_SelOHK::Button_OkClick() {
  for (const BadgeFormat& entry : kOkOrder) {
    if (Tag(entry.badge) == 1) main_->RecorderFormat() = zel::formats::selectorOf(entry.format);
  }
  // Confirmed even with nothing marked: the file is then read as the selector already says.
  main_->TypeChosen = true;
  accept();
}

void TForm_SelOHK::Button_CancelClick() { reject(); }
