/*
 * Derives a document's title and photo count text from a library, and shows them as a badge, a
 * fitted title and a detail in one row. The title is a child label placed by place(), while
 * paintEvent() draws the badge and the detail directly, taking the detail's position from the
 * label's geometry. The size hints and place() share the same fixed widths, so a change to one has
 * to be carried through the others.
 */
#include "ui/chrome/doc_title.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "json/writer.h"
#include "ui/chrome/messages.h"
#include "ui/components/paint.h"
#include "ui/components/placeholders.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/fit/fit_label.h"

namespace ui::chrome {

using namespace ui::components;

namespace {

constexpr int kMarginLeft = 4;
constexpr int kBadge = 18;
constexpr int kGap = 8;
constexpr int kHeight = 18;

QFont detail_font(const QFont& base) { return font_for(SMALL, base); }

}  // namespace

// Paths are bytes; what is not UTF-8 in them shows as U+FFFD.
std::string library_title(const std::filesystem::path& path) {
  std::string text = path.native();
  // A package folder's path may end in a separator; its name is still the
  // component before it.
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const std::filesystem::path name = std::filesystem::path(text).filename();
  // The root, for one, has no file name and is shown as the whole path.
  if (name.empty() || name == "." || name == "..") return json::to_valid_utf8(path.native());
  // Only the last extension goes: "/photos/Trip.2.lib/" gives "Trip.2".
  return json::to_valid_utf8(name.stem().native());
}

std::string photo_count_text(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  return fill_placeholders(chrome_text(ChromeText::PhotoCount), {{"n", digits}});
}

DocTitle library_doc_title(const std::filesystem::path& path, std::uint64_t photo_count) {
  return DocTitle{library_title(path), photo_count_text(photo_count), Hsla{0.125f, 1.0f, 0.4392157f, 1.0f},
                  "icons/aperture.svg"};
}

DocTitleWidget::DocTitleWidget(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  title_ = new fit::FitLabelWidget(this);
  // setGeometry() respects the minimum width, so zero lets place() narrow the title as far as
  // needed.
  title_->setMinimumWidth(0);
  // A repaint is enough for the badge and the detail, whose colours are looked up while painting.
  connect(&theme(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void DocTitleWidget::apply(DocTitle record) {
  record_ = std::move(record);
  fit::FitLabel label;
  label.id = "doc-title";
  label.text = record_.title;
  label.style = TITLE;
  label.max_width = static_cast<float>(kDocTitleMaxWidth);
  title_->apply(std::move(label));
  title_->setMinimumWidth(0);
  updateGeometry();
  // A new record may leave the widget's size as it was, and then no resize event would place the
  // title.
  place();
  update();
}

namespace {
int detail_width(const std::optional<std::string>& detail, const QFont& base) {
  if (!detail) return 0;
  // Rounded up so that the last glyph is not cut: 40.2 becomes 41.
  return static_cast<int>(std::ceil(QFontMetricsF(detail_font(base)).horizontalAdvance(QString::fromStdString(*detail))));
}
}  // namespace

QSize DocTitleWidget::sizeHint() const {
  // A title 300 px wide is capped at 260: 4 + 18 + 8 + 260 = 290, and a detail of 50 adds 8 + 50
  // for 348.
  int w = kMarginLeft + kBadge + kGap + std::min(title_->sizeHint().width(), kDocTitleMaxWidth);
  if (record_.detail) w += kGap + detail_width(record_.detail, font());
  return {w, kHeight};
}

// The title counts for nothing here, as it can shrink to zero. With a detail of 50 the minimum is
// 88, and place() relies on this being exactly the room the title cannot have.
QSize DocTitleWidget::minimumSizeHint() const {
  int w = kMarginLeft + kBadge + kGap;
  if (record_.detail) w += kGap + detail_width(record_.detail, font());
  return {w, kHeight};
}

void DocTitleWidget::resizeEvent(QResizeEvent*) { place(); }

void DocTitleWidget::place() {
  // The badge and the detail keep their size; the title gives up the room.
  const int fixed = minimumSizeHint().width();
  const int room = std::max(0, width() - fixed);
  // At a width of 200 with 88 fixed, a title of 300 gets 112. A short title keeps its natural
  // width, so the detail stays close behind it.
  const int w = std::min({room, title_->sizeHint().width(), kDocTitleMaxWidth});
  title_->setGeometry(kMarginLeft + kBadge + kGap, 0, w, kHeight);
}

void DocTitleWidget::paintEvent(QPaintEvent*) {
  const Palette& pal = current_palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF badge(kMarginLeft, (height() - kBadge) / 2.0, kBadge, kBadge);
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(record_.badge_color));
  p.drawRoundedRect(badge, 4, 4);
  const QRectF icon(badge.center().x() - 6, badge.center().y() - 6, 12, 12);
  paint_icon(p, icon, record_.badge_icon, Qt::white);
  if (record_.detail) {
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 before the gap.
    const int x = title_->geometry().right() + 1 + kGap;
    p.setFont(detail_font(font()));
    p.setPen(to_qcolor(pal.text_secondary));
    // Plain text: a library's name or count is never read as markup.
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(*record_.detail));
  }
}

DocTitleWidget* into_widget(DocTitle record, QWidget* parent) {
  auto* w = new DocTitleWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::chrome
