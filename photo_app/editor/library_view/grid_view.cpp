/*
 * Shows the library's photos as a scrolling grid and turns mouse input into changes on the Editor.
 * Each Editor change runs sync, which measures the grid, scrolls to a newly current photo and asks
 * for a repaint. Painting visits just the rows in view, requests their thumbnails and records
 * where each tile lies, so that an arriving thumbnail repaints only its own tile. Clicks are
 * mapped back through the same metrics and sent to update_editor, and the view hears of the result
 * through the Editor's signal. Coordinates are the content's until the scroll value is subtracted.
 */
#include "photo_app/editor/library_view/grid_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/commands/library_panel_commands.h"
#include "photo_app/editor/library_view/formatters.h"
#include "photo_app/editor/library_view/panel_models.h"
#include "photo_app/editor/listeners/menus.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/main_window.h"
#include "ui/components/looks.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::library_view {

namespace uc = ui::components;

namespace {

// Narrower than the rows' 12 px right padding, so it never covers a tile.
constexpr int kScrollbarWidth = 10;

QRectF to_rect(const Box& b) { return QRectF(b.x, b.y, b.width, b.height); }

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QImage to_qimage(const canvas::SharedImage& image) {
  // The null image returned here tells paintEvent to leave the bare backdrop in place.
  if (!image || image->width == 0 || image->height == 0) return {};
  // The cache's pixels are B, G, R, A bytes of a decoded JPEG, always
  // opaque: RGB32 on a little-endian machine, which the painter copies
  // without converting.
  return QImage(image->pixels.data(), static_cast<int>(image->width), static_cast<int>(image->height),
                static_cast<int>(image->width * 4), QImage::Format_RGB32);
}

void draw_star(QPainter& p, const QRectF& box, bool filled, const QColor& color) {
  QPainterPath star;
  const QPointF c = box.center();
  const double outer = box.width() / 2, inner = outer * 0.45;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? inner : outer;
    // Ten points, 36 degrees apart, alternate between the outer and inner radius. The first lies
    // at minus 90 degrees, which is straight up because y grows downwards.
    const double a = -M_PI / 2 + i * M_PI / 5;
    const QPointF point(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    i ? star.lineTo(point) : star.moveTo(point);
  }
  star.closeSubpath();
  p.setPen(QPen(color, 1));
  p.setBrush(filled ? QBrush(color) : Qt::NoBrush);
  p.drawPath(star);
}

MouseDown mouse_down(const QMouseEvent* event, int click_count) {
  MouseDown down;
  // Every button but the right one becomes Left, so the event handlers let only left and right
  // presses get this far.
  down.button = event->button() == Qt::RightButton ? MouseDown::Button::Right : MouseDown::Button::Left;
  down.control = event->modifiers() & Qt::ControlModifier;
  down.command = event->modifiers() & Qt::MetaModifier;
  down.shift = event->modifiers() & Qt::ShiftModifier;
  down.click_count = click_count;
  return down;
}

}  // namespace

GridView::GridView(Editor& editor, window::MainWindow* window, QWidget* parent)
    : QAbstractScrollArea(parent), editor_(editor), window_(window) {
  setObjectName(QStringLiteral("grid-rows"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The area's own scrollbar stays hidden and keeps the scroll position; the
  // one shown lies over the rows' right padding and moves it, so the rows
  // never lose width to it.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollbar_ = new QScrollBar(Qt::Vertical, this);
  scrollbar_->setObjectName(QStringLiteral("grid-scrollbar"));
  scrollbar_->setCursor(Qt::ArrowCursor);
  QScrollBar* position = verticalScrollBar();
  // The shown bar follows the hidden one's range and disappears when there is nothing to scroll.
  connect(position, &QScrollBar::rangeChanged, scrollbar_, [this](int min, int max) {
    scrollbar_->setRange(min, max);
    scrollbar_->setVisible(max > min);
  });
  // The two bars drive each other. This doesn't loop, because setValue emits nothing when the
  // value is already the same.
  connect(position, &QScrollBar::valueChanged, scrollbar_, &QScrollBar::setValue);
  connect(scrollbar_, &QScrollBar::valueChanged, position, &QScrollBar::setValue);
  scrollbar_->hide();
  restyle_scrollbar();
  connect(&uc::theme(), &uc::Theme::changed, this, &GridView::restyle_scrollbar);
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, Qt reports moves only while a button is held, and hovering could not bring
  // up the stars.
  viewport()->setMouseTracking(true);
  // Qt no longer clears the background before a paint, so paintEvent must fill the whole dirty
  // area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&editor_, &Editor::changed, this, &GridView::sync);
  connect(&editor_, &Editor::thumbnail_arrived, this, &GridView::thumbnail_arrived);
  // The grid is not on screen yet, so this measures with the assumed width and doesn't scroll;
  // showEvent does both again.
  sync();
}

// The colours are written into the style text, so it has to be rebuilt whenever the theme changes.
// The 10 px bar less its 2 px margins leaves a 6 px handle, which the 3 px radius gives round
// ends.
void GridView::restyle_scrollbar() {
  const uc::Palette& p = uc::current_palette();
  scrollbar_->setStyleSheet(
      QStringLiteral("QScrollBar:vertical{background:transparent;width:%1px;margin:0}"
                     "QScrollBar::handle:vertical{background:%2;border-radius:3px;min-height:32px;margin:2px}"
                     "QScrollBar::handle:vertical:hover{background:%3}"
                     "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;border:none}"
                     "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none}")
          .arg(kScrollbarWidth)
          .arg(uc::to_qcolor(p.border_strong).name(QColor::HexArgb), uc::to_qcolor(p.text_tertiary).name(QColor::HexArgb)));
}

// A photo that the last paint did not find in view has no entry in painted_ and needs no repaint;
// its picture is fetched when its row is painted. The stored rectangle is in content coordinates,
// so the scroll value is taken off to get the viewport's.
void GridView::thumbnail_arrived(std::int64_t id) {
  const auto at = painted_.find(id);
  if (at == painted_.end()) return;
  viewport()->update(at->second.translated(0, -verticalScrollBar()->value()));
}

// Turns the selection list into a set so that each painted tile is looked up quickly. The set is
// rebuilt only when the list differs from the one it was made from. A library must be open.
const std::unordered_set<std::int64_t>& GridView::selected_set() {
  const std::vector<std::int64_t>& selected = editor_.library->selected;
  if (selected != selected_from_) {
    selected_from_ = selected;
    selected_ = std::unordered_set<std::int64_t>(selected.begin(), selected.end());
  }
  return selected_;
}

// One pixmap serves all tiles, since they share a size and colour. It is redrawn when the pixel
// size, the screen scale or the colour changes, for example when the window moves to a screen with
// another scale.
const QPixmap& GridView::tile_backdrop(const QSizeF& size, const QColor& color) {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (size * ratio).toSize();
  if (backdrop_.size() != pixels || backdrop_.devicePixelRatio() != ratio || backdrop_color_ != color) {
    backdrop_color_ = color;
    backdrop_ = QPixmap(pixels);
    // Set before painting, so the painter below works in logical pixels: a 180 px box at ratio 2
    // fills a 360 px pixmap.
    backdrop_.setDevicePixelRatio(ratio);
    backdrop_.fill(Qt::transparent);
    QPainter p(&backdrop_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), 6, 6);
  }
  return backdrop_;
}

// Keeps laid-out names by photo id, so an unchanged tile costs no text layout. The font is not
// part of the check here; paintEvent empties the cache when it changes. The clear comes before the
// lookup, so it can't discard the label being returned.
const QStaticText& GridView::tile_label(const library::PhotoEntry& entry, const QFontMetrics& metrics, int width) {
  // Rows scrolled away are laid out again when they come back.
  if (labels_.size() > 4096) labels_.clear();
  Label& label = labels_[entry.id];
  QString name = QString::fromStdString(tile_name(entry.file_name, entry.copy_name));
  if (label.width != width || label.name != name) {
    // Only the shortened text is laid out, while the full name is kept for the comparison: a
    // rename past the cut would not show in the shortened one.
    label.text = QStaticText(metrics.elidedText(name, Qt::ElideRight, width));
    // File names may contain characters such as "<", which must not be read as markup.
    label.text.setTextFormat(Qt::PlainText);
    label.text.setPerformanceHint(QStaticText::AggressiveCaching);
    label.name = std::move(name);
    label.width = width;
  }
  return label.text;
}

// Works out the metrics first, then the scroll range that depends on them. Run it whenever the
// width, the thumbnail size or the number of photos may have changed, because painting and hit
// testing read the stored metrics.
void GridView::relayout() {
  // Only a grid on screen has been given its width by the layout; a hidden
  // one keeps its last measurement.
  if (isVisible()) measured_width_ = static_cast<float>(viewport()->width());
  metrics_ = grid_metrics(editor_.host().preferences().thumb_size, measured_width_);
  const std::size_t photos = editor_.library ? editor_.library->entries.size() : 0;
  // Each row includes the gap above its tiles, so one more gap closes the bottom. Ten photos in 4
  // columns of 224 px rows make 3 × 224 + 12 = 684 px; a 600 px viewport then scrolls up to 84.
  const double content = grid_row_count(photos, metrics_.columns) * double(metrics_.row_height) + kGridGap;
  // Both bars get the step sizes, because a click or wheel turn on the shown bar uses its own. The
  // range is set on the hidden bar alone and reaches the other through rangeChanged.
  for (QScrollBar* bar : {verticalScrollBar(), scrollbar_}) {
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(static_cast<int>(metrics_.row_height / 3));
  }
  verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(content)) - viewport()->height()));
}

// The order matters: scrolling to the current photo needs the new metrics, and a scroll bar clamps
// its value to the range relayout has just set.
void GridView::sync() {
  relayout();
  keep_current_in_view();
  viewport()->update();
}

void GridView::keep_current_in_view() {
  // Scrolled only once the grid is laid out on screen: a grid measured
  // before that would scroll by rows it does not have.
  if (!isVisible()) return;
  // Another library (or the same one opened again) starts from the top.
  if (editor_.library_serial() != shown_library_) {
    shown_library_ = editor_.library_serial();
    // Forgotten so that the new library's current photo is scrolled to even if its id equals the
    // last one.
    shown_current_.reset();
    verticalScrollBar()->setValue(0);
  }
  const std::optional<std::int64_t> current = editor_.library ? editor_.library->current : std::nullopt;
  // Scrolls only when the current photo changes. Otherwise any other Editor change, such as a
  // rating, would pull the user back from where they had scrolled.
  if (current == shown_current_) return;
  shown_current_ = current;
  if (!current) return;
  const auto& entries = editor_.library->entries;
  const auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == *current; });
  if (at == entries.end()) return;
  const library_view::Box box = tile_box(metrics_, static_cast<std::size_t>(at - entries.begin()));
  QScrollBar* bar = verticalScrollBar();
  // Moves just far enough to show the tile with a gap beside it, and not at all if it is already
  // in full view. A tile from 684 to 896 in a 600 px viewport at scroll 0 gives 896 + 12 - 600 =
  // 308.
  if (box.y < bar->value()) bar->setValue(static_cast<int>(box.y - kGridGap));
  else if (box.y + box.height > bar->value() + viewport()->height())
    bar->setValue(static_cast<int>(box.y + box.height + kGridGap) - viewport()->height());
}

// Gives the tile's place in the viewport, rounded outwards to whole pixels so that no part of it
// is cut off.
QRect GridView::tile_rect(std::size_t index) const {
  return to_rect(tile_box(metrics_, index)).translated(0, -verticalScrollBar()->value()).toAlignedRect();
}

void GridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // No layout manages this bar, so it is placed by hand. Its 10 px and the 1 px beside it fit in
  // the 12 px right padding.
  scrollbar_->setGeometry(width() - kScrollbarWidth - 1, 0, kScrollbarWidth, height());
  relayout();
}

// The first moment the real width can be measured. It also makes up for the scroll to the current
// photo that sync skips while the grid is hidden.
void GridView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  relayout();
  keep_current_in_view();
}

// The whole viewport is repainted rather than shifted, so each scroll step also refreshes painted_
// and the set of wanted thumbnails.
void GridView::scrollContentsBy(int, int) { viewport()->update(); }

// Takes a viewport point and adds the scroll value, since grid_hit works in content coordinates.
std::optional<GridHit> GridView::hit(const QPoint& point) const {
  if (!editor_.library) return std::nullopt;
  return grid_hit(metrics_, editor_.library->entries.size(), static_cast<float>(point.x()),
                  static_cast<float>(point.y() + verticalScrollBar()->value()));
}

// Fills the background, then draws the visible tiles that touch the dirty area. Every tile in view
// is recorded, drawn or not, because painted_ and the wanted set must describe the whole viewport
// even after a repaint of a single tile.
void GridView::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  const uc::Palette& palette = uc::current_palette();
  p.fillRect(event->rect(), uc::to_qcolor(palette.window_background));
  painted_.clear();
  if (!editor_.library) return;
  p.setRenderHint(QPainter::Antialiasing);
  const library::Library& library = *editor_.library;
  const int scroll = verticalScrollBar()->value();
  const RowRange rows = visible_rows(scroll, viewport()->height(), metrics_.row_height,
                                     grid_row_count(library.entries.size(), metrics_.columns));
  p.translate(0, -scroll);
  // The painter is now shifted, so the dirty area is moved into content coordinates to be compared
  // with the tiles.
  const QRect dirty = event->rect().translated(0, scroll);
  const std::unordered_set<std::int64_t>& selected = selected_set();
  // Thumbnails are asked for in device pixels: a 180 px tile at ratio 2 wants an edge of 360.
  const auto edge = static_cast<std::uint32_t>(std::lround(metrics_.tile_size * devicePixelRatioF()));
  std::unordered_set<std::int64_t> wanted;
  QFont name_font = font();
  name_font.setPixelSize(12);
  // Cached names were shortened for the old font's widths, so a new font makes all of them stale.
  if (name_font != label_font_) {
    label_font_ = name_font;
    labels_.clear();
  }
  p.setFont(name_font);
  const QFontMetrics name_metrics = p.fontMetrics();
  const QColor accent = uc::to_qcolor(palette.accent);
  const QColor tile_fill = uc::to_qcolor(palette.fill);
  for (std::size_t row = rows.first; row < rows.end; ++row) {
    for (std::uint32_t column = 0; column < metrics_.columns; ++column) {
      const std::size_t index = row * metrics_.columns + column;
      // The last row may be only partly filled.
      if (index >= library.entries.size()) break;
      const library::PhotoEntry& entry = library.entries[index];
      // Added before the dirty test below, so a small repaint doesn't leave out the thumbnails of
      // other tiles in view.
      wanted.insert(entry.id);
      const QRectF thumb = to_rect(thumb_box(metrics_, index));
      const QRectF footer = to_rect(footer_box(metrics_, index));
      const QRect tile = thumb.united(footer).toAlignedRect();
      painted_.emplace(entry.id, tile);
      if (!dirty.intersects(tile)) continue;
      const bool is_selected = selected.contains(entry.id);
      // With no current photo the optional is empty and equals no id.
      const bool is_current = library.current == entry.id;
      p.drawPixmap(thumb.topLeft(), tile_backdrop(thumb.size(), tile_fill));
      const QImage image = to_qimage(thumbnail_image(editor_, entry.id, entry.thumb, edge));
      if (!image.isNull()) {
        // The fitted size keeps the picture's proportions, so a picture that isn't square leaves
        // backdrop on two sides.
        const QSizeF size = QSizeF(image.size()).scaled(thumb.size(), Qt::KeepAspectRatio);
        // On whole pixels, so that a picture of the drawn size is copied, not resampled.
        const QRect target(QPointF(thumb.center() - QPointF(size.width() / 2, size.height() / 2)).toPoint(),
                           size.toSize());
        p.drawImage(target, image);
      }
      if (is_selected) {
        p.setBrush(Qt::NoBrush);
        // A current photo that is also selected gets the thicker border. One that is current but
        // not selected has no border and shows only by its name's stronger colour.
        p.setPen(QPen(accent, is_current ? 3 : 2));
        p.drawRoundedRect(thumb.adjusted(1, 1, -1, -1), 6, 6);
      }
      if (entry.flag != library::Flag::None) {
        // 22 px from the right edge with a width of 16 leaves a 6 px inset, matching the one at
        // the top.
        const QRectF mark(thumb.right() - 22, thumb.top() + 6, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(entry.flag == library::Flag::Pick ? uc::to_qcolor(palette.success) : uc::to_qcolor(palette.danger));
        p.drawEllipse(mark);
      }
      if (entry.label != library::Label::None) {
        p.setPen(Qt::NoPen);
        p.setBrush(uc::to_qcolor(uc::label_color(static_cast<int>(entry.label))));
        p.drawEllipse(QRectF(thumb.left() + 6, thumb.top() + 6, 12, 12));
      }
      if (entry.missing) {
        const QRectF badge(thumb.left() + 6, thumb.bottom() - 24, thumb.width() - 12, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(uc::to_qcolor(palette.danger));
        p.drawRoundedRect(badge, 4, 4);
        p.setPen(uc::to_qcolor(palette.on_danger));
        p.drawText(badge, Qt::AlignCenter, qs(text_of(LibraryText::FileMissing)));
      }
      // The name, then the stars at the footer's right end.
      const QRectF name_box(footer.left(), footer.top(), footer.width() - kStarRowWidth - 6, footer.height());
      p.setPen(uc::to_qcolor(is_current ? palette.text : palette.text_secondary));
      const QStaticText& name = tile_label(entry, name_metrics, int(name_box.width()));
      p.drawStaticText(QPointF(name_box.left(), name_box.top() + (name_box.height() - name_metrics.height()) / 2), name);
      // An unrated photo shows its five empty stars only under the pointer, as a hint that they
      // can be pressed.
      if (entry.rating > 0 || hovered_ == index) {
        const QColor star_color = uc::to_qcolor(entry.rating > 0 ? palette.warning : palette.text_tertiary);
        for (int star = 1; star <= 5; ++star)
          draw_star(p, to_rect(star_box(metrics_, index, star)), star <= entry.rating, star_color);
      }
    }
  }
  // Must follow the loop, when the set holds every photo in view.
  drop_thumbnail_requests(editor_, wanted);
}

// Handles a press in two ways: a left press on a star rates the photo and leaves the selection
// alone, and anything else on a tile goes to select_on_click. A press between tiles or past the
// last one does nothing.
void GridView::press(QMouseEvent* event, int click_count) {
  const std::optional<GridHit> at = hit(event->position().toPoint());
  if (!at || !editor_.library) return;
  // Copied rather than referenced, because the callbacks given to update_editor may change the
  // list and the id is still needed afterwards.
  const library::PhotoEntry entry = editor_.library->entries[at->index];
  if (at->star > 0 && event->button() == Qt::LeftButton) {
    // Pressing the star that equals the rating clears it: star 3 on a photo rated 3 gives 0, and
    // on one rated 2 gives 3.
    const auto stars = static_cast<std::uint8_t>(entry.rating == at->star ? 0 : at->star);
    update_editor(&editor_, [id = entry.id, stars](Editor& e) { commands::rate_tile(e, id, stars); });
    return;
  }
  const MouseDown down = mouse_down(event, click_count);
  update_editor(&editor_, [id = entry.id, down](Editor& e) { select_on_click(e, id, down); });
  // The click goes to select_on_click first, and the menu is opened after it.
  if (event->button() == Qt::RightButton) open_menu(entry.id, event->globalPosition().toPoint());
}

void GridView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) press(event, 1);
}

// Qt sends the first click as an ordinary press and the second one here, so a double click reaches
// press with a count of 1 and then of 2.
void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) press(event, 2);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<GridHit> at = hit(event->position().toPoint());
  const std::optional<std::size_t> index = at ? std::optional(at->index) : std::nullopt;
  // Repaints only when the pointer enters another tile or a gap, not at every move within a tile.
  if (index != hovered_) {
    hovered_ = index;
    viewport()->update();
  }
}

// No moves arrive once the pointer has left, so the hover stars have to be removed here.
void GridView::leaveEvent(QEvent* event) {
  hovered_.reset();
  viewport()->update();
  QAbstractScrollArea::leaveEvent(event);
}

// Opens the tile's menu without waiting for a choice. The choice arrives later through the
// callback, which therefore holds its own copies of what it needs.
void GridView::open_menu(std::int64_t photo_id, const QPoint& global) {
  if (!editor_.library) return;
  // Items that carry no byte go through the window's actions, so they share
  // the keys' and menus' road; the rest run their body on the Editor.
  QPointer<window::MainWindow> window = window_;
  const listeners::ActionDispatch on_editor = listeners::dispatch_on(&editor_);
  QMenu* menu = listeners::tile_menu(this, "photo-" + std::to_string(photo_id), shows_plain_album(*editor_.library),
                                     [window, on_editor](commands::ActionValue value) {
                                       // The QPointer becomes null if the window is destroyed
                                       // while the menu is open; the action then goes to the
                                       // Editor instead.
                                       if (window && !commands::carries_byte(value.action)) {
                                         window->dispatch(value.action);
                                         return;
                                       }
                                       on_editor(value);
                                     });
  // popup returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(global);
}

}  // namespace photo_app::editor::library_view
