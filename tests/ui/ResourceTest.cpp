// Resource places, the image search over scales and places, the shared cache,
// fonts, and drawing one frame of a filmstrip.

#include "EditorFixture.h"
#include "IControl.h"
#include "IGraphicsHeadless.h"
#include "LocateResource.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace editortest {
namespace {

namespace fs = std::filesystem;
using namespace iplug::igraphics;

// Runs the path helpers directly, then loads images and fonts through headless contexts that
// search a temporary home folder. The image search tests mark each file with its own green value,
// so one pixel read back tells which file was picked. Decoded images live in a cache shared by the
// open contexts, so tests delete or rewrite files between loads to tell a cached answer from a
// fresh read, and close their contexts to empty it. The last test draws through a small control
// and reads red values, which give the number of the frame drawn.
TEST(LocateResourceTest, BundleResourcesFolderFromTheModulePath) {
  const struct {
    const char* module;
    const char* resources;
  } rows[] = {
      {"/x/Brivane.vst3/Contents/x86_64-linux/Brivane.so", "/x/Brivane.vst3/Contents/Resources"},
      {"/usr/lib/libfoo.so", ""},
      {"/work/build/tests/ui/editor_tests", ""},
      {"Brivane.so", ""},
  };
  // Only the first path has the bundle's shape: the library's name and its x86_64-linux folder are
  // dropped and Resources is put beside that folder. A path without that shape, or a bare file
  // name, gives an empty string.
  for (const auto& r : rows) EXPECT_EQ(iplug::BundleResourcesFolder(r.module), r.resources) << r.module;
}

TEST(LocateResourceTest, MusicFolderFromTheUserDirs) {
  TempHome home;
  const fs::path config = home.Path() / "cfg";
  fs::create_directories(config);
  const std::string h = home.Path().string();
  const struct {
    const char* why;
    const char* dirs;  // nullptr: no file
    std::string folder;
  } rows[] = {
      {"no file: ~/Music", nullptr, h + "/Music"},
      {"relative to home", "# a comment\nXDG_MUSIC_DIR=\"$HOME/Audio\"\n", h + "/Audio"},
      {"absolute", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_MUSIC_DIR=\"/srv/music\"\n", "/srv/music"},
      {"other dirs only", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", h + "/Music"},
  };
  // The variable belongs to the whole process and would steer later tests too, so it is unset
  // after the loop. The checks inside are EXPECT, which do not leave the test early and skip that
  // step.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): one thread
  for (const auto& r : rows) {
    // A row without text must find no file, whatever an earlier row wrote.
    fs::remove(config / "user-dirs.dirs");
    if (r.dirs) std::ofstream(config / "user-dirs.dirs") << r.dirs;
    EXPECT_EQ(iplug::UserMusicFolder(), r.folder) << r.why;
  }
  unsetenv("XDG_CONFIG_HOME");  // NOLINT(concurrency-mt-unsafe): one thread
}

TEST(LocateResourceTest, PlacesInOrder) {
  TempHome home;
  const fs::path music = home.Resources(), plain = home.Path() / "plain";
  fs::create_directories(music);
  fs::create_directories(plain);
  std::ofstream(music / "a.png") << "m";
  std::ofstream(plain / "a.png") << "p";
  std::ofstream(plain / "b.png") << "p";
  std::ofstream(music / "c.ttf") << "m";
  std::ofstream(plain / "c.ttf") << "p";

  // The music folder is searched by file name alone, so the plain path of a.png finds its music
  // copy. In these rows that takes the type png in lower case and a name that ends in it: PNG, or
  // c.ttf asked for as png, passes over the music copy and yields the path as given.
  const struct {
    std::string name, type;
    bool found;
    std::string path;
  } rows[] = {
      {(plain / "a.png").string(), "png", true, (music / "a.png").string()},
      {(plain / "a.png").string(), "PNG", true, (plain / "a.png").string()},
      {(plain / "b.png").string(), "png", true, (plain / "b.png").string()},
      {(plain / "c.ttf").string(), "png", true, (plain / "c.ttf").string()},
      {"a.png", "png", true, (music / "a.png").string()},
      {(plain / "d.png").string(), "png", false, ""},
      {"", "png", false, ""},
  };
  for (const auto& r : rows) {
    // Fresh for each row, so the rows that find nothing also show that the result stays empty.
    std::string result;
    EXPECT_EQ(iplug::LocateResource(r.name.c_str(), r.type.c_str(), result, "id", "Brivane"), r.found) << r.name;
    EXPECT_EQ(result, r.path) << r.name;
  }
}

TEST(LocateResourceTest, NamePieces) {
  EXPECT_EQ(iplug::ResourceExtension("knob1.png"), "png");
  EXPECT_EQ(iplug::ResourceStem("knob1.png"), "knob1");
  // A dot in a folder name does not start an extension: only what follows the last slash counts,
  // and the stem then keeps the whole path.
  EXPECT_EQ(iplug::ResourceExtension("/a.b/knob"), "");
  EXPECT_EQ(iplug::ResourceStem("/a.b/knob"), "/a.b/knob");
  EXPECT_EQ(iplug::ResourceExtension("knob"), "");
}

// Where an image file lies: in the music folder or beside the plain path.
enum Place { Music, Plain };

class ImageSearchTest : public ::testing::Test {
protected:
  void Put(Place place, int scale) {
    const fs::path dir = place == Music ? home.Resources() : home.Path() / "plain";
    const std::string file = scale == 1 ? "img.png" : "img@" + std::to_string(scale) + "x.png";
    // 10 x 20 at scale 1, two frames; green tells the file apart.
    WriteFilmstrip(dir / file, 10 * scale, 10 * scale, 2, Tag(place, scale));
  }
  // Music counts 0 and Plain 1, so Plain at scale 3 gives 31 and Music at scale 2 gives 20. The
  // tag is stored as a green value and must fit in one byte.
  static int Tag(Place place, int scale) { return 10 * scale + place; }
  // A full path into the plain folder: the search can take its file name to the music folder or
  // use the path itself. No file need exist there.
  std::string Name() const { return (home.Path() / "plain" / "img.png").string(); }
  // Green in the middle of the first frame.
  static int GreenOf(const APIBitmap& image) {
    // Cairo requires a flush before its pixels are read directly, or pending drawing may be
    // missing.
    cairo_surface_t* s = image.GetSurface();
    cairo_surface_flush(s);
    const int mid = 5 * image.GetScale();
    const unsigned char* row =
        cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(mid) * cairo_image_surface_get_stride(s);
    return static_cast<int>((reinterpret_cast<const uint32_t*>(row)[mid] >> 8) & 0xff);
  }

  // A context that searches the music folder's Brivane/Resources.
  std::unique_ptr<IGraphicsHeadless> Context(int w = 100, int h = 100) {
    auto g = std::make_unique<IGraphicsHeadless>(plug, w, h);
    g->SetSharedResourcesSubPath("Brivane");
    return g;
  }

  TempHome home;
  FakePlug plug;
};

TEST_F(ImageSearchTest, ScalesBeforePlacesOnStandardAndDoubleDensityScreens) {
  // The scale outranks the place: in the first row Plain at scale 1 beats Music at @3x. The music
  // folder decides only between files of the same scale.
  const struct {
    const char* why;
    float screenScale;
    std::vector<std::pair<Place, int>> files;
    std::pair<Place, int> chosen;
  } rows[] = {
      {"standard: scale 1 first, in every place", 1.f, {{Plain, 1}, {Music, 3}, {Music, 2}}, {Plain, 1}},
      {"standard: then @3x", 1.f, {{Music, 3}, {Music, 2}}, {Music, 3}},
      {"standard: then @2x", 1.f, {{Plain, 2}}, {Plain, 2}},
      {"standard: music before plain", 1.f, {{Music, 1}, {Plain, 1}}, {Music, 1}},
      {"double: @2x first", 2.f, {{Music, 1}, {Music, 3}, {Plain, 2}}, {Plain, 2}},
      {"double: then @3x", 2.f, {{Music, 1}, {Music, 3}}, {Music, 3}},
      {"double: then scale 1", 2.f, {{Plain, 1}}, {Plain, 1}},
      {"fractional 1.5 rounds up to 2", 1.5f, {{Music, 1}, {Music, 2}}, {Music, 2}},
      {"triple: @3x first", 3.f, {{Music, 2}, {Plain, 3}}, {Plain, 3}},
      {"triple: then @2x", 3.f, {{Music, 1}, {Music, 2}}, {Music, 2}},
      {"fractional 2.5 rounds up to 3", 2.5f, {{Music, 2}, {Music, 3}}, {Music, 3}},
      {"denser than triple: the @3x image as it is", 4.f, {{Music, 1}, {Music, 2}, {Music, 3}}, {Music, 3}},
      {"denser than triple: no @4x looked for", 4.f, {{Music, 4}, {Music, 2}}, {Music, 2}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    fs::remove_all(home.Resources());
    fs::remove_all(home.Path() / "plain");
    for (auto [place, scale] : r.files) Put(place, scale);
    // A new context for each row, closed at the end of the pass: the name is the same throughout,
    // so a cache left over would answer with the previous row's image.
    auto g = Context();
    g->SetScreenScale(r.screenScale);
    const IBitmap b = g->LoadBitmap(Name().c_str(), 2);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(GreenOf(*b.GetAPIBitmap()), Tag(r.chosen.first, r.chosen.second));
    // The scale is rounded up and capped at 3: 1.5 gives 2, 2.5 gives 3 and 4 gives 3.
    const int target = std::min(static_cast<int>(std::ceil(r.screenScale)), 3);
    EXPECT_EQ(b.GetAPIBitmap()->GetScale(), target);
    EXPECT_EQ(b.GetAPIBitmap()->PixelWidth(), 10 * target) << "rescaled to the target";
    EXPECT_EQ(b.GetAPIBitmap()->PixelHeight(), 20 * target);
    // Sizes on the handle are in units of scale 1: at target 3 the surface has 30 x 60 pixels, yet
    // W is 10, H is 20 and a frame is 20 / 2 = 10 high.
    EXPECT_EQ(b.W(), 10);
    EXPECT_EQ(b.H(), 20);
    EXPECT_EQ(b.FW(), 10);
    EXPECT_EQ(b.FH(), 10);
    EXPECT_EQ(b.N(), 2);
    EXPECT_EQ(b.GetResourceName(), Name());
  }
}

TEST_F(ImageSearchTest, ContextsShareTheCacheUntilTheLastOneCloses) {
  Put(Music, 1);
  auto a = Context();
  const IBitmap first = a->LoadBitmap("img.png", 2);
  ASSERT_TRUE(first.IsValid());
  fs::remove_all(home.Resources());

  auto b = Context();
  EXPECT_EQ(b->LoadBitmap("img.png", 2).GetAPIBitmap(), first.GetAPIBitmap())
      << "no file read: the file is gone";
  a.reset();
  EXPECT_TRUE(b->LoadBitmap("img.png", 2).IsValid()) << "one user left";
  // The handle first is still held, yet the next load fails: open contexts keep the cache alive,
  // handles do not.
  b.reset();

  EXPECT_FALSE(Context()->LoadBitmap("img.png", 2).IsValid()) << "emptied, read again";
}

TEST_F(ImageSearchTest, ARescaledImageIsCachedAtTheTargetScale) {
  Put(Music, 1);
  auto g = Context();
  g->SetScreenScale(2.f);
  const IBitmap at2 = g->LoadBitmap("img.png", 2);
  fs::remove_all(home.Resources());
  EXPECT_EQ(g->LoadBitmap("img.png", 2).GetAPIBitmap(), at2.GetAPIBitmap());
  // Asks for scale 1, which needs an entry of its own or the file, and neither is there.
  EXPECT_FALSE(g->LoadBitmap("img.png", 2, false, 1).IsValid())
      << "the scale-1 decode was not kept";
}

TEST_F(ImageSearchTest, FilesWithTheSameBytesShareTheirPixels) {
  Put(Music, 1);
  fs::copy_file(home.Resources() / "img.png", home.Resources() / "twin.png");
  // Same dimensions but another green, so sharing must rest on the bytes and not on the size.
  WriteFilmstrip(home.Resources() / "other.png", 10, 10, 2, 99);
  auto g = Context();
  const IBitmap img = g->LoadBitmap("img.png", 2);
  const IBitmap twin = g->LoadBitmap("twin.png", 2);
  const IBitmap other = g->LoadBitmap("other.png", 2);
  ASSERT_TRUE(img.IsValid() && twin.IsValid() && other.IsValid());
  EXPECT_NE(img.GetAPIBitmap(), twin.GetAPIBitmap()) << "each name has its own entry";
  EXPECT_EQ(img.GetAPIBitmap()->GetSurface(), twin.GetAPIBitmap()->GetSurface());
  EXPECT_NE(img.GetAPIBitmap()->GetSurface(), other.GetAPIBitmap()->GetSurface());
  EXPECT_EQ(GreenOf(*other.GetAPIBitmap()), 99);
  EXPECT_EQ(twin.GetResourceName(), "twin.png");
  g.reset();

  // Emptied with the cache: a changed file is read anew.
  WriteFilmstrip(home.Resources() / "twin.png", 10, 10, 2, 42);
  auto h = Context();
  EXPECT_EQ(GreenOf(*h->LoadBitmap("twin.png", 2).GetAPIBitmap()), 42);
  // The former twin no longer shares: img.png still gives 10 while twin.png gives 42.
  EXPECT_EQ(GreenOf(*h->LoadBitmap("img.png", 2).GetAPIBitmap()), Tag(Music, 1));
}

TEST_F(ImageSearchTest, MissingOrUndecodableImagesGiveEmptyHandles) {
  fs::create_directories(home.Resources());
  std::ofstream(home.Resources() / "broken.png") << "not a png";
  WriteFilmstrip(home.Resources() / "img.jpg", 4, 4, 1);
  auto g = Context();
  for (const char* name : {"absent.png", "broken.png", "img.jpg", ""}) {
    const IBitmap b = g->LoadBitmap(name, 3);
    EXPECT_FALSE(b.IsValid()) << name;
    EXPECT_EQ(b.W(), 0) << name;
    EXPECT_EQ(b.FH(), 0) << name;
  }
}

TEST_F(ImageSearchTest, Fonts) {
  fs::create_directories(home.Resources());
  fs::copy_file(ROBOTO_REGULAR, home.Resources() / "Roboto-Regular.ttf");
  std::ofstream(home.Resources() / "Broken.ttf") << "not a font";
  auto context = Context();
  IGraphics& g = *context;
  EXPECT_FALSE(g.LoadFont("Absent", "Absent.ttf"));
  EXPECT_FALSE(g.LoadFont("Broken", "Broken.ttf"));
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  // With the file gone, the second load can succeed only from what the first registered.
  fs::remove(home.Resources() / "Roboto-Regular.ttf");
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf")) << "registered already";
  const IText roboto(21.f, COLOR_WHITE, "Roboto-Regular", EAlign::Center,
                     EVAlign::Middle, 0.f, COLOR_WHITE, COLOR_BLACK);
  IText fallback = roboto;
  // This name failed to load above, so a positive width shows that another face stands in for it.
  fallback.mFont = "Absent";
  EXPECT_GT(g.MeasureText(roboto, "100.00 ms").W(), 0.f);
  EXPECT_GT(g.MeasureText(fallback, "100.00 ms").W(), 0.f);
}

// A control that draws one given frame of a filmstrip into a rectangle.
class FrameProbe : public IControl {
public:
  FrameProbe(const IRECT& r, const IBitmap& b) : IControl(r), bitmap(b) {}
  // The frame counts from 1 and is passed on unchecked, which leaves the clamping to DrawBitmap.
  void Draw(IGraphics& g) override { g.DrawBitmap(bitmap, GetRECT(), frame); }
  IBitmap bitmap;
  int frame = 1;
};

TEST_F(ImageSearchTest, DrawBitmapClampsTheFrameAndClipsToTheDestination) {
  WriteFilmstrip(home.Resources() / "strip.png", 8, 6, 4);
  WriteFilmstrip(home.Resources() / "row.png", 8, 6, 4, 0, true);
  auto context = Context(40, 20);
  IGraphics& g = *context;
  const IBitmap strip = g.LoadBitmap("strip.png", 4);
  auto* probe = static_cast<FrameProbe*>(g.AttachControl(new FrameProbe(IRECT(10, 5, 18, 11), strip)));
  const struct {
    int frame, drawn;
  } rows[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {4, 4}, {5, 4}, {100, 4}};
  for (const auto& r : rows) {
    probe->frame = r.frame;
    // Changed fields show only after a redraw is asked for; false keeps the change from being sent
    // on as an edit.
    probe->SetDirty(false);
    g.OnFrameTimer();
    // The first and the last pixel of the 8 x 6 rectangle, which ends before x 18 and y 11.
    EXPECT_EQ(RedAt(g, 10, 5), r.drawn) << r.frame;
    EXPECT_EQ(RedAt(g, 17, 10), r.drawn) << r.frame;
  }

  // A destination smaller than a frame shows the frame's top left part only.
  probe->SetRECT(IRECT(20, 5, 24, 8));
  probe->frame = 3;
  probe->SetDirty(false);
  g.OnFrameTimer();
  EXPECT_EQ(RedAt(g, 23, 7), 3);
  EXPECT_EQ(RedAt(g, 24, 7), 0) << "clipped";
  EXPECT_EQ(RedAt(g, 23, 8), 0) << "clipped";

  // Frames side by side: frame k starts (k - 1) x W / N from the left.
  probe->bitmap = g.LoadBitmap("row.png", 4, true);
  // The probe's frame is still 3, so it starts (3 - 1) x 32 / 4 = 16 pixels from the left of the
  // image.
  EXPECT_EQ(probe->bitmap.FW(), 8);
  EXPECT_EQ(probe->bitmap.FH(), 6);
  probe->SetRECT(IRECT(30, 5, 38, 11));
  probe->SetDirty(false);
  g.OnFrameTimer();
  EXPECT_EQ(RedAt(g, 30, 5), 3);
  EXPECT_EQ(RedAt(g, 37, 10), 3);
  EXPECT_EQ(RedAt(g, 38, 10), 0);
}

}  // namespace
}  // namespace editortest
