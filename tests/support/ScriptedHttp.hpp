#pragma once

#include "platform/Http.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel::test {

// An HTTP service whose answers the test gives. Every get() is held until the test completes
// it; a completion takes effect at the next pump(), as a real client's do, so a task awaiting
// the request resumes in the frame after the completion is given. Escaping is libcurl's own,
// as in the application.
class ScriptedHttp final : public Http {
public:
    struct Held {
        std::string url;
        HttpBody body;
    };

    HttpRequestPtr get(std::string_view url, HttpBody body) override;
    void pump() override;
    int pending() const override;
    std::string escapeUrl(std::string_view text) const override;
    std::string decodeForm(std::string_view text) const override;

    // Requests asked for and not yet completed, oldest first.
    std::vector<Held> held() const;

    // Completes the oldest held request for url with a body of the kind it asked for; throws
    // when none is held or it asked for the other kind.
    void answerText(std::string_view url, std::string text, long status = 200);
    void answerImage(std::string_view url, PicturePtr image);
    // Ends it with the error text and status (0: no answer came).
    void fail(std::string_view url, std::string error, long status = 0);

private:
    struct Call {
        std::string url;
        HttpBody body;
        HttpRequestPtr request;
        bool answered = false;
        HttpRequest answer;
    };

    // Marks it answered; wanted: the kind of body the answer gives, if any.
    Call& oldestUnanswered(std::string_view url, std::optional<HttpBody> wanted);

    std::vector<Call> calls_;
};

} // namespace dovrel::test
