/*
 * Opens the summary tool for a given language, site, satellite and date and compares its magnetic
 * azimuth line word for word. A compass reads the true azimuth less an east declination or plus a
 * west one, so the rows cover both signs, the translated wording and a date for which no line may
 * show.
 */
#include "ToolsFlow.hpp"
#include "core/GoogleMapLocation.hpp"
#include "core/ParametreScript.hpp"
#include "core/ToolToLoad.hpp"

#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

// The summary shows, beside the true azimuth, the one a hand compass reads on the phone's date.
TEST(MagneticAzimuthTest, SummaryShowsTheHandCompassAzimuth) {
    // Paris: a true azimuth of about 158.0° less 2.1° east gives 155.9°. Montreal: about 163.2°
    // plus 13.6° west gives 176.8°.
    const struct {
        const char* why;
        const char* language;
        GoogleMapLocation site;
        float satellite;
        const char* side;
        CivilDate date;
        const char* shown; // empty: no line
    } cases[] = {
        {"Paris, east declination",
         "En",
         {"", 48.858258, 2.295202},
         19.2f,
         "E",
         {2027, 1, 15},
         "Magnetic: 155.9° (declination 2.1° E)"},
        {"in French",
         "Fr",
         {"", 48.858258, 2.295202},
         19.2f,
         "E",
         {2027, 1, 15},
         "Magnétique\u00a0: 155.9° (déclinaison 2.1° E)"},
        {"Montreal, west declination",
         "En",
         {"", 45.5, -73.6},
         61.5f,
         "W",
         {2027, 1, 15},
         "Magnetic: 176.8° (declination 13.6° W)"},
        {"west in Spanish",
         "Es",
         {"", 45.5, -73.6},
         61.5f,
         "W",
         {2027, 1, 15},
         "Magnético: 176.8° (declinación 13.6° O)"},
        {"outside the model's period",
         "En",
         {"", 48.858258, 2.295202},
         19.2f,
         "E",
         {2031, 1, 1},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::ToolsFlow flow(c.language);
        // Noon UTC, so the calendar date is the same in time zones less than twelve hours away.
        flow.phone().utcClock().set(static_cast<double>(daysFromCivil(c.date)) * 86400.0 + 43200.0);
        ParametreScript::centerLocation = c.site;
        flow.choose("Satellite", c.satellite, c.side);
        flow.openTools(ToolToLoad::summary, true);
        if (*c.shown == '\0') {
            EXPECT_FALSE(flow.isShown("MagneticText"));
        } else {
            EXPECT_EQ(flow.text("MagneticText"), c.shown);
        }
    }
}

// The summary is opened as a tool, outside an installation; without a satellite there is no
// azimuth to convert.
TEST(MagneticAzimuthTest, NoSatelliteNoLine) {
    test::ToolsFlow flow;
    flow.openTools(ToolToLoad::summary, false);
    EXPECT_FALSE(flow.isShown("MagneticText"));
}

} // namespace
} // namespace dovrel
