// Reading XMP documents through expat into a small tree, then the record
// from every rdf:Description in document order.

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "json/writer.h"
#include "photo_app/imaging/capture_text.h"
#include "photo_app/imaging/xmp.h"
#include "photo_app/library/text.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::imaging {
namespace {

// Expat joins a name's namespace and local part with this byte, which valid
// UTF-8 never holds.
constexpr char kSeparator = '\xff';

// A qualified name cut in two. A name without a namespace keeps ns empty, and since expat reports
// the namespace URI rather than the prefix, lookups work whatever prefix a document chose.
struct Name {
  std::string ns;
  std::string local;

  // Only names that have a namespace contain the separator: an unprefixed attribute "about" gives
  // {"", "about"}, while rdf:about gives the RDF URI and "about".
  static Name split(const XML_Char* qualified) {
    const char* sep = std::strchr(qualified, kSeparator);
    if (!sep) return {{}, qualified};
    return {std::string(qualified, sep), std::string(sep + 1)};
  }
  bool is(std::string_view n, std::string_view l) const { return ns == n && local == l; }
};

// Nodes lie in one vector in document order, so an element's subtree is the unbroken range from
// its own index up to end and needs no child lists. For <a><b>x</b></a> the document is 0, a is 1,
// b is 2 and the text is 3; the end of both a and b is 4.
struct Node {
  bool element = false;
  Name name;                                             // elements
  std::vector<std::pair<Name, std::string>> attributes;  // elements
  std::string text;                                      // text nodes
  size_t parent = 0;
  size_t end = 0;  // one past the last node of the element's subtree
};

// Collects expat's callbacks into nodes. The top of open_ is the parent of whatever comes next, so
// start() pushes and finish() pops in step with the tags.
class TreeBuilder {
 public:
  std::vector<Node> nodes;
  // Empty as long as nothing made the builder stop the parse.
  std::string error;

  explicit TreeBuilder(XML_Parser parser) : parser_(parser) {
    // Index 0 stands for the document itself, so the root element has a parent to refer to.
    nodes.push_back(Node{true, {}, {}, {}, 0, 0});  // the document
    open_.push_back(0);
  }

  void start(const XML_Char* name, const XML_Char** attributes) {
    if (!add_node()) return;
    Node& node = nodes.back();
    node.element = true;
    node.name = Name::split(name);
    // Expat passes names and values alternately, ended by a null pointer, hence the step of two.
    for (const XML_Char** a = attributes; *a; a += 2) node.attributes.emplace_back(Name::split(a[0]), a[1]);
    // Open elements are held by index, because growing the vector moves the nodes and would leave
    // pointers dangling.
    open_.push_back(nodes.size() - 1);
    in_text_ = false;
  }

  void finish() {
    // Everything added since the start tag is a descendant, so the current size is one past the
    // subtree.
    nodes[open_.back()].end = nodes.size();
    open_.pop_back();
    in_text_ = false;
  }

  // Expat may hand over one run of text in several pieces, for instance around "&amp;" or a line
  // break. They are joined into one node until a tag, comment or instruction ends the run;
  // text_of() looks at a single node and relies on this.
  void characters(const XML_Char* s, int length) {
    if (!in_text_) {
      if (!add_node()) return;
      in_text_ = true;
    }
    nodes.back().text.append(s, size_t(length));
  }

  // Comments and processing instructions count as nodes and end a text run.
  void other() {
    add_node();
    in_text_ = false;
  }

  // The first message is kept. XML_FALSE makes the stop final instead of a pause, and XML_Parse
  // then returns an error to read_xmp.
  void stop(std::string message) {
    if (error.empty()) error = std::move(message);
    XML_StopParser(parser_, XML_FALSE);
  }

  void close_document() { nodes[0].end = nodes.size(); }

 private:
  bool add_node() {
    // The document node is not counted against the limit: the vector may reach 200,001 entries,
    // and the next node is refused.
    if (nodes.size() > kMaxXmpNodes) {
      stop("the document has more than " + std::to_string(kMaxXmpNodes) + " nodes");
      return false;
    }
    Node node;
    node.parent = open_.back();
    // Right at once for nodes without children; finish() moves it further for elements.
    node.end = nodes.size() + 1;
    nodes.push_back(std::move(node));
    return true;
  }

  // Borrowed: read_xmp creates and frees the parser.
  XML_Parser parser_;
  std::vector<size_t> open_;
  // True while the last node is a text node that may still grow.
  bool in_text_ = false;
};

// The pointer is the one read_xmp passed to XML_SetUserData, so the builder must live as long as
// the parse.
TreeBuilder& builder_of(void* user) { return *static_cast<TreeBuilder*>(user); }

void on_start(void* user, const XML_Char* name, const XML_Char** attributes) { builder_of(user).start(name, attributes); }
void on_end(void* user, const XML_Char*) { builder_of(user).finish(); }
void on_characters(void* user, const XML_Char* s, int length) { builder_of(user).characters(s, length); }
void on_comment(void* user, const XML_Char*) { builder_of(user).other(); }
void on_instruction(void* user, const XML_Char*, const XML_Char*) { builder_of(user).other(); }
void on_doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  builder_of(user).stop("document type declarations are not allowed");
}
void on_entity(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
               const XML_Char*, const XML_Char*) {
  builder_of(user).stop("entity declarations are not allowed");
}

// The lookups of one rdf:Description.
class Description {
 public:
  // Keeps a reference to the nodes, so the vector must outlive this object.
  Description(const std::vector<Node>& nodes, size_t at) : nodes_(nodes), at_(at) {}

  // The attribute as it is, else the trimmed text of the first descendant
  // element of that name (empty without text), else none.
  std::optional<std::string> simple(std::string_view ns, std::string_view local) const {
    // RDF allows a simple property as an attribute of the description or as an element inside it;
    // the attribute is looked for first.
    for (const auto& [name, value] : nodes_[at_].attributes)
      if (name.is(ns, local)) return value;
    if (auto element = descendant(at_, ns, local)) {
      auto text = text_of(*element);
      return text ? std::string(library::trim_white_space(*text)) : std::string();
    }
    return std::nullopt;
  }

  // The trimmed, non-empty texts of the rdf:li elements of the first
  // descendant of that name; at most 1000 items are looked at.
  std::vector<std::string> list(std::string_view ns, std::string_view local) const {
    std::vector<std::string> items;
    auto container = descendant(at_, ns, local);
    if (!container) return items;
    size_t examined = 0;
    // The whole subtree is walked, so items are found inside an rdf:Alt, rdf:Seq or rdf:Bag alike.
    // Items without text count towards the 1000 too.
    for (size_t i = *container + 1; i < nodes_[*container].end && examined < 1000; ++i) {
      if (!nodes_[i].element || !nodes_[i].name.is(kRdfNamespace, "li")) continue;
      ++examined;
      auto text = text_of(i);
      if (!text) continue;
      std::string_view trimmed = library::trim_white_space(*text);
      if (!trimmed.empty()) items.emplace_back(trimmed);
    }
    return items;
  }

  std::optional<double> number(std::string_view ns, std::string_view local) const {
    auto text = simple(ns, local);
    if (!text) return std::nullopt;
    // std::from_chars accepts no leading plus, which signed_fixed() writes: "+0.50" has to become
    // "0.50" before it is parsed.
    std::string_view t = library::trim_white_space(*text);
    while (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must be a number, so "12px" and an empty text give none. from_chars also
    // understands "inf" and "nan", which the finite check refuses.
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  }

  // "true" in any letter case, as the value stands.
  bool is_true(std::string_view ns, std::string_view local) const {
    auto text = simple(ns, local);
    // An attribute is not trimmed, so " True" with its five characters is not true; text from an
    // element arrives trimmed by simple().
    if (!text || text->size() != 4) return false;
    static constexpr char word[] = "true";
    for (size_t i = 0; i < 4; ++i) {
      char c = (*text)[i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  }

 private:
  std::optional<size_t> descendant(size_t element, std::string_view ns, std::string_view local) const {
    // Starts after the element itself and searches at any depth; the first match in document order
    // wins.
    for (size_t i = element + 1; i < nodes_[element].end; ++i)
      if (nodes_[i].element && nodes_[i].name.is(ns, local)) return i;
    return std::nullopt;
  }

  // The element's first child when that is text.
  std::optional<std::string_view> text_of(size_t element) const {
    // In document order a first child directly follows its parent. For an empty element that index
    // already equals end, which gives none. The returned view points into the node's text.
    const size_t child = element + 1;
    if (child >= nodes_[element].end || nodes_[child].element) return std::nullopt;
    return std::string_view(nodes_[child].text);
  }

  const std::vector<Node>& nodes_;
  size_t at_;
};

// Line feeds kept, other control characters dropped, 10,000 characters at most.
std::string clean_text(std::string_view text) {
  std::string out;
  size_t i = 0, chars = 0;
  while (i < text.size() && chars < 10000) {
    const size_t at = i;
    // next_char moves i past the character, so the bytes from at to i are copied unchanged.
    // Dropped characters do not count towards the limit, which is in characters and not bytes.
    const char32_t c = library::next_char(text, i);
    if ((c < 0x20 && c != '\n') || (c >= 0x7f && c <= 0x9f)) continue;
    out.append(text.substr(at, i - at));
    ++chars;
  }
  return out;
}

// Camera Raw values onto their fields, in the order other programs list them.
struct CrsNumber {
  // One row sets one of the three member pointers and leaves the others null, which tells
  // crs_target whether the value sits in the settings, their detail or their effects.
  const char* name;
  float settings::Settings::*field;
  float settings::Detail::*detail;
  float settings::Effects::*effects;
};

// The last case is taken without a test, so a new table row must set one of the three pointers.
float* crs_target(settings::Settings& s, const CrsNumber& n) {
  if (n.field) return &(s.*n.field);
  if (n.detail) return &(s.detail.*n.detail);
  return &(s.effects.*n.effects);
}

// The names lack their prefix, as lookups go by namespace and local name. A new row is enough to
// have another number read.
const CrsNumber kCrsNumbers[] = {
    {"Exposure2012", &settings::Settings::exposure, nullptr, nullptr},
    {"Contrast2012", &settings::Settings::contrast, nullptr, nullptr},
    {"Highlights2012", &settings::Settings::highlights, nullptr, nullptr},
    {"Shadows2012", &settings::Settings::shadows, nullptr, nullptr},
    {"Whites2012", &settings::Settings::whites, nullptr, nullptr},
    {"Blacks2012", &settings::Settings::blacks, nullptr, nullptr},
    {"Texture", &settings::Settings::texture, nullptr, nullptr},
    {"Clarity2012", &settings::Settings::clarity, nullptr, nullptr},
    {"Dehaze", &settings::Settings::dehaze, nullptr, nullptr},
    {"Vibrance", &settings::Settings::vibrance, nullptr, nullptr},
    {"Saturation", &settings::Settings::saturation, nullptr, nullptr},
    {"IncrementalTemperature", &settings::Settings::temperature, nullptr, nullptr},
    {"IncrementalTint", &settings::Settings::tint, nullptr, nullptr},
    {"PostCropVignetteAmount", nullptr, nullptr, &settings::Effects::vignette},
    {"Sharpness", nullptr, &settings::Detail::sharpen, nullptr},
    {"LuminanceSmoothing", nullptr, &settings::Detail::noise, nullptr},
    {"ColorNoiseReduction", nullptr, &settings::Detail::color_noise, nullptr},
    {"GrainAmount", nullptr, nullptr, &settings::Effects::grain},
};

// Starts from the default settings, so values the document leaves out keep their defaults. Only a
// recognised value sets found; otherwise the result is none, meaning the document says nothing of
// an edit.
std::optional<settings::Settings> crs_settings(const Description& d) {
  settings::Settings s = settings::default_settings();
  bool found = false;
  for (const auto& entry : kCrsNumbers)
    if (auto v = d.number(kCrsNamespace, entry.name)) {
      *crs_target(s, entry) = float(*v);
      found = true;
    }
  if (d.is_true(kCrsNamespace, "ConvertToGrayscale")) {
    s.black_white = true;
    found = true;
  }
  if (d.is_true(kCrsNamespace, "HasCrop")) {
    auto left = d.number(kCrsNamespace, "CropLeft"), top = d.number(kCrsNamespace, "CropTop");
    auto right = d.number(kCrsNamespace, "CropRight"), bottom = d.number(kCrsNamespace, "CropBottom");
    // The edges are taken all four or not at all, so that given edges never mix with default ones.
    if (left && top && right && bottom) {
      s.crop.left = float(*left), s.crop.top = float(*top), s.crop.right = float(*right), s.crop.bottom = float(*bottom);
      found = true;
    }
    if (auto angle = d.number(kCrsNamespace, "CropAngle")) s.crop.angle = float(*angle);
  }
  if (!found) return std::nullopt;
  // Numbers were only checked to be finite so far; this brings them into range.
  settings::sanitize_settings(s);
  return s;
}

// Called for each rdf:Description with the same record, so a document split over several adds up.
// A later value replaces an earlier one, and a missing property leaves the record as it is.
void read_description(const Description& d, SidecarInfo& info) {
  if (auto rating = d.number(kXmpNamespace, "Rating")) {
    // The negative case is split off before the conversion to an unsigned type. A rating of 4.6
    // becomes 5, 7 is cut to 5, and -1 sets only rejected.
    if (*rating < 0) info.rejected = true;
    else info.rating = uint8_t(std::min(std::round(*rating), 5.0));
  }
  if (auto label = d.simple(kXmpNamespace, "Label")) {
    const uint8_t number = parse_label(*label);
    // An unknown label name does not undo a label found in an earlier description.
    if (number != kNoLabel) info.label = number;
  }
  if (auto flag = d.simple(kPhotoNamespace, "flag")) {
    if (*flag == "none") info.flag = library::Flag::None;
    else if (*flag == "picked") info.flag = library::Flag::Pick;
    else if (*flag == "rejected") info.flag = library::Flag::Reject;
  }
  // Only the first item is used; in packets from build_xmp it is the sole one, marked x-default.
  if (auto titles = d.list(kDcNamespace, "title"); !titles.empty()) info.title = clean_text(titles.front());
  if (auto texts = d.list(kDcNamespace, "description"); !texts.empty()) info.description = clean_text(texts.front());
  if (auto subjects = d.list(kDcNamespace, "subject"); !subjects.empty()) {
    // The items go through parse_keywords as one comma-separated text: "sea" and "sky" become
    // "sea,sky".
    std::string joined;
    for (const auto& s : subjects) joined += (joined.empty() ? "" : ",") + s;
    info.keywords = parse_keywords(joined);
  }
  // This program's own record of the edit comes before the Camera Raw values, which are only
  // consulted when this description has no photo:develop and no earlier one gave settings.
  if (auto develop = d.simple(kPhotoNamespace, "develop")) {
    info.settings = settings::settings_from_json(*develop);
  } else if (!info.settings) {
    info.settings = crs_settings(d);
  }
}

}  // namespace

base::Result<SidecarInfo, XmpError> read_xmp(const uint8_t* data, size_t size) {
  // Checked before the text is copied; the limit also keeps the length well within the int that
  // XML_Parse takes.
  if (size > kMaxXmpBytes) return base::fail(XmpError{XmpError::Kind::TooLarge, {}});
  std::string text = json::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  size_t start = 0;
  while (text.compare(start, 3, "\xEF\xBB\xBF") == 0) start += 3;

  // Naming the encoding here overrides the one the document declares. The namespace variant is
  // what makes expat report names joined by kSeparator.
  XML_Parser parser = XML_ParserCreateNS("UTF-8", kSeparator);
  if (!parser) return base::fail(XmpError{XmpError::Kind::Malformed, "out of memory"});
  TreeBuilder builder(parser);
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, on_start, on_end);
  XML_SetCharacterDataHandler(parser, on_characters);
  XML_SetCommentHandler(parser, on_comment);
  XML_SetProcessingInstructionHandler(parser, on_instruction);
  XML_SetStartDoctypeDeclHandler(parser, on_doctype);
  XML_SetEntityDeclHandler(parser, on_entity);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  // XML_TRUE marks this as the final piece, so an element left open is reported as an error right
  // away.
  const bool parsed = XML_Parse(parser, text.data() + start, int(text.size() - start), XML_TRUE) == XML_STATUS_OK;
  // The builder's own reason goes first, as expat would merely say that parsing was aborted.
  std::string message = builder.error;
  if (!parsed && message.empty()) {
    // Expat counts columns from zero, hence the + 1. The position must be asked for before the
    // parser is freed.
    message = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
              std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
              std::to_string(XML_GetCurrentColumnNumber(parser) + 1);
  }
  XML_ParserFree(parser);
  if (!parsed || !builder.error.empty()) return base::fail(XmpError{XmpError::Kind::Malformed, message});
  builder.close_document();

  SidecarInfo info;
  // Differs from the member's default 0, so that callers can tell "no known label named" from "no
  // label".
  info.label = kNoLabel;
  const auto& nodes = builder.nodes;
  for (size_t i = 1; i < nodes.size(); ++i)
    if (nodes[i].element && nodes[i].name.is(kRdfNamespace, "Description")) read_description(Description(nodes, i), info);
  // Done after the last description, since a photo:flag may follow the rating; an explicit flag
  // wins over a negative rating.
  if (info.rejected && !info.flag) info.flag = library::Flag::Reject;
  return info;
}

std::optional<Bytes> read_small_file(const std::filesystem::path& path) {
  struct stat info {};
  // Tested before opening, so that a pipe or device at this path is normally not opened at all.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) > kMaxXmpBytes)
    return std::nullopt;
  // Not blocking, and checked again once open: the path may have changed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // One byte more than the size, so the end shows without growing the buffer: for 1000 bytes the
  // buffer holds 1001, and after 1000 bytes the next read returns 0.
  Bytes bytes(std::min<uint64_t>(uint64_t(opened.st_size), kMaxXmpBytes) + 1);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += size_t(n);
    // A file that grew since its size was read: look for more, up to the limit + 1.
    if (got == bytes.size() && bytes.size() <= kMaxXmpBytes) bytes.resize(std::min(bytes.size() * 2, kMaxXmpBytes + 1));
  }
  ::close(fd);
  // The buffer can reach 4,194,305 bytes, one over the limit; filling it proves the file too
  // large.
  if (got > kMaxXmpBytes) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

std::optional<SidecarInfo> read_sidecar_for(const std::filesystem::path& photo) {
  std::filesystem::path replaced = photo;
  // For a photo without an extension both candidates are the same path.
  replaced.replace_extension("xmp");
  for (const std::filesystem::path& candidate : {std::filesystem::path(photo.native() + ".xmp"), replaced}) {
    auto bytes = read_small_file(candidate);
    if (!bytes) continue;
    auto info = read_xmp(bytes->data(), bytes->size());
    if (info) return std::move(info.value());
  }
  return std::nullopt;
}

}  // namespace photo_app::imaging
