/*
 * Checks the aiming instructions and the sky correction's caption against the packaged language
 * files. Both tests change process-wide state, ParametreScript::language and in one case
 * SkyCorrectionState::current, so each declares a ProcessStateGuard before touching it. The
 * language has to be set before the texts are fetched.
 */
#include "core/AimingTexts.hpp"

#include "PackagedResources.hpp"
#include "ProcessStateGuard.hpp"
#include "backends/host/FileResources.hpp"
#include "backends/host/StreamLog.hpp"
#include "core/SkyCorrectionState.hpp"

#include <gtest/gtest.h>

namespace dovrel {
namespace {

TEST(AimingTexts, TheTurnAndTheTiltInWholeDegreesOrOnTarget) {
    test::ProcessStateGuard state;
    FileResources packaged(test::packagedResources(), {});
    StreamLog log(nullptr);
    const ParametreScript::StringServices services(packaged, log);
    struct Case {
        const char* language;
        float degrees;
        const char* turn;
        const char* tilt;
    };
    // The sign picks the direction and the size is rounded: -2.6 gives 3 to the left, 1.5 gives 2.
    // An angle that rounds to 0, such as 0.4 or -0.4, counts as on target.
    const Case cases[] = {
        {"En", 12.4f, "Turn 12° right", "Tilt 12° up"},
        {"En", -2.6f, "Turn 3° left", "Tilt 3° down"},
        {"En", 0.4f, "Azimuth on target", "Elevation on target"},
        {"En", -0.4f, "Azimuth on target", "Elevation on target"},
        {"Fr", -7.0f, "Tournez de 7° à gauche", "Inclinez de 7° vers le bas"},
        {"Es", 1.5f, "Gire 2° a la derecha", "Incline 2° hacia arriba"},
        {"Po", 0.0f, "Azimute no alvo", "Elevação no alvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.degrees));
        ParametreScript::language = c.language;
        AimingTexts texts;
        // Loaded anew for each case, after the language is set, since the texts come from that
        // language's file.
        texts.load(services);
        EXPECT_EQ(texts.turn(c.degrees), c.turn);
        EXPECT_EQ(texts.tilt(c.degrees), c.tilt);
    }
    ParametreScript::language = "En";
    AimingTexts english;
    english.load(services);
    EXPECT_EQ(english.onTarget(), "On target");
}

TEST(SkyCorrectionState, TheCorrectionsTextIsSignedWithOneDecimal) {
    test::ProcessStateGuard state;
    FileResources packaged(test::packagedResources(), {});
    StreamLog log(nullptr);
    const ParametreScript::StringServices services(packaged, log);
    ParametreScript::language = "En";
    EXPECT_EQ(SkyCorrectionState::text(services), "") << "none without a correction";
    SkyCorrectionState::current = {SkyCalcul::Body::Sun, 11.84f, 0.0, 0.0f};
    EXPECT_EQ(SkyCorrectionState::text(services), "Compass set by the sun: +11.8°");
    // The correction is subtracted: 5 - 11.84 = -6.84, and a full turn more makes 353.16.
    EXPECT_NEAR(SkyCorrectionState::corrected(5.0f), 353.16f, 1e-4f) << "wrapped below north";
    SkyCorrectionState::current = {SkyCalcul::Body::Moon, -0.44f, 0.0, 0.0f};
    EXPECT_EQ(SkyCorrectionState::text(services), "Compass set by the moon: -0.4°");
    // Subtracting a negative correction adds: 359.8 + 0.44 = 360.24, which wraps to 0.24.
    EXPECT_NEAR(SkyCorrectionState::corrected(359.8f), 0.24f, 1e-4f) << "wrapped past north";
    ParametreScript::language = "Fr";
    // The French caption has a no-break space before the colon, but the number keeps its decimal
    // point.
    EXPECT_EQ(SkyCorrectionState::text(services), "Boussole réglée par la lune\u00a0: -0.4°");
}

} // namespace
} // namespace dovrel
