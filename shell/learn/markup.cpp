/*
 * Turns learn markup into plain text plus a list of byte ranges in one pass from left to right. At
 * each position the renderer tries a bracketed label, a key mark and the program's name; whatever
 * matches none of them, or is not closed, is copied one UTF-8 sequence at a time. Offsets are
 * taken from the growing output and not from the input, because marks shrink or grow when they are
 * replaced. Malformed markup and malformed UTF-8 are both passed through without an error.
 */
#include "shell/learn/markup.h"

#include "shell/app_info.h"
#include "shell/keystroke.h"

namespace shell::learn {
namespace {

// In UTF-8 this is three bytes, so the two around a key add six bytes to its span.
constexpr std::string_view kNarrowSpace = "\u202F";

// The length of the UTF-8 sequence that begins with this byte; a stray
// continuation byte or a truncated sequence counts as one byte.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  // The cast matters where char is signed: bytes from 0x80 up would compare as negative numbers
  // and fall into the first case. The caller must pass a position inside the text.
  const auto lead = static_cast<unsigned char>(text[at]);
  // The lead byte alone gives the expected length: 0xC3, which begins the two bytes of "ó", lies
  // between 0xC0 and 0xE0 and gives 2. Values below 0xC0 are ASCII or a stray continuation byte
  // and give 1.
  std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // This check has to come before the loop, which would otherwise read past the end when the text
  // stops in the middle of a sequence.
  if (at + length > text.size()) return 1;
  // Every following byte must have the form 10xxxxxx. If one does not, only the lead byte is
  // consumed, so a "[" or "{" right after a broken sequence is still seen as markup.
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

}  // namespace

// Each turn of the loop moves forward by at least one byte, so any input ends. Spans are pushed as
// the output grows, which keeps them in text order and apart from each other.
MarkedText render_learn_markup(std::string_view text) {
  MarkedText out;
  // Only a starting size: a formatted keystroke or the program's name can be longer than its mark,
  // and the string then grows as usual.
  out.text.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    if (rest.front() == '[') {
      // The first closing bracket ends the label, so labels cannot nest. An empty "[]" gives a
      // span whose start equals its end. Without a closing bracket control drops to the copy
      // below, which writes the "[" itself.
      if (const auto close = rest.find(']', 1); close != std::string_view::npos) {
        const std::size_t start = out.text.size();
        out.text.append(rest.substr(1, close - 1));
        out.spans.push_back({start, out.text.size(), MarkSpan::Kind::Label});
        // The closing position counts from the start of rest, so one more steps over the bracket:
        // for "[Auto]" it is 5 and the position moves by 6.
        at += close + 1;
        continue;
      }
    } else if (rest.starts_with("{key:")) {
      // The search starts after the five characters of "{key:". For "{key:g}" the brace is at 6,
      // so the binding is the one character from 5, "g". A binding cannot contain a closing brace
      // itself.
      if (const auto close = rest.find('}', 5); close != std::string_view::npos) {
        const std::size_t start = out.text.size();
        out.text.append(kNarrowSpace).append(format_keystroke(rest.substr(5, close - 5))).append(kNarrowSpace);
        out.spans.push_back({start, out.text.size(), MarkSpan::Kind::Key});
        at += close + 1;
        continue;
      }
    } else if (rest.starts_with("{app}")) {
      // The name is inserted as ordinary text and gets no span.
      out.text.append(app_info().display_name);
      at += 5;
      continue;
    }
    // Copying whole sequences is enough here because the marks begin with ASCII characters, which
    // never occur inside a valid multi-byte sequence.
    const std::size_t length = sequence_length(text, at);
    out.text.append(text.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace shell::learn
