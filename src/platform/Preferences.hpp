#pragma once

#include <string>
#include <string_view>

namespace dovrel {

// Persistent key/value store of ints, floats and strings. Every write is durable when it returns.
// Reading a key of another type, or an absent key, gives the fallback.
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
};

} // namespace dovrel
