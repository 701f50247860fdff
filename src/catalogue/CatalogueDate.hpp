#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

// The orbital data behind the packaged catalogue: the date of its elements and where they
// come from.
struct CatalogueSource {
    std::chrono::year_month_day date;
    std::string source;
};

// The date line in one language: a pattern holding "{day}", "{month}" and "{year}" once each,
// the names of the twelve months from January, and how the first day of a month is written
// ("1er" in French; "1" when not given).
struct DateLineText {
    std::string pattern;
    std::vector<std::string> months;
    std::string firstDay;
};

// Date line texts by language code ("Fr", "En", "Po", "Es").
using DateLineTexts = std::map<std::string, DateLineText, std::less<>>;

// The dated catalogue's two resources and the line the list screen shows.
//
// Source resource:  <elements date="2026-05-30" source="..."/>
// Texts resource:   <dateLine><language name="En" text="Positions as of {day} {month} {year}"
//                   months="January ... December" first="..."/>...</dateLine>
// Both are refused, with a one-line reason, when they are not well-formed XML, have another
// root, miss a required attribute, carry one that is not known, or hold a bad value (a date
// that is not a day of the calendar, a pattern without its three parts, not twelve months, a
// language twice).
class CatalogueDate {
public:
    CatalogueDate() = delete;

    // A calendar date written "YYYY-MM-DD", digits only.
    static std::optional<std::chrono::year_month_day> readDate(std::string_view text);

    static std::optional<CatalogueSource> readSource(std::string_view document, std::string& error);
    static std::optional<DateLineTexts> readTexts(std::string_view document, std::string& error);

    // The pattern with the day (without a leading zero), the month's name and the year.
    static std::string dateLine(const DateLineText& text, std::chrono::year_month_day date);
};

} // namespace dovrel
