#pragma once
// The application-wide registry of tour anchors: the elements a guided tour
// may point at, by window and anchor name, with their bounds in the window's
// coordinates. An element made an anchor reports its bounds for as long as
// it is shown; an owner may also record bounds it works out itself, which
// last until the next tour render in that window reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QObject>
#include <QPointer>
#include <QRectF>

class QWidget;

namespace ui::components::tour {

using WindowId = std::uint64_t;

// A stable id of a widget's top-level window (0 for none), never reused.
WindowId window_id(const QWidget* widget);

class TourAnchors : public QObject {
  Q_OBJECT
 public:
  static TourAnchors& instance();

  void record(WindowId window, std::string name, const QRectF& bounds);
  void track(WindowId window, std::string name, QWidget* element);
  std::optional<QRectF> bounds(WindowId window, std::string_view name) const;
  // Drops the recorded bounds of a window; tracked elements stay.
  void clear_recorded(WindowId window);
  std::size_t size() const { return entries_.size(); }

 signals:
  // An anchor of this window moved, resized, appeared or went away.
  void changed(WindowId window);

 private:
  friend class AnchorWatch;
  TourAnchors() = default;
  struct Key {
    WindowId window;
    std::string name;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::string>()(k.name) ^ (std::hash<WindowId>()(k.window) * 0x9e3779b97f4a7c15ULL);
    }
  };
  struct Entry {
    bool tracked = false;       // an element's box rather than recorded bounds
    QPointer<QWidget> element;  // null once a tracked element is gone
    QRectF bounds;
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
};

// Inserts or replaces the bounds of (the window's id, name).
void record_tour_anchor(std::string_view name, const QRectF& bounds, const QWidget* window);
// The bounds under (window id, name), if any.
std::optional<QRectF> anchor_bounds(std::string_view name, WindowId window);
// Makes an element an anchor: its box in its window, while it is shown.
void make_tour_anchor(QWidget* element, std::string name);

}  // namespace ui::components::tour
