/*
 * Shapes a run of text with HarfBuzz and converts the result to layout units. shape_run turns the
 * span's style into ShapeParams, picks the font instance, calls shape_range and then adjusts the
 * advances for optical kerning. shape_range also works alone on a bare face, and it maps each
 * glyph back to a byte offset in the whole text, even when the shaped text was upper-cased first.
 * Its buffer is shared by successive calls on the same thread, so each call clears it and sets its
 * properties again.
 */
#include "text_layout/shape.h"

#include <hb.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "text_layout/unicode.h"
#include "text_layout/variations.h"

namespace text_layout {

namespace {

// Neighbouring characters handed over as context but not shaped, so that Arabic letters at a run's
// edge, for example, can still take their joined forms.
constexpr size_t kContextCharacters = 5;

struct BufferHandle {
  hb_buffer_t* buffer = hb_buffer_create();
  ~BufferHandle() { hb_buffer_destroy(buffer); }
};

// Characters that take no room wherever a font puts them.
bool is_zero_width(std::string_view text, uint64_t at) {
  if (at >= text.size()) return false;
  const uint8_t lead = uint8_t(text[at]);
  if (lead >= 0x0A && lead <= 0x0D) return true;
  // In UTF-8 the remaining characters in question start with one of these three bytes, so other
  // text is turned away without decoding.
  if (lead != 0xC2 && lead != 0xE2 && lead != 0xEF) return false;
  const char32_t c = decode_utf8(text, at);
  return c == 0x85 || c == 0xAD || (c >= 0x200B && c <= 0x200D) || c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

size_t back_characters(std::string_view text, size_t at, size_t count) {
  while (count-- > 0 && at > 0) at -= utf8_length_before(text, at);
  return at;
}

size_t forward_characters(std::string_view text, size_t at, size_t count) {
  while (count-- > 0 && at < text.size()) {
    size_t n = 0;
    decode_utf8(text, at, &n);
    at += n;
  }
  return at;
}

// Lower-cases ASCII letters and turns underscores into hyphens: "pt_BR" becomes "pt-br".
std::string shaper_language(const std::string& language) {
  std::string lang = language;
  for (char& ch : lang) {
    if (ch == '_') ch = '-';
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  }
  return lang;
}

uint64_t rotate_left(uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }

// The instance of a run's font at the span's axis values, laid over the axis
// values the font was matched at.
FontRef variation_instance(const FontRef& font, const std::vector<FontVariation>& span_settings) {
  std::vector<FontVariation> settings = font->axis_settings;
  settings.insert(settings.end(), span_settings.begin(), span_settings.end());
  const TableBytes fvar = font->face->table(make_tag("fvar"));
  const TableBytes avar = font->face->table(make_tag("avar"));
  FaceRef face = font->face->with_coordinates(normalize_coordinates(fvar.bytes(), avar.bytes(), settings));
  uint64_t id = font->font_id;
  // The new id mixes the base font's id with the span's settings. The rotation makes their order
  // count, so the same settings in another order generally give another id.
  for (const FontVariation& v : span_settings) {
    id = rotate_left(id, 13);
    id ^= uint64_t(v.tag);
    id ^= uint64_t(std::bit_cast<uint32_t>(v.value)) << 32;
  }
  return make_font_instance(std::move(face), id, font->face_index, font->family_name, font->synthetic_bold,
                            font->skew, std::move(settings));
}

}  // namespace

UppercasedText uppercase_range(std::string_view range, const std::optional<std::string>& language) {
  const bool turkic = language && language->size() >= 2 &&
                      (language->compare(0, 2, "tr") == 0 || language->compare(0, 2, "az") == 0);
  UppercasedText out;
  out.text.reserve(range.size() + 4);
  out.source.reserve(range.size() + 4);
  for (size_t i = 0, n = 0; i < range.size(); i += n) {
    const char32_t c = decode_utf8(range, i, &n);
    append_full_uppercase(out.text, c, turkic);
    // Gives each byte just appended the offset of its source character, however many bytes the
    // mapping produced: if "aß" becomes "ASS", source is 0, 1, 1.
    out.source.resize(out.text.size(), uint32_t(i));
  }
  return out;
}

std::vector<ShapedGlyph> shape_range(std::string_view text, uint64_t start, uint64_t end, const Face& face,
                                     const ShapeParams& params, uint8_t level) {
  std::vector<ShapedGlyph> glyphs;
  if (start >= end || end > text.size()) return glyphs;
  // One buffer per thread keeps its memory between calls and is destroyed when the thread ends.
  thread_local BufferHandle handle;
  hb_buffer_t* buffer = handle.buffer;
  hb_buffer_clear_contents(buffer);

  UppercasedText upper;
  uint32_t base = 0;  // shaper cluster of the range's first byte
  if (params.uppercase) {
    upper = uppercase_range(text.substr(start, end - start), params.language);
    // Here clusters are offsets into the upper-cased copy, which is shaped without surrounding
    // context; upper.source leads them back to the original text.
    hb_buffer_add_utf8(buffer, upper.text.data(), int(upper.text.size()), 0, int(upper.text.size()));
  } else {
    const size_t before = back_characters(text, start, kContextCharacters);
    const size_t after = forward_characters(text, end, kContextCharacters);
    // HarfBuzz counts clusters from the start of the context. With start 20 and five ASCII
    // characters before it, base is 5, so cluster 7 is index 2 and maps to byte 22.
    base = uint32_t(start - before);
    hb_buffer_add_utf8(buffer, text.data() + before, int(after - before), base, int(end - start));
  }
  hb_buffer_set_direction(buffer, level & 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  if (params.script != 0) hb_buffer_set_script(buffer, hb_script_from_iso15924_tag(params.script));
  if (params.language) {
    const std::string lang = shaper_language(*params.language);
    hb_buffer_set_language(buffer, hb_language_from_string(lang.c_str(), int(lang.size())));
  }
  unsigned flags = HB_BUFFER_FLAG_DEFAULT;
  if (start == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (end == text.size()) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buffer, hb_buffer_flags_t(flags));
  // Guessing fills only properties that are still unset, so the direction taken from the level
  // stands.
  if (params.script == 0) {
    // The shaper finds the script; the language stays unset rather than the locale's.
    hb_buffer_guess_segment_properties(buffer);
    if (!params.language) hb_buffer_set_language(buffer, HB_LANGUAGE_INVALID);
  }

  std::vector<hb_feature_t> features;
  features.reserve(params.features.size());
  for (const FeatureSetting& f : params.features) features.push_back({f.tag, f.value, f.start, f.end});
  hb_shape(face.hb_font(), buffer, features.data(), unsigned(features.size()));

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  const float x_scale = params.scale * params.horizontal_scale;
  glyphs.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    ShapedGlyph& g = glyphs[i];
    const uint32_t index = infos[i].cluster - base;
    // An index outside the range falls back to the range's first byte, so a cluster cannot point
    // beyond the text that was shaped.
    const uint32_t offset = params.uppercase ? (index < upper.source.size() ? upper.source[index] : 0)
                                             : (index < end - start ? index : 0);
    g.cluster = start + offset;
    g.glyph = infos[i].codepoint;
    g.advance = float(positions[i].x_advance) * x_scale;
    g.x_offset = float(positions[i].x_offset) * x_scale;
    // HarfBuzz's y grows upwards, hence the sign; horizontal scaling applies to x alone.
    g.y_offset = -(float(positions[i].y_offset) * params.scale);
    g.unsafe_to_break = (hb_glyph_info_get_glyph_flags(&infos[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
    // Tested on the source text, and before letter spacing is added, so that these characters
    // receive none when they form a cluster of their own.
    if (is_zero_width(text, g.cluster)) g.advance = 0;
  }
  if (params.letter_spacing != 0) {
    // Once per cluster, after its last glyph that advances: a letter followed
    // by a combining mark (which takes no room) is spaced like any other.
    for (size_t i = 0; i < glyphs.size();) {
      size_t j = i + 1;
      while (j < glyphs.size() && glyphs[j].cluster == glyphs[i].cluster) ++j;
      // Runs from j - 1 down to i inclusive; testing before the decrement keeps the unsigned index
      // from wrapping when i is 0.
      for (size_t k = j; k-- > i;) {
        if (glyphs[k].advance > 0) {
          glyphs[k].advance += params.letter_spacing;
          break;
        }
      }
      i = j;
    }
  }
  return glyphs;
}

ShapedRun shape_run(std::string_view text, uint64_t start, uint64_t end, const FontRef& font, const TextSpan& span,
                    const ItemRun& run, const SmallCapsTable& small_caps) {
  ShapedRun shaped;
  float size = std::clamp(span.size, 0.1f, 10000.0f);
  // Tracking is measured on this size, before any superscript or small-caps scaling: 50
  // thousandths at size 12 add 0.6 in a superscript too.
  const float own_size = size;
  if (span.position == 0) {
    shaped.baseline_offset = -span.baseline_shift;
  } else if (span.position == 1) {
    // The raise is a fraction of the full size, so it must be computed before size is scaled down;
    // the subscript branch keeps the same order.
    shaped.baseline_offset = -span.baseline_shift - font->superscript_raise * size;
    size *= font->superscript_scale;
  } else {
    shaped.baseline_offset = font->subscript_drop * size - span.baseline_shift;
    size *= font->subscript_scale;
  }
  // Scales capitals to about the height of the lower-case letters: an x-height of 500 and a cap
  // height of 700 give 0.714. The bounds contain fonts with odd or absent metrics.
  if (run.synthetic_small_caps) size *= std::clamp(font->x_height / std::max(font->cap_height, 1.0f), 0.6f, 0.85f);

  ShapeParams& params = shaped.params;
  // The font's own pair kerning is switched off because the loop below spaces the pairs by their
  // ink instead.
  if (span.optical_kerning) params.features.push_back({make_tag("kern"), 0});
  if (!span.ligatures) {
    params.features.push_back({make_tag("liga"), 0});
    params.features.push_back({make_tag("clig"), 0});
  }
  // Looked up under the matched font's id, since a variation instance gets a different one. A font
  // with no entry in the table gets no small-caps features.
  const auto real = small_caps.find({font->font_id, font->face_index});
  if (real != small_caps.end() && real->second) {
    if (span.caps == 3) {
      params.features.push_back({make_tag("smcp"), 1});
      params.features.push_back({make_tag("c2sc"), 1});
    } else if (span.caps == 2) {
      params.features.push_back({make_tag("smcp"), 1});
    }
  }
  // Added last because, for the same tag, HarfBuzz lets the later setting win.
  for (const FontFeature& f : span.features) params.features.push_back({f.tag, f.value});

  shaped.font = span.variations.empty() ? font : variation_instance(font, span.variations);
  shaped.variation_instance = !span.variations.empty();
  shaped.face = shaped.font->face;

  const float horizontal_scale = std::clamp(span.horizontal_scale, 0.1f, 10.0f);
  params.language = span.language;
  params.script = run.script;
  params.scale = size / shaped.font->units_per_em;
  params.horizontal_scale = horizontal_scale;
  params.letter_spacing = own_size * (span.tracking / 1000.0f) * horizontal_scale;
  params.uppercase = span.caps == 1 || run.synthetic_small_caps;

  shaped.glyphs = shape_range(text, start, end, *shaped.face, params, run.level);

  if (span.optical_kerning && shaped.glyphs.size() >= 2) {
    const float target = 0.06f * size;
    const float smallest = -0.08f * size;
    const float largest = 0.04f * size;
    const float s = params.scale * horizontal_scale;
    for (size_t i = 0; i + 1 < shaped.glyphs.size(); ++i) {
      ShapedGlyph& a = shaped.glyphs[i];
      const ShapedGlyph& b = shaped.glyphs[i + 1];
      // Glyphs of one cluster, such as a letter and its mark, keep the distance the font gave
      // them.
      if (a.cluster == b.cluster) continue;
      float left_a, width_a, left_b, width_b;
      if (!shaped.face->ink_box(a.glyph, left_a, width_a) || !shaped.face->ink_box(b.glyph, left_b, width_b)) continue;
      // A glyph without ink, such as a space, leaves the pair as it is.
      if (width_a <= 0 || width_b <= 0) continue;
      // The white between the two inks: what is left of a's advance after its ink, plus b's left
      // bearing. Ink boxes are in font units, hence s; the advance is already scaled.
      const float gap = (a.advance - (left_a + width_a) * s) + left_b * s;
      // Moves halfway to the target. At size 10 the target is 0.6, so a gap of 2 changes the
      // advance by -0.7 and a gap of 0 by +0.3, within limits of -0.8 and +0.4.
      a.advance += std::clamp((target - gap) * 0.5f, smallest, largest);
    }
  }

  shaped.start = start;
  shaped.end = end;
  shaped.span = run.span;
  shaped.size = size;
  shaped.horizontal_scale = horizontal_scale;
  shaped.level = run.level;
  return shaped;
}

}  // namespace text_layout
