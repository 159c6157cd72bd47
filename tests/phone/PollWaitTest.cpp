// The window thread's one wait for a running polling pass, as the connect box,
// the sender and the close sequence use it.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "common/RunState.h"
#include "ui/PollWait.h"

namespace {

// What the question answers, in turn; the pass may end as it is asked.
enum class Answer { kYes, kNo, kPassEndsAndYes, kPassEndsAndNo };

struct WaitCase {
  const char* name;
  bool busy;
  bool passEndsOnAnEvent;  // an event the wait handles ends the pass
  bool asks;               // a question is passed at all
  std::vector<Answer> answers;
  bool result;
  int questions;
};

TEST(PollWait, WaitsWhileAPassRunsAndAsksOnlyAfterItsRounds) {
  const WaitCase cases[] = {
      {"no pass runs", false, false, true, {}, true, 0},
      {"the pass ends while the window's events are handled", true, true, true, {}, true, 0},
      {"no question: gives up after the rounds", true, false, false, {}, false, 0},
      {"asked after every further step until no",
       true,
       false,
       true,
       {Answer::kYes, Answer::kYes, Answer::kNo},
       false,
       3},
      {"the pass ends as the user says yes", true, false, true, {Answer::kPassEndsAndYes}, true, 1},
      // No means not sent, also when the pass ended during the question.
      {"the pass ends as the user says no", true, false, true, {Answer::kPassEndsAndNo}, false, 1},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunState state;
    state.PollBusy = c.busy;
    if (c.passEndsOnAnEvent) QTimer::singleShot(0, [&state] { state.PollBusy = false; });
    int questions = 0;
    const std::function<bool()> keepWaiting = [&] {
      const Answer answer = c.answers.at(static_cast<size_t>(questions++));
      if (answer == Answer::kPassEndsAndYes || answer == Answer::kPassEndsAndNo) state.PollBusy = false;
      return answer == Answer::kYes || answer == Answer::kPassEndsAndYes;
    };

    const bool idle = WaitForPollingPass(state, std::chrono::milliseconds(0), c.asks ? keepWaiting : nullptr);

    EXPECT_EQ(idle, c.result);
    EXPECT_EQ(questions, c.questions);
  }
}

}  // namespace
