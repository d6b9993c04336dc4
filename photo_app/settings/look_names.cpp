/*
 * Looks up the translated name of a built-in look in a constant table with one row per look and
 * one column per interface language. The language index is settled first, then the rows are
 * searched by id. The table holds views of string literals, so a returned name stays valid for the
 * whole run and nothing is allocated.
 */
#include "photo_app/settings/look_names.h"

#include <array>
#include <cstddef>

namespace photo_app::settings {
namespace {

// The column count of the table and the bound for the language index. A new language needs this
// raised and a name added to each row, since a row left short would compile with an empty view in
// the last column.
constexpr int kLanguages = 7;

struct LookName {
  std::string_view id;
  // The position is the language index itself, so the column order cannot change without changing
  // what callers get.
  std::array<std::string_view, kLanguages> name;  // en de fr es hu sk ro
};

// The size is written out, so a row too many does not compile, while a missing row would leave an
// entry with an empty id and empty names. The ids are matched as text; the names are for display
// and can change freely.
constexpr std::array<LookName, 21> kLooks{{
    {"natural", {"Natural", "Natürlich", "Naturel", "Natural", "Természetes", "Prirodzený", "Natural"}},
    {"vivid", {"Vivid", "Lebendig", "Éclatant", "Vívido", "Élénk", "Živý", "Viu"}},
    {"soft", {"Soft", "Weich", "Doux", "Suave", "Lágy", "Jemný", "Moale"}},
    {"golden_hour", {"Golden hour", "Goldene Stunde", "Heure dorée", "Hora dorada", "Aranyóra", "Zlatá hodinka",
                     "Ora de aur"}},
    {"cool_morning", {"Cool morning", "Kühler Morgen", "Matin frais", "Mañana fresca", "Hűvös reggel",
                      "Chladné ráno", "Dimineață răcoroasă"}},
    {"landscape", {"Landscape", "Landschaft", "Paysage", "Paisaje", "Tájkép", "Krajina", "Peisaj"}},
    {"portrait", {"Portrait", "Porträt", "Portrait", "Retrato", "Portré", "Portrét", "Portret"}},
    {"faded_film", {"Faded film", "Verblasster Film", "Film délavé", "Película desvaída", "Fakó film",
                    "Vyblednutý film", "Film decolorat"}},
    {"film", {"Film", "Film", "Pellicule", "Película", "Film", "Film", "Film"}},
    {"vintage", {"Old days", "Alte Zeiten", "Autrefois", "Otros tiempos", "Régi idők", "Staré časy", "Vremuri vechi"}},
    {"cinematic", {"Cinema", "Kino", "Cinéma", "Cine", "Mozi", "Kino", "Cinema"}},
    {"teal_orange", {"Teal and orange", "Petrol und Orange", "Bleu canard et orange", "Verde azulado y naranja",
                     "Kékeszöld és narancs", "Petrolejová a oranžová", "Turcoaz și portocaliu"}},
    {"fresh", {"Bright and fresh", "Hell und frisch", "Lumineux et frais", "Luminoso y fresco", "Világos és friss",
               "Svetlý a svieži", "Luminos și proaspăt"}},
    {"black_white", {"Black and white", "Schwarzweiß", "Noir et blanc", "Blanco y negro", "Fekete-fehér",
                     "Čiernobiely", "Alb-negru"}},
    {"bw_strong", {"Strong black and white", "Kräftiges Schwarzweiß", "Noir et blanc intense",
                   "Blanco y negro intenso", "Erős fekete-fehér", "Výrazný čiernobiely", "Alb-negru puternic"}},
    {"bw_soft", {"Soft black and white", "Weiches Schwarzweiß", "Noir et blanc doux", "Blanco y negro suave",
                 "Lágy fekete-fehér", "Jemný čiernobiely", "Alb-negru moale"}},
    {"selenium", {"Cool toned", "Kühl getönt", "Tons froids", "Tonos fríos", "Hideg tónusú", "Chladné tóny",
                  "Tonuri reci"}},
    {"sepia", {"Sepia", "Sepia", "Sépia", "Sepia", "Szépia", "Sépia", "Sepia"}},
    {"fix_backlight", {"Fix backlight", "Gegenlicht ausgleichen", "Corriger le contre-jour", "Corregir contraluz",
                       "Ellenfény javítása", "Opraviť protisvetlo", "Corectează contralumina"}},
    {"bluer_sky", {"Bluer sky", "Blauerer Himmel", "Ciel plus bleu", "Cielo más azul", "Kékebb ég",
                   "Modrejšia obloha", "Cer mai albastru"}},
    {"less_noise", {"Less noise", "Weniger Rauschen", "Moins de bruit", "Menos ruido", "Kevesebb zaj",
                    "Menej šumu", "Mai puțin zgomot"}},
}};

}  // namespace

// The result is empty for an unknown id, whatever the language. For example, "sepia" with language
// 2 gives the French "Sépia".
std::optional<std::string_view> look_display_name(std::string_view look_id, int language) {
  // Both sides are checked because the index is signed: -1 and 7 both become 0, English. Without
  // this the array access below would run out of bounds.
  if (language < 0 || language >= kLanguages) language = 0;
  for (const LookName& look : kLooks)
    if (look.id == look_id) return look.name[static_cast<std::size_t>(language)];
  return std::nullopt;
}

}  // namespace photo_app::settings
