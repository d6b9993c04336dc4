/*
 * Implements the storage of a JSON value and the keyed member list behind object values. A Value
 * is a kind tag over a union: strings and arrays live in the union and are constructed and
 * destroyed by hand, while an object is a heap pointer the value owns. An Object keeps members_
 * and hashes_ in step by position and adds table_, a hash index into them, once it outgrows a
 * linear scan. Lookups by key end in index_hashed, and new members go through insert after a
 * lookup has found the key absent.
 */
#include "json/value.h"

#include <cstring>
#include <utility>

#include "base/check.h"

namespace json {

// Value

Value::Value(Object o) : kind_(Kind::object) { u_.o = new Object(std::move(o)); }

// Strings and arrays need placement new because no union member is alive yet. An object is copied
// deeply, so two values never share one pointer.
Value::Value(const Value& other) : kind_(other.kind_), single_(other.single_) {
  switch (kind_) {
    case Kind::string: new (&u_.s) std::string(other.u_.s); break;
    case Kind::array: new (&u_.a) Array(other.u_.a); break;
    case Kind::object: u_.o = new Object(*other.u_.o); break;
    default: u_.u = other.u_.u; break;
  }
}

// The copy is made before anything is freed, so a throwing copy leaves this value unchanged and
// the source may be one of its own children.
Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    destroy();
    steal(copy);
  }
  return *this;
}

Value& Value::move_assign(Value& other) noexcept {
  if (this != &other) {
    // The source may live inside this value (v = std::move(v.as_array()[0])).
    Value held(std::move(other));
    destroy();
    steal(held);
  }
  return *this;
}

// Resetting the kind keeps ~Value from freeing the content a second time. Containers free their
// children recursively, so stack use grows with nesting depth.
void Value::destroy() noexcept {
  switch (kind_) {
    case Kind::string: u_.s.~basic_string(); break;
    case Kind::array: u_.a.~Array(); break;
    case Kind::object: delete u_.o; break;
    default: break;
  }
  kind_ = Kind::null;
}

// Expects kind_ to be set already and no live string or array in this union. The moved-from source
// is destroyed here because steal then marks it null, and ~Value skips a null value.
void Value::steal_container(Value& other) noexcept {
  if (kind_ == Kind::string) {
    new (&u_.s) std::string(std::move(other.u_.s));
    other.u_.s.~basic_string();
  } else {
    new (&u_.a) Array(std::move(other.u_.a));
    other.u_.a.~Array();
  }
}

std::optional<bool> Value::as_bool() const {
  if (kind_ == Kind::boolean) return u_.b;
  return std::nullopt;
}

std::optional<std::uint64_t> Value::as_u64() const {
  if (kind_ == Kind::unsigned_integer) return u_.u;
  return std::nullopt;
}

std::optional<std::int64_t> Value::as_i64() const {
  if (kind_ == Kind::negative_integer) return u_.i;
  // 9223372036854775807 still fits; one more gives nullopt instead of wrapping to a negative
  // number.
  if (kind_ == Kind::unsigned_integer && u_.u <= static_cast<std::uint64_t>(INT64_MAX))
    return static_cast<std::int64_t>(u_.u);
  return std::nullopt;
}

std::optional<double> Value::as_f64() const {
  switch (kind_) {
    // Integers above 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case Kind::unsigned_integer: return static_cast<double>(u_.u);
    case Kind::negative_integer: return static_cast<double>(u_.i);
    case Kind::floating: return u_.d;
    default: return std::nullopt;
  }
}

const std::string& Value::as_string() const {
  base::check(kind_ == Kind::string, "json value is not a string");
  return u_.s;
}
std::string& Value::as_string() {
  base::check(kind_ == Kind::string, "json value is not a string");
  return u_.s;
}
const Array& Value::as_array() const {
  base::check(kind_ == Kind::array, "json value is not an array");
  return u_.a;
}
Array& Value::as_array() {
  base::check(kind_ == Kind::array, "json value is not an array");
  return u_.a;
}
const Object& Value::as_object() const {
  base::check(kind_ == Kind::object, "json value is not an object");
  return *u_.o;
}
Object& Value::as_object() {
  base::check(kind_ == Kind::object, "json value is not an object");
  return *u_.o;
}

const Value* Value::find(std::string_view key) const {
  return kind_ == Kind::object ? u_.o->find(key) : nullptr;
}
Value* Value::find(std::string_view key) { return kind_ == Kind::object ? u_.o->find(key) : nullptr; }

// The integer 1 equals 1 of any other integer type but not 1.0, which has another kind. The
// single-precision mark is ignored, so 0.5f equals 0.5. NaN differs from itself, and with it any
// tree that holds one.
bool operator==(const Value& a, const Value& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Kind::null: return true;
    case Kind::boolean: return a.u_.b == b.u_.b;
    case Kind::unsigned_integer: return a.u_.u == b.u_.u;
    case Kind::negative_integer: return a.u_.i == b.u_.i;
    case Kind::floating: return a.u_.d == b.u_.d;
    case Kind::string: return a.u_.s == b.u_.s;
    case Kind::array: return a.u_.a == b.u_.a;
    case Kind::object: return *a.u_.o == *b.u_.o;
  }
  return false;
}

// Object

namespace {

// Objects of up to this many members are searched by scanning their hashes.
constexpr std::size_t kScanLimit = 24;

// Folds the high bits down, since multiplication carries changes only upward while key_hash keeps
// the low 32 bits and the table uses the lowest of those.
inline std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  h ^= h >> 32;
  return h;
}

}  // namespace

std::uint32_t key_hash(std::string_view key) noexcept {
  const char* p = key.data();
  const std::size_t n = key.size();
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ (n * 0xff51afd7ed558ccdULL);
  // Fixed-size loads only (a variable-length copy would be a library call).
  auto load8 = [](const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
  };
  if (n >= 8) {
    std::size_t i = 0;
    // The strict bound leaves 1 to 8 bytes for the final load. For n = 20 the loop reads at 0 and
    // 8, and the last load reads at 12.
    for (; i + 8 < n; i += 8) {
      h = (h ^ load8(p + i)) * 0xbf58476d1ce4e5b9ULL;
      h ^= h >> 29;
    }
    h = (h ^ load8(p + n - 8)) * 0x94d049bb133111ebULL;  // the last 8 bytes, overlapping
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    h = (h ^ ((std::uint64_t{a} << 32) | b)) * 0x94d049bb133111ebULL;
  } else if (n > 0) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
    // Covers each byte of a short key: positions 0, 0, 0 for one byte, 0, 1, 1 for two and 0, 1, 2
    // for three.
    h = (h ^ (byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16)) * 0x94d049bb133111ebULL;
  }
  return static_cast<std::uint32_t>(mix(h));
}

Object::Object(std::initializer_list<Member> members) {
  reserve(members.size());
  for (const Member& m : members) set(m.key, m.value);
}

Object::~Object() = default;

void Object::reserve(std::size_t n) {
  members_.reserve(n);
  hashes_.reserve(n);
  // Builds the index ahead of the members, so adding up to n of them needs no rebuild on the way.
  if (n > kScanLimit && table_.size() < n * 2) rebuild_index(n);
}

std::size_t Object::index_of(std::string_view key) const { return index_hashed(key, key_hash(key)); }

std::size_t Object::index_hashed(std::string_view key, std::uint32_t h) const {
  if (table_.empty()) {
    const std::uint32_t* hs = hashes_.data();
    for (std::size_t i = 0, n = hashes_.size(); i < n; ++i)
      if (hs[i] == h && members_[i].key == key) return i;
    return npos;
  }
  const std::size_t mask = table_.size() - 1;
  // Ends at a match or a free slot. A free slot exists because insert and rebuild_index keep the
  // table at most half full; the mask works because its size is a power of two.
  for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = table_[slot];
    if (entry == 0) return npos;
    const std::size_t i = entry - 1;
    if (hashes_[i] == h && members_[i].key == key) return i;
  }
}

const Value* Object::find(std::string_view key) const {
  const std::size_t i = index_of(key);
  return i == npos ? nullptr : &members_[i].value;
}

Value* Object::find(std::string_view key) {
  const std::size_t i = index_of(key);
  return i == npos ? nullptr : &members_[i].value;
}

// Does not look for duplicates: the key must be absent and a slot free. Positions are stored plus
// one so that 0 can mean a free slot.
void Object::index_insert(std::uint32_t hash, std::uint32_t position) {
  const std::size_t mask = table_.size() - 1;
  std::size_t slot = hash & mask;
  while (table_[slot] != 0) slot = (slot + 1) & mask;
  table_[slot] = position + 1;
}

void Object::rebuild_index(std::size_t for_size) {
  std::size_t capacity = 64;
  while (capacity < for_size * 2) capacity *= 2;
  table_.assign(capacity, 0);
  for (std::size_t i = 0; i < members_.size(); ++i) index_insert(hashes_[i], static_cast<std::uint32_t>(i));
}

Value& Object::insert(std::string&& key, std::uint32_t h, Value&& value) {
  members_.emplace_back(std::move(key), std::move(value));
  hashes_.push_back(h);
  const std::size_t n = members_.size();
  if (!table_.empty()) {
    // A rebuild picks up the new member by itself, as it is already in both vectors. A table of 64
    // holds 32 members; the 33rd doubles it to 128.
    if (n * 2 > table_.size())
      rebuild_index(n);
    else
      index_insert(h, static_cast<std::uint32_t>(n - 1));
  } else if (n > kScanLimit) {
    rebuild_index(n);
  }
  return members_.back().value;
}

Value& Object::set(std::string key, Value value) {
  const std::uint32_t h = key_hash(key);
  const std::size_t i = index_hashed(key, h);
  if (i != npos) {
    members_[i].value = std::move(value);
    return members_[i].value;
  }
  return insert(std::move(key), h, std::move(value));
}

void Object::adopt(Member* first, Member* last) {
  reserve(members_.size() + static_cast<std::size_t>(last - first));
  for (Member* m = first; m != last; ++m) {
    const std::uint32_t h = key_hash(m->key);
    const std::size_t i = index_hashed(m->key, h);
    if (i != npos)
      members_[i].value = std::move(m->value);
    else
      insert(std::move(m->key), h, std::move(m->value));
  }
}

std::size_t Object::adopt_unique(Member* first, Member* last) {
  reserve(members_.size() + static_cast<std::size_t>(last - first));
  for (Member* m = first; m != last; ++m) {
    const std::uint32_t h = key_hash(m->key);
    // Members before the repeated key have already been moved in and stay. For keys a, b, a the
    // answer is 2, and the third member is left untouched.
    if (index_hashed(m->key, h) != npos) return static_cast<std::size_t>(m - first);
    insert(std::move(m->key), h, std::move(m->value));
  }
  return npos;
}

Value& Object::operator[](std::string_view key) {
  if (Value* v = find(key)) return *v;
  return set(std::string(key), Value());
}

std::optional<Value> Object::remove(std::string_view key) {
  const std::size_t i = index_of(key);
  if (i == npos) return std::nullopt;
  Value removed = std::move(members_[i].value);
  // Skipped for the last member, which would otherwise be moved onto itself. Removing a from a, b,
  // c, d leaves d, b, c.
  if (i + 1 != members_.size()) {
    members_[i] = std::move(members_.back());
    hashes_[i] = hashes_.back();
  }
  members_.pop_back();
  hashes_.pop_back();
  // Emptying one slot would cut the probe chains running through it, and the moved member has a
  // new position, so the whole index is rebuilt.
  if (!table_.empty()) rebuild_index(members_.size());
  return removed;
}

void Object::clear() {
  members_.clear();
  hashes_.clear();
  // Stale entries would point past the emptied vectors; without a table, lookups scan again.
  table_.clear();
}

bool operator==(const Object& a, const Object& b) {
  if (a.size() != b.size()) return false;
  // One direction is enough: sizes match and keys are unique, so finding each key of a in b leaves
  // none over.
  for (std::size_t i = 0; i < a.members_.size(); ++i) {
    // Same order is the common case and needs no lookup.
    const Member& m = a.members_[i];
    const Value* other = (b.members_[i].key == m.key) ? &b.members_[i].value : b.find(m.key);
    if (other == nullptr || !(m.value == *other)) return false;
  }
  return true;
}

Value make_object(std::initializer_list<Member> members) { return Value(Object(members)); }

Value make_array(std::initializer_list<Value> elements) { return Value(Array(elements)); }

}  // namespace json
