#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace dovrel {

// One stored value; its type is the one it was set with.
using PreferenceValue = std::variant<int, float, std::string>;

// Persistent key/value store of ints, floats and strings. Reading a key of another type, or an
// absent key, gives the fallback. A read always gives the last write of this run, and a write
// never waits long: one that cannot reach the disk at once (another program holds the store)
// is kept and saved at a later write or pump().
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual bool hasKey(std::string_view key) = 0;
    virtual int getInt(std::string_view key, int fallback = 0) = 0;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    // Called once a frame by the frame loop: saves the writes still kept waiting.
    virtual void pump() = 0;
};

} // namespace dovrel
