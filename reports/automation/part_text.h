#pragma once

#include <cstddef>
#include <string>

namespace zel::automation {

// Where a part's text is made while the package is written: appended to text(), whose contents whoever
// receives the part takes away once they have grown to a batch, between elements (elementDone), so that a
// large part is never held whole. text() is the same string for the whole part, empty after each batch;
// the package writer swaps its buffer with that of the chunk it deflates, so nothing is copied.
class PartText {
 public:
  std::string& text() { return *text_; }
  void elementDone() {
    if (text_->size() >= batchSize_) takeText();
  }

 protected:
  explicit PartText(std::size_t batchSize) : batchSize_(batchSize) {}
  ~PartText() = default;
  PartText(const PartText&) = delete;
  PartText& operator=(const PartText&) = delete;

  // Takes what text() holds, leaving it empty.
  virtual void takeText() = 0;
  void setText(std::string& text) { text_ = &text; }

 private:
  std::string* text_ = nullptr;
  std::size_t batchSize_;
};

}  // namespace zel::automation
