#include "app/SimulatedDevice.hpp"

#include "app/SystemToday.hpp"
#include "geometry/MagneticModel.hpp"

namespace dovrel {

namespace {

// A V4L2 camera of the folder when it lists one, else none and a line saying so.
std::unique_ptr<V4l2Camera> realCamera(const std::optional<std::filesystem::path>& folder,
                                       Log& log) {
    if (!folder) {
        return nullptr;
    }
    auto camera = std::make_unique<V4l2Camera>(*folder);
    if (camera->devices().empty()) {
        log.info("no V4L2 camera in " + folder->string() + ": the simulated camera films");
        return nullptr;
    }
    log.info("V4L2 camera " + camera->devices().front());
    return camera;
}

} // namespace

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
      http_(config.http != nullptr ? *config.http : *curl_), network_(http_),
      v4l2_(realCamera(config.v4l2Folder, log_)),
      camera_(v4l2_ ? static_cast<Camera&>(*v4l2_) : phone_.camera()),
      services_{log_,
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
                camera_,
                config.audio != nullptr ? *config.audio : phone_.audio(),
                phone_.system()} {
    const CivilDate date = config.date.value_or(systemToday());
    phone_.system().setToday(date);
    const double year = MagneticModel::decimalYear(date.year, date.month, date.day);
    phone_.setFieldModel([year](double latitude, double longitude) {
        const MagneticField field = MagneticModel::evaluate(latitude, longitude, 0.0, year);
        return SimCompass::EarthField{static_cast<float>(field.declination),
                                      static_cast<float>(field.inclination),
                                      static_cast<float>(field.total / 1000.0)};
    });
}

void SimulatedDevice::advance(float dt) {
    phone_.advance(dt);
    if (v4l2_) {
        v4l2_->update();
    }
}

} // namespace dovrel
