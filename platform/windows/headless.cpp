#include "platform/windows/headless.h"

#include "platform/windows/message_box.h"

namespace korvel::win {

int c_HeadlessBackend::MessageBox(HWND owner, const std::string& text, const std::string& caption,
                                  UINT type) {
  std::lock_guard<std::mutex> lock(mutex_);
  int answer = DefaultMessageBoxAnswer(type);
  if (!answers_.empty()) {
    int scripted = answers_.front();
    answers_.pop_front();
    int offered[3];
    int n = MessageBoxButtons(type, offered);
    for (int i = 0; i < n; ++i)
      if (offered[i] == scripted) answer = scripted;
  }
  boxes_.push_back({owner, text, caption, type, answer});
  return answer;
}

void c_HeadlessBackend::Beep(UINT type) {
  std::lock_guard<std::mutex> lock(mutex_);
  beeps_.push_back(type);
}

void c_HeadlessBackend::AnswerMessageBoxes(std::initializer_list<int> answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

std::vector<MessageBoxRecord> c_HeadlessBackend::MessageBoxes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

std::vector<UINT> c_HeadlessBackend::Beeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return beeps_;
}

void c_HeadlessBackend::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.clear();
  boxes_.clear();
  beeps_.clear();
}

c_HeadlessUi::c_HeadlessUi() : previous_(SetBackend(this)) {}

c_HeadlessUi::~c_HeadlessUi() { SetBackend(previous_); }

}  // namespace korvel::win
