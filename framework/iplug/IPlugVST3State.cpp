/*
 * Saves the plug-in state to a host stream and loads it back. Saving puts the bypass right behind
 * the serialised chunk, with no length or marker between them, so loading must decode the chunk to
 * learn where the bypass begins.
 */
#include "IPlugVST3State.h"

#include "IPlugVST3.h"

#include <algorithm>

namespace iplug {

using namespace Steinberg;

int32_t IPlugVST3State::GetState(IPlugVST3& plug, v3_bstream** stream) {
  if (!stream) return kInvalidArgument;
  IByteChunk chunk;
  plug.SerializeState(chunk);
  v3_bstream* s = v3_cpp_obj(stream);
  int32_t written = 0;
  s->write(stream, const_cast<uint8_t*>(chunk.GetData()), chunk.Size(), &written);
  int32_t bypass = plug.GetBypassed() ? 1 : 0;
  s->write(stream, &bypass, sizeof bypass, &written);
  return kResultOk;
}

int32_t IPlugVST3State::SetState(IPlugVST3& plug, v3_bstream** stream) {
  if (!stream) return kInvalidArgument;
  v3_bstream* s = v3_cpp_obj(stream);
  IByteChunk chunk;
  uint8_t buffer[kReadSize] = {};
  while (chunk.Size() < kMaxStateBytes) {
    // The last request shrinks to the room left, so the chunk never exceeds 65536 bytes.
    const int32_t wanted = std::min(kReadSize, kMaxStateBytes - chunk.Size());
    int32_t got = 0;
    const tresult result = s->read(stream, buffer, wanted, &got);
    if (result != kResultOk && !plug.IsHostWaveLab()) break;
    // A count beyond what was asked for is the host's mistake, not data.
    got = std::clamp(got, 0, wanted);
    if (got == 0) break;
    chunk.PutBytes(buffer, got);
  }

  const int pos = plug.UnserializeState(chunk, 0);
  // Comes before the check because an incomplete record has already changed some values.
  plug.OnParamReset(kPresetRecall);
  if (pos == iplug::IPluginBase::kIncomplete) return kResultFalse;

  int64_t position = 0;
  // The loop has read past the parameters, so the stream goes back: with three parameters and
  // nothing else serialised, pos is 24 and the bypass fills bytes 24 to 27.
  s->seek(stream, pos, V3_SEEK_SET, &position);
  int32_t bypass = 0;
  int32_t got = 0;
  if (s->read(stream, &bypass, sizeof bypass, &got) != kResultOk) return kResultFalse;
  plug.UpdateParams();
  plug.SetBypassNormalized(std::clamp(bypass, 0, 1));
  plug.OnRestoreState();
  return kResultOk;
}

}  // namespace iplug
