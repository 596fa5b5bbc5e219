/*
 * Describes the plug-in's buses to the host and forwards activation and state. There is one audio
 * input bus and one audio output bus, each at index 0, and no event bus; bus queries are checked
 * against that. Channel counts are not fixed here but follow the arrangement last accepted by
 * setBusArrangements.
 */
#include "IPlugVST3.h"
#include "IPlugVST3State.h"
#include "vst3/Strings.h"

namespace iplug {

using namespace Steinberg;

namespace {

bool IsAudioBus(int32_t type, int32_t dir, int32_t index) {
  return type == V3_AUDIO && (dir == V3_INPUT || dir == V3_OUTPUT) && index == 0;
}

ERoute RouteOf(int32_t dir) { return dir == V3_INPUT ? kInput : kOutput; }

}  // namespace

// One object serves as controller too: there is no controller class.
tresult IPlugVST3::getControllerClassId(uint8_t* /*classId*/) { return kNotImplemented; }

tresult IPlugVST3::setIoMode(int32 /*mode*/) { return kNotImplemented; }

int32 IPlugVST3::getBusCount(int32 type, int32 dir) {
  return type == V3_AUDIO && (dir == V3_INPUT || dir == V3_OUTPUT) ? 1 : 0;
}

tresult IPlugVST3::getBusInfo(int32 type, int32 dir, int32 index, v3_bus_info* bus) {
  if (!bus || !IsAudioBus(type, dir, index)) return kInvalidArgument;
  *bus = {};
  bus->media_type = V3_AUDIO;
  bus->direction = dir;
  // Counts the speaker bits of the current arrangement: left plus right gives 2. A host that
  // changes the arrangement has to ask again.
  bus->channel_count = NChannels(RouteOf(dir));
  ToUTF16(bus->bus_name, GetBusName(RouteOf(dir)));
  bus->bus_type = V3_MAIN;
  bus->flags = V3_DEFAULT_ACTIVE;
  return kResultOk;
}

tresult IPlugVST3::getRoutingInfo(v3_routing_info* /*inInfo*/, v3_routing_info* /*outInfo*/) {
  return kNotImplemented;
}

// The buses are always there; activating them changes nothing.
tresult IPlugVST3::activateBus(int32 type, int32 dir, int32 index, TBool /*state*/) {
  return IsAudioBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

tresult IPlugVST3::setActive(TBool state) {
  // TBool is an integer, so any nonzero value counts as active.
  OnActivate(state != 0);
  return kResultOk;
}

tresult IPlugVST3::setState(v3_bstream** state) { return IPlugVST3State::SetState(*this, state); }

tresult IPlugVST3::getState(v3_bstream** state) { return IPlugVST3State::GetState(*this, state); }

}  // namespace iplug
