#pragma once

namespace dovrel {

// The process-wide values of the application (the class-level fields of controllers) and a way
// to put every one of them back to its start value, as a new process would have them. Tests and
// the scenario runner use reset() to simulate a restart of the application.
//
// A registry rather than one struct of all values: each class keeps its fields, and the single
// list of their start values, next to its own code, so core needs to know nothing of the
// subsystems above it, and a value that a later screen adds cannot be missed by a reset that
// lists the values elsewhere. A class registers once, in the .cpp that defines its fields:
//
//     int OverlayScript::shownCount;
//     void OverlayScript::restoreStartValues() { shownCount = 0; }
//     namespace {
//     const ProcessState::Registration registration(&OverlayScript::restoreStartValues);
//     }
//
// The registration runs the function at once, which gives the fields their start values at
// static initialisation. Define the fields in that .cpp, not inline in the header: using a
// field then links the registration with it. A class whose .cpp is not linked into a program
// has no fields in it to reset.
class ProcessState {
public:
    using Restore = void (*)();

    // Registers restore and runs it.
    class Registration {
    public:
        explicit Registration(Restore restore);
    };

    ProcessState() = delete;

    // Every registered class's fields back to their start values, in registration order.
    static void reset();
};

} // namespace dovrel
