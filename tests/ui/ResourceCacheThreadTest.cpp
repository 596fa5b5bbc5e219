// Editors of several plug-in instances may open on different threads; the
// image and font cache that they share must hold up under that.

#include "EditorFixture.h"
#include "IGraphicsHeadless.h"

#include <thread>

namespace editortest {
namespace {

using namespace iplug::igraphics;

TEST(ResourceCacheThreadTest, ContextsOnSeveralThreadsShareOneImage) {
  TempHome home;
  WriteEditorResources(home.Resources(), 20, true);
  constexpr int kThreads = 4, kRounds = 20;
  std::vector<const APIBitmap*> seen(static_cast<size_t>(kThreads) * kRounds);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  FakePlug keeper;
  IGraphicsHeadless holder(keeper, 10, 10);  // keeps the cache alive throughout
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      FakePlug plug;
      for (int r = 0; r < kRounds; ++r) {
        IGraphicsHeadless g(plug, 100, 100);
        g.SetSharedResourcesSubPath("Brivane");
        seen[t * kRounds + r] = g.LoadBitmap("knob1.png", 45).GetAPIBitmap();
        g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_NE(seen[0], nullptr);
  for (const APIBitmap* b : seen) EXPECT_EQ(b, seen[0]);
}

// Fonts are opened, used for text and closed again on every thread: cairo
// closes a face when its last user lets go, wherever that happens.
TEST(ResourceCacheThreadTest, ContextsComingAndGoingOnSeveralThreads) {
  TempHome home;
  WriteEditorResources(home.Resources(), 20, true);
  const IText text(21.f, COLOR_WHITE, "Roboto-Regular", EAlign::Center,
                   EVAlign::Middle, 0.f, COLOR_WHITE, COLOR_BLACK);
  std::vector<std::thread> threads;
  threads.reserve(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&text] {
      FakePlug plug;
      for (int r = 0; r < 20; ++r) {
        IGraphicsHeadless g(plug, 100, 100);
        g.SetSharedResourcesSubPath("Brivane");
        EXPECT_TRUE(g.LoadBitmap("viewButtons.png", 4).IsValid());
        EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
        EXPECT_GT(g.MeasureText(text, "-3.50 db").W(), 0.f);
      }
    });
  }
  for (auto& th : threads) th.join();
}

}  // namespace
}  // namespace editortest
