#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/apu/band_limited_step.h"

namespace varkel::test {
namespace {

class StepTest : public ::testing::Test {
protected:
    void SetUp() override { buildStepTable(); }
    static StepBuffer buffer;  // too large for the stack
};
StepBuffer StepTest::buffer;

// A step read back rises from 0 to its full size, crossing half of it where it
// was placed (plus the fixed latency, less the half sample that summing a
// centred impulse takes), and then stays put: no drift.
TEST_F(StepTest, AStepLandsAtItsFractionalPosition) {
    for (double fraction : {0.0, 0.25, 0.5, 0.9, 0.999}) {
        SCOPED_TRACE(testing::Message() << "fraction " << fraction);
        clearSteps(buffer, 0);
        addStep(buffer, 10 + fraction, 2.0f);
        float out[80];
        readSteps(buffer, out, 80);
        int at = 0;
        while (at < 79 && out[at + 1] < 1.0f) ++at;
        const double crossing = at + (1.0 - out[at]) / (out[at + 1] - out[at]);
        EXPECT_NEAR(crossing, 10 + fraction + StepLatency - 0.5, 0.06);
        EXPECT_NEAR(out[79], 2.0f, 1e-5);
        float more[16];
        readSteps(buffer, more, 16);
        EXPECT_NEAR(more[15], 2.0f, 1e-5) << "the sum carries over to the next read";
    }
}

// All phases together form one continuous impulse; its response passes what
// lies well under half the rate and stops what would fold back.
TEST_F(StepTest, ImpulsePassesTheBandAndStopsWhatWouldAlias) {
    auto response = [](double frequency) {  // in units of the sample rate
        std::complex<double> sum = 0;
        for (int phase = 0; phase < StepPhases; ++phase) {
            const float* impulse = stepImpulse(phase);
            for (int k = 0; k < StepTaps; ++k) {
                const double offset = k - (StepTaps / 2 - 1) - static_cast<double>(phase) / StepPhases;
                sum += static_cast<double>(impulse[k]) * std::polar(1.0, -2 * 3.14159265358979 * frequency * offset);
            }
        }
        return std::abs(sum) / StepPhases;
    };
    EXPECT_NEAR(response(0), 1.0, 1e-6);
    for (double pass : {0.05, 0.15, 0.25, 0.35}) EXPECT_GT(response(pass), 0.93) << pass;
    for (double stop : {0.56, 0.62, 0.75, 1.0, 1.5, 2.5}) EXPECT_LT(response(stop), 2e-3) << stop;
}

}  // namespace
}  // namespace varkel::test
