/*
 * Decides what a request for a detected mask does, starts the work and turns its answer into a
 * local adjustment. A request goes from recognition_means to plan_detected_mask, and a StartJob
 * step leads to start_mask_detection. The answer carries the ticket of its start, which
 * plan_detected_answer compares with the one shown now before anything else. For AddMask,
 * new_detected_mask builds the adjustment from the masks already there. The functions keep no
 * state of their own between these steps, so the caller holds the flag, the ticket and the list of
 * masks.
 */
#include "photo_app/masks/detect/detected_masks.h"

#include <algorithm>
#include <array>
#include <limits>

#include "photo_app/masks/pack.h"
#include "shell/ml/files.h"
#include "shell/language.h"

namespace photo_app::masks::detect {
namespace {

using Row = std::array<std::string_view, shell::kLanguageCount>;

// English, German, French, Spanish, Hungarian, Slovak, Romanian.
constexpr std::array<Row, 7> kTexts{{
    {"This computer has no picture recognition for this (no finder for it is available on Linux yet). Paint the "
     "area with the brush instead.",
     "Dieser Computer hat dafür keine Bilderkennung (für Linux gibt es dafür noch keine Suche). Malen Sie den "
     "Bereich stattdessen mit dem Pinsel.",
     "Cet ordinateur n’a pas de reconnaissance d’image pour cela (aucun détecteur n’est encore disponible sous "
     "Linux). Peignez plutôt la zone au pinceau.",
     "Este ordenador no tiene reconocimiento de imágenes para esto (aún no hay un detector disponible para Linux). "
     "Pinta la zona con el pincel.",
     "Ez a számítógép ehhez nem rendelkezik képfelismeréssel (Linuxra még nem érhető el hozzá kereső). Fesse ki "
     "inkább a területet az ecsettel.",
     "Tento počítač na to nemá rozpoznávanie obrázkov (pre Linux zatiaľ nie je k dispozícii vyhľadávač). Namiesto "
     "toho vymaľujte oblasť štetcom.",
     "Acest computer nu are recunoaștere de imagini pentru asta (încă nu există un detector disponibil pentru "
     "Linux). Pictează zona cu pensula."},
    {"Looking at the photo", "Das Foto wird untersucht", "Analyse de la photo", "Analizando la foto",
     "A fotó elemzése folyamatban", "Fotografia sa analyzuje", "Se analizează fotografia"},
    {"No people were found. Paint the area with the brush or use a gradient.",
     "Es wurden keine Personen gefunden. Malen Sie den Bereich mit dem Pinsel oder verwenden Sie einen Verlauf.",
     "Aucune personne n’a été trouvée. Peignez la zone au pinceau ou utilisez un dégradé.",
     "No se encontraron personas. Pinta la zona con el pincel o usa un degradado.",
     "Nem található személy. Fesse ki a területet az ecsettel, vagy használjon színátmenetet.",
     "Nenašli sa žiadne osoby. Vymaľujte oblasť štetcom alebo použite prechod.",
     "Nu s-au găsit persoane. Pictează zona cu pensula sau folosește un gradient."},
    {"Nothing stood out as a subject. Paint the area with the brush or use a gradient.",
     "Nichts hob sich als Motiv ab. Malen Sie den Bereich mit dem Pinsel oder verwenden Sie einen Verlauf.",
     "Aucun sujet ne se détache. Peignez la zone au pinceau ou utilisez un dégradé.",
     "Nada destacaba como sujeto. Pinta la zona con el pincel o usa un degradado.",
     "Semmi sem emelkedett ki főtémaként. Fesse ki a területet az ecsettel, vagy használjon színátmenetet.",
     "Nič nevyniklo ako hlavný objekt. Vymaľujte oblasť štetcom alebo použite prechod.",
     "Nimic nu s-a evidențiat ca subiect. Pictează zona cu pensula sau folosește un gradient."},
    {"Found automatically. Move the sliders to change just that part.",
     "Automatisch gefunden. Bewegen Sie die Regler, um nur diesen Teil zu ändern.",
     "Trouvé automatiquement. Déplacez les curseurs pour ne modifier que cette partie.",
     "Encontrado automáticamente. Mueve los controles para cambiar solo esa parte.",
     "Automatikusan megtalálva. A csúszkákkal csak ezt a részt módosíthatja.",
     "Nájdené automaticky. Posúvaním jazdcov zmeníte len túto časť.",
     "Găsit automat. Mută glisoarele ca să schimbi doar acea parte."},
    {"People", "Personen", "Personnes", "Personas", "Személyek", "Osoby", "Persoane"},
    {"Subject", "Motiv", "Sujet", "Sujeto", "Főtéma", "Hlavný objekt", "Subiect"},
}};

// The check ties the number of rows to the enum but not their order: detect_text uses the enum
// value as the row index, so NoPeople, value 2, must be the third row. A new text goes in the same
// place in both.
static_assert(kTexts.size() == std::size_t(DetectText::SubjectLabel) + 1);

}  // namespace

// The name does double duty as the model's id in the manifest. detect_mask passes "people" or
// "subject" to the model route and mask_model_config compares with "people", so the names must
// stay the same in all these places.
std::string_view model_id_for(DetectTarget target) { return detect_target_name(target); }

// A model that is not in the manifest counts as one that does not fit, and readiness is asked only
// for a model that fits. So model_ready implies model_fits, which plan_detected_mask relies on
// when it tests them in that order.
RecognitionMeans recognition_means(DetectTarget target, const shell::ml::ModelManager& models,
                                   const SystemRecognition& recognition) {
  RecognitionMeans means;
  means.built_in = target == DetectTarget::People ? recognition.people_available() : recognition.subject_available();
  const std::string_view id = model_id_for(target);
  const shell::ml::Model* model = shell::ml::find_model(models.manifest().model, id);
  means.model_fits = model != nullptr && shell::ml::model_fits_this_computer(*model, models.manifest().model);
  means.model_ready = means.model_fits && models.model_ready(id);
  return means;
}

DetectStep plan_detected_mask(const DetectRequestState& state, const RecognitionMeans& means) {
  if (!state.photo_shown) return DetectStep::Nothing;
  // While a job runs, a second request is ignored, unless this computer has no means for the
  // requested target; then the user is still told so. A model that fits but is not downloaded
  // counts as a means here.
  if (state.detecting) return means.any() ? DetectStep::Nothing : DetectStep::NoRecognition;
  if (!means.built_in) {
    if (!means.model_fits) return DetectStep::NoRecognition;
    if (!means.model_ready) return DetectStep::AskForModel;
  }
  // The source is looked at last, so the no-recognition text and the download prompt do not wait
  // for the photo to load.
  return state.source_loaded ? DetectStep::StartJob : DetectStep::Nothing;
}

void start_mask_detection(std::shared_ptr<const imaging::FloatImage> source, DetectTarget target,
                          DetectionTicket ticket, const BackgroundRunner& run_in_background,
                          std::function<void(DetectionAnswer)> deliver, std::optional<DetectContext> context) {
  // The captures are made on the calling thread, so the installed context is looked up before the
  // work is handed over. The closure shares ownership of the source, which keeps the image alive
  // even if the window moves on to another photo. A context passed in holds only a pointer to its
  // recognition, so that object must outlive the job.
  run_in_background([source = std::move(source), target, ticket, deliver = std::move(deliver),
                     context = context ? std::move(*context) : installed_detect_context()] {
    deliver(DetectionAnswer{ticket, target, detect_mask(*source, target, context)});
  });
}

void start_red_eye_search(std::shared_ptr<const imaging::FloatImage> source, DetectionTicket ticket,
                          const BackgroundRunner& run_in_background, std::function<void(RedEyeAnswer)> deliver) {
  // As with masks, the closure keeps the source alive and the ticket travels unchanged into the
  // answer, so the caller can tell a late one apart.
  run_in_background([source = std::move(source), ticket, deliver = std::move(deliver)] {
    deliver(RedEyeAnswer{ticket, find_red_eyes(*source)});
  });
}

AnswerStep plan_detected_answer(std::optional<DetectionTicket> shown, const DetectionAnswer& answer,
                                std::size_t mask_count) {
  // The ticket comes first: an answer from an earlier start must neither show a text nor clear the
  // flag of the current job. An empty answer is reported before the count is looked at, so a full
  // list does not hide that nothing was found.
  if (!shown || *shown != answer.ticket) return AnswerStep::Drop;
  if (!answer.mask) return AnswerStep::NothingFound;
  if (mask_count >= settings::kMaxMasks) return AnswerStep::TooMany;
  return AnswerStep::AddMask;
}

std::uint32_t next_mask_id(const std::vector<settings::Mask>& masks) {
  std::uint32_t highest = 0;
  for (const settings::Mask& mask : masks) highest = std::max(highest, mask.id);
  // Ids 1, 2 and 5 give 6, leaving the gap alone. Only when 4294967295 is in use does the search
  // below run: with 1 and 4294967295 it gives 2.
  if (highest < std::numeric_limits<std::uint32_t>::max()) return highest + 1;
  // Wrapping to 0 would clash; a photo has at most a few dozen masks, so a
  // free id lies among the first ones.
  for (std::uint32_t id = 1;; ++id)
    if (std::none_of(masks.begin(), masks.end(), [&](const settings::Mask& m) { return m.id == id; })) return id;
}

settings::Mask new_detected_mask(const std::vector<settings::Mask>& masks, const DetectedMask& answer,
                                 DetectTarget target) {
  settings::Mask mask;
  // The id is settled first because the name contains it. The mask is only returned, not added to
  // the list, so two calls without adding the first result would give the same id twice.
  mask.id = next_mask_id(masks);
  const DetectText label = target == DetectTarget::People ? DetectText::PeopleLabel : DetectText::SubjectLabel;
  // The label is taken in the language set at this moment and kept as plain text, so a later
  // change of language does not rename the mask.
  mask.name = std::string(detect_text(label)) + " " + std::to_string(mask.id);
  mask.area = Area::Detected{target, answer.width, answer.height, pack_mask(answer.coverage)};
  mask.amount = 100.0f;
  mask.visible = true;
  mask.invert = false;
  mask.adjust = settings::Local{};
  return mask;
}

std::string_view detect_text(DetectText id, int language) {
  // An index outside the table falls back to 0, the English column, instead of reading past the
  // row.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  return kTexts[std::size_t(id)][std::size_t(language)];
}
std::string_view detect_text(DetectText id) { return detect_text(id, shell::language_index()); }

std::string_view nothing_found_text(DetectTarget target) {
  return detect_text(target == DetectTarget::People ? DetectText::NoPeople : DetectText::NoSubject);
}

}  // namespace photo_app::masks::detect
