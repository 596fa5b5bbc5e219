/*
 * Checks a plug-in's parameters from the host's side: what it lists, how it turns normalised
 * values into plain values and text and back, and which ids and values it refuses. The fixture
 * hands each test a freshly initialised object. Two ways for a value to arrive are told apart: one
 * set through the edit controller is stored and sent to the editor but leaves the chain alone,
 * while an editor gesture is stored, reported to the host's handler and taken up by the chain at
 * once. Numbers are compared exactly, so expected values off the round numbers are written as
 * formulas, not as shortened decimals.
 */
#include "RecordingPlug.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brivane_test {
namespace {

// Lies well outside the plug-in's own ids, 0 to 12. Its neighbours 65535 and 65537 belong to
// nothing and must be refused.
constexpr v3_param_id kBypass = 65536;

// A new object per test, so values set in one cannot leak into the next. A failed ASSERT in SetUp
// keeps the test body from running on an uninitialised object.
struct ParamsTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(h.host.Initialize(), V3_OK); }
  Hosted h;
};

TEST_F(ParamsTest, HostSeesBypassFirstThenTheThirteen) {
  // Normalised defaults of curved parameters: the default's share of the range, raised to the
  // inverse of the curve's exponent. A ratio of 2 in 1 to 10 gives (2 - 1) / (10 - 1) = 1/9; 20 ms
  // in 1 to 200 gives 19/199; 100 ms in 1 to 2000 gives 99/1999.
  const double ratioDefault = std::pow(1.0 / 9.0, 1.0 / 2.3);
  const double timeDefault = std::pow(19.0 / 199.0, 1.0 / 2.5);
  const double longReleaseDefault = std::pow(99.0 / 1999.0, 1.0 / 2.5);
  // Rows stand in the order of the host's index, which is not the id: index 0 is the bypass, index
  // 1 is id 0. A step count of 6 means seven list entries, 0 a continuous value. The flags add up
  // from 1 for automatable, 8 for a list and 65536 for the bypass, hence 9 and 65545.
  const struct {
    v3_param_id id;
    const char* title;
    const char* units;
    int32_t stepCount, flags;
    double defaultNormalized;
  } expected[] = {
      {kBypass, "Bypass", "", 1, 65545, 0.0},
      {0, "Comp 1 Input", "db", 0, 1, 0.5},
      {1, "Comp 1 Output", "db", 0, 1, 0.5},
      {2, "Comp 1 Threshold", "db", 0, 1, 1.0},
      {3, "Comp 1 Ratio", "", 0, 1, ratioDefault},
      {4, "Comp 1 Attack", "ms", 0, 1, timeDefault},
      {5, "Comp 1 Release", "ms", 0, 1, timeDefault},
      {6, "Comp 2 Input", "db", 0, 1, 0.5},
      {7, "Comp 2 Output", "db", 0, 1, 0.5},
      {8, "Comp 2 Threshold", "db", 0, 1, 1.0},
      {9, "Comp 2 Ratio", "", 6, 9, 0.0},
      {10, "Comp 2 Attack", "ms", 0, 1, timeDefault},
      {11, "Comp 2 Release", "ms", 0, 1, longReleaseDefault},
      {12, "VU Meter View", "", 2, 9, 0.5},
  };
  const std::vector<v3_param_info> infos = h.host.Parameters();
  // Has to be fatal, since the loop below indexes expected by the position in infos.
  ASSERT_EQ(infos.size(), std::size(expected));
  for (size_t i = 0; i < infos.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(infos[i].param_id, expected[i].id);
    EXPECT_EQ(FromUTF16(infos[i].title), expected[i].title);
    EXPECT_EQ(FromUTF16(infos[i].short_title), "");
    EXPECT_EQ(FromUTF16(infos[i].units), expected[i].units);
    EXPECT_EQ(infos[i].step_count, expected[i].stepCount);
    EXPECT_EQ(infos[i].flags, expected[i].flags);
    EXPECT_EQ(infos[i].default_normalised_value, expected[i].defaultNormalized);
    EXPECT_EQ(infos[i].unit_id, 0);
    // Nothing has been set since initialize, so the current value must still equal the default.
    EXPECT_EQ(h.host.Controller()->get_parameter_normalised(h.host.controller, expected[i].id),
              expected[i].defaultNormalized);
  }
  v3_param_info info;
  // With fourteen parameters the last valid index is 13, so 14 is the first one past the end.
  EXPECT_EQ(h.host.Controller()->get_parameter_info(h.host.controller, 14, &info), V3_INVALID_ARG);
  EXPECT_EQ(h.host.Controller()->get_parameter_info(h.host.controller, -1, &info), V3_INVALID_ARG);
}

TEST_F(ParamsTest, OneRootUnitAndNoPrograms) {
  v3_unit_information* units = h.host.Units();
  ASSERT_EQ(units->get_unit_count(h.host.units), 1);
  v3_unit_info unit;
  ASSERT_EQ(units->get_unit_info(h.host.units, 0, &unit), V3_OK);
  EXPECT_EQ(unit.id, 0);
  // The parent id -1 marks a unit without a parent, and the program list id -1 a unit without
  // programs.
  EXPECT_EQ(unit.parent_unit_id, -1);
  EXPECT_EQ(FromUTF16(unit.name), "Root");
  EXPECT_EQ(unit.program_list_id, -1);
  EXPECT_EQ(units->get_unit_info(h.host.units, 1, &unit), V3_INVALID_ARG);
  EXPECT_EQ(units->get_program_list_count(h.host.units), 0);
  v3_program_list_info list;
  EXPECT_EQ(units->get_program_list_info(h.host.units, 0, &list), V3_FALSE);
  EXPECT_EQ(units->get_selected_unit(h.host.units), 0);
}

// Normalised values as the host hands them: the plain value they stand for
// and its text.
TEST_F(ParamsTest, NormalizedToPlainAndText) {
  // Continuous values follow min + n^exponent * (max - min): attack at 0.5 is 1 + 0.5^2.5 * 199 =
  // 36.18 ms. For a list the plain value is the index of the entry, not the number in its text:
  // the second ratio at 0.5 is 0.5 * 6 = 3, shown as "2.5".
  const struct {
    v3_param_id id;
    double normalized, plain;
    const char* text;
  } rows[] = {
      {kComp2Ratio, 0.5, 3, "2.5"},
      {kComp2Ratio, 0.58, 3, "2.5"},  // 3.48 rounds down
      {kComp2Ratio, 0.59, 4, "3"},    // 3.54 rounds up
      {kComp2Ratio, 1.0, 6, "5"},
      {kVUMeterView, 0.25, 1, "Both"},  // 0.5 rounds away from zero
      {kVUMeterView, 0.2, 0, "Comp 1"},
      {kComp1Input, 0.5004, -10.0 + 0.5004 * 20.0, "0.01"},  // not rounded to the step
      {kComp1Input, 0.325, -3.5, "-3.50"},
      {kComp1Input, 0.5, 0, "0.00"},
      {kComp1Attack, 0.5, 1.0 + std::pow(0.5, 2.5) * 199.0, "36.18"},
      {kComp1Attack, std::pow(19.0 / 199.0, 1.0 / 2.5), 1.0 + std::pow(std::pow(19.0 / 199.0, 1.0 / 2.5), 2.5) * 199.0,
       "20.00"},
      {kComp1Ratio, std::pow(1.0 / 9.0, 1.0 / 2.3), 1.0 + std::pow(std::pow(1.0 / 9.0, 1.0 / 2.3), 2.3) * 9.0, "2.0"},
      {kComp2Release, 1.0, 2000, "2000.00"},
      {kComp1Threshold, 0.0, -20, "-20.00"},
      {kBypass, 0.0, 0, "off"},
      {kBypass, 0.5, 0, "off"},  // on only above one half, as on the audio path
      {kBypass, 0.51, 1, "on"},
      {kBypass, 1.0, 1, "on"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "id " << r.id << " at " << r.normalized);
    EXPECT_EQ(h.host.Controller()->normalised_parameter_to_plain(h.host.controller, r.id, r.normalized), r.plain);
    EXPECT_EQ(h.host.Text(r.id, r.normalized), r.text);
  }
}

// The inverse of the conversion above, with the plain value first limited to the range: an input
// gain of 25 counts as 10 and gives 1.0, an attack of -5 counts as 1 and gives 0.0.
TEST_F(ParamsTest, PlainToNormalizedIsClamped) {
  const struct {
    v3_param_id id;
    double plain, normalized;
  } rows[] = {
      {kComp1Input, 0, 0.5},
      {kComp1Input, 25, 1.0},
      {kComp1Attack, -5, 0.0},
      {kComp1Attack, 500, 1.0},
      {kComp1Attack, 20, std::pow(19.0 / 199.0, 1.0 / 2.5)},
      {kComp2Ratio, 3, 0.5},
      {kVUMeterView, 2, 1.0},
      {kBypass, 1, 1.0},
      {kBypass, 7, 1.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "id " << r.id << " plain " << r.plain);
    EXPECT_EQ(h.host.Controller()->plain_parameter_to_normalised(h.host.controller, r.id, r.plain), r.normalized);
  }
}

// Text that matches nothing is still accepted for the plug-in's own parameters, as the first list
// entry or as the number 0, then clamped. The bypass is stricter and returns V3_FALSE. "3.5 db"
// reads as 3.5, which is (3.5 + 10) / 20 = 0.675.
TEST_F(ParamsTest, TextToNormalized) {
  const struct {
    v3_param_id id;
    v3_result result;
    const char* text;
    double normalized;
  } rows[] = {
      {kComp2Ratio, V3_OK, "2.5", 0.5},
      {kComp2Ratio, V3_OK, "7", 0.0},  // no such list text
      {kVUMeterView, V3_OK, "Comp 2", 1.0},
      {kComp1Threshold, V3_OK, "-40", 0.0},  // clamped to -20
      {kComp1Input, V3_OK, "3.5 db", 13.5 / 20.0},
      {kComp1Input, V3_OK, "loud", 0.5},      // no number reads as 0 dB
      {kComp1Input, V3_OK, "nan", 0.5},       // nor does "nan"
      {kComp1Attack, V3_OK, "", 0.0},         // 0 ms clamps to 1 ms
      {kComp1Ratio, V3_OK, "abc", 0.0},       // 0 clamps to 1
      {kBypass, V3_OK, "on", 1.0},
      {kBypass, V3_OK, "off", 0.0},
      {kBypass, V3_FALSE, "maybe", -1.0},     // left alone
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "id " << r.id << " text '" << r.text << "'");
    // Lies outside 0 to 1, so a call that leaves its output alone can be told from one that writes
    // 0.
    double normalized = -1.0;
    EXPECT_EQ(h.host.ValueOf(r.id, r.text, normalized), r.result);
    EXPECT_EQ(normalized, r.normalized);
  }
}

TEST_F(ParamsTest, UnknownIdsAreRefused) {
  v3_edit_controller* c = h.host.Controller();
  v3_str_128 text;
  double normalized = 0.25;
  // The first id past the plug-in's own, and the two on either side of the bypass.
  for (v3_param_id id : {13u, 65535u, 65537u}) {
    EXPECT_EQ(c->get_parameter_string_for_value(h.host.controller, id, 0.5, text), V3_INVALID_ARG);
    EXPECT_EQ(h.host.ValueOf(id, "1", normalized), V3_INVALID_ARG);
    EXPECT_EQ(c->set_parameter_normalised(h.host.controller, id, 0.5), V3_FALSE);
    // This call has no way to return an error, so an unknown id reads as 0.
    EXPECT_EQ(c->get_parameter_normalised(h.host.controller, id), 0.0);
  }
  EXPECT_EQ(normalized, 0.25);
}

// A value the host sets on the controller side is stored and shown, but the
// chain takes it up only when it comes with audio.
TEST_F(ParamsTest, ControllerValuesReachTheEditorNotTheChain) {
  // Drops what initialize recorded, so that the check for an empty list speaks for the set call
  // alone.
  h.plug->changes.clear();
  v3_edit_controller* c = h.host.Controller();
  EXPECT_EQ(c->set_parameter_normalised(h.host.controller, kComp1Input, 0.75), V3_OK);
  EXPECT_EQ(c->get_parameter_normalised(h.host.controller, kComp1Input), 0.75);
  // 0.75 of -10 to 10 dB is -10 + 0.75 * 20 = 5 dB, whereas the editor is sent the normalised
  // 0.75.
  EXPECT_EQ(h.plug->GetParam(kComp1Input)->Value(), 5.0);
  EXPECT_EQ(h.plug->sentToEditor, (std::vector<std::pair<int, double>>{{kComp1Input, 0.75}}));
  EXPECT_TRUE(h.plug->changes.empty());
  // Still the factor for the default of 0 dB; 5 dB would be about 1.78.
  EXPECT_EQ(h.plug->processor->channels[0].comp1InputGain.load(), 1.0f);

  // Clamped; not a number is refused and changes nothing.
  EXPECT_EQ(c->set_parameter_normalised(h.host.controller, kComp1Input, 1.5), V3_OK);
  EXPECT_EQ(c->get_parameter_normalised(h.host.controller, kComp1Input), 1.0);
  EXPECT_EQ(c->set_parameter_normalised(h.host.controller, kComp1Input, std::nan("")), V3_FALSE);
  EXPECT_EQ(c->get_parameter_normalised(h.host.controller, kComp1Input), 1.0);
  EXPECT_EQ(h.plug->GetParam(kComp1Input)->Value(), 10.0);

  // The bypass is the host's only: no framework parameter, no editor.
  h.plug->sentToEditor.clear();
  EXPECT_EQ(c->set_parameter_normalised(h.host.controller, kBypass, 1.0), V3_OK);
  EXPECT_EQ(c->get_parameter_normalised(h.host.controller, kBypass), 1.0);
  EXPECT_TRUE(h.plug->sentToEditor.empty());
  // The controller's copy now says 1.0 while the audio side is still not bypassed; that switches
  // with a change that comes in a process call.
  EXPECT_FALSE(h.plug->GetBypassed());
}

// An editor gesture: the value is stored, the host told, then the plug-in
// notified. Not a number goes nowhere.
TEST_F(ParamsTest, EditorGesturesReachHostAndChain) {
  // Counts the references taken on it. The fixture's object outlives this local, so terminate
  // further down has to let go of the handler before it is destroyed.
  ComponentHandler handler;
  ASSERT_EQ(h.host.Controller()->set_component_handler(h.host.controller, handler.Host()), V3_OK);
  EXPECT_EQ(handler.refs, 1);
  h.plug->changes.clear();
  h.plug->BeginInformHostOfParamChangeFromUI(kComp1Threshold);
  h.plug->SendParameterValueFromUI(kComp1Threshold, 0.5);
  // Sent inside the open gesture, so a leak would show as a second 'p' call or a second entry in
  // changes.
  h.plug->SendParameterValueFromUI(kComp1Threshold, std::nan(""));
  h.plug->EndInformHostOfParamChangeFromUI(kComp1Threshold);
  EXPECT_EQ(handler.calls, (std::vector<ComponentHandler::Call>{
                               {'b', kComp1Threshold, 0.0}, {'p', kComp1Threshold, 0.5}, {'e', kComp1Threshold, 0.0}}));
  EXPECT_EQ(h.plug->changes, std::vector<int>{kComp1Threshold});
  EXPECT_EQ(h.plug->GetParam(kComp1Threshold)->Value(), -10.0);
  EXPECT_EQ(h.host.Controller()->get_parameter_normalised(h.host.controller, kComp1Threshold), 0.5);
  // The factor is ln(10) / 20, so -10 dB becomes about 0.316. Reading channel 1 shows that the
  // value reaches the second channel too.
  EXPECT_EQ(h.plug->processor->channels[1].comp1.threshold.load(), static_cast<float>(std::exp(-10.0 * 0.1151292546497)));
  EXPECT_EQ(h.host.Terminate(), V3_OK);
  EXPECT_EQ(handler.refs, 0);
}

}  // namespace
}  // namespace brivane_test
