/*
 * Joins the embedded sample photos with their translated texts into the list of topics the start
 * screen can show. Everything about a photo is found by one index, shared by the title and
 * description tables, sample_photos and sample_info, while a second index picks the language
 * column. Changing the order of one table alone would pair texts with the wrong picture, and
 * nothing here would notice. The album name and the copy error use the same language columns.
 */
#include "shell/home/samples/sample_topics.h"

#include <array>

#include "shell/language.h"
#include "shell/placeholders.h"

namespace shell::home {
namespace {

using Row = std::array<std::string_view, kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, kSampleCount> kTitles{{
    {"Château at dusk", "Schloss in der Abenddämmerung", "Château au crépuscule", "Castillo al anochecer",
     "Kastély alkonyatkor", "Zámok za súmraku", "Castel la amurg"},
    {"Old street at night", "Altstadtgasse bei Nacht", "Vieille rue la nuit", "Calle antigua de noche",
     "Régi utca éjjel", "Stará ulica v noci", "Stradă veche noaptea"},
    {"Sailboat at sunset", "Segelboot im Sonnenuntergang", "Voilier au coucher du soleil", "Velero al atardecer",
     "Vitorlás naplementében", "Plachetnica pri západe slnka", "Velier la apus"},
    {"Lavender field", "Lavendelfeld", "Champ de lavande", "Campo de lavanda", "Levendulamező",
     "Levanduľové pole", "Câmp de lavandă"},
    {"Horse by the stable", "Pferd am Stall", "Cheval près de l’écurie", "Caballo junto al establo",
     "Ló az istálló mellett", "Kôň pri stajni", "Cal lângă grajd"},
    {"Kayaks in the valley", "Kajaks im Tal", "Kayaks dans la vallée", "Kayaks en el valle", "Kajakok a völgyben",
     "Kajaky v údolí", "Caiace în vale"},
    {"Field at sunset", "Feld im Abendlicht", "Champ au coucher du soleil", "Campo al atardecer",
     "Mező naplementében", "Pole pri západe slnka", "Câmp la apus"},
}};

// Rows follow the photo order and columns the language order of kTitles. A row with too many texts
// does not compile, but one with too few does and leaves empty texts at its end, so a new language
// needs an entry in every row.
constexpr std::array<Row, kSampleCount> kDescriptions{{
    {"Blue hour light to warm up or cool down.", "Licht der blauen Stunde, wärmer oder kühler zu stimmen.",
     "La lumière de l’heure bleue, à réchauffer ou à refroidir.", "Luz de la hora azul para calentar o enfriar.",
     "Kék órai fény, melegebbre vagy hűvösebbre hangolható.", "Svetlo modrej hodiny na oteplenie či ochladenie.",
     "Lumina orei albastre, de încălzit sau de răcit."},
    {"A dark scene to brighten without losing the lamps.",
     "Eine dunkle Szene zum Aufhellen, ohne die Lampen zu verlieren.",
     "Une scène sombre à éclaircir sans perdre les lampes.", "Una escena oscura para aclarar sin perder las lámparas.",
     "Sötét jelenet, amely a lámpák elvesztése nélkül világosítható.",
     "Tmavá scéna na zosvetlenie bez toho, aby sa stratili lampy.",
     "O scenă întunecată de luminat fără a pierde lămpile."},
    {"A wide river horizon to straighten and crop.", "Ein weiter Flusshorizont zum Ausrichten und Zuschneiden.",
     "Un large horizon de fleuve à redresser et à recadrer.",
     "Un amplio horizonte de río para enderezar y recortar.",
     "Széles folyóparti látóhatár kiegyenesítéshez és vágáshoz.",
     "Široký obzor rieky na vyrovnanie a orezanie.", "Un orizont larg de râu, de îndreptat și de decupat."},
    {"Strong colours to try looks on.", "Kräftige Farben, um Looks auszuprobieren.",
     "Des couleurs franches pour essayer des looks.", "Colores intensos para probar estilos.",
     "Erős színek a stílusok kipróbálásához.", "Výrazné farby na skúšanie vzhľadov.",
     "Culori puternice pe care să încerci stiluri."},
    {"A bright sky to darken with a gradient mask.", "Ein heller Himmel, mit einer Verlaufsmaske abzudunkeln.",
     "Un ciel lumineux à assombrir avec un masque dégradé.",
     "Un cielo luminoso para oscurecer con una máscara degradada.",
     "Világos ég, amely színátmenetes maszkkal sötétíthető.", "Jasná obloha na stmavenie prechodovou maskou.",
     "Un cer luminos de întunecat cu o mască în degradé."},
    {"Deep greens to try Auto and the Colour sliders on.",
     "Sattes Grün, um Auto und die Farbregler auszuprobieren.",
     "Des verts profonds pour essayer Auto et les curseurs de couleur.",
     "Verdes intensos para probar Auto y los controles de color.",
     "Mély zöldek az Auto és a színcsúszkák kipróbálásához.",
     "Sýte zelené na vyskúšanie Auto a posuvníkov farieb.",
     "Verdețuri adânci pe care să încerci Auto și glisoarele de culoare."},
    {"Warm evening light to turn black and white.", "Warmes Abendlicht, in Schwarzweiß umzuwandeln.",
     "Une chaude lumière du soir à passer en noir et blanc.", "Cálida luz de la tarde para pasar a blanco y negro.",
     "Meleg esti fény, fekete-fehérré alakításhoz.", "Teplé večerné svetlo na premenu na čiernobielu.",
     "Lumină caldă de seară, de trecut în alb-negru."},
}};

// The word in braces is a key, not text: it must be spelled "size" in every language, as that is
// the name sample_topics fills in.
constexpr Row kDetail{"Photo, {size}", "Foto, {size}", "Photo, {size}", "Foto, {size}", "Fotó, {size}",
                      "Fotka, {size}", "Fotografie, {size}"};

// One name for the whole set, so a single row is enough; its columns follow the same language
// order as the tables above.
constexpr Row kAlbum{"Summer in Quebec", "Sommer in Québec", "Été au Québec", "Verano en Quebec",
                     "Nyár Québecben", "Leto v Quebecu", "Vară în Quebec"};

// The key "error" likewise stays untranslated in each column, because sample_copy_failed_text
// fills it by that name.
constexpr Row kCopyFailed{"The sample could not be copied: {error}",
                          "Das Beispiel konnte nicht kopiert werden: {error}",
                          "L’exemple n’a pas pu être copié : {error}", "No se pudo copiar el ejemplo: {error}",
                          "A mintát nem sikerült átmásolni: {error}", "Ukážku sa nepodarilo skopírovať: {error}",
                          "Exemplul nu a putut fi copiat: {error}"};

// Turns any number into a valid column: -1 or kLanguageCount falls back to 0, the English texts.
// The range is tested while the value is still signed, since a negative one would become a huge
// index after the cast.
std::size_t row_index(int language) {
  return language >= 0 && language < kLanguageCount ? static_cast<std::size_t>(language) : 0;
}

}  // namespace

// Builds a fresh list in the language set at the time of the call. The texts are copied into the
// topics, so a list made earlier keeps its old language and must be requested again after a
// change.
std::vector<SamplePhoto> sample_topics() {
  // Read once, so that all topics of a list share one language even if the setting changes
  // meanwhile.
  const std::size_t language = row_index(language_index());
  const auto photos = sample_photos();
  std::vector<SamplePhoto> topics;
  topics.reserve(kSampleCount);
  for (std::size_t i = 0; i < kSampleCount; ++i) {
    const SampleInfo& info = sample_info(i);
    // The width is the same for all photos and only the height differs: the first gives "2048 ×
    // 1181 px", which the English detail line turns into "Photo, 2048 × 1181 px".
    const std::string size = std::to_string(kSampleWidth) + " \u00D7 " + std::to_string(info.height) + " px";
    // The values are matched to the fields by position, so their order must follow the declaration
    // of SamplePhoto. For i = 1 and the German column 1, the title is "Altstadtgasse bei Nacht".
    // Each topic gets its own photo and also the span of the whole set; the picture bytes
    // themselves are not copied.
    topics.push_back(SamplePhoto{
        std::string(info.id),
        std::string(kTitles[i][language]),
        std::string(kDescriptions[i][language]),
        fill_placeholders(kDetail[language], {{"size", size}}),
        photos[i],
        photos,
        info.thumbnail,
        std::nullopt,
        false,
    });
  }
  return topics;
}

// The view points at a text literal, so it stays valid for the whole run, and any language number
// is accepted because row_index limits it.
std::string_view sample_album_name(int language) { return kAlbum[row_index(language)]; }
std::string_view sample_album_name() { return sample_album_name(language_index()); }

// The caller's error text goes into the sentence as given; only the words around it are
// translated. The result is a string of its own, so the error view need not outlive the call.
std::string sample_copy_failed_text(std::string_view error) {
  return fill_placeholders(kCopyFailed[row_index(language_index())], {{"error", error}});
}

}  // namespace shell::home
