/*
 * Checks how the delegate guards parameter indices and passes events on, against the callbacks
 * TestPlug records. The reset and restore tests compare the whole log, so a missing, extra or
 * reordered notification fails them. Every test builds its own plug.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <vector>

namespace brivane_test {
namespace {

using iplug::EParamSource;

TEST(Delegate, CreatesUndefinedParametersAndGuardsIndices) {
  TestPlug plug;
  EXPECT_EQ(plug.NParams(), kParamCount);
  EXPECT_EQ(plug.GetParam(-1), nullptr);
  EXPECT_EQ(plug.GetParam(kParamCount), nullptr);
  const TestPlug& constPlug = plug;
  EXPECT_EQ(constPlug.GetParam(kParamCount), nullptr);
  EXPECT_EQ(constPlug.GetParam(0), plug.GetParam(0));
}

TEST(Delegate, ChangeHandsOnlyTheIndexOn) {
  TestPlug plug;
  // Qualified because TestPlug's one-argument OnParamChange hides this overload; the virtual call
  // inside still lands in TestPlug, which records 7.
  plug.IEditorDelegate::OnParamChange(7, iplug::kHost, 12);
  EXPECT_EQ(plug.changes, std::vector<int>{7});
}

TEST(Delegate, ResetNotifiesEveryParameterInOrder) {
  for (EParamSource source : {iplug::kReset, iplug::kPresetRecall}) {
    TestPlug plug;
    plug.OnParamReset(source);
    std::vector<Notification> expected;
    for (int i = 0; i < kParamCount; ++i) {
      // The source reaches only the UI callback; kUnknown here is the recorder's filler.
      expected.push_back({Notification::kChange, i, iplug::kUnknown, 0, false});
      expected.push_back({Notification::kChangeUI, i, source, 0, false});
    }
    EXPECT_EQ(plug.log, expected) << "source " << source;
  }
}

TEST(Delegate, OpeningAndRestoringSendEveryNormalizedValue) {
  TestPlug plug;
  plug.GetParam(kComp1Input)->Set(-3.5);
  plug.GetParam(kVUMeterView)->Set(2);
  std::vector<Notification> expected;
  expected.reserve(kParamCount);
  for (int i = 0; i < kParamCount; ++i) {
    expected.push_back({Notification::kSendValue, i, iplug::kUnknown,
                        plug.GetParam(i)->GetNormalized(), true});
  }
  EXPECT_EQ(expected[kComp1Input].value, 0.325);
  EXPECT_EQ(expected[kVUMeterView].value, 1);
  plug.OnUIOpen();
  EXPECT_EQ(plug.log, expected);
  // Without clearing, the restore's notifications would follow those from opening and the
  // comparison would fail.
  plug.log.clear();
  plug.OnRestoreState();
  EXPECT_EQ(plug.log, expected);
  EXPECT_TRUE(plug.changes.empty());
}

}  // namespace
}  // namespace brivane_test
