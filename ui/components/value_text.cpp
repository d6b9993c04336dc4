/*
 * Converts between numbers and the text of a value entry. parse_value_text normalises the typed
 * text, removes unit and spaces, and gives the characters to a recursive descent parser. Its
 * methods share one read position, sum calling product and product calling factor, which gives the
 * usual precedence; an empty result from any of them ends the whole parse.
 */
#include "ui/components/value_text.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <QList>
#include <QString>

namespace ui::components {

std::string format_value(double value, unsigned decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-inf" : "inf");
  // The largest double has 309 digits before the point, so 400 plus the decimals leaves room for
  // sign and point.
  std::vector<char> buffer(400 + decimals);
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                    static_cast<int>(decimals));
  std::string text(buffer.data(), result.ptr);
  // Zeros are stripped only after a point, so 100 without decimals stays 100, while 2.50 becomes
  // 2.5 and 3.00 becomes 3.
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A value of -0.004 at two decimals prints as -0.00 and is stripped to -0.
  return text == "-0" ? "0" : text;
}

namespace {

constexpr int kMaxDepth = 16;

class Parser {
 public:
  Parser(const std::vector<char32_t>& chars, double reference) : c_(chars), reference_(reference) {}

  std::optional<double> run() {
    auto v = sum();
    // Leftover characters reject the entry, as in "2)", and so does a result that overflowed to
    // infinity.
    if (!v || pos_ != c_.size() || !std::isfinite(*v)) return std::nullopt;
    return v;
  }

 private:
  bool at(char32_t ch) const { return pos_ < c_.size() && c_[pos_] == ch; }

  std::optional<double> sum() {
    auto left = product();
    while (left && (at('+') || at('-'))) {
      const bool plus = at('+');
      ++pos_;
      auto right = product();
      if (!right) return std::nullopt;
      // Folding into the left side makes equal operators group from the left: 10-4-3 is 3.
      left = plus ? *left + *right : *left - *right;
    }
    return left;
  }

  std::optional<double> product() {
    auto left = factor();
    while (left && (at('*') || at('x') || at(U'\u00d7') || at('/'))) {
      const bool divide = at('/');
      ++pos_;
      auto right = factor();
      if (!right) return std::nullopt;
      if (divide) {
        if (*right == 0) return std::nullopt;
        left = *left / *right;
      } else {
        left = *left * *right;
      }
    }
    return left;
  }

  std::optional<double> factor() {
    // Brackets and signs both recurse through here, so the limit bounds the stack: a 17th nested
    // level fails. Failures skip the decrement because they end the parse.
    if (++depth_ > kMaxDepth) return std::nullopt;
    std::optional<double> v;
    if (at('(')) {
      ++pos_;
      v = sum();
      if (!v || !at(')')) return std::nullopt;
      ++pos_;
    } else if (at('-') || at('+')) {
      const bool minus = at('-');
      ++pos_;
      v = factor();
      if (!v) return std::nullopt;
      if (minus) v = -*v;
    } else {
      v = number();
      if (!v) return std::nullopt;
    }
    --depth_;
    // The percent sign applies to the factor just read, not to the sum so far: with a reference of
    // 200, 10+50% is 10 + 100 = 110.
    if (at('%')) {
      ++pos_;
      v = *v * reference_ / 100;
    }
    return v;
  }

  std::optional<double> number() {
    std::string run;
    int points = 0;
    while (pos_ < c_.size() && ((c_[pos_] >= '0' && c_[pos_] <= '9') || c_[pos_] == '.')) {
      if (c_[pos_] == '.') ++points;
      run.push_back(static_cast<char>(c_[pos_++]));
    }
    if (run.empty() || points > 1 || run == ".") return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != run.data() + run.size()) return std::nullopt;
    return value;
  }

  const std::vector<char32_t>& c_;
  double reference_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

// The shortest fixed-notation text that reads back as the same value: the
// grammar has no exponent form.
std::string shortest_fixed(double v) {
  // Fixed notation is longest for the tiniest doubles, at about 330 characters.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<double> parse_value_text(std::string_view text, std::optional<std::string_view> unit,
                                       double reference) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toLower();
  // A comma is a decimal point, never a thousands separator: "1,000" reads as 1.
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  if (s.isEmpty() || s.toUtf8().size() > 64) return std::nullopt;
  if (unit) {
    const QString u = QString::fromUtf8(unit->data(), static_cast<qsizetype>(unit->size())).toLower();
    // Both sides are in lower case, so "12 PX" matches the unit "px". A percent unit is left in
    // place because the parser gives that sign its own meaning.
    if (!u.isEmpty() && u != QLatin1String("%") && s.endsWith(u)) {
      s.chop(u.size());
      while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    }
  }
  // With a reference of 40, "/4" becomes "40/4" and gives 10. A leading plus or minus is not
  // treated this way: "-5" is minus five.
  if (s.startsWith(QLatin1Char('*')) || s.startsWith(QLatin1Char('/')))
    s.prepend(QString::fromStdString(shortest_fixed(reference)));

  std::vector<char32_t> chars;
  for (char32_t ch : s.toUcs4())
    if (!QChar::isSpace(ch)) chars.push_back(ch);
  return Parser(chars, reference).run();
}

}  // namespace ui::components
