#pragma once
// The guided tour: a long-lived entity holding a list of steps, each
// pointing at one anchor of the window, with the step on show, the element
// whose keyboard focus it gives back at the end, and the count of renders
// that found no target for the current step.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace ui::components::tour {

struct TourStep {
  std::string target;  // an anchor name
  std::string title;   // localised by the host
  std::string body;
};

class Tour : public QObject {
  Q_OBJECT
 public:
  explicit Tour(QObject* parent = nullptr);

  bool running() const { return current_ && *current_ < steps_.size(); }
  std::optional<std::size_t> current() const { return current_; }
  const std::vector<TourStep>& steps() const { return steps_; }
  std::uint8_t misses() const { return misses_; }
  QWidget* saved_focus() const { return saved_focus_; }

  // The tour's own focus target: the view sets it, start_tour focuses it.
  void set_focus_target(QWidget* target) { focus_target_ = target; }
  QWidget* focus_target() const { return focus_target_; }

  // An empty list changes nothing. Otherwise the steps are replaced, the
  // first one shows, the window's focused element is remembered (the first
  // one when a tour was already running, never an element of the tour
  // itself) and the tour takes the focus.
  void start_tour(std::vector<TourStep> steps, QWidget* window);
  // Back to idle: the remembered element gets the focus back, then
  // ended(skipped) is emitted. The steps stay until the next start.
  void end_tour(bool skipped);
  // One step on; past the last one the tour ends as completed.
  void next_step();
  void previous_step();

  // A render of the current step found no bounds for its target: true while
  // it should look again in the next frame (the first three misses), false
  // at the fourth, when the tour moves on. Misses add up over the step.
  bool note_missing_target();

 signals:
  void changed();
  void ended(bool skipped);

 private:
  std::optional<std::size_t> current_;
  std::vector<TourStep> steps_;
  QPointer<QWidget> focus_target_;
  QPointer<QWidget> saved_focus_;
  std::uint8_t misses_ = 0;
};

// Whether a widget belongs to a tour's own view (its overlay, ring or card).
bool is_tour_element(const QWidget* widget);
void mark_tour_element(QWidget* widget);

// The card: 300 px wide, placed as if 190 px high, 16 px from its target and
// at least 8 px inside the window.
inline constexpr float kCardWidth = 300;
inline constexpr float kCardPlacementHeight = 190;
inline constexpr float kCardGap = 16;
inline constexpr float kCardMargin = 8;
inline constexpr float kHoleGrow = 4;

// Right of the target, else left, else centred below, else centred above;
// then clamped into the window.
QPointF card_position(const QRectF& target, const QSizeF& viewport);

// The spotlight: the target grown by 4 px, and the four backdrop rectangles
// around it (top, bottom, left, right), none of negative size.
struct Backdrop {
  QRectF hole;
  std::array<QRectF, 4> shades;
};
Backdrop backdrop_for(const QRectF& target, const QSizeF& viewport);

// The card's entrance: it fades in and rises 8 px into place over 160 ms
// with the standard easing; with motion reduced it shows in place at once.
inline constexpr int kEntranceMs = 160;
struct Entrance {
  float opacity;
  float rise;  // px the card still sits below its place
};
Entrance entrance_at(float progress, bool reduce_motion);

}  // namespace ui::components::tour
