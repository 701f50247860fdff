#pragma once

#include <array>
#include <string_view>

namespace dovrel {

// One of the application's screens: its build index (the layout "layouts/<index>.xml" and the
// number every transition names), the name its layout carries, and its main controller.
struct ScreenEntry {
    int index;
    std::string_view name;
    std::string_view controller;
};

// The screens of the application: the seven of its first design and the signal step. Transitions
// name their target by these entries, never by a bare number.
class Screens {
public:
    Screens() = delete;

    static constexpr ScreenEntry splash{0, "Splash", "Splash"};
    static constexpr ScreenEntry main{1, "Main", "MainScript"};
    static constexpr ScreenEntry satelliteList{2, "SatList", "LoadSatListScript"};
    static constexpr ScreenEntry tools{3, "Tools", "ToolsScript"};
    static constexpr ScreenEntry skyView{4, "SkyView", "RASatScript"};
    static constexpr ScreenEntry orientation{5, "Orientation", "AnimationScript"};
    static constexpr ScreenEntry siteCheck{6, "SiteCheck", "RAAnimationScript"};
    static constexpr ScreenEntry signal{7, "Signal", "SignalScript"};

    // In build index order: all[i].index == i.
    static constexpr std::array<ScreenEntry, 8> all{splash,  main,        satelliteList, tools,
                                                    skyView, orientation, siteCheck,     signal};

    // The entry with this build index or this name, or null.
    static const ScreenEntry* withIndex(int index);
    static const ScreenEntry* withName(std::string_view name);
};

} // namespace dovrel
