#pragma once

#include <string>
#include <string_view>

namespace dovrel {

// Where the application sends the user outside itself: the store's pages and the support mail
// address. Process-wide settings that the application root installs (the build's values until
// then); read and written on the frame loop only.
class ExternalAddresses {
public:
    ExternalAddresses() = delete;

    // Scheme and host of the store pages ("https://store.example"), without a trailing "/".
    static std::string storeHost;
    // The address of the contact mail.
    static std::string supportMail;

    // The application's store page for language: the host, "/store/apps/details?id=" and the
    // package of the language, compared exactly ("Fr", "En", "Po"; any other gets the Es one).
    static std::string storePage(std::string_view language);

    // Both back to the build's values.
    static void restoreStartValues();
};

} // namespace dovrel
