/*
 * Draws the map and turns mouse, wheel and button input into calls on the Editor's map record.
 * MapWorkspace::sync is the hub: it prepares the record, clusters and places the pins, hands them
 * to MapArea and asks for a base-map image. Input takes the other way, through handle into the
 * functions of map_workspace.h, and the Editor's changed signal leads back to sync. MapArea also
 * reports its place in the window, because pointer positions are passed on in window coordinates.
 * Widgets hold the Editor by QPointer, so input after its end does nothing.
 */
#include "photo_app/editor/map/map_widget.h"

#include "shell/language.h"

#include <QApplication>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "photo_app/editor/map/map_workspace.h"
#include "photo_app/editor/map/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/map/clusters.h"
#include "photo_app/map/colours.h"
#include "shell/placeholders.h"
#include "ui/components/empty.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::map {

namespace core = photo_app::map;

namespace {

QColor colour(core::Hsla c) {
  const core::Rgb rgb = core::hsl_to_rgb(c);
  return QColor::fromRgbF(rgb.r, rgb.g, rgb.b, c.a);
}

// Looked up on each call, so a paint after a theme switch gets the new colours without anything
// being stored.
const core::MapColours& colours() { return core::map_colours(ui::components::theme().dark()); }

// What the workspace paints under the map area.
QColor backdrop() { return ui::components::to_qcolor(ui::components::current_palette().window_background); }

// Takes scene positions, which for widgets are relative to the window, the same frame as the
// origin sent by report_bounds. A widget-local position here would shift the pointer by the area's
// offset.
PointF window_point(const QPointF& p) { return {static_cast<float>(p.x()), static_cast<float>(p.y())}; }

// Runs a handler on the Editor; nothing when it is gone.
template <class Body>
void handle(const QPointer<Editor>& editor, Body body) {
  update_editor(editor, [&](Editor& e) { body(e); });
}

}  // namespace

// --- Pins ---------------------------------------------------------------------

MapPin::MapPin(QPointer<Editor> editor, QWidget* parent) : QAbstractButton(parent), editor_(std::move(editor)) {
  setCursor(Qt::PointingHandCursor);
  // Focus comes by the Tab key only; a click on a pin leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  ui::components::apply_text_style(this, ui::components::TextSpec{12, 16, 600});
}

// Pins are reused for other clusters, so every part of the appearance is written anew: name,
// number, ids, colours and place. A lone photo gets no number, while a cluster of 5 shows "5".
void MapPin::show_cluster(std::size_t index, std::vector<std::int64_t> ids, QRectF box, Look look) {
  setObjectName(QStringLiteral("map-pin-%1").arg(index));
  setText(ids.size() == 1 ? QString() : QString::number(ids.size()));
  ids_ = std::move(ids);
  look_ = look;
  setGeometry(qRound(box.x()), qRound(box.y()), qRound(box.width()), qRound(box.height()));
  // The pin may have been hidden by an earlier show_pins that needed fewer of them.
  show();
  update();
}

void MapPin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);  // the 2-point border drawn inside
  p.setPen(QPen(look_.outline, 2));
  p.setBrush(look_.fill);
  p.drawEllipse(r);
  if (!text().isEmpty()) {
    p.setPen(look_.text);
    p.drawText(rect(), Qt::AlignCenter, text());
  }
}

void MapPin::mousePressEvent(QMouseEvent* event) {
  // Accepted here, so the map area never sees the press and no drag starts.
  if (event->button() == Qt::LeftButton) double_press_ = false;
  QAbstractButton::mousePressEvent(event);
  event->accept();
}

// Qt sends press, release, double click, release. The base class's press is called directly: the
// default handling would go through the override above and clear the mark. It arms the button
// again, so a double click emits clicked twice, first with count 1, then with 2.
void MapPin::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractButton::mousePressEvent(event);
  double_press_ = event->button() == Qt::LeftButton;
  event->accept();
}

void MapPin::mouseReleaseEvent(QMouseEvent* event) {
  // Set before the base call, because that call emits clicked and the connected slot reads
  // last_click_count() while it runs. Afterwards both fields return to their single-click values.
  click_count_ = double_press_ ? 2 : 1;
  QAbstractButton::mouseReleaseEvent(event);
  double_press_ = false;
  click_count_ = 1;
}

void MapPin::keyPressEvent(QKeyEvent* event) {
  // Keyboard activation counts as a single click, so on a lone photo's pin it selects without
  // switching to Edit.
  click_count_ = 1;
  QAbstractButton::keyPressEvent(event);
}

bool MapPin::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    if (const Editor* editor = editor_.data())
      ui::components::show_tip(ui::components::Tip::titled(map_pin_tooltip(*editor, ids_)),
                               static_cast<QHelpEvent*>(event)->globalPos());
    // Handled even when the Editor is gone, so the base class does not look for a tooltip of its
    // own.
    return true;
  }
  if (event->type() == QEvent::Leave) ui::components::hide_tip();
  return QAbstractButton::event(event);
}

// --- Map area -----------------------------------------------------------------

MapArea::MapArea(QPointer<Editor> editor, QWidget* parent) : QWidget(parent), editor_(std::move(editor)) {
  setObjectName(QStringLiteral("map-area"));
  setMinimumHeight(0);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setCursor(Qt::OpenHandCursor);
}

// Keeps a pool of pins that grows to the largest number needed so far and is not shrunk. With 5
// pins and 3 placed clusters, pins 0 to 2 are filled and pins 3 and 4 are hidden.
void MapArea::show_pins(const core::PinClusters& clusters, const std::vector<core::PlacedPin>& placed) {
  const Editor* editor = editor_.data();
  // Worked out once for all pins rather than for each cluster; without an Editor no pin counts as
  // selected.
  const auto marks = editor ? selection_marks(*editor) : std::unordered_set<std::int64_t>{};
  const auto& palette = ui::components::current_palette();
  const core::MapColours& c = colours();
  const MapPin::Look plain{colour(c.inverse), colour(c.panel), colour(c.panel)};
  const MapPin::Look selected{ui::components::to_qcolor(palette.accent), ui::components::to_qcolor(palette.on_accent),
                              colour(c.panel)};
  while (pins_.size() < placed.size()) {
    auto* pin = new MapPin(editor_, this);
    connect(pin, &QAbstractButton::clicked, this, [this, pin] {
      // The ids are read from the pin at the time of the click, since the pin may stand for
      // another cluster than when it was connected.
      handle(editor_, [&](Editor& e) { click_map_pin(e, pin->ids(), pin->last_click_count()); });
    });
    pins_.push_back(pin);
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const core::PlacedPin& at = placed[i];
    // The position in placed and the cluster's index can differ: the pin comes from slot i, its
    // photos and its name from at.index.
    const core::PinCluster cluster = clusters[at.index];
    std::vector<std::int64_t> ids(cluster.ids.begin(), cluster.ids.end());
    const bool is_selected = pin_selected(marks, ids);
    // The placed point is the pin's centre: x 100 with size 30 gives a box from 85 to 115.
    const QRectF box(at.x - at.size / 2, at.y - at.size / 2, at.size, at.size);
    pins_[i]->show_cluster(at.index, std::move(ids), box, is_selected ? selected : plain);
    // Raising in list order puts later pins on top where they overlap, whatever order the pool was
    // created in.
    pins_[i]->raise();
  }
  for (std::size_t i = placed.size(); i < pins_.size(); ++i) {
    pins_[i]->hide();
    // A hidden pin gives up its name, so looking up "map-pin-3" cannot find a leftover beside the
    // pin now using it.
    pins_[i]->setObjectName(QString());
  }
}

void MapArea::paintEvent(QPaintEvent*) {
  // Moving a parent changes the area's place in the window without a move event here, so each
  // paint reports it again. record_map_bounds notifies only on a change, which keeps painting from
  // triggering itself endlessly.
  report_bounds();
  QPainter p(this);
  // Painted before the early returns below, so plain water shows while there is no image to draw.
  p.fillRect(rect(), colour(colours().water));
  const Editor* editor = editor_.data();
  if (!editor) return;
  const auto placement = core::image_placement(editor->map);
  if (!placement) return;
  // This reference keeps the pixels alive while the QImage below points into them.
  const core::BaseMapImageRef image = editor->map.image;
  if (image->width == 0 || image->height == 0) return;
  // Straight-alpha BGRA is Qt's ARGB32 on this byte order; wrapped, not copied.
  const QImage frame(image->bgra.data(), static_cast<int>(image->width), static_cast<int>(image->height),
                     static_cast<qsizetype>(image->width) * 4, QImage::Format_ARGB32);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The image is stretched into its placement in the current view, so an older image can follow a
  // pan or zoom until a new one is stored.
  p.drawImage(QRectF(placement->x0, placement->y0, placement->width(), placement->height()), frame);
}

void MapArea::report_bounds() {
  const QPoint origin = mapTo(window(), QPoint(0, 0));
  const PointF o{static_cast<float>(origin.x()), static_cast<float>(origin.y())};
  const PointF size{static_cast<float>(width()), static_cast<float>(height())};
  // A layout pass inside an update of the Editor (a theme change, say) resizes
  // the area there and then: it joins that update rather than nest one.
  if (editor_ && editor_->in_update) return record_map_bounds(*editor_, o, size);
  handle(editor_, [&](Editor& e) { record_map_bounds(e, o, size); });
}

void MapArea::resizeEvent(QResizeEvent*) { report_bounds(); }
void MapArea::moveEvent(QMoveEvent*) { report_bounds(); }

void MapArea::press(QMouseEvent* event, int click_count) {
  // Other buttons are ignored, which lets Qt offer the press to the parent widget.
  if (event->button() != Qt::LeftButton) return event->ignore();
  const PointF at = window_point(event->scenePosition());
  handle(editor_, [&](Editor& e) { map_mouse_down(e, at, click_count); });
}

void MapArea::mousePressEvent(QMouseEvent* event) { press(event, 1); }
void MapArea::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

void MapArea::mouseMoveEvent(QMouseEvent* event) {
  // The press grabs the mouse; moves beyond the area are not the map's.
  if (!rect().contains(event->position().toPoint())) return;
  const PointF at = window_point(event->scenePosition());
  const bool held = event->buttons() & Qt::LeftButton;
  handle(editor_, [&](Editor& e) { map_mouse_move(e, at, held); });
}

void MapArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  handle(editor_, [&](Editor& e) { map_mouse_up(e); });
}

void MapArea::wheelEvent(QWheelEvent* event) {
  // A null pixel delta means the device supplied none. The core then gets no value for it and has
  // the wheel angle and the system's lines-per-step setting to work from.
  const QPoint pixels = event->pixelDelta();
  const std::optional<double> pixel_delta =
      pixels.isNull() ? std::nullopt : std::optional<double>(static_cast<double>(pixels.y()));
  const double dy =
      core::wheel_points(pixel_delta, event->angleDelta().y(), QApplication::wheelScrollLines());
  const PointF at = window_point(event->scenePosition());
  handle(editor_, [&](Editor& e) { map_scroll_zoom(e, at, dy); });
  // Accepted so that the parent widgets do not also react to the wheel.
  event->accept();
}

// --- Bar and workspace ------------------------------------------------------------

namespace {

// The bar under the map: panel colour with a divider line on top.
class MapBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), colour(colours().panel));
    p.fillRect(QRectF(0, 0, width(), 1), colour(colours().divider));
  }
};

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // Plain text keeps Qt from reading characters such as < as markup.
  setTextFormat(Qt::PlainText);
  setMinimumWidth(0);
  // The layout ignores the text's own width; otherwise a long text would claim room and the label
  // could not be squeezed.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::set_full_text(const QString& text) {
  full_text_ = text;
  elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

// Cuts from full_text_ rather than from the text on show, so a label that grows wider gets its
// words back.
void ElidedLabel::elide() {
  setText(ui::components::truncate_text(full_text_, font(), static_cast<float>(width())));
}

// Builds the empty state and the map body side by side in one layout; sync shows exactly one of
// them. The area takes the height left over by the fixed 44-point bar.
MapWorkspace::MapWorkspace(Editor& editor, QWidget* parent) : QWidget(parent), editor_(&editor) {
  setObjectName(QStringLiteral("photos-area"));
  setFocusPolicy(Qt::StrongFocus);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);

  empty_ = ui::components::empty::into_widget(
      ui::components::empty::EmptyState::make("empty-map", "icons/map-pin.svg", map_text(MapText::EmptyTitle).data(),
                                              std::string(map_text(MapText::EmptyMessage)))
          .action(std::string(map_text(MapText::Library)),
                  [weak = editor_](QWidget&) { handle(weak, [](Editor& e) { show_library_from_map(e); }); }),
      this);
  stack->addWidget(empty_, 1, Qt::AlignCenter);

  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  area_ = new MapArea(editor_, body_);
  column->addWidget(area_, 1);
  bar_ = new MapBar(body_);
  bar_->setFixedHeight(44);
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(8);
  label_ = new ElidedLabel(bar_);
  ui::components::apply_text_style(label_, ui::components::SMALL);
  row->addWidget(label_, 1);
  for (auto** b : {&zoom_out_, &zoom_in_, &fit_}) {
    *b = new ui::widgets::IconButtonWidget(bar_);
    row->addWidget(*b);
  }
  apply_buttons();
  column->addWidget(bar_);
  stack->addWidget(body_, 1);

  connect(&editor, &Editor::changed, this, &MapWorkspace::sync);
  connect(&ui::components::theme(), &ui::components::Theme::changed, this, &MapWorkspace::sync);
  // The signals only tell of later changes, so the first state is fetched here.
  sync();
}

// The bar's buttons with the tips of the current language.
void MapWorkspace::apply_buttons() {
  // Does nothing while the language is unchanged, which makes it cheap to call from every sync.
  // The field starts at -1, so the constructor's call fills the buttons.
  if (buttons_language_ == shell::language_index()) return;
  buttons_language_ = shell::language_index();
  auto record = [weak = editor_](const char* id, const char* icon, ui::components::Tip tip, void (*body)(Editor&)) {
    return ui::widgets::IconButton::make(id, icon).tip(std::move(tip)).on_click([weak, body](QWidget&) {
      handle(weak, body);
    });
  };
  zoom_out_->apply(record("map-zoom-out", "icons/zoom-out.svg",
                          ui::components::Tip::titled(std::string(map_text(MapText::ZoomOut))), &zoom_map_out));
  zoom_in_->apply(record("map-zoom-in", "icons/zoom-in.svg",
                         ui::components::Tip::titled(std::string(map_text(MapText::ZoomIn))), &zoom_map_in));
  fit_->apply(record("map-fit", "icons/maximize-2.svg",
                     ui::components::Tip::titled(std::string(map_text(MapText::ShowAll)))
                         .with_detail(std::string(map_text(MapText::ShowAllDetail))),
                     &fit_map_clicked));
}

void MapWorkspace::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), backdrop()); }

// Brings all widgets in line with the map record. Showing or resizing the area can report new
// bounds, whose notification would call this again halfway through; syncing_ makes that inner call
// return at once.
void MapWorkspace::sync() {
  Editor* editor = editor_.data();
  if (!editor || syncing_) return;
  syncing_ = true;
  apply_buttons();  // a language switch redraws the window through here
  // Comes before any reading of the view, since it may replace the pins and fit the view to them.
  prepare_map_view(*editor);
  const core::MapView& view = editor->map;
  const bool empty = view.pins->empty();
  empty_->setVisible(empty);
  body_->setVisible(!empty);
  if (!empty) {
    label_->set_full_text(QString::fromStdString(shell::fill_placeholders(
        map_text(MapText::PhotosWithPosition), {{"n", std::to_string(view.pins->size())}})));
    // Set again on each sync because a theme change arrives here too and alters the muted colour.
    QPalette muted = label_->palette();
    muted.setColor(QPalette::WindowText, colour(colours().muted));
    label_->setPalette(muted);
    area_->setCursor(view.drag_state == core::MapDrag::Idle ? Qt::OpenHandCursor : Qt::ClosedHandCursor);
    // Without a set view there is no world size to cluster by; the empty list makes show_pins hide
    // every pin.
    const core::PinClusters clusters =
        view.view_set ? core::cluster_pins(*view.pins, view.world_size) : core::PinClusters{};
    area_->show_pins(clusters, core::place_pins(view, clusters));
    const QColor under = backdrop();
    // The render needs the screen's pixel ratio and the workspace's background colour. When it
    // finishes, its stored image notifies the Editor, and the next sync repaints the area.
    request_base_map(*editor, static_cast<float>(area_->devicePixelRatioF()), ui::components::theme().dark(),
                     {static_cast<float>(under.redF()), static_cast<float>(under.greenF()),
                      static_cast<float>(under.blueF())});
    area_->update();
    bar_->update();
  }
  // Reached on every path after the flag is set. An early return added above would leave it true
  // and block all later syncs.
  syncing_ = false;
}

}  // namespace photo_app::editor::map
