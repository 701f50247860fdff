#pragma once

#include "platform/Preferences.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace dovrel::test {

// A preference store that lives in memory, for tests about the application's own logic. Writes
// land at once; nothing reaches the disk.
class MemoryPreferences final : public Preferences {
public:
    bool hasKey(std::string_view key) override;
    int getInt(std::string_view key, int fallback) override;
    float getFloat(std::string_view key, float fallback) override;
    std::string getString(std::string_view key, std::string_view fallback) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void pump() override {}

private:
    template <class T> T read(std::string_view key, T fallback) const;

    std::map<std::string, PreferenceValue, std::less<>> values_;
};

} // namespace dovrel::test
