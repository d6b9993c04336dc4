/*
 * Builds a PDF in memory as one growing run of bytes. Each object passes through begin, which
 * notes the offset it starts at, and finish turns those offsets into the cross-reference table.
 * Bytes may therefore only be added at the end, since an insertion further up would shift the
 * objects behind it. finish moves the bytes out, so it is the last call on a document.
 */
#include "photo_app/transfer/pdf_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/check.h"

namespace photo_app::transfer::pdf {

std::string number(float value) {
  // PDF has no way to write infinity or NaN.
  if (!std::isfinite(value)) value = 0;
  if (value == 0) return "0";
  char buffer[64];
  if (std::nearbyint(value) == value && std::fabs(value) < 1e9f) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return buffer;
  }
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string reference(int object) { return std::to_string(object) + " 0 R"; }

Dictionary& Dictionary::add(std::string_view key, std::string value) {
  entries_.emplace_back(std::string(key), std::move(value));
  return *this;
}

Dictionary& Dictionary::add(std::string_view key, Dictionary value) {
  entries_.emplace_back(std::string(key), std::move(value));
  return *this;
}

// A nested dictionary is given indent + 2, which lines its closing ">>" up with the entries around
// it.
std::string Dictionary::text(int indent) const {
  const std::string inner(std::size_t(indent) + 2, ' ');
  std::string out = "<<\n";
  for (const auto& [key, value] : entries_) {
    out += inner + "/" + key + " ";
    if (const auto* plain = std::get_if<std::string>(&value))
      out += *plain;
    else
      out += std::get<Dictionary>(value).text(indent + 2);
    out += "\n";
  }
  out += std::string(std::size_t(indent), ' ') + ">>";
  return out;
}

Document::Document(std::string_view version) {
  append("%PDF-");
  append(version);
  append("\n%\x80\x80\x80\x80\n\n");
}

void Document::append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

void Document::begin(int object) {
  base::check(object > 0, "PDF objects are numbered from 1");
  // Numbers skipped by the resize stay 0 until their object is written; finish checks for any left
  // over.
  if (offsets_.size() <= std::size_t(object)) offsets_.resize(std::size_t(object) + 1, 0);
  // Zero can mark a missing object because the header already fills the start of the buffer, so no
  // object begins at offset 0.
  base::check(offsets_[std::size_t(object)] == 0, "a PDF object was written twice");
  offsets_[std::size_t(object)] = bytes_.size();
  append(std::to_string(object) + " 0 obj\n");
}

void Document::add_object(int object, const Dictionary& dictionary) {
  begin(object);
  append(dictionary.text());
  append("\nendobj\n");
}

void Document::add_stream(int object, const Dictionary& dictionary, std::span<const std::uint8_t> data) {
  begin(object);
  // The text opens with "<<" and a line break, three characters, so position 3 is the start of the
  // first entry's line.
  std::string head = dictionary.text();
  // The length goes in as the first entry of the caller's dictionary.
  head.insert(3, "  /Length " + std::to_string(data.size()) + "\n");
  append(head);
  append("\nstream\n");
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  append("\nendstream\nendobj\n");
}

void Document::add_stream(int object, const Dictionary& dictionary, std::string_view data) {
  add_stream(object, dictionary,
             std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

std::vector<std::uint8_t> Document::finish(int root) && {
  // Taken before the table is appended, because startxref must give the offset of the word "xref".
  const std::size_t xref = bytes_.size();
  // The count includes entry 0, the head of the free list, so objects 1 to 5 give "0 6".
  const std::size_t count = std::max<std::size_t>(offsets_.size(), 1);
  append("xref\n0 " + std::to_string(count) + "\n");
  append("0000000000 65535 f \n");
  char line[32];
  for (std::size_t i = 1; i < count; ++i) {
    base::check(offsets_[i] != 0, "a PDF object number was left out");
    // Each entry must be exactly 20 bytes, the blank before the line break included, because
    // readers find an entry by multiplying its number.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
    append(line);
  }
  Dictionary trailer;
  trailer.add("Size", std::to_string(count)).add("Root", reference(root));
  append("trailer\n" + trailer.text() + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  return std::move(bytes_);
}

}  // namespace photo_app::transfer::pdf
