#pragma once

#include "runtime/Controller.hpp"
#include "runtime/Image.hpp"
#include "runtime/Runtime.hpp"
#include "runtime/SceneObject.hpp"

#include <functional>
#include <string>
#include <vector>

namespace dovrel::test {

enum class Moment { Created, BecameActive, BeforeFirstFrame, EveryFrame, Quitting };

inline const char* momentName(Moment m) {
    switch (m) {
    case Moment::Created:
        return "created";
    case Moment::BecameActive:
        return "becameActive";
    case Moment::BeforeFirstFrame:
        return "beforeFirstFrame";
    case Moment::EveryFrame:
        return "everyFrame";
    case Moment::Quitting:
        return "quitting";
    }
    return "?";
}

// What every probe of a test shares: the journal of moments, a hook run at each moment, and
// how many probes were made and freed.
struct ProbeShared {
    std::vector<std::string> journal;
    std::function<void(class Probe&, Moment)> hook;
    int made = 0;
    int freed = 0;
    int presses = 0;

    int alive() const { return made - freed; }
    void note(std::string line) { journal.push_back(std::move(line)); }
};

// The test controller: journals "<object>.<moment>" and runs the shared hook at each moment.
// Fields, all optional: Target (object), Picture (image on an object), Template, Number, Text;
// operation Press.
class Probe final : public Controller {
public:
    ProbeShared* shared = nullptr;
    SceneObject* target = nullptr;
    Image* picture = nullptr;
    const Template* templ = nullptr;
    float number = 0.0f;
    std::string text;

    ~Probe() override {
        if (shared != nullptr) {
            ++shared->freed;
        }
    }

    void bind(Binder& b) override {
        b.field("Target", target, Need::Optional);
        b.field("Picture", picture, Need::Optional);
        b.field("Template", templ, Need::Optional);
        b.value("Number", number);
        b.value("Text", text);
        b.operation("Press", [this] {
            ++shared->presses;
            shared->note(object().name() + ".Press");
        });
    }

    void created() override { at(Moment::Created); }
    void becameActive() override { at(Moment::BecameActive); }
    void beforeFirstFrame() override { at(Moment::BeforeFirstFrame); }
    void everyFrame() override { at(Moment::EveryFrame); }
    void quitting() override { at(Moment::Quitting); }

private:
    void at(Moment m) {
        shared->note(object().name() + "." + momentName(m));
        if (shared->hook) {
            shared->hook(*this, m);
        }
    }
};

// Journals "render" where the frame draws.
class JournalingRenderer final : public FrameRenderer {
public:
    explicit JournalingRenderer(ProbeShared& shared) : shared_(shared) {}
    void render(const Runtime&) override { shared_.note("render"); }

private:
    ProbeShared& shared_;
};

} // namespace dovrel::test
