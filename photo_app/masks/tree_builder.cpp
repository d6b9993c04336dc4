/*
 * Keeps the open containers on a stack. Closing one hands it to add, which stores it in its parent
 * or, with none left, as the root, so begin and end calls must pair up and key must precede each
 * value inside an object.
 */
#include "photo_app/masks/tree_builder.h"

#include <cmath>

#include "json/writer.h"

namespace photo_app::masks {

void TreeBuilder::f32(float v) {
  if (std::isfinite(v))
    add(json::Value(static_cast<double>(v)));
  else
    add(json::Value());
}

void TreeBuilder::string(std::string_view s) { add(json::Value(json::to_valid_utf8(s))); }

void TreeBuilder::open(json::Value container) {
  stack_.push_back(Frame{std::move(container), {}});
  if (stack_.back().container.is_array()) stack_.back().container.as_array().reserve(8);
}

void TreeBuilder::close() {
  // The container is moved out before the pop destroys its frame, and added after it, so that add
  // finds the parent on top.
  json::Value done = std::move(stack_.back().container);
  stack_.pop_back();
  add(std::move(done));
}

void TreeBuilder::add(json::Value v) {
  if (stack_.empty()) {
    root_ = std::move(v);
    return;
  }
  Frame& top = stack_.back();
  if (json::Array* a = top.container.if_array())
    a->push_back(std::move(v));
  else
    top.container.as_object().set(std::move(top.key), std::move(v));
}

}  // namespace photo_app::masks
