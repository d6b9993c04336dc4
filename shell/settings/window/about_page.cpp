// The About page: the logo, name and version; support, updates and the log
// files; the acknowledgements of the downloadable models.

#include "shell/settings/window/about_page.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/app_info.h"
#include "shell/data_dir.h"
#include "shell/placeholders.h"
#include "shell/settings/change.h"
#include "shell/settings/models.h"
#include "shell/settings/setters.h"
#include "shell/settings/texts.h"
#include "shell/settings/window/controls.h"
#include "shell/settings/window/look.h"
#include "shell/settings/window/models_page.h"
#include "shell/settings/window/pages.h"
#include "shell/settings/window/rows.h"
#include "shell/update/checker.h"
#include "shell/version.h"
#include "ui/components/button.h"
#include "ui/components/switch.h"
#include "ui/logo/brand_logo.h"
#include "ui/widgets/icon_button.h"

#ifndef LF_CODE_HOST_PREFIX
#define LF_CODE_HOST_PREFIX ""
#endif
#ifndef LF_MODEL_HOST_PREFIX
#define LF_MODEL_HOST_PREFIX ""
#endif

namespace shell::settings {
namespace {

namespace button = ui::components::button;

std::string text(ShellText id) { return std::string(shell_text(id)); }

bool is_web_address(std::string_view address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

// Moves the start of the caller's view forward and leaves the characters alone: with the prefix
// "ab/", "ab/ab/x" becomes "x".
void strip_repeated(std::string_view& text, std::string_view prefix) {
  // Every text starts with an empty prefix and removing it takes nothing away, so without this
  // line the loop would never end.
  if (prefix.empty()) return;
  while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
}

QWidget* header() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  auto* logo = ui::logo::into_widget(ui::logo::BrandLogo{56});
  logo->setObjectName(QStringLiteral("about-logo"));
  row->addWidget(logo, 0, Qt::AlignVCenter);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(2);
  // This stretch and the one after the version share the spare height, which keeps the two lines
  // centred beside the logo.
  lines->addStretch(1);
  lines->addWidget(text_block(app_info().display_name, {16, 22, 600}, colors().text));
  auto* version = text_block(fill_placeholders(text(ShellText::VersionLine), {{"version", std::string(kAppVersion)}}),
                             {12, 16, 400}, colors().text_secondary);
  version->setObjectName(QStringLiteral("about-version"));
  lines->addWidget(version);
  lines->addStretch(1);
  // Only here do the labels get a parent: Qt gives them to `box` when their layout joins the one
  // installed on it.
  row->addLayout(lines, 1);
  return box;
}

// Without a support address the row is still shown, with its button disabled.
QWidget* support_row() {
  const std::string address(app_info().support_address);
  QWidget* write = button::into_widget(button::Button::make("write-support", text(ShellText::WriteToUs))
                                           .icon("icons/mail.svg")
                                           .disabled(address.empty())
                                           .on_click([address](QWidget&) {
                                             // The handler holds its own copy of the address,
                                             // because the local one is gone by the time of a
                                             // click.
                                             QDesktopServices::openUrl(QUrl(qt_text("mailto:" + address)));
                                           }));
  return setting_row(text(ShellText::Support), address, write);
}

// Empty without an update source.
std::optional<QWidget*> updates_row(const ShellPreferences& prefs) {
  // Holding the shared pointer keeps the object alive while the offer it points to is read below.
  const std::shared_ptr<update::Updates> updates = update::updates_handle();
  // Without an Updates object the configured source itself tells whether checks are possible.
  const bool has_source = updates ? updates->has_source() : update::update_source().has_value();
  if (!has_source) return std::nullopt;
  // Read once while the row is built: the disabled button and its label stay as they are until the
  // row is made anew.
  const bool checking = updates && updates->checking();
  QWidget* check = button::into_widget(
      button::Button::make("check-updates", text(checking ? ShellText::Checking : ShellText::CheckNow))
          .disabled(checking)
          .on_click([](QWidget&) { update::on_check_for_updates(); }));
  QWidget* automatic = shell_preference_switch("check-updates-auto", prefs.check_updates, &set_check_updates);
  std::optional<std::string> note;
  if (updates)
    if (const update::UpdateOffer* offer = updates->offer()) note = update::update_available_text(*offer);
  return setting_row(text(ShellText::CheckAutomatically), text(ShellText::CheckAutomaticallyDescription),
                     std::vector<QWidget*>{check, automatic}, note);
}

QWidget* logs_row() {
  QWidget* open = button::into_widget(button::Button::make("open-logs", text(ShellText::OpenFolder))
                                          .icon("icons/folder-open.svg")
                                          .on_click([](QWidget&) {
                                            // The folder is looked up at the click and not while
                                            // the row is built.
                                            const std::optional<std::filesystem::path> folder = logs_dir();
                                            if (!folder) return;
                                            std::error_code ignored;
                                            // Makes the folder if it is missing, so that there is
                                            // something to open. The overload with an error code
                                            // does not throw on a file system error; the result is
                                            // ignored and opening is tried anyway.
                                            std::filesystem::create_directories(*folder, ignored);
                                            QDesktopServices::openUrl(QUrl::fromLocalFile(qt_text(folder->string())));
                                          }));
  return setting_row(text(ShellText::LogFiles), text(ShellText::LogFilesDescription), open);
}

}  // namespace

HostingPrefixes hosting_prefixes() { return {LF_CODE_HOST_PREFIX, LF_MODEL_HOST_PREFIX}; }

std::string project_name(std::string_view address, const HostingPrefixes& prefixes) {
  // The order matters. With "a/" as the code prefix and "b/" as the model prefix, "a/b/x" becomes
  // "x", but "b/a/x" only becomes "a/x", since the first prefix is not tried again.
  strip_repeated(address, prefixes.code);
  strip_repeated(address, prefixes.model);
  return std::string(address);
}

// The outer loop makes a row at the first model of each project, and the inner one goes through
// all the models again to gather that project's licences. Models with project and licence P1 MIT,
// P2 Apache, P1 BSD, P1 MIT give two rows: P1 with "MIT, BSD" and P2 with "Apache". The pointers
// must not be null. The rows hold strings of their own, so they do not depend on the models
// afterwards.
std::vector<Acknowledgement> acknowledgements(std::span<const ml::Model* const> models,
                                              const HostingPrefixes& prefixes) {
  std::vector<Acknowledgement> rows;
  std::vector<std::string_view> projects;
  for (const ml::Model* first : models) {
    const std::string_view address = first->project;
    if (!is_web_address(address)) continue;
    // Addresses are compared whole and before any prefix is taken off, so a slash at the end makes
    // another project.
    if (std::find(projects.begin(), projects.end(), address) != projects.end()) continue;
    projects.push_back(address);
    std::vector<std::string_view> licences;
    for (const ml::Model* model : models)
      if (model->project == address && std::find(licences.begin(), licences.end(), model->licence) == licences.end())
        licences.push_back(model->licence);
    std::string joined;
    // The separator goes in front of each licence after the first, which leaves none at the end.
    for (std::string_view licence : licences) joined += (joined.empty() ? "" : ", ") + std::string(licence);
    const std::string title = first->kind == ml::ModelKind::Translate ? std::string(model_text(ModelText::TranslationModels))
                                                                      : model_title(first->id).title;
    // The first model alone supplies the id and the title; the project's later models add only
    // their licences.
    rows.push_back({"ack-" + first->id, title,
                    fill_placeholders(model_text(ModelText::ProjectLicence),
                                      {{"project", project_name(address, prefixes)}, {"licence", joined}}),
                    std::string(address)});
  }
  return rows;
}

// Builds the page from top to bottom out of one reading of the preferences. The header and the
// settings card are always there; the update row and the acknowledgements depend on what is
// available.
std::vector<QWidget*> about_sections() {
  const ShellPreferences prefs = current_shell_preferences();
  std::vector<QWidget*> rows = {support_row()};
  if (std::optional<QWidget*> updates = updates_row(prefs)) rows.push_back(*updates);
  rows.push_back(logs_row());
  std::vector<QWidget*> sections = {header(), settings_card(rows)};

  const std::vector<Acknowledgement> acknowledged = acknowledgements(page_models(), hosting_prefixes());
  // Leaves before the heading is added, so it never stands above an empty card.
  if (acknowledged.empty()) return sections;
  sections.push_back(text_block(text(ShellText::Acknowledgements), {15, 20, 600}, colors().text));
  std::vector<QWidget*> thanks;
  for (const Acknowledgement& row : acknowledged) {
    // Copied for the click handler, because `row` refers into a vector that ends with this
    // function.
    const std::string address = row.address;
    QWidget* open = ui::widgets::into_widget(ui::widgets::IconButton::make(row.button_id, "icons/external-link.svg")
                                                 .tooltip(address)
                                                 .on_click([address](QWidget&) {
                                                   QDesktopServices::openUrl(QUrl(qt_text(address)));
                                                 }));
    // The button shows just an icon, so a screen reader needs the row's title as its name.
    open->setAccessibleName(qt_text(row.title));
    thanks.push_back(setting_row(row.title, row.description, open));
  }
  sections.push_back(settings_card(thanks));
  return sections;
}

}  // namespace shell::settings
