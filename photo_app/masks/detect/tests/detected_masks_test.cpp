/*
 * Checks the path from asking for a detected mask to having it in the list. First comes the plan
 * for asking, built from the request's state and the means of recognition, then the choice whether
 * an answer is still wanted, then the settings mask made from it with its id and name. The jobs
 * are started with a runner supplied by the test, which puts the work on a real thread and joins
 * it before the answer is read. The language is shared state, so the test that changes it sets it
 * back to 0.
 */
#include "photo_app/masks/detect/detected_masks.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "photo_app/masks/pack.h"
#include "shell/language.h"

namespace photo_app::masks::detect {
namespace {

TEST(DetectedMaskPlan, WhatAskingDoes) {
  // The flags stand in this order: built-in recognition, a model that fits this computer, and that
  // model's files being ready. A missing model is therefore one that fits but is not ready, and it
  // is the only kind that leads to an offer.
  const RecognitionMeans none{}, built_in{true, false, false}, missing_model{false, true, false},
      ready_model{false, true, true};
  struct Case {
    DetectRequestState state;
    RecognitionMeans means;
    DetectStep step;
  };
  // The rows also fix which condition wins. With no means at all the answer is NoRecognition even
  // when the second flag is set, while a ready model then gives Nothing. A cleared third flag
  // stops a ready model from starting, yet a missing one is still offered.
  const Case cases[] = {
      {{false, false, true}, ready_model, DetectStep::Nothing},
      {{true, true, true}, ready_model, DetectStep::Nothing},
      {{true, true, true}, none, DetectStep::NoRecognition},
      {{true, false, true}, built_in, DetectStep::StartJob},
      {{true, false, true}, missing_model, DetectStep::AskForModel},
      {{true, false, false}, missing_model, DetectStep::AskForModel},
      {{true, false, true}, ready_model, DetectStep::StartJob},
      {{true, false, false}, ready_model, DetectStep::Nothing},
      {{true, false, true}, none, DetectStep::NoRecognition},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_detected_mask(c.state, c.means), c.step);
}

// A host that drops posted work and has no window. That is enough here because the test only reads
// what the manager knows right after construction.
class NoHost : public shell::ml::ModelHost {
  void post(std::function<void()>) override {}
  void show_status(std::string, bool) override {}
  void redraw_windows() override {}
  std::shared_ptr<shell::ml::ModelWindow> active_window() override { return nullptr; }
};

// With the built-in list on Linux: the people model fits, so asking without
// its files offers it; no subject model is packaged, so asking says that
// recognition is missing.
TEST(DetectedMaskPlan, TheBuiltInListHasAPeopleFinderForLinux) {
  NoHost host;
  shell::ml::ModelManager manager(host, shell::ml::ModelManagerOptions{nullptr, std::nullopt, {}});
  const RecognitionMeans people = recognition_means(DetectTarget::People, manager);
  EXPECT_TRUE(people.model_fits);
  EXPECT_FALSE(people.model_ready);
  EXPECT_EQ(plan_detected_mask({true, false, true}, people), DetectStep::AskForModel);
  const RecognitionMeans subject = recognition_means(DetectTarget::Subject, manager);
  EXPECT_FALSE(subject.any());
  EXPECT_EQ(plan_detected_mask({true, false, true}, subject), DetectStep::NoRecognition);
}

TEST(DetectedMaskAnswer, OnlyThePhotoAndStartItRanForTakeIt) {
  // Photo 7, start 3: the second number of a ticket is its serial, which tells two starts on the
  // same photo apart.
  const DetectionAnswer found{{7, 3}, DetectTarget::People, DetectedMask{1, 1, {255}}};
  const DetectionAnswer nothing{{7, 3}, DetectTarget::People, std::nullopt};
  // Without a current ticket there is nothing the answer could belong to, so it is dropped
  // although it holds a mask.
  EXPECT_EQ(plan_detected_answer(std::nullopt, found, 0), AnswerStep::Drop);
  EXPECT_EQ(plan_detected_answer(DetectionTicket{8, 3}, found, 0), AnswerStep::Drop);
  // The same photo shown again has a new start: the old answer is late.
  EXPECT_EQ(plan_detected_answer(DetectionTicket{7, 4}, found, 0), AnswerStep::Drop);
  // The last argument is the number of masks already there. With 31 the new one becomes the 32nd
  // and fits, with 32 it is refused.
  EXPECT_EQ(plan_detected_answer(DetectionTicket{7, 3}, found, 31), AnswerStep::AddMask);
  EXPECT_EQ(plan_detected_answer(DetectionTicket{7, 3}, found, 32), AnswerStep::TooMany);
  // An empty answer is reported as such even when the list is full, so the limit matters only when
  // there is a mask to add.
  EXPECT_EQ(plan_detected_answer(DetectionTicket{7, 3}, nothing, 32), AnswerStep::NothingFound);
}

settings::Mask with_id(std::uint32_t id) {
  settings::Mask mask;
  mask.id = id;
  return mask;
}

TEST(DetectedMaskAnswer, TheNewMask) {
  shell::set_language_index(0);
  // The ids are out of order and leave 3 free. The new id is still 5, one above the largest, and
  // not the gap or the count plus one.
  const std::vector<settings::Mask> masks = {with_id(1), with_id(4), with_id(2)};
  const DetectedMask answer{2, 2, {0, 64, 128, 255}};
  const settings::Mask added = new_detected_mask(masks, answer, DetectTarget::People);
  EXPECT_EQ(added.id, 5u);
  EXPECT_EQ(added.name, "People 5");
  const auto* area = added.area.get<Area::Detected>();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->what, DetectTarget::People);
  EXPECT_EQ(area->width, 2u);
  // The area keeps its coverage packed, so it has to be unpacked with the same width and height
  // before it can be compared with the answer's bytes.
  EXPECT_EQ(*unpack_mask(2, 2, area->coverage), answer.coverage);
  EXPECT_EQ(added.amount, 100.0f);
  EXPECT_TRUE(added.visible);
  EXPECT_FALSE(added.invert);
  EXPECT_EQ(added.adjust, settings::Local{});

  EXPECT_EQ(new_detected_mask({}, answer, DetectTarget::Subject).name, "Subject 1");
  shell::set_language_index(1);
  EXPECT_EQ(new_detected_mask({}, answer, DetectTarget::Subject).name, "Motiv 1");
  shell::set_language_index(0);
}

TEST(DetectedMaskAnswer, IdsNeverWrapToZero) {
  const std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
  // One above the largest value would wrap to 0, so numbering falls back to the lowest free id: 1
  // here, and 3 in the next line, where 1 and 2 are taken.
  EXPECT_EQ(next_mask_id({with_id(top)}), 1u);
  EXPECT_EQ(next_mask_id({with_id(1), with_id(top), with_id(2)}), 3u);
  EXPECT_EQ(next_mask_id({}), 1u);
}

TEST(DetectionJob, AnswersWithItsTicketFromTheBackground) {
  auto photo = std::make_shared<const imaging::FloatImage>(32, 32, imaging::FloatImage::kZeroed);
  std::optional<DetectionAnswer> answer;
  std::thread worker;
  const BackgroundRunner run = [&](std::function<void()> work) { worker = std::thread(std::move(work)); };
  start_mask_detection(photo, DetectTarget::Subject, DetectionTicket{9, 2}, run,
                       [&](DetectionAnswer a) { answer = std::move(a); },
                       DetectContext{nullptr, MaskModels{nullptr, std::nullopt}});
  // Joining makes the write to the plain optional visible to this thread. It must also happen
  // before the runner is used again, since assigning to a thread that is still joinable ends the
  // program.
  worker.join();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->ticket, (DetectionTicket{9, 2}));
  EXPECT_EQ(answer->target, DetectTarget::Subject);
  EXPECT_FALSE(answer->mask);  // no models folder here

  std::optional<RedEyeAnswer> eyes;
  start_red_eye_search(photo, DetectionTicket{9, 3}, run, [&](RedEyeAnswer a) { eyes = std::move(a); });
  worker.join();
  ASSERT_TRUE(eyes);
  EXPECT_EQ(eyes->ticket.serial, 3u);
  // A black photo has no red blobs, but the answer still arrives, with an empty list of marks.
  EXPECT_TRUE(eyes->marks.empty());
}

TEST(DetectedMaskTexts, InEveryLanguage) {
  EXPECT_EQ(detect_text(DetectText::LookingAtPhoto, 0), "Looking at the photo");
  EXPECT_EQ(detect_text(DetectText::MaskAdded, 0), "Found automatically. Move the sliders to change just that part.");
  EXPECT_EQ(detect_text(DetectText::NoPeople, 0),
            "No people were found. Paint the area with the brush or use a gradient.");
  // The loop ends at SubjectLabel, so a text numbered after it would not be checked here.
  for (int language = 0; language < shell::kLanguageCount; ++language)
    for (int id = 0; id <= int(DetectText::SubjectLabel); ++id) {
      const std::string_view text = detect_text(DetectText(id), language);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(text.find("macOS"), std::string_view::npos);
    }
  EXPECT_NE(detect_text(DetectText::NoRecognition, 0).find("Linux"), std::string_view::npos);
}

}  // namespace
}  // namespace photo_app::masks::detect
