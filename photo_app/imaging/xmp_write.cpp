// Writing XMP packets, and putting one into JPEG data.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "json/utf8.h"
#include "photo_app/imaging/utf8.h"
#include "photo_app/imaging/xmp.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::imaging {
namespace {

// Expects the printed number without its sign: "0.00" gives true, "0.01" false.
bool only_zeros(std::string_view digits) {
  for (char c : digits)
    if (c != '0' && c != '.') return false;
  return true;
}

// Fixed decimals with an explicit sign; printf rounds the exact value, an
// exact half to the even neighbour. A value that rounds to zero is "+0".
std::string signed_fixed(float value, int decimals) {
  // Large enough for any float: at most 39 digits before the point, plus sign, point and the few
  // decimals asked for.
  char text[64];
  std::snprintf(text, sizeof text, "%+.*f", decimals, double(value));
  std::string out = text;
  // The test is on the printed text, because only rounding shows the zero: -0.004 with two
  // decimals prints "-0.00" and becomes "+0.00".
  if (out[0] == '-' && only_zeros(out.substr(1))) out[0] = '+';
  return out;
}

// Fixed decimals without a plus sign, and never "-0".
std::string plain_fixed(float value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
  std::string out = text;
  // An angle of -0.001 prints "-0.00" with two decimals and becomes "0.00".
  if (out[0] == '-' && only_zeros(out.substr(1))) out.erase(0, 1);
  return out;
}

// Rounded to a whole number, halves away from zero.
std::string whole(float value) { return std::to_string(std::lround(double(value))); }

// The value goes in as it stands, so callers must escape text that may hold quotes, ampersands or
// angle brackets.
std::string attribute(std::string_view name, std::string_view value) {
  std::string out(name);
  out += "=\"";
  out += value;
  out += '"';
  return out;
}

// Indexed by the label number; index 0 stands for no label and is not written.
constexpr std::string_view kLabelNames[] = {"", "Red", "Yellow", "Green", "Blue", "Purple"};

// These words must stay the ones read_description compares with, or flags would be lost on reading
// back.
std::string_view flag_name(library::Flag flag) {
  switch (flag) {
    case library::Flag::Pick: return "picked";
    case library::Flag::Reject: return "rejected";
    default: return "none";
  }
}

void add_settings(std::vector<std::string>& attributes, const settings::Settings& given) {
  // Range limits are applied in place, so they work on a copy and the caller's settings stay
  // untouched.
  settings::Settings s = settings::clone_settings(given);
  settings::sanitize_settings(s);
  attributes.push_back(attribute("crs:Version", "15.0"));
  attributes.push_back(attribute("crs:ProcessVersion", "11.0"));
  // An exposure of 0.5 is written as "+0.50"; 0.125 lies exactly halfway and becomes "+0.12".
  attributes.push_back(attribute("crs:Exposure2012", signed_fixed(s.exposure, 2)));
  const std::pair<const char*, float> sliders[] = {
      {"crs:Contrast2012", s.contrast},     {"crs:Highlights2012", s.highlights},
      {"crs:Shadows2012", s.shadows},       {"crs:Whites2012", s.whites},
      {"crs:Blacks2012", s.blacks},         {"crs:Texture", s.texture},
      {"crs:Clarity2012", s.clarity},       {"crs:Dehaze", s.dehaze},
      {"crs:Vibrance", s.vibrance},         {"crs:Saturation", s.saturation},
      {"crs:IncrementalTemperature", s.temperature}, {"crs:IncrementalTint", s.tint},
      {"crs:PostCropVignetteAmount", s.effects.vignette}};
  // Fractions are rounded away here, -12.5 to "-12", but read_description prefers photo:develop,
  // so the rounding matters to other readers.
  for (const auto& [name, value] : sliders) attributes.push_back(attribute(name, signed_fixed(value, 0)));
  attributes.push_back(attribute("crs:Sharpness", whole(s.detail.sharpen)));
  attributes.push_back(attribute("crs:GrainAmount", whole(s.effects.grain)));
  attributes.push_back(attribute("crs:ConvertToGrayscale", s.black_white ? "True" : "False"));
  const auto& c = s.crop;
  // Edges are fractions of the frame, 0 to 1. A turned picture counts as cropped even with full
  // edges, since crs_settings reads the angle only when HasCrop is true.
  const bool whole_frame = c.left <= 0 && c.top <= 0 && c.right >= 1 && c.bottom >= 1 && c.angle == 0;
  attributes.push_back(attribute("crs:HasCrop", whole_frame ? "False" : "True"));
  attributes.push_back(attribute("crs:CropLeft", plain_fixed(c.left, 6)));
  attributes.push_back(attribute("crs:CropTop", plain_fixed(c.top, 6)));
  attributes.push_back(attribute("crs:CropRight", plain_fixed(c.right, 6)));
  attributes.push_back(attribute("crs:CropBottom", plain_fixed(c.bottom, 6)));
  attributes.push_back(attribute("crs:CropAngle", plain_fixed(c.angle, 2)));
  // The edit as JSON in one attribute. Its quotation marks must be escaped, or the first would end
  // the attribute value.
  attributes.push_back(attribute("photo:develop", xml_escape(settings::settings_to_json(s))));
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  // Room for some growth through references; a guess that only saves reallocations.
  out.reserve(text.size() + text.size() / 8);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      switch (c) {
        // A reference, because an XML reader turns a plain line feed inside an attribute value
        // into a space.
        case '\n': out += "&#10;"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
          // Tabs and carriage returns are dropped here too, as they lie below 0x20.
          if (c >= 0x20 && c != 0x7f) out += char(c);
      }
      ++p;
      continue;
    }
    // A length of 0 marks an invalid sequence. Just one byte is then replaced and reading resumes
    // at the next, so 0xE9 followed by "a" gives U+FFFD and "a".
    const size_t n = json::utf8_sequence(p, end);
    if (n == 0) {
      append_utf8(out, 0xfffd);
      ++p;
      continue;
    }
    // U+0080..U+009F, the C1 controls, are C2 80..C2 9F; U+FFFE and U+FFFF
    // (EF BF BE, EF BF BF) are no XML characters at all.
    const bool c1 = n == 2 && c == 0xc2 && p[1] <= 0x9f;
    // The length is tested first, so p[1] and p[2] are only read when they belong to the sequence.
    const bool not_xml = n == 3 && c == 0xef && p[1] == 0xbf && p[2] >= 0xbe;
    if (!c1 && !not_xml) out.append(reinterpret_cast<const char*>(p), n);
    p += n;
  }
  return out;
}

// Attributes and elements are collected in a fixed order and then put into the frame, so equal
// records give equal bytes.
std::string build_xmp(const SidecarInfo& info) {
  std::vector<std::string> attributes;
  // The packet has a single rating value, so stars win over a rejection: a rejected photo with 3
  // stars gets "3", and -1 is written only without a rating. The flag itself goes into photo:flag.
  if (info.rating) {
    attributes.push_back(attribute("xmp:Rating", std::to_string(std::min<unsigned>(*info.rating, 5))));
  } else if (info.rejected || info.flag == library::Flag::Reject) {
    attributes.push_back(attribute("xmp:Rating", "-1"));
  }
  // The range check guards the table access and leaves out both 0 and the 255 that read_xmp gives
  // for no known label.
  if (info.label >= 1 && info.label <= 5) attributes.push_back(attribute("xmp:Label", kLabelNames[info.label]));
  if (info.flag) attributes.push_back(attribute("photo:flag", flag_name(*info.flag)));
  if (info.settings) add_settings(attributes, *info.settings);

  std::string elements;
  // Writes a text as a language alternative with one default item, the form list() reads back. An
  // empty text writes no element, so it reads back as none.
  auto alternative = [&](const char* name, const std::string& text) {
    if (text.empty()) return;
    elements += std::string("   <") + name + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xml_escape(text) +
                "</rdf:li></rdf:Alt></" + name + ">\n";
  };
  alternative("dc:title", info.title);
  alternative("dc:description", info.description);
  if (!info.keywords.empty()) {
    elements += "   <dc:subject><rdf:Bag>";
    for (const auto& keyword : info.keywords) elements += "<rdf:li>" + xml_escape(keyword) + "</rdf:li>";
    elements += "</rdf:Bag></dc:subject>\n";
  }

  std::string out;
  out += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  out += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
  out += "<rdf:RDF xmlns:rdf=\"" + std::string(kRdfNamespace) + "\">\n";
  out += "<rdf:Description rdf:about=\"\"\n";
  out += "xmlns:xmp=\"" + std::string(kXmpNamespace) + "\"\n";
  out += "xmlns:dc=\"" + std::string(kDcNamespace) + "\"\n";
  out += "xmlns:crs=\"" + std::string(kCrsNamespace) + "\"\n";
  out += "xmlns:photo=\"" + std::string(kPhotoNamespace) + "\"\n";
  for (size_t i = 0; i < attributes.size(); ++i) {
    // The first attribute already stands on a new line after the last namespace declaration, so
    // the break goes only between attributes.
    if (i > 0) out += "\n    ";
    out += attributes[i];
  }
  out += ">\n";
  out += elements;
  out += "  </rdf:Description>\n";
  out += "</rdf:RDF>\n";
  out += "</x:xmpmeta>\n";
  out += "<?xpacket end=\"w\"?>\n";
  return out;
}

std::optional<Bytes> embed_xmp_in_jpeg(const Bytes& jpeg, std::string_view packet) {
  // The segment's length counts its two length bytes and the 29-byte name.
  constexpr size_t kOverhead = 31;
  // Data must begin with the start-of-image marker. The length field has 16 bits, so the packet
  // may have at most 65,535 - 31 = 65,504 bytes.
  if (jpeg.size() < 2 || jpeg[0] != 0xff || jpeg[1] != 0xd8 || packet.size() > 0xffff - kOverhead) return std::nullopt;
  size_t at = 2;
  // Steps over the leading APP0 to APP15 segments and stops at the first other marker. Four bytes
  // are needed for marker and length; at never passes the end, so the subtraction cannot wrap.
  while (jpeg.size() - at >= 4 && jpeg[at] == 0xff && jpeg[at + 1] >= 0xe0 && jpeg[at + 1] <= 0xef) {
    // High byte first; the length counts its own two bytes but not the marker. With 0x0010 the
    // segment says 16, and at moves on by 18.
    const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    // A length below 2 cannot cover its own field, and one beyond the data means a truncated file;
    // both give none.
    if (length < 2 || length > jpeg.size() - at - 2) return std::nullopt;
    at += 2 + length;
  }
  const size_t length = packet.size() + kOverhead;
  Bytes out;
  // The extra 2 bytes are the marker, which the length does not count.
  out.reserve(jpeg.size() + length + 2);
  out.insert(out.end(), jpeg.begin(), jpeg.begin() + std::ptrdiff_t(at));
  // A packet of 1000 bytes has length 1031, written as 0x04 0x07.
  out.insert(out.end(), {0xff, 0xe1, uint8_t(length >> 8), uint8_t(length)});
  out.insert(out.end(), kXmpNamespace.begin(), kXmpNamespace.end());
  // The zero byte ends the 28-character name and completes the 29 bytes counted in kOverhead.
  out.push_back(0);
  out.insert(out.end(), packet.begin(), packet.end());
  out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(at), jpeg.end());
  return out;
}

}  // namespace photo_app::imaging
