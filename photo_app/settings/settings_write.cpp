#include <string>
#include <type_traits>

#include "photo_app/settings/schema.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

// One walk over the record serves every layout: the sink is json::Writer
// (compact or pretty text) or masks::TreeBuilder (the value tree). Every
// member is always written, in declaration order, then the unread entries.
template <class Sink>
void emit_settings(const Settings& s, Sink& out) {
  // A name that is not valid UTF-8 must not cost the whole record: it is
  // written with U+FFFD in place of its bad bytes.
  struct ReplaceInvalidText {
    json::Writer* writer = nullptr;
    bool was = false;
    ~ReplaceInvalidText() {
      if (writer) writer->set_replace_invalid_text(was);
    }
  } guard;
  if constexpr (std::is_same_v<Sink, json::Writer>) {
    guard.writer = &out;
    guard.was = out.replaces_invalid_text();
    out.set_replace_invalid_text(true);
  }
  out.begin_object();
  for (const auto& f : kTopFields) {
    out.key(f.name);
    f.write(s, out);
  }
  for (const json::Member& entry : s.unread) {
    out.key(entry.key);
    out.value(entry.value);
  }
  out.end_object();
}

}  // namespace

std::string settings_to_json(const Settings& settings) {
  json::Writer writer(json::Layout::compact);
  writer.reserve(128);
  emit_settings(settings, writer);
  if (!writer.ok()) return "{}";
  return writer.take();
}

base::Status serialize_settings(const Settings& settings, json::Writer& writer) {
  emit_settings(settings, writer);
  return writer.status();
}

base::Result<json::Value> settings_to_value(const Settings& settings) {
  masks::TreeBuilder tree;
  emit_settings(settings, tree);
  return tree.take();
}

json::Object settings_object(const Settings& settings) {
  auto value = settings_to_value(settings);
  if (!value || !value->is_object()) return json::Object{};
  return std::move(value->as_object());
}

}  // namespace photo_app::settings
