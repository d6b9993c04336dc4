/*
 * Builds the list of ready-made looks from short JSON recipes and gives out copies, as a whole or
 * by id. Each recipe is parsed into a complete settings record, which is then compared with the
 * defaults to find the groups the look touches. The list is built on first use and kept until the
 * program ends, so both public functions read the same one. A look's place in the recipe table
 * matters, since the leading entries are treated as colour looks.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "photo_app/settings/looks.h"
#include "photo_app/settings/settings_json.h"

namespace photo_app::settings {
namespace {

// Both views point at string literals, which live as long as the program, so nothing here needs to
// own text.
struct Recipe {
  std::string_view id;
  std::string_view json;
};

// Only the values each look changes; everything else keeps its default.
constexpr std::array<Recipe, 21> kRecipes = {{
    {"natural", R"({"contrast":8,"shadows":10,"highlights":-10,"vibrance":10,"clarity":5})"},
    {"vivid", R"({"contrast":20,"vibrance":35,"saturation":10,"clarity":10,"blacks":-8})"},
    {"soft", R"({"contrast":-15,"highlights":-20,"shadows":15,"clarity":-10,"vibrance":5})"},
    {"golden_hour", R"({"temperature":22,"tint":5,"vibrance":15,"shadows":10,)"
                    R"("grading":{"highlights":{"hue":40,"saturation":18},"shadows":{"hue":25,"saturation":8}}})"},
    {"cool_morning", R"({"temperature":-18,"tint":-3,"highlights":-10,"vibrance":8,)"
                     R"("grading":{"shadows":{"hue":215,"saturation":12}}})"},
    {"landscape", R"({"contrast":12,"clarity":18,"dehaze":12,"vibrance":22,"highlights":-25,"shadows":15,)"
                  R"("hsl":{"saturation":[0,0,0,12,10,15,0,0],"luminance":[0,0,0,0,0,-15,0,0]}})"},
    {"portrait", R"({"contrast":5,"texture":-15,"clarity":-8,"vibrance":8,"shadows":10,)"
                 R"("hsl":{"saturation":[0,-8,0,0,0,0,0,0],"luminance":[5,10,0,0,0,0,0,0]}})"},
    {"faded_film", R"({"contrast":-10,"vibrance":-10,"curve":{"rgb":[[0,0.1],[0.5,0.52],[1,0.94]]},)"
                   R"("grading":{"shadows":{"hue":210,"saturation":10}}})"},
    {"film", R"({"contrast":15,"saturation":-8,"curve":{"rgb":[[0,0.04],[0.25,0.22],[0.75,0.8],[1,0.97]]},)"
             R"("effects":{"grain":18,"grain_size":30},"grading":{"highlights":{"hue":45,"saturation":8}}})"},
    {"vintage", R"({"temperature":15,"contrast":-5,"saturation":-20,"curve":{"rgb":[[0,0.08],[1,0.92]]},)"
                R"("effects":{"vignette":-20,"grain":12},"grading":{"midtones":{"hue":35,"saturation":15}}})"},
    {"cinematic", R"({"contrast":18,"highlights":-20,"shadows":-5,"saturation":-10,)"
                  R"("grading":{"shadows":{"hue":190,"saturation":25},"highlights":{"hue":35,"saturation":20}},)"
                  R"("effects":{"vignette":-15}})"},
    {"teal_orange", R"({"contrast":12,"vibrance":10,)"
                    R"("hsl":{"hue":[0,-10,-25,30,0,-10,0,0],"saturation":[0,15,0,-20,15,20,0,0]},)"
                    R"("grading":{"shadows":{"hue":185,"saturation":22},"highlights":{"hue":30,"saturation":18}}})"},
    {"fresh", R"({"exposure":0.15,"contrast":-5,"highlights":-15,"shadows":20,"temperature":-5,"vibrance":18,)"
              R"("hsl":{"luminance":[0,0,0,10,10,0,0,0]}})"},
    {"black_white", R"({"black_white":true,"contrast":10})"},
    {"bw_strong", R"({"black_white":true,"contrast":40,"clarity":20,"blacks":-15,"whites":10,)"
                  R"("bw_mix":[10,5,0,-10,-20,-30,-10,0]})"},
    {"bw_soft", R"({"black_white":true,"contrast":-15,"highlights":-20,"shadows":20,"clarity":-10})"},
    {"selenium", R"({"black_white":true,"contrast":15,)"
                 R"("grading":{"shadows":{"hue":280,"saturation":18},"highlights":{"hue":300,"saturation":6}}})"},
    {"sepia", R"({"black_white":true,"contrast":5,)"
              R"("grading":{"global":{"hue":35,"saturation":30},"shadows":{"hue":25,"saturation":15}}})"},
    {"fix_backlight", R"({"shadows":60,"highlights":-40,"exposure":0.3,"blacks":5,"clarity":8})"},
    {"bluer_sky", R"({"highlights":-30,"dehaze":10,)"
                  R"("hsl":{"saturation":[0,0,0,0,15,30,0,0],"luminance":[0,0,0,0,-10,-25,0,0]}})"},
    {"less_noise", R"({"detail":{"noise":40,"color_noise":50,"sharpen":20,"masking":40}})"},
}};

// The colour looks (the first thirteen) always carry the mixer group, so
// applying one brings a black-and-white photo back to colour.
constexpr std::size_t kColourLooks = 13;

// The groups in which the look's tree differs from the default record's.
std::vector<SettingsGroup> differing_groups(const json::Object& look, const json::Object& defaults) {
  // Filled in the order of all_groups(), each group at most once.
  std::vector<SettingsGroup> groups;
  for (SettingsGroup group : all_groups()) {
    for (std::string_view key : group_keys(group)) {
      // Keys are looked up at the top level of the tree and nested objects compare as whole
      // values, so one changed number inside an object is enough to list its group.
      const json::Value* mine = look.find(key);
      const json::Value* base = defaults.find(key);
      // A key that either tree lacks counts as a difference. A key in group_keys() that
      // settings_object() does not write would therefore put its group into every look.
      if (!mine || !base || !(*mine == *base)) {
        groups.push_back(group);
        // Leaves only the key loop: one differing key settles the group, and going on could add it
        // twice.
        break;
      }
    }
  }
  return groups;
}

std::vector<BuiltinLook> build_looks() {
  // The defaults pass through the same settings_object() as each look, so both trees have the same
  // form and differ only in values.
  const json::Object defaults = settings_object(default_settings());
  std::vector<BuiltinLook> looks;
  looks.reserve(kRecipes.size());
  for (std::size_t i = 0; i < kRecipes.size(); ++i) {
    BuiltinLook look;
    look.settings = settings_from_json(kRecipes[i].json);
    // The parsed record is compared, not the recipe's text, so a recipe value equal to the default
    // does not list its group.
    look.groups = differing_groups(settings_object(look.settings), defaults);
    const bool has_mixer = std::find(look.groups.begin(), look.groups.end(), SettingsGroup::Mixer) != look.groups.end();
    // The position in kRecipes decides: "fresh" at index 12 is the last to get the group,
    // "black_white" at 13 the first that does not get it here. A new colour look must go before
    // index 13 and kColourLooks be raised with it; added at the end, it would miss this step. The
    // has_mixer test prevents a second entry for looks that already differ there.
    if (i < kColourLooks && !has_mixer) look.groups.push_back(SettingsGroup::Mixer);
    look.id = kRecipes[i].id;
    looks.push_back(std::move(look));
  }
  return looks;
}

const std::vector<BuiltinLook>& looks_once() {
  // The language runs this initialiser once, even when several threads arrive together; the others
  // wait. The list is const afterwards, so reading it needs no lock.
  static const std::vector<BuiltinLook> looks = build_looks();
  return looks;
}

}  // namespace

// Returns a copy of the whole list, so a caller can change its own without altering the shared
// one.
std::vector<BuiltinLook> builtin_looks() { return looks_once(); }

std::optional<BuiltinLook> find_look(std::string_view id) {
  // The id must match exactly, case included: "vivid" is found, "Vivid" gives none. Should two
  // recipes share an id, the earlier one wins.
  for (const BuiltinLook& look : looks_once())
    if (look.id == id) return look;
  return std::nullopt;
}

}  // namespace photo_app::settings
