#include <gtest/gtest.h>

// GoogleTest's own main, except that a run where every test skipped itself (no virtual X server
// to test on) exits with the code that CTest reports as skipped, not as passed. A failure still
// fails.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    const bool allSkipped =
        run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count();
    return result == 0 && allSkipped ? 77 : result;
}
