#pragma once
// The name of the open document in the window's title strip: a small
// coloured badge with an icon, the name in semibold text fitted to at most
// 260 px, and an optional grey detail such as the photo count. Display only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QWidget>

#include "ui/components/palette.h"

namespace ui::fit {
class FitLabelWidget;
}

namespace ui::chrome {

struct DocTitle {
  std::string title;
  std::optional<std::string> detail;
  components::Hsla badge_color;
  std::string badge_icon;  // an icon path of the icon set
};

inline constexpr int kDocTitleMaxWidth = 260;

// What the main window shows for an open library: the path's last component
// without its extension (invalid UTF-8 replaced), or the whole path where it
// has no last component; "Photos: {n}" in the current language with the
// count in plain digits; the amber badge with the white aperture.
std::string library_title(const std::filesystem::path& path);
std::string photo_count_text(std::uint64_t count);
DocTitle library_doc_title(const std::filesystem::path& path, std::uint64_t photo_count);

class DocTitleWidget : public QWidget {
 public:
  explicit DocTitleWidget(QWidget* parent = nullptr);
  void apply(DocTitle record);
  const DocTitle& record() const { return record_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  DocTitle record_;
  fit::FitLabelWidget* title_ = nullptr;
};

DocTitleWidget* into_widget(DocTitle record, QWidget* parent = nullptr);

}  // namespace ui::chrome
