#pragma once

namespace dovrel {

// The routing codes of ParametreScript::toolToLoad: the panel the tools screen opens when it
// becomes active. Any other value opens none.
class ToolToLoad {
public:
    ToolToLoad() = delete;

    static constexpr int menu = 0;
    static constexpr int plumbLine = 1;
    static constexpr int polarisation = 2;
    static constexpr int elevation = 3;
    static constexpr int compass = 4;
    static constexpr int summary = 5;
};

} // namespace dovrel
