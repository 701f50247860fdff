#pragma once

#include "platform/CivilDate.hpp"

#include <string>

namespace dovrel {

// The operating system's services that are not sensors.
class System {
public:
    virtual ~System() = default;
    virtual void openUri(const std::string& uri) = 0;
    virtual void keepScreenAwake(bool on) = 0;
    // Frees pictures and other resources that nothing references any more.
    virtual void releaseUnusedResources() = 0;
    // The civil date where the phone is.
    virtual CivilDate today() const = 0;
    // Hands a text to the platform's sharing: the phone's share sheet, or on the desktop a
    // text file and the clipboard. title names it where the platform shows one.
    virtual void shareText(const std::string& title, const std::string& text) = 0;
};

} // namespace dovrel
