/*
 * Drives the plug-in's class factory as a host would, through the function tables behind its
 * interface pointers, and checks reference counts, information records and instance creation.
 * GetPluginFactory hands out one shared object, held in the global gPluginFactory, and each call
 * adds a reference. The first test expects that global to be null, so a test that takes the shared
 * factory has to give its reference back before it ends. The PluginFactory test instead builds a
 * separate factory with two classes of its own, one that counts its live objects and one whose
 * creation throws, to see what happens when creation fails.
 */
#include "Brivane.h"
#include "TestHost.h"
#include "vst3/ModuleEntry.h"
#include "vst3/PluginFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace brivane_test {
namespace {

using Steinberg::gPluginFactory;

// The id that the shared factory reports and accepts. The PluginFactory test reuses it merely as a
// key in its own factory.
const uint8_t kClassID[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                              0x41, 0x63, 0x6D, 0x65, 0x71, 0x51, 0x42, 0x71};

// A host interface points to an object whose first word is the table pointer, so one dereference
// after the cast yields the table with the v1, v2 and v3 entries.
v3_plugin_factory_cpp* Vtbl(v3_plugin_factory** f) { return *reinterpret_cast<v3_plugin_factory_cpp**>(f); }

v3_funknown** AsUnknown(v3_plugin_factory** f) { return reinterpret_cast<v3_funknown**>(f); }

// Compares padding and the bytes behind string terminators too, so an expected record has to start
// out zeroed.
template <class T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Two calls give the same factory with two references; releasing both ends
// it, and the next call builds one that reports the same.
TEST(Factory, IsSharedWhileReferenced) {
  ASSERT_EQ(gPluginFactory, nullptr);
  v3_plugin_factory** first = GetPluginFactory();
  v3_plugin_factory** second = GetPluginFactory();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Both ref and unref return the new count: two from the calls above plus this one makes 3, and
  // the next line takes it back to 2.
  EXPECT_EQ(v3_cpp_obj_ref(first), 3u);
  EXPECT_EQ(v3_cpp_obj_unref(first), 2u);
  v3_factory_info before;
  ASSERT_EQ(Vtbl(first)->v1.get_factory_info(first, &before), V3_OK);
  EXPECT_EQ(v3_cpp_obj_unref(first), 1u);
  EXPECT_EQ(v3_cpp_obj_unref(second), 0u);
  EXPECT_EQ(gPluginFactory, nullptr);

  // The address is not compared with the first one, since the allocator may hand out the same
  // memory again; the records are compared instead.
  v3_plugin_factory** third = GetPluginFactory();
  ASSERT_NE(third, nullptr);
  v3_factory_info after;
  ASSERT_EQ(Vtbl(third)->v1.get_factory_info(third, &after), V3_OK);
  EXPECT_TRUE(SameBytes(before, after));
  EXPECT_EQ(Vtbl(third)->v1.num_classes(third), 1);
  EXPECT_EQ(v3_cpp_obj_unref(third), 0u);
  EXPECT_EQ(gPluginFactory, nullptr);
}

// Holds one factory reference per test. The member order matters: f is read from factory, so
// factory has to be initialised first.
struct FactoryTest : ::testing::Test {
  void TearDown() override { v3_cpp_obj_unref(factory); }
  v3_plugin_factory** factory = GetPluginFactory();
  v3_plugin_factory_cpp* f = Vtbl(factory);
};

// Fills a record with 0xCC, has `get` write it, and compares every byte.
template <class Record, class Get>
void ExpectBytes(const Record& expected, Get get) {
  Record got;
  // A byte that `get` leaves unwritten keeps 0xCC and so differs from the zeros in the expected
  // record, for example behind a short string.
  std::memset(&got, 0xCC, sizeof got);
  ASSERT_EQ(get(&got), V3_OK);
  EXPECT_TRUE(SameBytes(got, expected));
}

// A class record with what all three kinds begin with, the rest zero.
template <class Record>
Record ClassHead() {
  Record r{};
  std::memcpy(r.class_id, kClassID, 16);
  r.cardinality = 0x7FFFFFFF;
  std::strcpy(r.category, "Audio Module Class");
  return r;
}

TEST_F(FactoryTest, InformationRecordsByteForByte) {
  v3_factory_info factoryInfo{};
  std::strcpy(factoryInfo.vendor, "TRALVEX_AUDIO");
  std::strcpy(factoryInfo.url, "https://tralvex-audio.example");
  std::strcpy(factoryInfo.email, "support@tralvex-audio.example");
  factoryInfo.flags = 16;
  ExpectBytes(factoryInfo, [&](v3_factory_info* r) { return f->v1.get_factory_info(factory, r); });

  auto info1 = ClassHead<v3_class_info>();
  std::strcpy(info1.name, "Brivane");
  ExpectBytes(info1, [&](v3_class_info* r) { return f->v1.get_class_info(factory, 0, r); });

  auto info2 = ClassHead<v3_class_info_2>();
  std::strcpy(info2.name, "Brivane");
  info2.class_flags = 2;
  std::strcpy(info2.sub_categories, "Fx");
  std::strcpy(info2.version, "1.0.0");
  std::strcpy(info2.sdk_version, "VST 3.7.2");
  ExpectBytes(info2, [&](v3_class_info_2* r) { return f->v2.get_class_info_2(factory, 0, r); });

  auto info3 = ClassHead<v3_class_info_3>();
  // Copies 7 UTF-16 units without a terminator; the zeroed record supplies it. The count has to
  // match the text, as do the 5 and 9 below.
  std::copy_n(ToUTF16("Brivane").begin(), 7, info3.name);
  info3.class_flags = 2;
  std::strcpy(info3.sub_categories, "Fx");
  std::copy_n(ToUTF16("1.0.0").begin(), 5, info3.version);
  std::copy_n(ToUTF16("VST 3.7.2").begin(), 9, info3.sdk_version);
  ExpectBytes(info3, [&](v3_class_info_3* r) { return f->v3.get_class_info_utf16(factory, 0, r); });

  // One class is registered, so index 0 is the only valid one; the calls try both the first index
  // past the end and a negative one.
  EXPECT_EQ(f->v1.get_class_info(factory, 1, &info1), V3_INVALID_ARG);
  EXPECT_EQ(f->v2.get_class_info_2(factory, -1, &info2), V3_INVALID_ARG);
  EXPECT_EQ(f->v3.get_class_info_utf16(factory, 1, &info3), V3_INVALID_ARG);
}

TEST_F(FactoryTest, AnswersForItsThreeInterfaces) {
  for (const uint8_t* iid : {v3_funknown_iid, v3_plugin_factory_iid, v3_plugin_factory_2_iid, v3_plugin_factory_3_iid}) {
    // A successful query adds a reference, which has to be released here or the factory would
    // outlive the test and leave gPluginFactory set.
    void* obj = Query(AsUnknown(factory), iid);
    EXPECT_EQ(obj, factory);
    if (obj) v3_cpp_obj_unref(static_cast<v3_funknown**>(obj));
  }
  EXPECT_EQ(Query(AsUnknown(factory), v3_component_iid), nullptr);
}

TEST_F(FactoryTest, CreatesInstancesOfItsClassOnly) {
  // Starts as a non-null dummy so that the null checks below prove that the refused call itself
  // cleared the pointer.
  void* obj = reinterpret_cast<void*>(1);
  uint8_t otherClass[16];
  std::memcpy(otherClass, kClassID, 16);
  // Flips a single bit, 0x71 to 0x70 in the last byte, so a comparison that stops short of all 16
  // bytes would be caught.
  otherClass[15] ^= 1;
  EXPECT_EQ(f->v1.create_instance(factory, otherClass, v3_component_iid, &obj), V3_NO_INTERFACE);
  EXPECT_EQ(obj, nullptr);
  // An interface the object lacks: built, destroyed again, none handed out.
  EXPECT_EQ(f->v1.create_instance(factory, kClassID, v3_plugin_factory_iid, &obj), V3_NO_INTERFACE);
  EXPECT_EQ(obj, nullptr);

  // Whichever interface the instance is created through, the others have to be reachable from it.
  for (const uint8_t* iid : {v3_component_iid, v3_audio_processor_iid, v3_edit_controller_iid, v3_funknown_iid}) {
    ASSERT_EQ(f->v1.create_instance(factory, kClassID, iid, &obj), V3_OK);
    ASSERT_NE(obj, nullptr);
    HostedPlug plug(static_cast<v3_funknown**>(obj));
    EXPECT_NE(plug.component, nullptr);
    EXPECT_NE(plug.processor, nullptr);
    EXPECT_NE(plug.controller, nullptr);
    EXPECT_NE(plug.units, nullptr);
    EXPECT_NE(plug.midi, nullptr);
    EXPECT_NE(plug.requirements, nullptr);
    EXPECT_NE(Query(plug.unknown, Steinberg::Vst::ChannelContext::kInfoListenerIID), nullptr);
    v3_cpp_obj_unref(plug.unknown);  // the listener's reference
  }
}

// Objects that count their lives, for a factory's view of creation.
extern const v3_funknown kCountedVtbl;
// Host() reinterprets the object's address as a pointer to its table pointer. This works only
// while vtbl is the first data member and the struct has no virtual functions. A new object starts
// with one reference, which belongs to its creator.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
  v3_funknown** Host() { return reinterpret_cast<v3_funknown**>(this); }
  const v3_funknown* const vtbl = &kCountedVtbl;
  uint32_t refs = 1;
};
Counted& CountedOf(void* self) { return *static_cast<Counted*>(self); }
const v3_funknown kCountedVtbl = {
    [](void* self, const v3_tuid iid, void** obj) -> v3_result {
      // Answers for the base interface alone, so that a request for v3_component_iid can serve as
      // the refused case below.
      if (!v3_tuid_match(iid, v3_funknown_iid)) return V3_NO_INTERFACE;
      ++CountedOf(self).refs;
      *obj = self;
      return V3_OK;
    },
    [](void* self) -> uint32_t { return ++CountedOf(self).refs; },
    [](void* self) -> uint32_t {
      // The count is copied first because the object, and refs with it, is gone after the delete.
      const uint32_t left = --CountedOf(self).refs;
      if (left == 0) delete &CountedOf(self);
      return left;
    }};

TEST(PluginFactory, ReleasesWhatItCannotHandOut) {
  using Steinberg::CPluginFactory;
  // Allocated with new because the final release() destroys it; a local object would be deleted
  // wrongly.
  auto* factory = new CPluginFactory(Steinberg::PFactoryInfo("v", "u", "e", 16));
  const Steinberg::PClassInfo2 counted(kClassID, 1, "c", "counted", 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(factory->registerClass(&counted, [](void*) { return (new Counted)->Host(); }));
  uint8_t failing[16] = {1};
  const Steinberg::PClassInfo2 throwing(failing, 1, "c", "throws", 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(factory->registerClass(&throwing, [](void*) -> v3_funknown** { throw std::bad_alloc(); }));
  EXPECT_FALSE(factory->registerClass(nullptr, nullptr));
  EXPECT_EQ(factory->countClasses(), 2);

  v3_plugin_factory** host = factory->HostInterface();
  void* obj = nullptr;
  // The object is built before the interface is refused, so the factory has to drop the creation
  // reference; otherwise alive would stay at 1.
  EXPECT_EQ(Vtbl(host)->v1.create_instance(host, kClassID, v3_component_iid, &obj), V3_NO_INTERFACE);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(Counted::alive, 0);
  // The count goes from 1 at creation to 2 by the query and back to 1 when the factory lets go, so
  // the single unref below destroys the object.
  ASSERT_EQ(Vtbl(host)->v1.create_instance(host, kClassID, v3_funknown_iid, &obj), V3_OK);
  EXPECT_EQ(Counted::alive, 1);
  v3_cpp_obj_unref(static_cast<v3_funknown**>(obj));
  EXPECT_EQ(Counted::alive, 0);

  // A create function that fails reaches the host as a result code.
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(Vtbl(host)->v1.create_instance(host, failing, v3_funknown_iid, &obj), V3_NOMEM);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->release(), 0u);
}

// Building and releasing many objects leaves nothing behind (checked by the
// sanitizer build's leak detection).
TEST(Instances, AThousandComeAndGo) {
  // Held across the loop so that the factory itself is not rebuilt on every pass.
  v3_plugin_factory** factory = GetPluginFactory();
  for (int i = 0; i < 1000; ++i) {
    void* obj = nullptr;
    ASSERT_EQ(Vtbl(factory)->v1.create_instance(factory, kClassID, v3_audio_processor_iid, &obj), V3_OK);
    // A result of 0 shows that the caller held the sole reference, with none left over from
    // creation.
    EXPECT_EQ(v3_cpp_obj_unref(static_cast<v3_funknown**>(obj)), 0u);
  }
  v3_cpp_obj_unref(factory);
}

}  // namespace
}  // namespace brivane_test
