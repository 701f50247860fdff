#include "app/SimulatedDevice.hpp"

#include "geometry/MagneticModel.hpp"

namespace dovrel {

SimulatedDevice::SimulatedDevice(const Config& config)
    : log_(config.logStream),
      storeFile_(config.preferenceStore != nullptr
                     ? nullptr
                     : std::make_unique<SqlitePreferences>(config.preferences, log_)),
      preferences_(config.preferenceStore != nullptr ? *config.preferenceStore : *storeFile_),
      resources_(config.resources, [](const std::string& file) { return loadImageFile(file); }),
      curl_(config.http != nullptr
                ? nullptr
                : std::make_unique<CurlHttp>(config.version, imageCodec_, config.httpTimeout)),
      http_(config.http != nullptr ? *config.http : *curl_),
      network_(http_), services_{log_,
                                 preferences_,
                                 resources_,
                                 network_,
                                 phone_.input(),
                                 phone_.location(),
                                 phone_.compass(),
                                 phone_.gyroscope(),
                                 phone_.accelerometer(),
                                 phone_.deviceOrientation(),
                                 phone_.vibration(),
                                 phone_.camera(),
                                 phone_.audio(),
                                 phone_.system()} {
    const CivilDate date = config.fieldDate.value_or(CivilDate::today());
    const double year = MagneticModel::decimalYear(date.year, date.month, date.day);
    phone_.setFieldModel([year](double latitude, double longitude) {
        const MagneticField field = MagneticModel::evaluate(latitude, longitude, 0.0, year);
        return SimCompass::EarthField{static_cast<float>(field.declination),
                                      static_cast<float>(field.inclination),
                                      static_cast<float>(field.total / 1000.0)};
    });
}

} // namespace dovrel
