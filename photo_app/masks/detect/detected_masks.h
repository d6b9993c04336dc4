#pragma once
// The UI-free half of detected masks: whether this computer can find the
// target at all and what asking for it does, the background job entry with
// its answer tagged by photo and serial, what the window does with an
// answer, and the new local adjustment an answer becomes. The window (the
// Editor) holds the shown photo and its detection flag and runs these on
// its main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/imaging/float_image.h"
#include "photo_app/masks/detect/detect_job.h"
#include "photo_app/masks/detect/red_eye.h"
#include "photo_app/settings/settings.h"
#include "shell/ml/manager.h"

namespace photo_app::masks::detect {

// "subject" or "people": the model id and the stored area's `what`.
std::string_view model_id_for(DetectTarget target);

// The means this computer has to find a target.
struct RecognitionMeans {
  bool built_in = false;     // the system's own recognition
  bool model_fits = false;   // the manifest has the model and it can run here
  bool model_ready = false;  // and its files are there
  bool any() const { return built_in || model_fits; }
};

// The means of this computer, asked of its recognition and the model manager.
RecognitionMeans recognition_means(DetectTarget target, const shell::ml::ModelManager& models,
                                   const SystemRecognition& recognition = system_recognition());

// What asking for a detected mask does now.
enum class DetectStep : std::uint8_t {
  Nothing,        // no photo, a job already running, or the photo still loading
  NoRecognition,  // show the no-recognition text and redraw
  AskForModel,    // the download prompt (ModelManager::request_model)
  StartJob,       // set the flag, show "Looking at the photo", start the job
};

struct DetectRequestState {
  bool photo_shown = false;
  bool detecting = false;      // the shown photo's detection flag
  bool source_loaded = false;  // its source image is there
};

DetectStep plan_detected_mask(const DetectRequestState& state, const RecognitionMeans& means);

// Which job's answer this is: the photo it ran on and the serial the window
// gave that start, so an answer for a photo shown again later is told apart.
struct DetectionTicket {
  std::int64_t photo_id = 0;
  std::uint64_t serial = 0;
  friend bool operator==(const DetectionTicket&, const DetectionTicket&) = default;
};

struct DetectionAnswer {
  DetectionTicket ticket;
  DetectTarget target = DetectTarget::Subject;
  std::optional<DetectedMask> mask;  // none: nothing found (or a failure)
};

struct RedEyeAnswer {
  DetectionTicket ticket;
  std::vector<RedEyeMark> marks;
};

// Runs work on a background thread.
using BackgroundRunner = std::function<void(std::function<void()>)>;

// Starts detect_mask on the runner with its own reference to the source; the
// answer goes to `deliver` on that background thread (the window posts it to
// its main thread). Without a context: this computer's recognition and the
// installed models.
void start_mask_detection(std::shared_ptr<const imaging::FloatImage> source, DetectTarget target,
                          DetectionTicket ticket, const BackgroundRunner& run_in_background,
                          std::function<void(DetectionAnswer)> deliver,
                          std::optional<DetectContext> context = std::nullopt);
void start_red_eye_search(std::shared_ptr<const imaging::FloatImage> source, DetectionTicket ticket,
                          const BackgroundRunner& run_in_background, std::function<void(RedEyeAnswer)> deliver);

// What an answer does to the shown photo. The detection flag is cleared only
// for the photo (and serial) the job ran on: a late answer leaves the flag of
// a job on the photo shown now alone.
enum class AnswerStep : std::uint8_t {
  Drop,         // no photo, or another one (or another start) is shown: nothing at all
  NothingFound, // clear the flag; report_damaged_model, else the nothing-found text
  TooMany,      // clear the flag; 32 local adjustments already: drop it silently
  AddMask,      // clear the flag; add new_detected_mask, select it, say so
};
AnswerStep plan_detected_answer(std::optional<DetectionTicket> shown, const DetectionAnswer& answer,
                                std::size_t mask_count);

// The id of a new local adjustment: one above the highest in use (1 when
// none); when the highest is the largest value, the smallest unused one.
std::uint32_t next_mask_id(const std::vector<settings::Mask>& masks);

// The local adjustment an answer becomes: "{label} {id}", area detected with
// the packed coverage, amount 100, visible, every local slider 0.
settings::Mask new_detected_mask(const std::vector<settings::Mask>& masks, const DetectedMask& answer,
                                 DetectTarget target);

enum class DetectText : std::uint8_t {
  NoRecognition,
  LookingAtPhoto,
  NoPeople,
  NoSubject,
  MaskAdded,
  PeopleLabel,
  SubjectLabel,
};
std::string_view detect_text(DetectText id);
std::string_view detect_text(DetectText id, int language);

// The nothing-found text of a target.
std::string_view nothing_found_text(DetectTarget target);

}  // namespace photo_app::masks::detect
