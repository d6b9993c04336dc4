/*
 * Turns the store into the text of photo.json and back, and loads and saves that file. Loading
 * reads the text strictly, then applies the limits; if the file is there but does not read, the
 * caller gets a default store and the StoreFile remembers the failure. The next save acts on that
 * flag, moving the old file to a free name before writing the new text. The same StoreFile must
 * therefore be passed to load_store and then to save_store, or an unreadable file would be
 * overwritten without being kept.
 */
#include "photo_app/store/store.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "photo_app/settings/settings_json.h"
#include "photo_app/store/record_reading.h"
#include "shell/file_moves.h"
#include "shell/json_file.h"
#include "shell/log.h"

namespace photo_app::store {

namespace {

constexpr std::string_view kLogTarget = "photo_app::store";

void write_path(json::Writer& writer, const std::optional<std::filesystem::path>& path) {
  if (path && json::is_valid_utf8(path->native()))
    writer.string(path->native());
  else
    writer.null();
}

void write_groups(json::Writer& writer, const std::vector<SettingsGroup>& groups) {
  (void)settings::serialize_groups(groups, writer);
}

// Keeps two outcomes apart: a failed result means a value of the wrong type, while a successful
// result holding an empty optional means the file said null.
base::Result<std::optional<std::filesystem::path>> read_path(json::Reader& reader) {
  auto null = read_null_if_present(reader);
  if (!null) return base::fail(null.error());
  if (*null) return std::optional<std::filesystem::path>();
  auto text = shell::read_json_string(reader);
  if (!text) return base::fail(text.error());
  return std::optional<std::filesystem::path>(std::move(*text));
}

// Groups keep the order of the file and repeated names are not merged. One unknown name fails the
// whole array, and through it the whole file.
base::Result<std::vector<SettingsGroup>> read_groups(json::Reader& reader) {
  std::vector<SettingsGroup> groups;
  auto status = shell::read_json_array(reader, [&](json::Reader& r) -> base::Status {
    auto name = shell::read_json_string(r);
    if (!name) return base::fail(name.error());
    auto group = settings::group_from_name(*name);
    if (!group) return base::fail(r.error("unknown settings group"));
    groups.push_back(*group);
    return {};
  });
  if (!status) return base::fail(status.error());
  return groups;
}

base::Result<Settings> read_settings(json::Reader& reader) {
  auto token = reader.peek();
  if (!token) return base::fail(token.error());
  // Null or an array is turned away here, so deserialize_settings is reached only with an object
  // next.
  if (*token != json::Token::object) return base::fail(reader.error("expected edit settings"));
  return settings::deserialize_settings(reader);
}

base::Result<UserLook> read_look(json::Reader& reader) {
  static constexpr std::array<std::string_view, 3> kKeys = {"name", "settings", "groups"};
  UserLook look;
  std::bitset<3> seen;
  // Goes straight to the member reader, without the branch for the array form that read_record
  // has.
  auto status = shell::read_record_members<3>(reader, std::span<const std::string_view, 3>(kKeys), seen,
                                              [&](std::size_t index, json::Reader& r) -> base::Status {
                                                if (index == 0) return take(shell::read_json_string(r), look.name);
                                                if (index == 1) return take(read_settings(r), look.settings);
                                                return take(read_groups(r), look.groups);
                                              });
  if (!status) return base::fail(status.error());
  // A look has no defaults to fall back on: {"name": "x", "settings": {}} leaves the third bit
  // unset and fails here.
  if (!seen.all()) return base::fail(reader.error("a look without its name, settings or groups"));
  return look;
}

// Copied settings are stored as an array of exactly two values, settings then groups, told apart
// by position alone. For [{}, ["tone"]] the count is 1 at the object and 2 at the group list.
base::Result<std::optional<CopiedSettings>> read_copied(json::Reader& reader) {
  auto null = read_null_if_present(reader);
  if (!null) return base::fail(null.error());
  if (*null) return std::optional<CopiedSettings>();
  CopiedSettings copied;
  std::size_t count = 0;
  auto status = shell::read_json_array(reader, [&](json::Reader& r) -> base::Status {
    ++count;
    if (count == 1) {
      return take(read_settings(r), copied.settings);
    }
    if (count == 2) {
      return take(read_groups(r), copied.groups);
    }
    // A third value has to fail at once, since the callback must consume or reject each element it
    // is given.
    return base::fail(r.error("copied settings hold two values"));
  });
  if (!status) return base::fail(status.error());
  // Catches arrays that end early: [] leaves the count at 0 and [{}] at 1.
  if (count != 2) return base::fail(reader.error("copied settings hold two values"));
  return std::optional<CopiedSettings>(std::move(copied));
}

// Appends each item as it is read, so after a failure the vector still holds the items before it.
// That does no harm in store_from_json, which gives up the half-filled store on any failure.
template <class T, class Read>
base::Status read_list(json::Reader& reader, std::vector<T>& out, Read&& read) {
  return shell::read_json_array(reader, [&](json::Reader& r) -> base::Status {
    auto item = read(r);
    if (!item) return base::fail(item.error());
    out.push_back(std::move(*item));
    return {};
  });
}

std::string system_text(int code) { return std::error_code(code, std::generic_category()).message(); }

// Tries photo.json.bad, then photo.json.bad.2 and so on up to photo.json.bad.100, and stops at the
// first name that is free. Files kept earlier are left as they are.
void set_aside(const std::filesystem::path& target) {
  int error = 0;
  for (int n = 1; n <= 100; ++n) {
    std::filesystem::path kept = target;
    kept += n == 1 ? ".bad" : ".bad." + std::to_string(n);
    error = shell::rename_no_replace(target, kept).value();
    if (error == 0) {
      shell::log::warn(kLogTarget, "photo.json could not be read; it was kept as " + kept.filename().string() +
                                       " and a new one is written");
      return;
    }
    // EEXIST means the name is taken and the next one is worth trying; any other error ends the
    // search. If all hundred names are taken, EEXIST is still in the variable and is reported by
    // the last warning.
    if (error != EEXIST) break;
  }
  if (error == ENOENT) return;  // gone in the meantime: nothing to keep
  shell::log::warn(kLogTarget, "photo.json could not be read and could not be kept aside: " + system_text(error));
}

}  // namespace

std::string store_to_json(const Store& store) {
  json::Writer writer(json::Layout::pretty);
  // Covers plain strings such as look names. Paths do not rely on it: write_path tests them first
  // and writes null, because a path with replaced characters would name a different file.
  writer.set_replace_invalid_text(true);
  writer.reserve(2048);
  writer.begin_object();
  writer.key("library");
  write_path(writer, store.library);
  writer.key("export");
  write_options(writer, store.export_options);
  writer.key("export_presets");
  writer.begin_array();
  for (const Preset& preset : store.export_presets) write_preset(writer, preset);
  writer.end_array();
  writer.key("looks");
  writer.begin_array();
  for (const UserLook& look : store.looks) {
    writer.begin_object();
    writer.key("name");
    writer.string(look.name);
    writer.key("settings");
    (void)settings::serialize_settings(look.settings, writer);
    writer.key("groups");
    write_groups(writer, look.groups);
    writer.end_object();
  }
  writer.end_array();
  writer.key("import_folder");
  write_path(writer, store.import_folder);
  writer.key("copied");
  if (store.copied) {
    // The order of the two values matters, as read_copied knows them only by position.
    writer.begin_array();
    (void)settings::serialize_settings(store.copied->settings, writer);
    write_groups(writer, store.copied->groups);
    writer.end_array();
  } else {
    writer.null();
  }
  writer.key("print");
  write_layout(writer, store.print);
  writer.end_object();
  return writer.take();
}

base::Result<Store> store_from_json(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kKeys = {"library",       "export", "export_presets", "looks",
                                                            "import_folder", "copied", "print"};
  Store store;
  auto status = shell::read_json_document(text, [&](json::Reader& reader) -> base::Status {
    auto token = reader.peek();
    if (!token) return base::fail(token.error());
    // Unlike the print layout, the whole store has no array form, so [] fails here as null does.
    if (*token != json::Token::object) return base::fail(reader.error("expected an object"));
    std::bitset<7> seen;
    return shell::read_record_members<7>(reader, std::span<const std::string_view, 7>(kKeys), seen,
                                         [&](std::size_t index, json::Reader& r) -> base::Status {
                                           // Hides the namespace-level take within this callback.
                                           // On failure the field is left untouched and the error
                                           // is passed on.
                                           auto take = [](auto&& result, auto& field) -> base::Status {
                                             if (!result) return base::fail(result.error());
                                             field = std::move(*result);
                                             return {};
                                           };
                                           // The cases follow the order of kKeys; a key moved or
                                           // inserted there needs its case moved too.
                                           switch (index) {
                                             case 0:
                                               return take(read_path(r), store.library);
                                             case 1:
                                               return take(read_options(r), store.export_options);
                                             case 2:
                                               return read_list(r, store.export_presets, read_preset);
                                             case 3:
                                               return read_list(r, store.looks, read_look);
                                             case 4:
                                               return take(read_path(r), store.import_folder);
                                             case 5:
                                               return take(read_copied(r), store.copied);
                                             default:
                                               return take(read_optional_layout(r), store.print);
                                           }
                                         });
  });
  if (!status) return base::fail(status.error());
  return store;
}

void apply_store_limits(Store& store) {
  // The size test is needed because resize on a shorter vector would fill it up with empty looks.
  // Cutting comes before the loop below, so only looks that are kept are sanitised.
  if (store.looks.size() > kMaxLooks) store.looks.resize(kMaxLooks);
  if (store.export_presets.size() > kMaxPresets) store.export_presets.resize(kMaxPresets);
  for (UserLook& look : store.looks) settings::sanitize_settings(look.settings);
  store.export_options = sanitize_export_options(std::move(store.export_options));
  store.print = sanitized_layout(store.print);
}

std::optional<std::filesystem::path> StoreFile::path() const {
  if (!data_dir) return std::nullopt;
  return *data_dir / kStoreFileName;
}

Store load_store(StoreFile& file) {
  Store store;
  // Cleared on every load, so the outcome of an earlier load with the same StoreFile does not
  // carry over.
  file.set_aside_before_save = false;
  const auto target = file.path();
  if (!target) return store;
  struct stat info {};
  // lstat looks at the name itself and does not follow a link. A link whose target is gone
  // therefore counts as present, fails to read below and is set aside by the next save.
  if (::lstat(target->c_str(), &info) != 0) return store;  // missing
  // Both a file that cannot be read and a text that does not parse fall through to the flag below.
  if (auto text = shell::read_text_file(*target)) {
    if (auto read = store_from_json(*text)) {
      store = std::move(*read);
      apply_store_limits(store);
      return store;
    }
  }
  file.set_aside_before_save = true;
  return store;
}

void save_store(const Store& store, StoreFile& file) {
  const auto target = file.path();
  if (!target) return;
  if (file.set_aside_before_save) {
    // Without this reset the second save would move the good file written by the first one to a
    // .bad name.
    file.set_aside_before_save = false;
    // Has to run before the save, while the target still holds the old text.
    set_aside(*target);
  }
  if (auto saved = shell::save_json_text(*target, store_to_json(store)); !saved)
    shell::log::warn(kLogTarget, "could not save photo.json: " + saved.error().message);
}

}  // namespace photo_app::store
