/*
 * Checks the recalculation of the coefficients and the three-decimal text of record values, with
 * no window involved. FakeView hands over the percents, the density and the old A, B and N, and
 * keeps each new coefficient as an optional, so a test can tell which results were written before
 * a fault. The fixture fixes the number format and records message boxes, while the truncation
 * tests stand apart and set the format themselves.
 */
#include "app/Recalculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/MessageService.h"
#include "platform/rtl/SysUtils.h"

namespace {
TMyRecord Gas(float density, float heat, float conductivity, float viscosity) {
  TMyRecord record;
  record.SetFields("gas", "", density, heat, conductivity, viscosity);
  return record;
}

const TMyRecord Air = Gas(1.24f, 1.05f, 26.2f, 17.1f);
const TMyRecord Methane = Gas(0.717f, 2.22f, 30.6f, 10.3f);

// The main window as the recalculation sees it.
class FakeView : public IRecalculationView {
public:
  std::vector<std::string> Percents;
  double Density = 1.24, A = 1, B = 1, N = 0.5;
  bool Volume = false;
  std::optional<double> NewA, NewB, NewN;
  int PercentReads = 0;

  std::string PercentText(int index) override {
    ++PercentReads;
    return Percents.at(static_cast<std::size_t>(index));
  }
  double DensityOfMix() override { return Density; }
  bool VolumePercent() override { return Volume; }
  double OldA() override { return A; }
  double OldB() override { return B; }
  double OldN() override { return N; }
  void SetNewA(double v) override { NewA = v; }
  void SetNewB(double v) override { NewB = v; }
  void SetNewN(double v) override { NewN = v; }
  bool NothingWritten() const { return !NewA && !NewB && !NewN; }
};

class RecalculationTest : public ::testing::Test {
protected:
  TFormatSettingsScope Locale{DefaultFormatSettings()};
  TMessageBoxRecorder Boxes;
};

TEST_F(RecalculationTest, WithoutAnyShareWarnsAndWritesNothing) {
  struct Case { const char* label; TRecordList records; std::vector<std::string> percents; };
  for (const Case& c : {Case{"empty list", {}, {}}, Case{"all zero", {Air, Methane}, {"0", "0.0"}}}) {
    SCOPED_TRACE(c.label);
    Boxes.Clear();
    FakeView view;
    view.Percents = c.percents;
    EXPECT_FALSE(RecalculateCoefficients(c.records, view));
    EXPECT_TRUE(view.NothingWritten());
    EXPECT_EQ(Boxes.Shown(), (std::vector<TRecordedMessageBox>{
                                 {RecalculationMessages::NoMixture, RecalculationMessages::Caption, 0x30}}));
  }
}

// The view's default density is Air's own, so every ratio of mixture to air is 1. A and B come
// back up to rounding, while N must come back exactly.
TEST_F(RecalculationTest, AirAloneGivesTheOldCoefficientsInBothPercentModes) {
  for (bool volume : {false, true}) {
    SCOPED_TRACE(volume ? "volume" : "weight");
    FakeView view;
    view.Percents = {"100"};
    view.Volume = volume;
    view.A = 2.5;
    view.B = 0.75;
    view.N = 0.4;
    ASSERT_TRUE(RecalculateCoefficients({Air}, view));
    EXPECT_NEAR(*view.NewA, 2.5, 2.5 * 1e-6);
    EXPECT_NEAR(*view.NewB, 0.75, 0.75 * 1e-6);
    EXPECT_EQ(*view.NewN, 0.4);
  }
  EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(RecalculationTest, SharesNeedNotAddUpToOneHundred) {
  FakeView view;
  view.Percents = {"0", "10"};
  view.Density = 0.717;
  ASSERT_TRUE(RecalculateCoefficients({Air, Methane}, view));
  EXPECT_TRUE(view.NewA && view.NewB && view.NewN);
}

// The weight case can be followed by hand. The means are heat 1.635, conductivity 28.4 and
// viscosity 13.7, so base = (1.635 · 13.7 · 26.2) / (1.05 · 17.1 · 28.4) ≈ 1.1509. Then kA =
// 28.4/26.2 · base^0.2 ≈ 1.11487 and kB = 28.4/26.2 · base^0.33 · ((1.0/1.24) · (17.1/13.7))^0.5 ≈
// 1.13916.
TEST_F(RecalculationTest, MixtureMatchesTheHandComputedCoefficients) {
  struct Case { bool volume; double kA, kB; };
  for (const Case& c : {Case{false, 1.1148699813088407, 1.1391628501978681},
                        Case{true, 1.0884389384597075, 1.0748636931256954}}) {
    SCOPED_TRACE(c.volume ? "volume" : "weight");
    FakeView view;
    view.Percents = {"50", "50"};
    // Volume percents are weighted by density: 50 · 1.24 and 50 · 0.717 become weight shares of
    // about 63.4 and 36.6 percent, and the same formulas then give the second case's factors.
    view.Volume = c.volume;
    view.Density = 1.0;
    view.A = 2;
    view.B = 3;
    view.N = 0.5;
    ASSERT_TRUE(RecalculateCoefficients({Air, Methane}, view));
    EXPECT_NEAR(*view.NewA, 2 * c.kA, 1e-5);
    EXPECT_NEAR(*view.NewB, 3 * c.kB, 1e-5);
    EXPECT_EQ(*view.NewN, 0.5);
  }
}

// With one gas the density weighting cancels, (100 · 0.717) / (100 · 0.717) = 1, so both modes see
// the same mixture.
TEST_F(RecalculationTest, SingleGasGivesTheSameResultInWeightAndVolumePercent) {
  FakeView weight, volume;
  weight.Percents = volume.Percents = {"100"};
  volume.Volume = true;
  ASSERT_TRUE(RecalculateCoefficients({Methane}, weight));
  ASSERT_TRUE(RecalculateCoefficients({Methane}, volume));
  EXPECT_NEAR(*weight.NewA, *volume.NewA, 1e-6);
  EXPECT_NEAR(*weight.NewB, *volume.NewB, 1e-6);
}

TEST_F(RecalculationTest, PercentsFollowTheLocaleDecimalSeparator) {
  TFormatSettings german = DefaultFormatSettings();
  german.DecimalSeparator = ',';
  TFormatSettingsScope scope(german);
  FakeView view;
  view.Percents = {"99,5"};
  ASSERT_TRUE(RecalculateCoefficients({Air}, view));
  FakeView dotted;
  dotted.Percents = {"99.5"};
  EXPECT_THROW(RecalculateCoefficients({Air}, dotted), EConvertError);
  EXPECT_TRUE(dotted.NothingWritten());
}

TEST_F(RecalculationTest, TextThatIsNotANumberRaisesBeforeAnythingIsWritten) {
  for (const char* text : {"", "abc", "1,2,3"}) {
    SCOPED_TRACE(text);
    FakeView view;
    // The bad text follows a good share, so a result written before the last percent is parsed
    // would show up here.
    view.Percents = {"50", text};
    EXPECT_THROW(RecalculateCoefficients({Air, Methane}, view), EConvertError);
    EXPECT_TRUE(view.NothingWritten());
  }
}

// The mean conductivity is a divisor in the base, which A and B both need, so a zero stops the run
// before the first write.
TEST_F(RecalculationTest, ZeroConductivityFaultsBeforeAnyResultIsWritten) {
  FakeView view;
  view.Percents = {"100"};
  EXPECT_THROW(RecalculateCoefficients({Gas(1.24f, 1.05f, 0, 17.1f)}, view), EZeroDivide);
  EXPECT_TRUE(view.NothingWritten());
}

// The mean viscosity is a factor of the base, which becomes 0 without a fault, so A is written.
// The step for B then divides by that viscosity, and N, written after B, stays unset.
TEST_F(RecalculationTest, ZeroViscosityFaultsInTheSecondStepAndLeavesTheNewAWritten) {
  FakeView view;
  view.Percents = {"100"};
  EXPECT_THROW(RecalculateCoefficients({Gas(1.24f, 1.05f, 26.2f, 0)}, view), EZeroDivide);
  EXPECT_TRUE(view.NewA.has_value());
  EXPECT_FALSE(view.NewB.has_value());
  EXPECT_FALSE(view.NewN.has_value());
}

// A share of 100 times a density of 0 leaves a weight sum of 0 to divide by. EMathError is the
// common base of the floating-point faults, so the test does not fix which one is raised.
TEST_F(RecalculationTest, VolumePercentWithoutAnyDensityIsAFloatingPointFault) {
  FakeView view;
  view.Percents = {"100"};
  view.Volume = true;
  EXPECT_THROW(RecalculateCoefficients({Gas(0, 1.05f, 26.2f, 17.1f)}, view), EMathError);
  EXPECT_TRUE(view.NothingWritten());
}

TEST_F(RecalculationTest, NegativeSharesGivingANegativeBaseAreAnInvalidOperation) {
  FakeView view;
  // base = (S_c·S_μ·λ)/(c·μ·S_λ) stays positive for one gas, so use two gases whose
  // conductivity sum goes negative while heat capacity stays positive.
  view.Percents = {"100", "-90"};
  // The shares add up to 10. Conductivity is (100 · 1 − 90 · 30) / 10 = −260, heat (100 − 9) / 10
  // = 9.1 and viscosity (1000 − 90) / 10 = 91, so the base is negative and its fractional power
  // has no real value.
  EXPECT_THROW(RecalculateCoefficients({Gas(1, 1, 1, 10), Gas(1, 0.1f, 30, 1)}, view), EInvalidOp);
}

TEST(TruncateTo3Decimals, ShowsThe32BitValueCutToThreeDecimals) {
  TFormatSettingsScope scope(DefaultFormatSettings());
  struct Case { float stored; const char* shown; };
  // The cut works on the stored float, not on the decimal typed here: 1.05f is about 1.04999995,
  // and its 1049.99995 thousandths are cut to 1049. 1.24f lies just above 1.24 and keeps its
  // digits.
  for (const Case& c : {Case{1.05f, "1.049"}, Case{1.24f, "1.24"}, Case{1.234f, "1.233"},
                        Case{26.2f, "26.2"}, Case{0.0f, "0"}, Case{17.1f, "17.1"},
                        Case{1000.0f, "1000"}, Case{0.0005f, "0"}}) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(FloatToStr(TruncateTo3Decimals(c.stored)), c.shown);
  }
}

// The grid's text of a record value is FloatToStr of the truncated value for every value:
// edges of the fast way (fifteen digits, thousandths that carry, signs, zeros) and a sweep
// of floats and doubles over every magnitude, with both decimal separators.
// The grid's text of a record value is FloatToStr of the truncated value for every value:
// edges of the fast way (fifteen digits, thousandths that carry, signs, zeros, the floor of
// negative values) and a sweep of floats over every magnitude, with both decimal separators.
TEST(TruncateTo3Decimals, TextIsTheGeneralConversionsText) {
  std::vector<float> values = {0.0f, -0.0f, 0.0005f, -0.0005f, 0.001f, -0.001f, 0.0999f, 0.9995f, -0.9995f,
                               1.05f, 1.24f, 17.1f, 26.2f, 999.9999f, 1000.0f, -2.5f, -0.0014f, 1e11f,
                               999999995904.0f, 1e12f, -1e12f, 1e15f, 3.4e38f, -3.4e38f, 1e-38f,
                               std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), 16777216.0f, 123456.789f};
  // The fixed seed repeats the same values in each run. It must not be 0, since this xorshift
  // would then give nothing but zeros.
  unsigned long long seed = 0x9E3779B97F4A7C15ull;
  auto next = [&seed] {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    return seed;
  };
  for (int k = 0; k < 20000; ++k) {
    // The top 53 bits fill a double's mantissa, giving a unit in [0, 1). The exponents of the
    // magnitude run from −18 to 15.
    const double unit = double(next() >> 11) / double(1ull << 53);
    const double magnitude = std::pow(10.0, double(int(next() % 34)) - 18.0);
    const double v = (next() & 1 ? -1 : 1) * unit * magnitude;
    values.push_back(static_cast<float>(v));
    values.push_back(static_cast<float>(std::round(v * 1000.0) / 1000.0));  // near whole thousandths
  }
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  for (const TFormatSettings& settings : {DefaultFormatSettings(), comma}) {
    TFormatSettingsScope scope(settings);
    for (float v : values) {
      SCOPED_TRACE(testing::Message() << v);
      // Comparing texts and not numbers lets NaN be checked like the rest. ASSERT ends the test at
      // the first mismatch, which keeps a broken conversion from reporting tens of thousands of
      // values.
      ASSERT_EQ(ThreeDecimalsText(v), FloatToStr(TruncateTo3Decimals(v)));
    }
  }
}

} // namespace
