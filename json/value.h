#pragma once
// The in-memory JSON value tree. Numbers keep their class (non-negative
// integer, negative integer, floating) so that a value read and written again
// comes out in the form it had. Objects keep their members in insertion order.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {

enum class Kind : std::uint8_t {
  null,
  boolean,
  unsigned_integer,  // an integer >= 0
  negative_integer,  // an integer < 0
  floating,
  string,
  array,
  object,
};

class Value;
class Object;
struct Member;
using Array = std::vector<Value>;

class Value {
 public:
  Value() noexcept : kind_(Kind::null) { u_.u = 0; }
  Value(std::nullptr_t) noexcept : kind_(Kind::null) { u_.u = 0; }
  // Only a real bool picks this: a pointer or a number must not turn into one.
  template <class T>
    requires std::same_as<T, bool>
  Value(T b) noexcept : kind_(Kind::boolean) {
    u_.b = b;
  }
  // Every integer type but bool; a signed value >= 0 is a non-negative integer.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T v) noexcept {
    if constexpr (std::is_signed_v<T>) {
      if (v < 0) {
        kind_ = Kind::negative_integer;
        u_.i = static_cast<std::int64_t>(v);
        return;
      }
    }
    kind_ = Kind::unsigned_integer;
    u_.u = static_cast<std::uint64_t>(v);
  }
  Value(double d) noexcept : kind_(Kind::floating) { u_.d = d; }
  // A single-precision number: the writers give it the shortest form that reads
  // back as the same float rather than the same double.
  Value(float f) noexcept : kind_(Kind::floating), single_(true) { u_.d = f; }
  Value(const char* s) : kind_(Kind::string) { new (&u_.s) std::string(s); }
  Value(std::string_view s) : kind_(Kind::string) { new (&u_.s) std::string(s); }
  Value(std::string s) noexcept : kind_(Kind::string) { new (&u_.s) std::string(std::move(s)); }
  Value(Array a) noexcept : kind_(Kind::array) { new (&u_.a) Array(std::move(a)); }
  Value(Object o);

  Value(const Value& other);
  Value(Value&& other) noexcept { steal(other); }
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept {
    // Nothing held, so nothing to free and no child to alias the source.
    if (kind_ < Kind::string) {
      steal(other);
      return *this;
    }
    return move_assign(other);
  }
  ~Value() {
    if (kind_ >= Kind::string) destroy();
  }

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::null; }
  bool is_bool() const { return kind_ == Kind::boolean; }
  bool is_number() const {
    return kind_ == Kind::unsigned_integer || kind_ == Kind::negative_integer || kind_ == Kind::floating;
  }
  bool is_integer() const { return kind_ == Kind::unsigned_integer || kind_ == Kind::negative_integer; }
  bool is_floating() const { return kind_ == Kind::floating; }
  // A floating number that was built from a float (see Value(float)).
  bool is_single() const { return kind_ == Kind::floating && single_; }
  bool is_string() const { return kind_ == Kind::string; }
  bool is_array() const { return kind_ == Kind::array; }
  bool is_object() const { return kind_ == Kind::object; }

  // Typed reads that answer nothing when the value is of another kind.
  std::optional<bool> as_bool() const;
  // Non-negative integers only.
  std::optional<std::uint64_t> as_u64() const;
  // Integers that fit in a signed 64-bit integer.
  std::optional<std::int64_t> as_i64() const;
  // Any number; an integer is converted to the nearest double.
  std::optional<double> as_f64() const;

  // Pointers to the held text or container, or null for another kind.
  const std::string* if_string() const { return kind_ == Kind::string ? &u_.s : nullptr; }
  std::string* if_string() { return kind_ == Kind::string ? &u_.s : nullptr; }
  const Array* if_array() const { return kind_ == Kind::array ? &u_.a : nullptr; }
  Array* if_array() { return kind_ == Kind::array ? &u_.a : nullptr; }
  const Object* if_object() const { return kind_ == Kind::object ? u_.o : nullptr; }
  Object* if_object() { return kind_ == Kind::object ? u_.o : nullptr; }

  // Checked access: asking for the wrong kind is a programming error.
  const std::string& as_string() const;
  std::string& as_string();
  const Array& as_array() const;
  Array& as_array();
  const Object& as_object() const;
  Object& as_object();

  // Member lookup on an object value; null when this is no object or the key is absent.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);

  // Raw payloads of the number kinds (valid only for that kind).
  std::uint64_t raw_u64() const { return u_.u; }
  std::int64_t raw_i64() const { return u_.i; }
  double raw_f64() const { return u_.d; }

  // Same kind; numbers of the same class with equal values; texts byte for
  // byte; arrays element by element; objects as unordered maps.
  friend bool operator==(const Value& a, const Value& b);

 private:
  void destroy() noexcept;
  Value& move_assign(Value& other) noexcept;
  void steal(Value& other) noexcept {
    kind_ = other.kind_;
    single_ = other.single_;
    if (kind_ == Kind::string || kind_ == Kind::array)
      steal_container(other);
    else
      u_.u = other.u_.u;  // an object pointer moves with the bits
    other.kind_ = Kind::null;
  }
  void steal_container(Value& other) noexcept;

  Kind kind_;
  bool single_ = false;
  union Payload {
    Payload() {}
    ~Payload() {}
    bool b;
    std::uint64_t u;
    std::int64_t i;
    double d;
    std::string s;
    Array a;
    Object* o;
  } u_;
};

struct Member {
  std::string key;
  Value value;
};

// An insertion-ordered map from key text to value. Keys compare byte for byte
// and are unique. Lookup is a scan of 32-bit key hashes for small objects and a
// hash table once an object grows past a few dozen members.
class Object {
 public:
  using iterator = std::vector<Member>::iterator;
  using const_iterator = std::vector<Member>::const_iterator;

  Object() = default;
  Object(std::initializer_list<Member> members);
  Object(const Object&) = default;
  Object(Object&&) noexcept = default;
  Object& operator=(const Object&) = default;
  Object& operator=(Object&&) noexcept = default;
  ~Object();

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  void reserve(std::size_t n);

  // Members in order. Values may be changed or moved out through these; a key
  // must not be changed in place (lookups hash it).
  iterator begin() { return members_.begin(); }
  iterator end() { return members_.end(); }
  const_iterator begin() const { return members_.begin(); }
  const_iterator end() const { return members_.end(); }
  const Member& at(std::size_t index) const { return members_[index]; }
  Member& at(std::size_t index) { return members_[index]; }

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Position of the key's member, or npos.
  std::size_t index_of(std::string_view key) const;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Sets the key: a held key has its value replaced in place, a new key is
  // appended at the end. Returns the stored value.
  Value& set(std::string key, Value value);
  Value& set(std::string_view key, Value value) { return set(std::string(key), std::move(value)); }
  Value& set(const char* key, Value value) { return set(std::string(key), std::move(value)); }
  // The value under the key, appending a null member when it is absent.
  Value& operator[](std::string_view key);

  // Removes the key's member by moving the last member into its place, so the
  // other members keep their order. Returns the removed value, if any.
  std::optional<Value> remove(std::string_view key);

  void clear();

  // Unordered: same keys with equal values.
  friend bool operator==(const Object& a, const Object& b);

 private:
  friend class Reader;
  // Takes over parsed members in order, a repeated key keeping its first
  // place and its last value.
  void adopt(Member* first, Member* last);
  // The same for keys that must be unique: stops at the first key already
  // held and answers its index in [first, last), or npos when none repeats.
  std::size_t adopt_unique(Member* first, Member* last);
  Value& insert(std::string&& key, std::uint32_t hash, Value&& value);
  std::size_t index_hashed(std::string_view key, std::uint32_t hash) const;
  void rebuild_index(std::size_t for_size);
  void index_insert(std::uint32_t hash, std::uint32_t position);

  std::vector<Member> members_;
  std::vector<std::uint32_t> hashes_;  // parallel to members_
  std::vector<std::uint32_t> table_;   // open addressing, position + 1; empty while small
};

// The 32-bit hash the objects index their keys by.
std::uint32_t key_hash(std::string_view key) noexcept;

// Builders: make_object({{"a", 1}, {"b", "x"}}), make_array({1, 2.5, true}).
Value make_object(std::initializer_list<Member> members);
Value make_array(std::initializer_list<Value> elements);

}  // namespace json
