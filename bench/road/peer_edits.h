#pragma once
// The road benchmark's typical edit (exposure +0.4 EV, contrast 15,
// highlights -35, shadows +30, tone-curve points, vibrance 20, saturation 8,
// sharpening 40) written for the peer programs: a darktable XMP sidecar and a
// RawTherapee processing profile. Each peer applies it with its own modules,
// so the work is of the same kind and amount, not the same arithmetic.

#include <cstdint>
#include <string>
#include <vector>

namespace photo_app::bench {

namespace detail {

// A darktable module's parameters: its C record, little-endian, as hex.
class ParamBytes {
 public:
  ParamBytes& i32(std::int32_t v) { return put(&v, 4); }
  ParamBytes& f32(float v) { return put(&v, 4); }
  std::size_t size() const { return bytes_.size(); }
  std::string hex() const {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes_) out += {digits[b >> 4], digits[b & 15]};
    return out;
  }

 private:
  ParamBytes& put(const void* v, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(v);
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

struct Module {
  const char* operation;
  int version;
  ParamBytes params;
};

inline std::vector<Module> darktable_modules() {
  std::vector<Module> modules;
  // exposure v6: mode, black, exposure, deflicker percentile and target, bias compensation.
  modules.push_back({"exposure", 6, ParamBytes().i32(0).f32(0).f32(0.4f).f32(50).f32(-4).i32(0)});
  // shadows and highlights v5: order, radius, shadows, white point, highlights,
  // reserved, compress, shadow and highlight colour correction, flags,
  // low approximation, algorithm (gaussian).
  modules.push_back({"shadhi", 5,
                     ParamBytes().i32(0).f32(100).f32(30).f32(0).f32(-35).f32(0).f32(50).f32(100).f32(50).i32(127)
                         .f32(0.000001f).i32(0)});
  // tone curve v5: 3 × 20 nodes (L with the edit's points, a and b straight),
  // node counts, monotone curves, RGB autoscale, preset, unbound, norm.
  ParamBytes curve;
  const float points[4][2] = {{0, 0}, {0.25f, 0.22f}, {0.75f, 0.8f}, {1, 1}};
  for (int channel = 0; channel < 3; ++channel)
    for (int k = 0; k < 20; ++k) {
      float x = 0, y = 0;
      if (channel == 0 && k < 4) x = points[k][0], y = points[k][1];
      if (channel > 0 && k == 1) x = 1, y = 1;
      curve.f32(x).f32(y);
    }
  curve.i32(4).i32(2).i32(2).i32(2).i32(2).i32(2).i32(3).i32(0).i32(1).i32(1);
  modules.push_back({"tonecurve", 5, curve});
  // contrast, brightness, saturation v1.
  modules.push_back({"colisa", 1, ParamBytes().f32(0.15f).f32(0).f32(0.08f)});
  // velvia v2 (vibrance): strength, bias.
  modules.push_back({"velvia", 2, ParamBytes().f32(20).f32(1)});
  // sharpen v1: radius, amount, threshold.
  modules.push_back({"sharpen", 1, ParamBytes().f32(2).f32(0.4f).f32(0.5f)});
  return modules;
}

}  // namespace detail

inline std::string darktable_xmp() {
  const std::vector<detail::Module> modules = detail::darktable_modules();
  std::string items;
  for (std::size_t i = 0; i < modules.size(); ++i)
    items += "     <rdf:li darktable:num=\"" + std::to_string(i) + "\" darktable:operation=\"" +
             modules[i].operation + "\" darktable:enabled=\"1\" darktable:modversion=\"" +
             std::to_string(modules[i].version) + "\" darktable:params=\"" + modules[i].params.hex() +
             "\" darktable:multi_name=\"\" darktable:multi_priority=\"0\"/>\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\" xmlns:darktable=\"http://darktable.sf.net/\" darktable:xmp_version=\"5\""
         " darktable:history_end=\"" +
         std::to_string(modules.size()) +
         "\">\n"
         "   <darktable:history>\n    <rdf:Seq>\n" +
         items +
         "    </rdf:Seq>\n   </darktable:history>\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n";
}

// long_edge 0: full size; otherwise the profile also resizes into a box of
// that size, as our long edge does.
inline std::string rawtherapee_profile(int long_edge) {
  std::string profile =
      "[Version]\nAppVersion=5.9\nVersion=349\n\n"
      "[Exposure]\nAuto=false\nCompensation=0.4\nContrast=15\nSaturation=8\nCurveMode=Standard\n"
      "Curve=1;0;0;0.25;0.22;0.75;0.8;1;1;\n\n"
      "[Shadows & Highlights]\nEnabled=true\nHighlights=35\nHighlightTonalWidth=70\nShadows=30\n"
      "ShadowTonalWidth=30\nRadius=40\nLab=false\n\n"
      "[Vibrance]\nEnabled=true\nPastels=20\nSaturated=20\nPSThreshold=0;75;\nProtectSkins=false\n"
      "AvoidColorShift=true\nPastSatTog=true\n\n"
      "[Sharpening]\nEnabled=true\nContrast=20\nMethod=usm\nRadius=1\nBlurRadius=0.2\nAmount=160\n"
      "Threshold=20;80;2000;1200;\nOnlyEdges=false\nHalocontrolEnabled=false\n";
  if (long_edge > 0)
    profile += "\n[Resize]\nEnabled=true\nScale=1\nAppliesTo=Cropped area\nMethod=Lanczos\nDataSpecified=3\nWidth=" +
               std::to_string(long_edge) + "\nHeight=" + std::to_string(long_edge) + "\nAllowUpscaling=false\n";
  return profile;
}

}  // namespace photo_app::bench
