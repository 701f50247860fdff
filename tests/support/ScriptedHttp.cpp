/*
 * Stands in for an HTTP client by queueing requests in calls_ until the test supplies their
 * outcome. The answering methods pick a request through oldestUnanswered() and fill in its stored
 * answer, leaving the caller's request object untouched. pump() then moves the finished answers
 * into those objects and drops the calls.
 */
#include "ScriptedHttp.hpp"

#include "text/UrlEscape.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace dovrel::test {

HttpRequestPtr ScriptedHttp::get(std::string_view url, HttpBody body) {
    auto request = std::make_shared<HttpRequest>();
    calls_.push_back({std::string(url), body, request, false, {}});
    return request;
}

void ScriptedHttp::pump() {
    std::erase_if(calls_, [](Call& call) {
        if (!call.answered) {
            return false;
        }
        *call.request = std::move(call.answer);
        // Set after the assignment, which overwrites the whole request, done included.
        call.request->done = true;
        return true;
    });
}

// Answered calls count until pump() removes them: after two get() calls and one answer, this gives
// 2 while held() lists 1.
int ScriptedHttp::pending() const {
    return static_cast<int>(calls_.size());
}

std::string ScriptedHttp::escapeUrl(std::string_view text) const {
    // Without the qualifier the name would find this member and recurse.
    return dovrel::escapeUrl(text);
}

std::string ScriptedHttp::decodeForm(std::string_view text) const {
    return dovrel::decodeForm(text);
}

std::vector<ScriptedHttp::Held> ScriptedHttp::held() const {
    std::vector<Held> out;
    for (const Call& call : calls_) {
        if (!call.answered) {
            out.push_back({call.url, call.body});
        }
    }
    return out;
}

void ScriptedHttp::answerText(std::string_view url, std::string text, long status) {
    Call& call = oldestUnanswered(url, HttpBody::Text);
    call.answer.text = std::move(text);
    call.answer.status = status;
}

void ScriptedHttp::answerImage(std::string_view url, PicturePtr image) {
    Call& call = oldestUnanswered(url, HttpBody::Image);
    call.answer.image = std::move(image);
    call.answer.status = 200;
}

void ScriptedHttp::fail(std::string_view url, std::string error, long status) {
    Call& call = oldestUnanswered(url, std::nullopt);
    call.answer.error = std::move(error);
    call.answer.status = status;
}

ScriptedHttp::Call& ScriptedHttp::oldestUnanswered(std::string_view url,
                                                   std::optional<HttpBody> wanted) {
    const auto found = std::find_if(calls_.begin(), calls_.end(), [&](const Call& call) {
        return !call.answered && call.url == url;
    });
    if (found == calls_.end()) {
        throw std::logic_error("no request held for " + std::string(url));
    }
    // Only the oldest match is tested; a later request of the right kind is not searched for.
    // Throwing before answered is set leaves the queue as it was.
    if (wanted && found->body != *wanted) {
        throw std::logic_error("the request for " + std::string(url) + " asked for " +
                               (found->body == HttpBody::Image ? "an image" : "a text"));
    }
    found->answered = true;
    return *found;
}

} // namespace dovrel::test
