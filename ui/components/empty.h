#pragma once
// The placeholder of a list or view with nothing to show: an icon badge, a
// title, a message and optionally one button that leads the way out.

#include <optional>
#include <string>
#include <utility>

#include <QWidget>

#include "ui/components/helpers.h"

namespace ui::components {
class WrappedTextWidget;
}

namespace ui::components::button {
class ButtonWidget;
}

namespace ui::components::empty {

struct EmptyState {
  std::string id;
  std::string icon;
  std::string title;
  std::string message;
  std::optional<std::pair<std::string, Handler>> action_;

  static EmptyState make(std::string id, std::string icon, std::string title, std::string message) {
    return EmptyState{std::move(id), std::move(icon), std::move(title), std::move(message)};
  }
  EmptyState&& action(std::string label, Handler handler) && {
    action_ = std::make_pair(std::move(label), std::move(handler));
    return std::move(*this);
  }
};

class EmptyStateWidget : public QWidget {
 public:
  explicit EmptyStateWidget(QWidget* parent = nullptr);
  void apply(EmptyState record);
  const EmptyState& record() const { return record_; }

 private:
  void restyle();
  EmptyState record_;
  QWidget* badge_ = nullptr;
  WrappedTextWidget* title_ = nullptr;
  WrappedTextWidget* message_ = nullptr;
  QWidget* action_box_ = nullptr;
  button::ButtonWidget* button_ = nullptr;
};

EmptyStateWidget* into_widget(EmptyState record, QWidget* parent = nullptr);

}  // namespace ui::components::empty
