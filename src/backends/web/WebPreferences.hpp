#pragma once

#include "platform/Log.hpp"
#include "platform/Preferences.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace dovrel {

// Preferences in the page's localStorage, one item a key under the prefix "dovrel:", its value
// written with its type ("i:42", "f:19.2", "s:Astra 1KR"); a text keeps every character, NUL
// included, both ways. Every write is stored at once. A write the browser refuses (storage full
// or switched off) is logged once, kept in memory and read back as written, and stored again at
// the next write or pump(). The items are read once, when the store is made; an item that is not
// of this form is logged and left alone.
class WebPreferences final : public Preferences {
public:
    static constexpr std::string_view prefix = "dovrel:";

    // log outlives the store.
    explicit WebPreferences(Log& log);

    bool hasKey(std::string_view key) override;
    int getInt(std::string_view key, int fallback) override;
    float getFloat(std::string_view key, float fallback) override;
    std::string getString(std::string_view key, std::string_view fallback) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void pump() override;

    // Keys whose last write the browser has not stored yet.
    std::size_t waitingWrites() const { return waiting_.size(); }

private:
    template <class T> T read(std::string_view key, T fallback) const;
    void write(std::string_view key, PreferenceValue value);
    // Stores the waiting keys; logs the first refusal until every one is stored.
    void storeWaiting();

    Log& log_;
    std::map<std::string, PreferenceValue, std::less<>> values_;
    std::set<std::string, std::less<>> waiting_;
    bool reportedRefusal_ = false;
};

// A stored item's text for a value, and the value of an item's text (nothing when it is not of
// the form written), for the store and its tests.
std::string encodePreference(const PreferenceValue& value);
std::optional<PreferenceValue> decodePreference(std::string_view text);

} // namespace dovrel
