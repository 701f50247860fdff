/*
 * Checks that ProcessState::reset runs the registered functions in registration order and so puts
 * changed values back.
 */
#include "core/ProcessState.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// Two process-wide values registered the way the application's classes register theirs.
int counter;
std::vector<std::string> restored;

void restoreCounter() {
    counter = 7;
    restored.push_back("counter");
}
void restoreLog() {
    restored.clear();
    restored.push_back("log");
}

// Objects in one file are initialized from top to bottom, so these two lines set the order.
// restoreLog must come first, because it clears the list that restoreCounter appends to.
const ProcessState::Registration logRegistration(&restoreLog);
const ProcessState::Registration counterRegistration(&restoreCounter);

TEST(ProcessState, RegistrationGivesTheStartValueAndResetRestoresIt) {
    ProcessState::reset();
    EXPECT_EQ(counter, 7);
    counter = 42;
    ProcessState::reset();
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(restored, (std::vector<std::string>{"log", "counter"})) << "registration order";
}

} // namespace
} // namespace dovrel
