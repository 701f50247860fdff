/*
 * Checks that a simulated device's compass reports the geomagnetic model's field for the phone's
 * position and the date of its clock. Each test builds a SimulatedDevice over an in-memory store,
 * sets a location fix and advances the phone by a sixtieth of a second before it reads the
 * compass. Expected values come from MagneticModel itself, so the tests compare the two and say
 * nothing of the model's accuracy. A declination set by hand has to survive a later fix.
 */
#include "MemoryPreferences.hpp"
#include "PackagedResources.hpp"
#include "app/SimulatedDevice.hpp"
#include "geometry/MagneticModel.hpp"
#include "math/Vector.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace dovrel {
namespace {

struct Place {
    const char* name;
    double latitude, longitude;
};

// A device on the store and the packaged resources, its clock at noon (UTC) of date.
SimulatedDevice::Config configOn(test::MemoryPreferences& store, CivilDate date) {
    SimulatedDevice::Config config;
    config.preferenceStore = &store;
    config.resources = test::packagedResources();
    config.date = date;
    return config;
}

TEST(SimulatedDevice, CompassMeasuresTheModelsFieldWhereThePhoneIs) {
    test::MemoryPreferences store;
    SimulatedDevice device(configOn(store, CivilDate{2027, 1, 15}));
    const CivilDate today = device.services().system.today();
    // Packs the date into one number, 2027 * 10000 + 1 * 100 + 15 = 20270115, so one comparison
    // covers year, month and day.
    EXPECT_EQ(today.year * 10000 + today.month * 100 + today.day, 20270115)
        << "the screens' date is the phone's";
    SimPhone& phone = device.phone();
    phone.compass().setEnabled(true);
    const double year = MagneticModel::decimalYear(2027, 1, 15);
    for (const Place& place : {Place{"Paris", 48.858258, 2.295202}, Place{"Sydney", -33.87, 151.21},
                               Place{"Montreal", 45.5, -73.6}}) {
        SCOPED_TRACE(place.name);
        phone.location().setFix(place.latitude, place.longitude);
        phone.advance(1.0f / 60.0f);
        const MagneticField model =
            MagneticModel::evaluate(place.latitude, place.longitude, 0, year);
        EXPECT_NEAR(phone.compass().declination(), model.declination, 1e-4);
        // The two sides differ in unit by a factor of 1000, hence the division.
        EXPECT_NEAR(length(phone.compass().rawVector()), model.total / 1000.0, 1e-3);
        const float difference = phone.compass().trueHeading() - phone.compass().magneticHeading();
        // The remainder brings the difference into -180 to 180: a true heading of 5 and a magnetic
        // one of 355 differ by -350, which becomes 10.
        EXPECT_NEAR(std::remainder(difference, 360.0f), model.declination, 1e-3);
    }
}

TEST(SimulatedDevice, TheCompassFieldFollowsTheDateOfThePhonesClock) {
    test::MemoryPreferences store;
    SimulatedDevice device(configOn(store, CivilDate{2025, 1, 1}));
    SimPhone& phone = device.phone();
    phone.location().setFix(64.0, -22.0); // Reykjavik, where the declination moves fast
    phone.advance(1.0f / 60.0f);
    EXPECT_NEAR(
        phone.compass().declination(),
        MagneticModel::evaluate(64.0, -22.0, 0, MagneticModel::decimalYear(2025, 1, 1)).declination,
        1e-4);
    // The clock takes seconds, so the day count is multiplied by 86400. The fix stays as it was,
    // which leaves the date as the only reason for a new declination.
    phone.utcClock().set(static_cast<double>(daysFromCivil({2029, 12, 1})) * 86400.0);
    phone.advance(1.0f / 60.0f);
    EXPECT_NEAR(phone.compass().declination(),
                MagneticModel::evaluate(64.0, -22.0, 0, MagneticModel::decimalYear(2029, 12, 1))
                    .declination,
                1e-4);
}

TEST(SimulatedDevice, ADeclinationSetByHandStays) {
    test::MemoryPreferences store;
    SimulatedDevice::Config config;
    config.preferenceStore = &store;
    config.resources = test::packagedResources();
    SimulatedDevice device(config);
    // Set before the fix, so that both the fix and the step after it get the chance to overwrite
    // it.
    device.phone().setDeclination(2.5f);
    device.phone().location().setFix(-33.87, 151.21);
    device.phone().advance(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(device.phone().compass().declination(), 2.5f);
}

} // namespace
} // namespace dovrel
