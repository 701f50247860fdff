/*
 * Answers reads from a copy in memory, values_, and sends changes on to localStorage. The
 * constructor fills the copy once; after that a change goes to memory first, its key joins
 * waiting_, and storeWaiting() tries to store all waiting keys. A key leaves waiting_ only when
 * the browser has accepted it, so pump() can retry whatever is left. A waiting key that has no
 * entry in values_ stands for a deletion.
 */
#include "backends/web/WebPreferences.hpp"

#include "text/NumberReader.hpp"
#include "text/NumberWriter.hpp"

#include <cstdlib>
#include <emscripten.h>
#include <vector>

namespace dovrel {

namespace {

// Every item under the prefix as "key\0text\0" pairs, in one malloc'd block the caller frees;
// null when storage cannot be read.
// clang-format off
EM_JS(char*, webStorageItems, (const char* prefix), {
    try {
        const p = UTF8ToString(prefix);
        const nul = String.fromCharCode(0);
        let all = "";
        for (let i = 0; i < localStorage.length; ++i) {
            const name = localStorage.key(i);
            if (name.startsWith(p)) {
                all += name.substring(p.length) + nul + localStorage.getItem(name) + nul;
            }
        }
        // The extra byte is the terminator, which doubles as the end mark of the list. An item "a"
        // holding "i:1" gives "a", NUL, "i:1", NUL, so 6 bytes and a block of 7.
        const size = lengthBytesUTF8(all) + 1;
        const block = _malloc(size);
        stringToUTF8(all, block, size);
        return block;
    } catch (e) {
        return 0;
    }
});

// 0 when stored, else the browser's reason (a malloc'd text the caller frees).
EM_JS(char*, webStorageSet, (const char* name, const char* text), {
    try {
        // Tests the pointer, not the contents: null removes the item, while an empty text would be
        // stored.
        if (text) {
            localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        } else {
            localStorage.removeItem(UTF8ToString(name));
        }
        return 0;
    } catch (e) {
        const why = String(e && e.name ? e.name + ": " + e.message : e);
        const size = lengthBytesUTF8(why) + 1;
        const block = _malloc(size);
        stringToUTF8(why, block, size);
        return block;
    }
});
// clang-format on

// The items' texts hold no NUL: NUL separates them in the block.
std::vector<std::pair<std::string, std::string>> storedItems() {
    std::vector<std::pair<std::string, std::string>> items;
    char* block = webStorageItems(std::string(WebPreferences::prefix).c_str());
    if (block == nullptr) {
        return items;
    }
    const char* at = block;
    // An empty key ends the walk. For the pair "a" and "i:1", at moves by 2 and then by 4 and
    // lands on the closing NUL.
    while (*at != '\0') {
        std::string key(at);
        at += key.size() + 1;
        std::string text(at);
        at += text.size() + 1;
        items.emplace_back(std::move(key), std::move(text));
    }
    std::free(block);
    return items;
}

} // namespace

std::string encodePreference(const PreferenceValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return "i:" + std::to_string(*i);
    }
    if (const float* f = std::get_if<float>(&value)) {
        // Nine significant digits are enough to tell any two floats apart, so a value survives the
        // round trip.
        return "f:" + writeGeneral(*f, 9);
    }
    return "s:" + std::get<std::string>(value);
}

std::optional<PreferenceValue> decodePreference(std::string_view text) {
    // The shortest valid text is "s:", the empty string. Only the first colon counts, so "s:a:b"
    // decodes to "a:b".
    if (text.size() < 2 || text[1] != ':') {
        return std::nullopt;
    }
    const std::string_view body = text.substr(2);
    switch (text[0]) {
    case 'i':
        if (const auto i = readInt(body)) {
            return PreferenceValue(*i);
        }
        return std::nullopt;
    case 'f':
        if (const auto f = readFloat(body)) {
            return PreferenceValue(*f);
        }
        return std::nullopt;
    case 's':
        return PreferenceValue(std::string(body));
    default:
        return std::nullopt;
    }
}

WebPreferences::WebPreferences(Log& log) : log_(log) {
    for (auto& [key, text] : storedItems()) {
        if (auto value = decodePreference(text)) {
            values_.insert_or_assign(std::move(key), std::move(*value));
        } else {
            log_.error("preferences: the stored item of \"" + key +
                       "\" is not a typed value; it is left alone");
        }
    }
}

// The stored type must match T exactly: an int read as a float gives the fallback, with no
// conversion.
template <class T> T WebPreferences::read(std::string_view key, T fallback) const {
    const auto it = values_.find(key);
    const T* value = it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    return value == nullptr ? fallback : *value;
}

bool WebPreferences::hasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

int WebPreferences::getInt(std::string_view key, int fallback) {
    return read(key, fallback);
}

float WebPreferences::getFloat(std::string_view key, float fallback) {
    return read(key, fallback);
}

std::string WebPreferences::getString(std::string_view key, std::string_view fallback) {
    // The fallback becomes a std::string so that T is the type the value is held as.
    return read(key, std::string(fallback));
}

void WebPreferences::setInt(std::string_view key, int value) {
    write(key, value);
}

void WebPreferences::setFloat(std::string_view key, float value) {
    write(key, value);
}

void WebPreferences::setString(std::string_view key, std::string_view value) {
    write(key, std::string(value));
}

void WebPreferences::deleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
    // Queued even when the key is not in memory, so that deleting also removes an item the
    // constructor could not decode.
    waiting_.emplace(key);
    storeWaiting();
}

void WebPreferences::pump() {
    if (!waiting_.empty()) {
        storeWaiting();
    }
}

void WebPreferences::write(std::string_view key, PreferenceValue value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    // The set holds a key once, so several refused writes to it leave one entry, and the retry
    // stores the latest value.
    waiting_.emplace(key);
    storeWaiting();
}

void WebPreferences::storeWaiting() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const std::string name = std::string(prefix) + *it;
        const auto value = values_.find(*it);
        const std::string text =
            value == values_.end() ? std::string() : encodePreference(value->second);
        char* refusal =
            webStorageSet(name.c_str(), value == values_.end() ? nullptr : text.c_str());
        if (refusal != nullptr) {
            if (!reportedRefusal_) {
                reportedRefusal_ = true;
                log_.error("preferences: the browser did not store \"" + *it + "\" (" + refusal +
                           "); the values are kept for this visit and stored when it can");
            }
            std::free(refusal);
            // Stops at the first refusal; this key and those after it stay in waiting_ for the
            // next write or pump(). The message above is built before the refusal text is freed.
            return;
        }
        it = waiting_.erase(it);
    }
    // Reached only with waiting_ empty, so the next refusal is logged again.
    if (reportedRefusal_) {
        reportedRefusal_ = false;
        log_.info("preferences: every waiting value is stored");
    }
}

} // namespace dovrel
