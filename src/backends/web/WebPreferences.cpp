/*
 * Preferences live in memory as typed values and are mirrored to the browser's localStorage as
 * tagged text under a common prefix. The constructor loads the stored items once; after that,
 * reads are answered from memory alone. A write or delete changes memory first, then marks the key
 * as waiting and tries to store it at once. Keys the browser refuses stay waiting, and pump()
 * tries them again, so memory is always at least as recent as storage.
 */
#include "backends/web/WebPreferences.hpp"

#include "text/NumberReader.hpp"
#include "text/NumberWriter.hpp"

#include <cstdlib>
#include <emscripten.h>
#include <optional>
#include <string_view>
#include <vector>

namespace dovrel {

namespace {

// Every item under the prefix in one malloc'd block the caller frees, its size in *size: for
// each, the key after the prefix and then the item's text, each as a 4-byte little-endian length
// and that many UTF-8 bytes. Both may hold any character, NUL included: the block is read by the
// lengths, never up to a NUL (Emscripten's string helpers stop at one, and no library frames
// texts between the page and the module). Null when storage cannot be read.
// clang-format off
EM_JS(char*, webStorageItems, (const char* prefix, int* size), {
    try {
        const p = UTF8ToString(prefix);
        const encoder = new TextEncoder();
        const fields = [];
        let total = 0;
        // localStorage is shared by the whole origin, so items without the prefix belong to others
        // and are skipped.
        for (let i = 0; i < localStorage.length; ++i) {
            const name = localStorage.key(i);
            if (name.startsWith(p)) {
                for (const text of [name.substring(p.length), localStorage.getItem(name)]) {
                    const bytes = encoder.encode(text);
                    fields.push(bytes);
                    // Four bytes of length plus the text: key "a" with text "i:5" takes 4 + 1 + 4
                    // + 3 = 12 bytes.
                    total += 4 + bytes.length;
                }
            }
        }
        // At least one byte is asked for, since an allocation of zero bytes may give null, which
        // the caller takes as unreadable storage.
        const block = _malloc(Math.max(total, 1));
        let at = block;
        for (const bytes of fields) {
            for (let shift = 0; shift < 32; shift += 8) {
                // Lowest byte first, as takeField() reads it: a length of 300 is written as 44, 1,
                // 0, 0.
                HEAPU8[at++] = (bytes.length >>> shift) & 255;
            }
            HEAPU8.set(bytes, at);
            at += bytes.length;
        }
        HEAP32[size >> 2] = total;
        return block;
    } catch (e) {
        // Access to localStorage can throw, for instance when the browser blocks it for the page;
        // no exception may pass into the C++ caller.
        return 0;
    }
});

// Stores the item (text of textSize UTF-8 bytes, NUL included), or removes it when textSize is
// negative: 0 when done, else the browser's reason (a malloc'd text the caller frees).
EM_JS(char*, webStorageSet, (const char* name, const char* text, int textSize), {
    try {
        // Zero is a valid size and stores an empty item; only a negative size removes.
        if (textSize >= 0) {
            localStorage.setItem(UTF8ToString(name), new TextDecoder().decode(HEAPU8.subarray(text, text + textSize)));
        } else {
            localStorage.removeItem(UTF8ToString(name));
        }
        return 0;
    } catch (e) {
        const why = String(e && e.name ? e.name + ": " + e.message : e);
        // One byte more than the text, for the NUL that stringToUTF8 writes and the caller's
        // string handling relies on.
        const size = lengthBytesUTF8(why) + 1;
        const block = _malloc(size);
        stringToUTF8(why, block, size);
        return block;
    }
});
// clang-format on

// The next length-prefixed field of the block (webStorageItems), or nothing when the block
// ends before it does.
std::optional<std::string> takeField(std::string_view& rest) {
    if (rest.size() < 4) {
        return std::nullopt;
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast to unsigned char comes first because a plain char may be signed, and a byte of
        // 128 or more would then spread its sign over the higher bits.
        length |= static_cast<std::size_t>(static_cast<unsigned char>(rest[i])) << (8 * i);
    }
    rest.remove_prefix(4);
    // Compared after the prefix is removed, so rest holds only what can belong to the field. On
    // failure rest has already moved on, and the caller must stop reading.
    if (length > rest.size()) {
        return std::nullopt;
    }
    // A copy, because the block behind the view is freed once the items are read.
    std::string field(rest.substr(0, length));
    rest.remove_prefix(length);
    return field;
}

std::vector<std::pair<std::string, std::string>> storedItems() {
    std::vector<std::pair<std::string, std::string>> items;
    int size = 0;
    char* block = webStorageItems(std::string(WebPreferences::prefix).c_str(), &size);
    if (block == nullptr) {
        // Unreadable storage looks the same as empty storage: the application starts with no
        // preferences.
        return items;
    }
    std::string_view rest(block, static_cast<std::size_t>(size));
    while (!rest.empty()) {
        std::optional<std::string> key = takeField(rest);
        std::optional<std::string> text = key ? takeField(rest) : std::nullopt;
        // A block that ends within an item gives no partial pair; the items read before it are
        // kept.
        if (!text) {
            break;
        }
        items.emplace_back(std::move(*key), std::move(*text));
    }
    std::free(block);
    return items;
}

} // namespace

// The tag keeps the type across a reload: the int 5 becomes "i:5" and the string "5" becomes
// "s:5", so neither is read back as the other.
std::string encodePreference(const PreferenceValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return "i:" + std::to_string(*i);
    }
    if (const float* f = std::get_if<float>(&value)) {
        return "f:" + writeGeneral(*f, 9);
    }
    return "s:" + std::get<std::string>(value);
}

std::optional<PreferenceValue> decodePreference(std::string_view text) {
    // Only the second character is checked for the colon, so a string may contain more of them:
    // "s:a:b" gives "a:b", and "s:" alone gives the empty string.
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
            // key is moved from only in this branch, so the message in the other one can still use
            // it.
            values_.insert_or_assign(std::move(key), std::move(*value));
        } else {
            log_.error("preferences: the stored item of \"" + key +
                       "\" is not a typed value; it is left alone");
        }
    }
}

template <class T> T WebPreferences::read(std::string_view key, T fallback) const {
    const auto it = values_.find(key);
    // get_if gives null when the value has another type, so there is no conversion: a key written
    // by setInt() reads as the fallback through getFloat().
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
    // The fallback is made a std::string so that T becomes the type the variant holds.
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
    // The key is queued even when memory has no value for it, so a stored item that could not be
    // decoded at start is removed too.
    waiting_.emplace(key);
    storeWaiting();
}

void WebPreferences::pump() {
    if (!waiting_.empty()) {
        storeWaiting();
    }
}

void WebPreferences::write(std::string_view key, PreferenceValue value) {
    // Memory must be updated before storeWaiting(), which looks the value up by key. As only the
    // key waits, a later retry stores the newest value, not the one that was refused.
    values_.insert_or_assign(std::string(key), std::move(value));
    waiting_.emplace(key);
    storeWaiting();
}

void WebPreferences::storeWaiting() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const std::string name = std::string(prefix) + *it;
        const auto value = values_.find(*it);
        // A waiting key without a value in memory means a deletion, passed on as size -1; an
        // encoded value has at least its two tag characters, so the two cannot be confused.
        const std::string text =
            value == values_.end() ? std::string() : encodePreference(value->second);
        char* refusal = webStorageSet(name.c_str(), text.data(),
                                      value == values_.end() ? -1 : static_cast<int>(text.size()));
        if (refusal != nullptr) {
            // Reported once per spell of refusals; otherwise the retries from pump() would log it
            // again each time.
            if (!reportedRefusal_) {
                reportedRefusal_ = true;
                log_.error("preferences: the browser did not store \"" + *it + "\" (" + refusal +
                           "); the values are kept for this visit and stored when it can");
            }
            std::free(refusal);
            // The pass ends at the first refusal, leaving this key and those after it waiting for
            // the next attempt.
            return;
        }
        it = waiting_.erase(it);
    }
    // Reached only when the loop has emptied waiting_, so the message holds and a later refusal is
    // reported anew.
    if (reportedRefusal_) {
        reportedRefusal_ = false;
        log_.info("preferences: every waiting value is stored");
    }
}

} // namespace dovrel
