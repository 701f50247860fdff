/*
 * Keeps preferences in one map from key to variant, so a key holds a single value of a single
 * type, and setting it again replaces both.
 */
#include "MemoryPreferences.hpp"

namespace dovrel::test {

template <class T> T MemoryPreferences::read(std::string_view key, T fallback) const {
    const auto it = values_.find(key);
    // get_if gives null when the key holds another type: after setInt("a", 1), getFloat("a", 2.5f)
    // returns 2.5, as nothing is converted.
    const T* value = it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    return value == nullptr ? fallback : *value;
}

bool MemoryPreferences::hasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

int MemoryPreferences::getInt(std::string_view key, int fallback) {
    return read(key, fallback);
}

float MemoryPreferences::getFloat(std::string_view key, float fallback) {
    return read(key, fallback);
}

std::string MemoryPreferences::getString(std::string_view key, std::string_view fallback) {
    // The copy makes T std::string, the type that setString stores.
    return read(key, std::string(fallback));
}

void MemoryPreferences::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
}

void MemoryPreferences::setFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
}

void MemoryPreferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPreferences::deleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
}

} // namespace dovrel::test
