#include "ui/tour/anchors.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace ui::components::tour {

WindowId window_id(const QWidget* widget) {
  if (!widget) return 0;
  QWidget* window = widget->window();
  static WindowId next = 1;
  const QVariant id = window->property("lf_window_id");
  if (id.isValid()) return id.toULongLong();
  window->setProperty("lf_window_id", QVariant::fromValue<qulonglong>(next));
  return next++;
}

TourAnchors& TourAnchors::instance() {
  static auto* anchors = new TourAnchors;
  return *anchors;
}

void TourAnchors::record(WindowId window, std::string name, const QRectF& bounds) {
  entries_[Key{window, std::move(name)}] = Entry{false, nullptr, bounds};
  emit changed(window);
}

void TourAnchors::track(WindowId window, std::string name, QWidget* element) {
  entries_[Key{window, std::move(name)}] = Entry{true, element, {}};
  emit changed(window);
}

std::optional<QRectF> TourAnchors::bounds(WindowId window, std::string_view name) const {
  const auto it = entries_.find(Key{window, std::string(name)});
  if (it == entries_.end()) return std::nullopt;
  const Entry& e = it->second;
  if (!e.tracked) return e.bounds;
  QWidget* w = e.element;
  if (!w) return std::nullopt;
  if (!w->isVisible() || window_id(w) != window) return std::nullopt;
  return QRectF(QRectF(w->mapTo(w->window(), QPoint(0, 0)), w->size()));
}

void TourAnchors::clear_recorded(WindowId window) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.window == window && !it->second.tracked)
      it = entries_.erase(it);
    else
      ++it;
  }
}

// Tells the registry whenever an anchor or one of its ancestors moves or
// changes size, so a tour follows it within one frame. An element is often
// made an anchor before it, or a box around it, is in its window: whichever
// of them changes its parent, the anchor follows into the new window.
class AnchorWatch : public QObject {
 public:
  AnchorWatch(QWidget* element, std::string name) : QObject(element), element_(element), name_(std::move(name)) {
    setObjectName(QStringLiteral("lf-tour-anchor"));
    watch_chain();
    retrack();
  }
  // The element is going away (its pointer in the entry is already null)
  // or another watch replaced this one.
  ~AnchorWatch() override { forget(); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ParentChange:
        watch_chain();
        retrack();
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        emit TourAnchors::instance().changed(tracked_);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void watch_chain() {
    for (auto& w : chain_)
      if (w) w->removeEventFilter(this);
    chain_.clear();
    for (QWidget* w = element_; w; w = w->parentWidget()) {
      w->installEventFilter(this);
      chain_.emplace_back(w);
      if (w->isWindow()) break;
    }
  }
  void retrack() {
    const WindowId now = window_id(element_);
    if (now == tracked_) return;
    forget();
    tracked_ = now;
    TourAnchors::instance().track(now, name_, element_);
  }
  // Drops the entry of the window tracked so far, unless another element
  // has taken the name there since.
  void forget() {
    auto& entries = TourAnchors::instance().entries_;
    const auto it = entries.find(TourAnchors::Key{tracked_, name_});
    if (it == entries.end() || !it->second.tracked || (it->second.element && it->second.element != element_)) return;
    entries.erase(it);
    emit TourAnchors::instance().changed(tracked_);
  }
  QWidget* element_;
  std::string name_;
  WindowId tracked_ = 0;
  std::vector<QPointer<QWidget>> chain_;
};

void record_tour_anchor(std::string_view name, const QRectF& bounds, const QWidget* window) {
  TourAnchors::instance().record(window_id(window), std::string(name), bounds);
}

std::optional<QRectF> anchor_bounds(std::string_view name, WindowId window) {
  return TourAnchors::instance().bounds(window, name);
}

void make_tour_anchor(QWidget* element, std::string name) {
  if (!element) return;
  const QObjectList children = element->children();
  for (QObject* child : children)
    if (child->objectName() == QStringLiteral("lf-tour-anchor")) delete child;
  new AnchorWatch(element, std::move(name));
}

}  // namespace ui::components::tour
