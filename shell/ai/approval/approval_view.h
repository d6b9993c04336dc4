#pragma once
// The dialog that asks the user before an assistant changes something: who
// asks, what the change does, the document it touches, whether Undo takes it
// back, and three answers. The view decides nothing: it shows what the
// session prepared and puts one answer into the call's answer cell, where the
// first answer wins. Closing the dialog in any other way answers deny.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

namespace shell::ai::approval {

enum class Answer : std::uint8_t { allow_once = 0, allow_session = 1, deny = 2, expire = 3 };

// The one-slot channel of a call's answer, shared by the view, the dialog's
// close and the waiting session. The first answer sent is kept and handed
// to the waiter on a later turn of the event loop; later ones are refused.
class AnswerCell {
 public:
  // Runs once, with the first answer, unless the waiter stopped listening.
  void set_waiter(std::function<void(Answer)> waiter) { waiter_ = std::move(waiter); }
  // False when an answer is there already or nobody listens any more.
  bool try_send(Answer answer);
  // The waiter stops listening; later sends are refused.
  void close() { closed_ = true; waiter_ = nullptr; }
  std::optional<Answer> answer() const { return answer_; }

 private:
  std::optional<Answer> answer_;
  std::function<void(Answer)> waiter_;
  bool closed_ = false;
};

struct ApprovalContent {
  std::vector<std::string> lines;
  std::vector<std::string> preview;
  std::string summary;
  std::optional<std::string> document;
  bool undoable = false;
  std::string client;
  std::uint8_t kind = 0;  // "Allow for This Session" is offered for 1 only
};

inline constexpr int kApprovalWidth = 480;
inline constexpr std::size_t kPreviewRowsShown = 12;

class ApprovalView : public QDialog {
  Q_OBJECT
 public:
  // Window-modal over `parent`; show it with open().
  ApprovalView(QWidget* parent, ApprovalContent content, std::shared_ptr<AnswerCell> answer);

 private:
  void send(Answer answer);
  std::shared_ptr<AnswerCell> answer_;
};

}  // namespace shell::ai::approval
