/*
 * Builds a panel's tab row, decides which tabs fit and moves the rest behind a "More" drop-down. A
 * new record passes through apply to rebuild, which measures the labels, dresses the child boxes,
 * calls fit_tabs and ends in place, where positions are set. resizeEvent feeds the row's width
 * back into the same path through room_. Presses, menu items and keys just call the record's
 * handler with an index; the underline moves when the owner applies a record with the new
 * selection.
 */
#include "ui/chrome/tabs.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include "ui/components/click_box.h"
#include "ui/components/helpers.h"
#include "ui/components/menu.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"

namespace ui::components::tabs {

namespace {

constexpr int kPadX = 12;
constexpr int kPadTop = 8;
constexpr int kTabHeight = 36;
constexpr int kTabMinWidth = 40;
// 8 + 36 + 1 = 45 px; the last pixel is the border line that paintEvent draws under the tabs.
constexpr int kRowHeight = kPadTop + kTabHeight + 1;

// Width of a set of tabs with a gap between neighbours: three tabs of 50 need 150 + 2 * 4 = 158.
// The size test keeps the unsigned subtraction from wrapping on an empty set.
float need(std::span<const float> widths, const std::vector<std::size_t>& set) {
  float sum = 0;
  for (std::size_t i : set) sum += widths[i];
  return sum + kTabGap * static_cast<float>(set.size() > 1 ? set.size() - 1 : 0);
}

// The text is a string view, so its length is passed along rather than relying on a terminating
// zero.
QString more_label() { return QString::fromUtf8(control_text(ControlText::More).data(), static_cast<qsizetype>(control_text(ControlText::More).size())); }

}  // namespace

// Worked case: four tabs of 60, a "More" label of 40, room 200 and tab 3 selected. The full row
// needs 252, over 200.5. With 62 reserved, tabs 0 and 1 take 124 + 62 = 186 and tab 2 would make
// it 250, so the prefix is {0, 1}. Adding tab 3 gives 250 again, tab 1 leaves, and {0, 3} fits at
// 186.
TabFit fit_tabs(std::span<const float> widths, float more_width, std::optional<float> room, std::size_t selected) {
  const std::size_t n = widths.size();
  TabFit fit;
  for (std::size_t i = 0; i < n; ++i) fit.shown.push_back(i);
  if (!room) return fit;
  const float avail = *room + 0.5f;
  // Tested without the reserve, because a row that fits whole needs no "More" tab. A NaN room
  // fails this comparison and also the "too wide" ones below, so the loop keeps the full row and
  // hidden stays empty.
  if (need(widths, fit.shown) <= avail) return fit;
  const float reserve = more_width + kMoreReserve;
  std::vector<std::size_t> row;
  for (std::size_t i = 0; i < n; ++i) {
    row.push_back(i);
    // Stops at the first tab that does not fit, even if a narrower one further on would; apart
    // from the selected tab, the row stays an unbroken run from the start.
    if (need(widths, row) + reserve > avail) {
      row.pop_back();
      break;
    }
  }
  if (selected < n && std::find(row.begin(), row.end(), selected) == row.end()) {
    row.push_back(selected);  // every tab of the prefix comes before it
    while (need(widths, row) + reserve > avail) {
      auto last_other = std::find_if(row.rbegin(), row.rend(), [selected](std::size_t i) { return i != selected; });
      // Just the selected tab is left; it stays even when it is too wide, and place then shrinks
      // it.
      if (last_other == row.rend()) break;
      // A reverse iterator's base lies one element past it, so stepping on first makes base point
      // at the very tab that was found.
      row.erase(std::next(last_other).base());
    }
  }
  fit.shown = row;
  for (std::size_t i = 0; i < n; ++i)
    if (std::find(row.begin(), row.end(), i) == row.end()) fit.hidden.push_back(i);
  return fit;
}

// The "More" tab: its label, then a chevron in the label's colour.
class MoreTab : public QWidget {
 public:
  explicit MoreTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("more"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    set_accessible_role(this, QAccessible::PageTab);
  }
  // Must match the layout in paintEvent: 4 px, the label, 4 px, the 14 px chevron, 4 px.
  int natural_width() const {
    return 4 + static_cast<int>(std::ceil(QFontMetricsF(font_for(LABEL, font())).horizontalAdvance(more_label()))) + 4 +
           14 + 4;
  }
  bool hovered() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    hovered_ = false;
    update();
  }
  // Accepting presses and releases stops Qt from passing them on to the row and the widgets behind
  // it.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void paintEvent(QPaintEvent*) override {
    const Palette& pal = current_palette();
    const QColor color = to_qcolor(hovered_ ? pal.text : pal.text_secondary);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = font_for(LABEL, font());
    p.setFont(f);
    p.setPen(color);
    const QString text = more_label();
    const qreal text_w = std::ceil(QFontMetricsF(f).horizontalAdvance(text));
    p.drawText(QRectF(4, 0, text_w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    paint_icon(p, QRectF(4 + text_w + 4, (height() - 14) / 2.0, 14, 14), "icons/chevron-down.svg", color);
  }

 private:
  bool hovered_ = false;
};

PanelTabsWidget::PanelTabsWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  // Focus comes by the Tab key and not by a click, and it belongs to the row, which handles the
  // keys for its tabs.
  setFocusPolicy(Qt::TabFocus);
  enable_focus_ring(this, 0);
  set_accessible_role(this, QAccessible::PageTabList);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kRowHeight);
  more_ = new MoreTab(this);
  more_->hide();
  connect(&theme(), &Theme::changed, this, [this] { rebuild(); });
}

// The popover is found by the row's id, so it has to be closed here while record_ still holds that
// id.
PanelTabsWidget::~PanelTabsWidget() { menu::close_popover(record_.id + "-more"); }

void PanelTabsWidget::apply(PanelTabs record) {
  if (record.id != record_.id) {
    // Runs before record_ is overwritten, since the open menu is registered under the old id.
    menu::close_popover(record_.id + "-more");
    room_.reset();  // another row: measured afresh
  }
  record_ = std::move(record);
  setObjectName(QString::fromStdString(record_.id));
  setAccessibleName(QString::fromStdString(record_.id));
  rebuild();
}

// Safe to repeat: it brings the child boxes in line with record_, then refits and places them. It
// runs for a new record, a theme change and a change of room.
void PanelTabsWidget::rebuild() {
  const Palette& pal = current_palette();
  const QFont base = font();
  const std::size_t n = record_.tabs.size();
  widths_.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    widths_[i] = measure_text_width(QString::fromStdString(record_.tabs[i]), base, LABEL.size, LABEL.weight, 10);
  more_width_ = measure_text_width(more_label(), base, LABEL.size, LABEL.weight, 10);

  // Tabs are kept and re-dressed: a handler may run from inside one of them.
  while (tab_widgets_.size() > n) {
    // Hidden at once because deleteLater waits for the event loop, and a dropped tab would
    // otherwise stay on screen until then.
    tab_widgets_.back()->hide();
    tab_widgets_.back()->deleteLater();
    tab_widgets_.pop_back();
  }
  while (tab_widgets_.size() < n) tab_widgets_.push_back(new ClickBox(this));
  // Copied so that the press and menu callbacks below keep a valid handler even if it calls apply
  // and replaces record_.
  const PanelTabs::SelectHandler handler = record_.on_select_;
  for (std::size_t i = 0; i < n; ++i) {
    auto* tab = static_cast<ClickBox*>(tab_widgets_[i]);
    const bool selected = i == record_.selected;
    // details_ may be shorter than tabs; the tabs past its end have no detail.
    const std::optional<std::string> detail = i < record_.details_.size() ? record_.details_[i] : std::nullopt;
    tab->setObjectName(QString::number(i));
    tab->setAccessibleName(QString::fromStdString(record_.tabs[i]));
    set_accessible_role(tab, QAccessible::PageTab);
    tab->setProperty("lf_selected", selected);
    ClickBoxSpec spec;
    spec.text_color = selected ? pal.text : pal.text_secondary;
    spec.hover_text_color = pal.text;
    spec.label = QString::fromStdString(record_.tabs[i]);
    if (detail)
      spec.tip = Tip::titled(record_.tabs[i]).with_detail(*detail);
    else
      spec.label_id = "label";
    spec.font = font_for(LABEL, base);
    spec.padding_left = spec.padding_right = 4;
    spec.height = kTabHeight;
    spec.min_width = kTabMinWidth;
    spec.activate_by_keys = false;
    QPointer<ClickBox> guard(tab);
    // The guard turns null once the box is destroyed, so a late press does not reach a dead
    // widget.
    spec.on_press = [guard, handler, i] {
      // Chosen on the press; the press never moves the keyboard focus.
      if (guard && handler) handler(i, *guard->window());
    };
    tab->apply(std::move(spec));
  }
  fit_ = fit_tabs(widths_, more_width_, room_, record_.selected);

  more_->setAccessibleName(more_label());
  if (!fit_.hidden.empty()) {
    std::vector<std::pair<std::size_t, std::string>> hidden;
    for (std::size_t i : fit_.hidden) hidden.emplace_back(i, record_.tabs[i]);
    const std::string id = record_.id;
    // The builder captures copies of the indices, labels and handler, so an open menu does not
    // depend on later changes to record_. Items carry the original tab index, not their position
    // in the menu.
    menu::attach_menu({more_, false}, id + "-more", [hidden, id, handler] {
      menu::Menu menu;
      for (const auto& [index, label] : hidden) {
        const std::size_t i = index;
        menu.entries.emplace_back(menu::MenuItem::make(id + "-more: " + std::to_string(i), label, [handler, i](QWidget& window) {
          if (handler) handler(i, window);
        }));
      }
      return menu;
    });
  }
  place();
  update();
}

// Turns fit_ and widths_ into geometry, so both must be current. Shrinking is proportional: with
// shown widths 100 and 60 and an excess of 16, the tabs lose 10 and 6 and become 90 and 54.
void PanelTabsWidget::place() {
  std::vector<bool> shown(tab_widgets_.size(), false);
  for (std::size_t i : fit_.shown) shown[i] = true;
  const bool more = !fit_.hidden.empty();
  const float room = static_cast<float>(width() - 2 * kPadX);
  float basis = 0;
  for (std::size_t i : fit_.shown) basis += widths_[i];
  const float gaps = kTabGap * static_cast<float>(fit_.shown.size() > 0 ? fit_.shown.size() - 1 : 0) + (more ? kTabGap : 0);
  const float more_w = more ? static_cast<float>(more_->natural_width()) : 0;
  // Too little room: the tabs shrink by their share of the row, not below 40 px.
  const float over = std::max(0.0f, basis + gaps + more_w - room);
  float x = kPadX;
  for (std::size_t i = 0; i < tab_widgets_.size(); ++i) {
    QWidget* tab = tab_widgets_[i];
    if (!shown[i]) {
      tab->hide();
      continue;
    }
    float w = widths_[i];
    if (over > 0 && basis > 0) w = std::max(static_cast<float>(kTabMinWidth), w - over * widths_[i] / basis);
    // x stays fractional and is rounded just for the geometry, so rounding errors do not add up
    // along the row.
    tab->setGeometry(static_cast<int>(std::lround(x)), kPadTop, static_cast<int>(std::lround(w)), kTabHeight);
    tab->show();
    x += w + kTabGap;
  }
  more_->setVisible(more);
  if (more) more_->setGeometry(static_cast<int>(std::lround(x)), kPadTop, static_cast<int>(more_w), kTabHeight);
}

// Counts the hidden tabs too, so a layout can offer enough width to bring them back;
// minimumSizeHint's zero width lets the panel squeeze the row.
QSize PanelTabsWidget::sizeHint() const {
  float w = 2 * kPadX;
  for (float t : widths_) w += t;
  w += kTabGap * static_cast<float>(widths_.size() > 1 ? widths_.size() - 1 : 0);
  return {static_cast<int>(std::ceil(w)), kRowHeight};
}

QSize PanelTabsWidget::minimumSizeHint() const { return {0, kRowHeight}; }

void PanelTabsWidget::resizeEvent(QResizeEvent*) {
  // The room is stored, and the tabs fitted again, only when it moved by
  // more than half a pixel: a jittering width never refits back and forth.
  const float x = static_cast<float>(width() - 2 * kPadX);
  if (!room_ || std::abs(*room_ - x) > 0.5f) {
    room_ = x;
    rebuild();
    // rebuild has already called place.
    return;
  }
  place();
}

void PanelTabsWidget::paintEvent(QPaintEvent*) {
  const Palette& pal = current_palette();
  QPainter p(this);
  p.fillRect(rect(), to_qcolor(pal.sidebar_background));
  p.fillRect(QRect(0, height() - 1, width(), 1), to_qcolor(pal.border));
  // The selection may lie past the last tab, and a tab not yet on screen gets no underline. With a
  // tab spanning rows 8 to 43, the bar covers rows 42 and 43, just above the border in row 44.
  if (record_.selected < tab_widgets_.size() && tab_widgets_[record_.selected]->isVisible()) {
    const QRect tab = tab_widgets_[record_.selected]->geometry();
    p.fillRect(QRect(tab.left(), tab.bottom() - 1, tab.width(), 2), to_qcolor(pal.text));
  }
}

void PanelTabsWidget::keyPressEvent(QKeyEvent* event) {
  // Hidden tabs count too: a key can select one, which the next fit shows.
  const IndexStep step = step_index_by_key(key_name(event), record_.selected, record_.tabs.size());
  // An ignored key travels on to the parent widget, so keys that do not move the selection stay
  // usable there.
  if (!step.changed || !record_.on_select_) return event->ignore();
  event->accept();
  // A copy, because the handler may call apply and so replace the function object while it is
  // running.
  auto handler = record_.on_select_;
  handler(step.index, *window());
}

PanelTabsWidget* into_widget(PanelTabs record, QWidget* parent) {
  auto* w = new PanelTabsWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::components::tabs
