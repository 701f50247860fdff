#include "FlowSession.hpp"
#include "ForeignWriteLock.hpp"
#include "LogLines.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "backends/host/StreamLog.hpp"
#include "backends/sqlite/SqlitePreferences.hpp"
#include "core/PreferenceKeys.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

// What a frame can give to the preference store while another program holds its lock: far below
// the store's 500 ms wait at opening and SQLite's usual time-out of seconds, and far enough above
// a sanitizer build's calls on a loaded machine (up to 12 ms seen) not to fail by chance.
constexpr double fewMilliseconds = 60.0;

// Times every call made to a store, frame by frame: pump(), called once at the start of each
// frame, closes the previous frame's total.
class StopwatchPreferences final : public Preferences {
public:
    explicit StopwatchPreferences(Preferences& store) : store_(store) {}

    bool hasKey(std::string_view key) override {
        const Timing timing(*this);
        return store_.hasKey(key);
    }
    int getInt(std::string_view key, int fallback) override {
        const Timing timing(*this);
        return store_.getInt(key, fallback);
    }
    float getFloat(std::string_view key, float fallback) override {
        const Timing timing(*this);
        return store_.getFloat(key, fallback);
    }
    std::string getString(std::string_view key, std::string_view fallback) override {
        const Timing timing(*this);
        return store_.getString(key, fallback);
    }
    void setInt(std::string_view key, int value) override {
        const Timing timing(*this);
        store_.setInt(key, value);
    }
    void setFloat(std::string_view key, float value) override {
        const Timing timing(*this);
        store_.setFloat(key, value);
    }
    void setString(std::string_view key, std::string_view value) override {
        const Timing timing(*this);
        store_.setString(key, value);
    }
    void deleteKey(std::string_view key) override {
        const Timing timing(*this);
        store_.deleteKey(key);
    }
    void pump() override {
        frames_.push_back(current_);
        current_ = 0.0;
        const Timing timing(*this);
        store_.pump();
    }

    // Milliseconds spent in the store by the slowest frame so far, and the frames counted.
    double slowestFrame() const {
        return std::max(current_,
                        frames_.empty() ? 0.0 : *std::max_element(frames_.begin(), frames_.end()));
    }
    std::size_t frames() const { return frames_.size(); }

private:
    class Timing {
    public:
        explicit Timing(StopwatchPreferences& owner)
            : owner_(owner), start_(std::chrono::steady_clock::now()) {}
        ~Timing() {
            owner_.current_ +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                    .count();
        }
        Timing(const Timing&) = delete;
        Timing& operator=(const Timing&) = delete;

    private:
        StopwatchPreferences& owner_;
        std::chrono::steady_clock::time_point start_;
    };

    Preferences& store_;
    std::vector<double> frames_;
    double current_ = 0.0;
};

std::string readScenario(const char* name) {
    std::ifstream file(test::packagedResources() / "scenarios" / name);
    std::ostringstream script;
    script << file.rdbuf();
    return script.str();
}

// Another program holds the preference file's write lock from before the start until after the
// user has chosen a satellite on the list: every frame keeps its pace, the application reads
// what it wrote, and the choice reaches the file once the lock goes.
TEST(LockedPreferences, ChoosingASatelliteUnderAForeignLockKeepsThePaceAndStoresTheChoice) {
    const test::TempDir dir;
    const std::filesystem::path file = dir / "prefs.sqlite";
    StreamLog storeLog(nullptr);
    {
        SqlitePreferences yesterday(file, storeLog);
        yesterday.setString(PreferenceKeys::satName, "Hot Bird 13E");
        yesterday.setFloat(PreferenceKeys::satLongitude, 13.0f);
        yesterday.setString(PreferenceKeys::satEW, "E");
    }
    SqlitePreferences store(file, storeLog);
    StopwatchPreferences stopwatch(store);
    test::ForeignWriteLock lock(file); // before the session starts any thread
    test::FlowSession flow({.store = &stopwatch});

    ASSERT_GT(flow.framesUntil([&] { return flow.runtime().activeScreenIndex() == 1; }, 600), 0);
    EXPECT_FALSE(flow.preferences().hasKey(PreferenceKeys::satName))
        << "yesterday's satellite is forgotten at the start";
    ScenarioRunner runner(flow.session(), flow.device(), flow.folder() / "shots",
                          [](const std::filesystem::path&) { return std::string(); });
    std::ostringstream out;
    EXPECT_EQ(runner.run(readScenario("list.txt"), out), 0) << out.str();

    EXPECT_GT(stopwatch.frames(), 600u);
    EXPECT_LE(stopwatch.slowestFrame(), fewMilliseconds);
    EXPECT_GT(store.waitingWrites(), 0u);
    const std::vector<std::string> errors = test::errorLines(storeLog);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];

    lock.release();
    flow.runtime().step();
    EXPECT_EQ(store.waitingWrites(), 0u);
    StreamLog quiet(nullptr);
    SqlitePreferences reopened(file, quiet);
    EXPECT_EQ(reopened.getString(PreferenceKeys::satName, ""), "Astra 1KR");
    EXPECT_EQ(reopened.getFloat(PreferenceKeys::satLongitude, -1.0f), 19.2f);
    EXPECT_EQ(reopened.getString(PreferenceKeys::satEW, ""), "E");
    EXPECT_TRUE(reopened.hasKey(PreferenceKeys::isListSceneVisited));
    EXPECT_TRUE(reopened.hasKey(PreferenceKeys::favorisSatellitesList));
}

} // namespace
} // namespace dovrel
