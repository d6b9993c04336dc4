#pragma once
// The learn panel: the list of topics (grouped, searchable, with read marks)
// or the article of the open topic. The main window makes two: the side
// panel of its learn column, which scrolls and has a search box, and the
// embedded panel of the start screen, whose width the start screen sets
// before each layout. Both rebuild their content from their state on every
// change, keeping the keyboard focus on the element with the same id.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "shell/learn/panel_model.h"
#include "shell/learn/topic.h"
#include "shell/learned.h"

class QAction;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace shell::learn::view {

class LearnPanel : public QWidget {
  Q_OBJECT
 public:
  using TopicSource = std::function<std::vector<LearnTopic>()>;
  using ShowMeHandler = std::function<void(const ShowMe&)>;

  // The topics come from the source on every rebuild (the application's own
  // by default); "Show me" runs through the handler (the installed show-me
  // services by default). The window's two panels share one learned set:
  // with a set each, a topic opened in one panel would be dropped from
  // learned.json by the next save of the other. Without one given, the panel
  // has its own.
  explicit LearnPanel(QWidget* parent = nullptr, TopicSource source = {},
                      std::shared_ptr<LearnedSlot> learned = nullptr);

  bool embedded() const { return embedded_; }
  void set_embedded(bool embedded);
  // The start screen's measure; the side panel keeps kUnsetPanelWidth.
  float panel_width() const { return width_; }
  void set_panel_width(float width);

  const std::optional<std::string>& open_topic() const { return open_topic_; }
  // Opens a topic from a link: it is recorded as learned (learned.json saved
  // when it is new), becomes the open topic, and the panel scrolls to the top.
  void mark_topic_read(std::string_view id);
  // The back link: the list returns, at the scroll position the article left.
  void close_article();

  QLineEdit* search() const { return search_; }
  const LearnedSet& learned();
  // The decoded picture of a topic, decoded once per panel; failures are
  // remembered as none.
  std::optional<QImage> topic_thumbnail(const LearnTopic& topic);
  std::size_t decoded_pictures() const { return thumbnails_.size(); }

  void set_show_me_handler(ShowMeHandler handler) { show_me_ = std::move(handler); }
  void run_show_me(const ShowMe& show_me);

  // Builds the content again now (a language change calls it too).
  void rebuild();
  QWidget* content() const { return content_; }

 signals:
  // A topic was opened or the article closed.
  void open_topic_changed();

 protected:
  void changeEvent(QEvent* event) override;
  // The side panel fills its column with the panel background.
  void paintEvent(QPaintEvent* event) override;

 private:
  void restore_scroll(int value);
  TopicSource source_;
  ShowMeHandler show_me_;
  std::optional<std::string> open_topic_;
  std::unordered_map<std::string, std::optional<QImage>> thumbnails_;
  std::shared_ptr<LearnedSlot> learned_;
  float width_ = kUnsetPanelWidth;
  bool embedded_ = false;

  QVBoxLayout* outer_ = nullptr;
  QScrollArea* scroll_ = nullptr;     // the side panel's
  QWidget* holder_ = nullptr;         // inside the scroll area, or the panel itself
  QVBoxLayout* holder_layout_ = nullptr;
  QWidget* search_box_ = nullptr;
  QLineEdit* search_ = nullptr;
  QAction* search_icon_ = nullptr;
  QPointer<QWidget> content_;
  std::optional<int> pending_scroll_;
};

}  // namespace shell::learn::view
