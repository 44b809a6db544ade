#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zel::automation {

// A cell holds a text of at most this many characters, counted as a spreadsheet program counts them.
inline constexpr std::size_t kCellTextLimit = 32767;

// The characters of a UTF-8 text as a cell counts them: UTF-16 units, two for a character beyond the
// basic plane.
inline std::size_t cellTextLength(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u & 0xC0) != 0x80) ++units;
    if (u >= 0xF0) ++units;
  }
  return units;
}

// A number that a report shows in its general text (number_text.h) with `decimalSeparator`, as typed input:
// a cell takes the number that the text reads as, `value`, and a cell formatted as Text the text itself. The
// text is made only for such a cell.
struct TypedNumber {
  double value = 0;
  char decimalSeparator = '.';

  friend bool operator==(const TypedNumber&, const TypedNumber&) = default;
};

// One value for a cell: empty, a text (UTF-8), an integer, a number or a typed number.
class Value {
 public:
  Value() = default;
  Value(std::string text) : data_(std::move(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  Value(const char* text) : data_(std::string(text)) {}
  Value(int integer) : data_(std::int64_t{integer}) {}
  Value(std::int64_t integer) : data_(integer) {}
  Value(double number) : data_(number) {}
  Value(TypedNumber number) : data_(number) {}

  bool isEmpty() const { return std::holds_alternative<std::monostate>(data_); }
  const std::string* text() const { return std::get_if<std::string>(&data_); }
  const std::int64_t* integer() const { return std::get_if<std::int64_t>(&data_); }
  const double* number() const { return std::get_if<double>(&data_); }
  const TypedNumber* typedNumber() const { return std::get_if<TypedNumber>(&data_); }

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, std::string, std::int64_t, double, TypedNumber> data_;
};

// A two-dimensional array of values indexed [row][column] from 0; every element starts empty
// (never set), and an element that stays empty empties its cell when the array is written.
class ValueArray {
 public:
  ValueArray(std::size_t rows, std::size_t columns) : rows_(rows), columns_(columns), values_(rows * columns) {}

  std::size_t rows() const { return rows_; }
  std::size_t columns() const { return columns_; }
  Value& at(std::size_t row, std::size_t column) { return values_.at(index(row, column)); }
  const Value& at(std::size_t row, std::size_t column) const { return values_.at(index(row, column)); }

 private:
  std::size_t index(std::size_t row, std::size_t column) const {
    return row < rows_ && column < columns_ ? row * columns_ + column : values_.size();
  }

  std::size_t rows_;
  std::size_t columns_;
  std::vector<Value> values_;
};

// A large table handed over as the means to make it, so that its values need never be held whole:
// `fill(first, window)` sets the elements of rows `first` to `first + window.rows() - 1` into `window`
// (its row 0 is row `first`) and leaves the others empty. It may be called any number of times, for any
// rows, and gives the same values every time.
struct TableSource {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::function<void(std::size_t first, ValueArray& window)> fill;

  // The whole table at once.
  ValueArray whole() const {
    ValueArray values(rows, columns);
    if (rows > 0 && columns > 0) fill(0, values);
    return values;
  }
};

}  // namespace zel::automation
