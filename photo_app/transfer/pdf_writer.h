#pragma once
// A small PDF object writer: indirect objects numbered by the caller and
// written in any order, dictionaries with one entry a line, streams with
// their length, a classic cross-reference table and the trailer.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace photo_app::transfer::pdf {

// A number as content streams and dictionaries write it: whole values
// without a decimal point, others in the shortest plain decimal form that
// reads back to the same 32-bit value (never an exponent).
std::string number(float value);
// "N 0 R".
std::string reference(int object);

// A dictionary whose entries keep the order they were added in. Keys are
// names without their slash; values are written as given, or as nested
// dictionaries.
class Dictionary {
 public:
  Dictionary& add(std::string_view key, std::string value);
  Dictionary& add(std::string_view key, Dictionary value);
  // "<<", one indented entry a line, ">>"; `indent` spaces before nested lines.
  std::string text(int indent = 0) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<std::string, std::variant<std::string, Dictionary>>> entries_;
};

class Document {
 public:
  // Starts with the header: the version line, a comment line of four bytes
  // above 127 (the file is binary) and an empty line.
  explicit Document(std::string_view version = "1.7");

  void add_object(int object, const Dictionary& dictionary);
  // A stream object: /Length goes first, then the dictionary's own entries.
  void add_stream(int object, const Dictionary& dictionary, std::span<const std::uint8_t> data);
  void add_stream(int object, const Dictionary& dictionary, std::string_view data);

  // The cross-reference table over objects 1 to the highest number added,
  // the trailer with /Size and /Root, startxref and the end marker. Every
  // number up to the highest must have been added.
  std::vector<std::uint8_t> finish(int root) &&;

  std::size_t size() const { return bytes_.size(); }

 private:
  void begin(int object);
  void append(std::string_view text);

  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> offsets_;  // by object number; 0: not added
};

}  // namespace photo_app::transfer::pdf
