/*
 * Shows the library's photos one at a time, with an overlay for title and caption and a bar of
 * playback controls, or a page saying there is nothing to show. The constructor builds both pages
 * once; from then on sync copies the Editor's state into the widgets after each Editor::changed.
 * Controls do not change the view directly: they send commands through update_editor. The overlay
 * floats on the stage outside any layout, so it is placed by hand after each sync of the running
 * slideshow and whenever the stage is resized.
 */
#include "photo_app/editor/library_view/slideshow_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "photo_app/editor/commands/slideshow_commands.h"
#include "photo_app/editor/library_view/texts.h"
#include "photo_app/editor/library_view/view_rules.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/photo_area.h"
#include "photo_app/editor/window/placeholder_views.h"
#include "photo_app/library/photo.h"

namespace photo_app::editor::library_view {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QString tr_text(LibraryText id) { return qs(text_of(id)); }

QLabel* plain_label(QWidget* parent, const char* id) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(id));
  // Titles and captions are photo data. Left to guess the format, QLabel would render text that
  // looks like HTML as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// Connecting to changed and the first sync come last, because sync uses the widgets created above
// them.
SlideshowView::SlideshowView(Editor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(QStringLiteral("slideshow"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  column->addWidget(pages_);

  // The empty state.
  auto* empty = new QWidget(pages_);
  empty->setObjectName(QStringLiteral("empty-slideshow"));
  auto* empty_column = new QVBoxLayout(empty);
  empty_column->addStretch(1);
  QLabel* heading = plain_label(empty, "empty-slideshow-title");
  heading->setText(tr_text(LibraryText::NoPhotosToShow));
  heading->setAlignment(Qt::AlignCenter);
  QLabel* text = plain_label(empty, "empty-slideshow-text");
  text->setText(tr_text(LibraryText::NoPhotosToShowText));
  text->setAlignment(Qt::AlignCenter);
  auto* back = new QPushButton(tr_text(LibraryText::BackToLibrary), empty);
  back->setObjectName(QStringLiteral("empty-slideshow-library"));
  connect(back, &QPushButton::clicked, this,
          [this] { update_editor(&editor_, [](Editor& e) { switch_workspace(e, Workspace::Library); }); });
  empty_column->addWidget(heading);
  empty_column->addWidget(text);
  empty_column->addWidget(back, 0, Qt::AlignHCenter);
  empty_column->addStretch(1);
  // Must be added first: sync selects this page as index 0 and the photo area as index 1.
  pages_->addWidget(empty);

  // The photo area: the stage over the controls bar.
  QWidget* area = window::placeholder_view("photos-area", pages_);
  area->setProperty("lf_key_context", QStringLiteral("Photos"));
  area->setFocusPolicy(Qt::ClickFocus);
  auto* area_column = new QVBoxLayout(area);
  area_column->setContentsMargins(0, 0, 0, 0);
  area_column->setSpacing(0);
  stage_ = window::make_photo_area(editor_, area);
  area_column->addWidget(stage_, 1);
  // The overlay's position depends on the stage's height, and no layout moves it, so eventFilter
  // watches for resizes.
  stage_->installEventFilter(this);
  overlay_ = new QWidget(stage_);
  overlay_->setObjectName(QStringLiteral("slide-text"));
  overlay_->setAttribute(Qt::WA_StyledBackground);
  overlay_->setStyleSheet(QStringLiteral("#slide-text{background:rgba(0,0,0,140);border-radius:8px}"
                                         "QLabel{color:white}"));
  // Together with the caption's word wrap this makes long captions grow downwards in lines instead
  // of across the photo.
  overlay_->setMaximumWidth(560);
  auto* overlay_column = new QVBoxLayout(overlay_);
  overlay_column->setContentsMargins(12, 12, 12, 12);
  title_ = plain_label(overlay_, "slide-title");
  caption_ = plain_label(overlay_, "slide-caption");
  caption_->setWordWrap(true);
  overlay_column->addWidget(title_);
  overlay_column->addWidget(caption_);

  auto* bar = new QWidget(area);
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(12);
  // The click handler copies offset, since the parameter is gone by the time a button is pressed.
  // The lambda itself is used only during construction, so it may capture by reference.
  auto step_button = [&](const char* id, const char* glyph, LibraryText tip, int offset) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(id));
    button->setText(QString::fromUtf8(glyph));
    button->setToolTip(tr_text(tip));
    connect(button, &QToolButton::clicked, this,
            [this, offset] { update_editor(&editor_, [offset](Editor& e) { commands::step_slide(e, offset); }); });
    return button;
  };
  row->addWidget(step_button("slide-prev", "⏮", LibraryText::PreviousPhoto, -1));
  play_ = new QPushButton(bar);
  play_->setObjectName(QStringLiteral("slide-play"));
  connect(play_, &QPushButton::clicked, this,
          [this] { update_editor(&editor_, [](Editor& e) { commands::toggle_slideshow(e); }); });
  row->addWidget(play_);
  row->addWidget(step_button("slide-next", "⏭", LibraryText::NextPhoto, 1));
  position_ = plain_label(bar, "slide-position");
  position_->setEnabled(false);
  row->addWidget(position_);
  row->addStretch(1);
  captions_ = new QPushButton(tr_text(LibraryText::ShowTitleAndCaption), bar);
  captions_->setObjectName(QStringLiteral("slide-captions"));
  captions_->setCheckable(true);
  // Connected to clicked, not toggled, so that setChecked in sync does not send the command again.
  connect(captions_, &QPushButton::clicked, this,
          [this] { update_editor(&editor_, [](Editor& e) { commands::toggle_slide_text(e); }); });
  row->addWidget(captions_);
  auto* each = plain_label(bar, "slide-seconds-label");
  each->setText(tr_text(LibraryText::EachPhoto));
  row->addWidget(each);
  // Half seconds from 1 to 20.
  seconds_ = new QSlider(Qt::Horizontal, bar);
  seconds_->setObjectName(QStringLiteral("slide-seconds"));
  // Set before the connection below: raising the slider from 0 to its minimum of 2 emits
  // valueChanged, which would otherwise overwrite the Editor's time with one second.
  seconds_->setRange(2, 40);
  seconds_->setFixedWidth(160);
  connect(seconds_, &QSlider::valueChanged, this, [this](int halves) {
    const double value = halves / 2.0;
    // Skips an update when the slider already matches the Editor, such as position 7 with 3.5
    // seconds.
    if (std::abs(value - editor_.slide_seconds) < 1e-6) return;
    update_editor(&editor_, [value](Editor& e) { commands::set_slide_seconds(e, value); });
  });
  row->addWidget(seconds_);
  area_column->addWidget(bar);
  pages_->addWidget(area);
  // Focus given to the view as a whole goes to the photo area.
  setFocusProxy(area);

  connect(&editor_, &Editor::changed, this, &SlideshowView::sync);
  sync();
}

void SlideshowView::sync() {
  const library::Library* library = editor_.library ? &*editor_.library : nullptr;
  const bool empty = !library || library->entries.empty();
  pages_->setCurrentIndex(empty ? 0 : 1);
  // In other workspaces only the page is switched, so no photo is requested and no metadata is
  // read there.
  if (empty || editor_.workspace != Workspace::Slideshow) return;
  // The canvas shows the current photo.
  // Asked once per photo: a photo that cannot be read is not asked for again.
  if (library->current && (!editor_.shown || editor_.shown->photo_id != *library->current) &&
      asked_for_ != library->current) {
    // Recorded before the request is handed on. If photo 7 cannot be read, later syncs find 7 here
    // and stay quiet; moving to 8 replaces it, so coming back to 7 asks once more.
    asked_for_ = library->current;
    defer_editor_update(&editor_, [](Editor& e) { show_current_photo(e); });
  }

  play_->setText(tr_text(editor_.slideshow_playing ? LibraryText::Pause : LibraryText::Play));
  position_->setText(QStringLiteral("%1 / %2").arg(slide_position(*library)).arg(library->entries.size()));
  captions_->setChecked(editor_.slide_show_text);
  // The slider knows only half seconds: 3.5 becomes 7, and 3.3 also rounds to 7.
  const int halves = static_cast<int>(std::lround(editor_.slide_seconds * 2));
  if (seconds_->value() != halves) {
    // Without the blocker, showing 3.3 seconds as position 7 would send 3.5 back to the Editor and
    // change the user's value.
    const QSignalBlocker quiet(seconds_);
    seconds_->setValue(halves);
  }
  // Gives the Editor's own value to one decimal, which can differ from the rounded slider
  // position.
  seconds_->setToolTip(QStringLiteral("%1 s").arg(editor_.slide_seconds, 0, 'f', 1));

  // The title and caption of the current photo, read again when it or the list changed.
  if (library->current != meta_of_ || library->entries_revision != meta_revision_) {
    // Both keys are stored before loading, so a failed read is not repeated at each sync, only
    // once the photo or the revision changes.
    meta_of_ = library->current;
    meta_revision_ = library->entries_revision;
    std::optional<library::PhotoMeta> meta;
    if (library->current) {
      auto loaded = library::load_photo_meta(const_cast<library::Catalog&>(library->catalog), *library->current);
      if (loaded) meta = std::move(*loaded);
    }
    // Kept on the widget because later syncs skip the load but still need to know whether there is
    // metadata to show. A failed load counts as none, which hides the overlay.
    overlay_->setProperty("lf_has_meta", meta.has_value());
    title_->setText(meta ? qs(meta->title) : QString());
    caption_->setText(meta ? qs(meta->caption) : QString());
  }
  overlay_->setVisible(editor_.slide_show_text && overlay_->property("lf_has_meta").toBool());
  place_overlay();
}

// The size must be settled first, as the position is worked out from the overlay's height: 80 px
// high on a 600 px stage, it goes to y = 600 - 80 - 24 = 496. Raising it keeps it above the
// stage's other children.
void SlideshowView::place_overlay() {
  overlay_->adjustSize();
  overlay_->move(24, stage_->height() - overlay_->height() - 24);
  overlay_->raise();
}

// Qt sends the resize event after the new geometry is set, so the stage's height is already
// current here. The event is not consumed, and the stage still handles it.
bool SlideshowView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stage_ && event->type() == QEvent::Resize) place_overlay();
  return QWidget::eventFilter(watched, event);
}

}  // namespace photo_app::editor::library_view
