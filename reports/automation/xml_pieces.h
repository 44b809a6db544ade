#pragma once

#include <cstddef>
#include <string>

namespace zel::automation {

// Where a part's text is made while the package is written: appended to text(), whose contents whoever
// receives the part takes away once they have grown to a piece, between elements (pieceDone), so that a
// large part is never held whole. text() is the same string for the whole part, empty after each piece;
// the package writer swaps its buffer with that of the chunk it deflates, so nothing is copied.
class XmlPieces {
 public:
  std::string& text() { return *text_; }
  void pieceDone() {
    if (text_->size() >= pieceSize_) takePiece();
  }

 protected:
  explicit XmlPieces(std::size_t pieceSize) : pieceSize_(pieceSize) {}
  ~XmlPieces() = default;
  XmlPieces(const XmlPieces&) = delete;
  XmlPieces& operator=(const XmlPieces&) = delete;

  // Takes what text() holds, leaving it empty.
  virtual void takePiece() = 0;
  void setText(std::string& text) { text_ = &text; }

 private:
  std::string* text_ = nullptr;
  std::size_t pieceSize_;
};

}  // namespace zel::automation
