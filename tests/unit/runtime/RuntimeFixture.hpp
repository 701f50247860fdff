#pragma once

#include "Probe.hpp"
#include "RuntimeHarness.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace dovrel::test {

// A runtime on the simulated phone whose layouts place Probe controllers.
class RuntimeFixture : public testing::Test {
protected:
    RuntimeFixture() {
        harness.controllers().add<Probe>("Probe", [this](Probe& p) {
            p.shared = &probes;
            ++probes.made;
        });
    }

    // Wraps objects in a <screen> and writes it as layout index.
    void writeScreen(int index, const std::string& name, const std::string& body) {
        harness.writeLayout(index, "<screen index=\"" + std::to_string(index) + "\" name=\"" +
                                       name + "\">" + body + "</screen>");
    }
    // Starts the runtime on layout 0 holding body and runs its first frame.
    Runtime& boot(const std::string& body) {
        writeScreen(0, "Test", body);
        Runtime& rt = harness.start();
        rt.loadScreen(0);
        rt.step();
        return rt;
    }
    // Runs one frame and gives what the probes journaled during it.
    std::vector<std::string> frame() {
        probes.journal.clear();
        harness.runtime().step();
        return probes.journal;
    }
    // An object by name, shown or hidden.
    SceneObject& object(const std::string& name) {
        for (SceneObject* o : harness.runtime().scene().all()) {
            if (o->name() == name) {
                return *o;
            }
        }
        throw std::runtime_error("no object " + name);
    }
    template <class C> C& component(const std::string& name) {
        C* c = object(name).get<C>();
        if (c == nullptr) {
            throw std::runtime_error("no such component on " + name);
        }
        return *c;
    }
    TouchQueue& input() { return harness.device().phone().input(); }
    // A finger down and up at a screen point, over two frames.
    void tap(Vec2 at) {
        input().press(0, at);
        harness.runtime().step();
        input().release(0);
        harness.runtime().step();
    }

    ProbeShared probes; // outlives the harness: probes count themselves out as they go
    RuntimeHarness harness;
};

} // namespace dovrel::test
