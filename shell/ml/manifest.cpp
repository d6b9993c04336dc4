/*
 * Turns the TOML text of the model list into a ModelManifest, or refuses it with the first fault
 * found. The text passes a size check, the TOML parser, the typed readers, which go from manifest
 * to models to files and return a message or nothing, and last the rules on the parsed values. The
 * readers share Fields, which finds a value by key name or by position and words the errors. The
 * built-in manifest takes the same path once and is then kept in a static for later callers.
 */
#include "shell/ml/manifest.h"

// Must stand before the toml++ include: with exceptions off, toml::parse returns a result that
// holds either the table or the error, which read_model_manifest tests.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <array>
#include <initializer_list>
#include <limits>

#include "json/utf8.h"
#include "shell/crash_note.h"
#include "shell/ml/builtin_manifest.h"
#include "shell/update/digest.h"

namespace shell::ml {
namespace {

// The position in this list is the ModelKind value: read_kind casts the index and model_kind_name
// indexes with the value, so the order must follow the enum.
constexpr std::array<std::string_view, 6> kKindNames = {"speech", "subject", "people", "language", "translate", "runtime"};
constexpr std::array<std::string_view, 3> kManifestKeys = {"format", "base_url", "model"};
// The readers address a field by its index here, and a record written as an array uses the same
// positions, so moving or inserting a key means changing the indices in read_model too.
constexpr std::array<std::string_view, 11> kModelKeys = {"id",       "name",            "version", "kind",
                                                         "quality",  "needs",           "licence", "weights_licence",
                                                         "project",  "source",          "file"};
constexpr std::array<std::string_view, 8> kFileKeys = {"name",     "platform", "size",           "sha256",
                                                       "upstream", "archive",  "archive_sha256", "member"};

// Texts joined by appending: GCC 12 warns falsely about "literal" + string.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

std::string backticked(std::span<const std::string_view> names) {
  std::string text;
  for (std::string_view name : names) {
    if (!text.empty()) text += ", ";
    text.append("`").append(name).append("`");
  }
  return text;
}

std::string at(const toml::node& node) {
  const toml::source_position begin = node.source().begin;
  if (!begin) return {};
  return join({" at line ", std::to_string(begin.line), " column ", std::to_string(begin.column)});
}

// One record being read: its fields by name from a table, or by position
// from an array written in declaration order.
class Fields {
 public:
  Fields(const toml::node& node, std::span<const std::string_view> keys, std::string where)
      : node_(node), keys_(keys), where_(std::move(where)) {}

  const std::string& where() const { return where_; }

  // Refuses unknown keys, or an array of the wrong length for `record`.
  std::optional<std::string> check_shape(std::string_view record) const {
    // Must run before get(): this check makes sure that the node is a table or an array, and that
    // an array has an element for each key. A key absent from a table is not noticed here but by
    // the reader of that field.
    if (const toml::table* table = node_.as_table()) {
      for (auto&& [key, value] : *table) {
        bool known = false;
        for (std::string_view name : keys_) known = known || key.str() == name;
        if (!known)
          return join({"unknown key `", key.str(), "` in ", where_, ", expected one of ", backticked(keys_), at(value)});
      }
      return std::nullopt;
    }
    if (const toml::array* array = node_.as_array()) {
      // An array cannot leave a field out, so optional fields count too: a file written as an
      // array needs all 8 elements.
      if (array->size() != keys_.size())
        return join({"invalid length ", std::to_string(array->size()), " in ", where_, ", expected struct ", record,
                     " with ", std::to_string(keys_.size()), " elements", at(node_)});
      return std::nullopt;
    }
    return join({"invalid type in ", where_, ": expected struct ", record, " (a table or an array)", at(node_)});
  }

  // Null means a key absent from a table. In the array form the length has been checked, so an
  // index below the key count gives an element.
  const toml::node* get(std::size_t index) const {
    if (const toml::table* table = node_.as_table()) return table->get(keys_[index]);
    return node_.as_array()->get(index);
  }

  std::string missing(std::size_t index) const {
    return join({"missing key `", keys_[index], "` in ", where_, at(node_)});
  }
  std::string wrong(std::size_t index, const toml::node& value, std::string_view expected) const {
    return join({"invalid type for `", keys_[index], "` in ", where_, ": expected ", expected, at(value)});
  }
  std::string out_of_range(std::size_t index, const toml::node& value, std::int64_t number,
                           std::string_view expected) const {
    return join({"invalid value ", std::to_string(number), " for `", keys_[index], "` in ", where_, ": expected ",
                 expected, at(value)});
  }

 private:
  const toml::node& node_;
  std::span<const std::string_view> keys_;
  std::string where_;
};

using Failure = std::optional<std::string>;

// An absent optional key leaves `out` as it was and is no failure; a present value of the wrong
// type fails even when the key is optional.
Failure read_text(const Fields& fields, std::size_t index, std::optional<std::string>& out, bool required) {
  const toml::node* value = fields.get(index);
  if (value == nullptr) return required ? Failure(fields.missing(index)) : std::nullopt;
  const auto* text = value->as_string();
  if (text == nullptr) return fields.wrong(index, *value, "a string");
  out = text->get();
  return std::nullopt;
}

Failure read_text(const Fields& fields, std::size_t index, std::string& out) {
  std::optional<std::string> text;
  if (auto failure = read_text(fields, index, text, true)) return failure;
  out = std::move(*text);
  return std::nullopt;
}

Failure read_unsigned(const Fields& fields, std::size_t index, std::uint64_t max, std::string_view expected,
                      std::optional<std::uint64_t>& out, bool required) {
  const toml::node* value = fields.get(index);
  if (value == nullptr) return required ? Failure(fields.missing(index)) : std::nullopt;
  const auto* integer = value->as_integer();
  if (integer == nullptr) return fields.wrong(index, *value, expected);
  const std::int64_t number = integer->get();
  // TOML integers are signed 64-bit. The sign is tested before the cast, since -1 would otherwise
  // become 2^64-1 and pass the limit used for file sizes. With a max of 255, a quality of 256 is
  // refused.
  if (number < 0 || static_cast<std::uint64_t>(number) > max)
    return fields.out_of_range(index, *value, number, expected);
  out = static_cast<std::uint64_t>(number);
  return std::nullopt;
}

Failure read_kind(const Fields& fields, std::size_t index, ModelKind& out) {
  std::string text;
  if (auto failure = read_text(fields, index, text)) return failure;
  // The match is exact: "people" is found at index 2 and becomes ModelKind::People, while "People"
  // is unknown.
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == text) {
      out = static_cast<ModelKind>(i);
      return std::nullopt;
    }
  }
  return join({"unknown kind `", text, "` in ", fields.where(), ", expected one of ", backticked(kKindNames),
               at(*fields.get(index))});
}

Failure read_file(const toml::node& node, const std::string& where, ModelFile& file) {
  Fields fields(node, kFileKeys, where);
  if (auto failure = fields.check_shape("ModelFile")) return failure;
  std::optional<std::uint64_t> size;
  if (auto f = read_text(fields, 0, file.name)) return f;
  if (auto f = read_text(fields, 1, file.platform, false)) return f;
  if (auto f = read_unsigned(fields, 2, std::numeric_limits<std::uint64_t>::max(), "an unsigned 64-bit integer",
                             size, true))
    return f;
  file.size = *size;
  if (auto f = read_text(fields, 3, file.sha256)) return f;
  if (auto f = read_text(fields, 4, file.upstream, false)) return f;
  if (auto f = read_text(fields, 5, file.archive, false)) return f;
  if (auto f = read_text(fields, 6, file.archive_sha256, false)) return f;
  return read_text(fields, 7, file.member, false);
}

// Reads an array of records through read_one and stops at the first failure; records read before
// it stay in `out`. An empty array passes here and is refused later by manifest_rule_broken.
template <class Record, class ReadOne>
Failure read_list(const Fields& fields, std::size_t index, std::string_view item, std::vector<Record>& out,
                  ReadOne read_one) {
  const toml::node* value = fields.get(index);
  if (value == nullptr) return fields.missing(index);
  const toml::array* array = value->as_array();
  if (array == nullptr) return fields.wrong(index, *value, "an array");
  for (std::size_t i = 0; i < array->size(); ++i) {
    Record record;
    std::string where = join({item, " ", std::to_string(i + 1)});
    // Places count from 1 and nest: the second file of the first model is "file 2 of model 1",
    // while a model is just "model 1". The comparison depends on the exact text that read_manifest
    // passes.
    if (fields.where() != "the manifest") where.append(" of ").append(fields.where());
    if (auto failure = read_one(*array->get(i), where, record)) return failure;
    out.push_back(std::move(record));
  }
  return std::nullopt;
}

Failure read_model(const toml::node& node, const std::string& where, Model& model) {
  Fields fields(node, kModelKeys, where);
  if (auto failure = fields.check_shape("Model")) return failure;
  std::optional<std::uint64_t> quality;
  if (auto f = read_text(fields, 0, model.id)) return f;
  if (auto f = read_text(fields, 1, model.name)) return f;
  if (auto f = read_text(fields, 2, model.version)) return f;
  if (auto f = read_kind(fields, 3, model.kind)) return f;
  if (auto f = read_unsigned(fields, 4, 255, "an unsigned 8-bit integer", quality, false)) return f;
  model.quality = static_cast<std::uint8_t>(quality.value_or(0));
  if (auto f = read_text(fields, 5, model.needs, false)) return f;
  if (auto f = read_text(fields, 6, model.licence)) return f;
  if (auto f = read_text(fields, 7, model.weights_licence)) return f;
  if (auto f = read_text(fields, 8, model.project)) return f;
  if (auto f = read_text(fields, 9, model.source)) return f;
  return read_list(fields, 10, "file", model.file, read_file);
}

Failure read_manifest(const toml::table& table, ModelManifest& manifest) {
  Fields fields(table, kManifestKeys, "the manifest");
  if (auto failure = fields.check_shape("ModelManifest")) return failure;
  std::optional<std::uint64_t> format;
  if (auto f = read_unsigned(fields, 0, std::numeric_limits<std::uint32_t>::max(), "an unsigned 32-bit integer",
                             format, true))
    return f;
  manifest.format = static_cast<std::uint32_t>(*format);
  if (auto f = read_text(fields, 1, manifest.base_url)) return f;
  return read_list(fields, 2, "model", manifest.model, read_model);
}

std::string toml_error_text(std::string_view text, const toml::parse_error& error) {
  const toml::source_position begin = error.source().begin;
  std::string message = join({"TOML parse error at line ", std::to_string(begin.line), ", column ",
                               std::to_string(begin.column), ": ", error.description()});
  // The offending line, for the reader of the message.
  std::size_t start = 0;
  for (std::uint32_t line = 1; line < begin.line && start != std::string_view::npos; ++line) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start != std::string_view::npos && start <= text.size()) {
    std::string_view rest = text.substr(start);
    rest = rest.substr(0, rest.find('\n'));
    if (json::utf8_valid(rest)) message.append("\n  | ").append(rest);
  }
  return message;
}

bool is_model_id(std::string_view id) {
  if (id.empty() || id.size() > 48) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

// Two entries of one model that would lie at the same path: the same name
// where both apply to the same computers, or where either applies to all.
bool same_place(const ModelFile& a, const ModelFile& b) {
  if (a.name != b.name) return false;
  if (!a.platform || !b.platform) return true;
  return *a.platform == *b.platform;
}

}  // namespace

std::string_view model_kind_name(ModelKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// Refusing a leading "." rules out "." and "..", and the character set has no path separators, so
// a name stays a single component below its parent folder.
bool is_safe_name(std::string_view name) {
  if (name.empty() || name.size() > 96 || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Tests the rules in a fixed order and reports the first broken one. Ids and names are compared
// with earlier models, so of two duplicates the later one is reported.
std::optional<std::string> manifest_rule_broken(const ModelManifest& manifest) {
  if (manifest.format != 1) return join({"format ", std::to_string(manifest.format)});
  const std::string& url = manifest.base_url;
  if (url.size() < 8 || !url.starts_with("https://") || url.ends_with("/")) return join({"base url ", url});
  if (manifest.model.empty() || manifest.model.size() > 64) return std::string("model count");
  for (std::size_t i = 0; i < manifest.model.size(); ++i) {
    const Model& model = manifest.model[i];
    for (std::size_t j = 0; j < i; ++j)
      if (manifest.model[j].id == model.id || manifest.model[j].name == model.name) return join({model.id, " twice"});
    if (!is_model_id(model.id) || !is_safe_name(model.name) || !is_safe_name(model.version))
      return join({"names of ", model.id});
    if (model.needs) {
      const Model* needed = find_model(manifest.model, *model.needs);
      // A needed model may stand anywhere in the list but may not need another one itself, so
      // needs go one level deep and cannot form a cycle. model_ready relies on this when it checks
      // just the one needed model.
      if (*model.needs == model.id || needed == nullptr || needed->needs) return join({model.id, " needs ", *model.needs});
    }
    if (model.file.empty() || model.file.size() > 16) return join({"files of ", model.id});
    for (std::size_t f = 0; f < model.file.size(); ++f) {
      const ModelFile& file = model.file[f];
      // The upper size limit is 4,294,967,296 bytes, itself allowed. The shifted 1 has to be 64
      // bits wide, because shifting a 32-bit value by 32 is undefined.
      bool ok = is_safe_name(file.name) && file.size >= 1 && file.size <= (std::uint64_t{1} << 32) &&
                update::is_hex_sha256(file.sha256) &&
                (!file.archive_sha256 || update::is_hex_sha256(*file.archive_sha256));
      // Comparing with the earlier entries covers each pair once. Two entries of the same name may
      // stand side by side for different platforms, but one without a platform clashes with
      // either.
      for (std::size_t e = 0; ok && e < f; ++e) ok = !same_place(model.file[e], file);
      if (!ok) return join({file.name, " in ", model.id});
    }
  }
  return std::nullopt;
}

base::Result<ModelManifest> read_model_manifest(std::string_view text) {
  if (text.size() > kMaxManifestText) return base::fail("too large");
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The TOML reader would skip a second mark too; only one is allowed.
  if (text.starts_with("\xEF\xBB\xBF")) return base::fail("TOML parse error at line 1, column 1: unexpected U+FEFF");
  toml::parse_result parsed = toml::parse(text);
  // The table may be taken from `parsed` only after this test. Error positions refer to the text
  // without its byte order mark, so that same shortened text is passed on for quoting the line.
  if (!parsed) return base::fail(toml_error_text(text, parsed.error()));
  ModelManifest manifest;
  if (auto failure = read_manifest(parsed.table(), manifest)) return base::fail(std::move(*failure));
  if (auto broken = manifest_rule_broken(manifest)) return base::fail(std::move(*broken));
  return manifest;
}

// The result points into the caller's models, so it is valid only as long as they stay in place.
const Model* find_model(std::span<const Model> models, std::string_view id) {
  for (const Model& model : models)
    if (model.id == id) return &model;
  return nullptr;
}

std::string builtin_manifest_text() { return restore_builtin_manifest(); }

const ModelManifest& model_manifest() {
  // A function-local static is initialised once, even when several threads make the first call
  // together: the others wait for it. Callers can therefore keep the reference while the program
  // runs.
  static const ModelManifest manifest = [] {
    std::string text = builtin_manifest_text();
    base::Result<ModelManifest> read =
        json::utf8_valid(text) ? read_model_manifest(text) : base::Result<ModelManifest>(base::fail("not UTF-8"));
    if (!read)
      fail_internally("shell/ml/manifest.cpp",
                      join({"the built-in models/manifest.toml does not read: ", read.error().message}));
    return std::move(read).value();
  }();
  return manifest;
}

}  // namespace shell::ml
