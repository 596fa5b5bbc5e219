#include "Brivane.h"

#include <algorithm>
#include <cmath>

void Brivane::ProcessBlock(double** inputs, double** outputs, int nFrames) {
  if (nFrames <= 0) return;
  Processor& chain = *processor;
  // The chain runs in single precision, a piece at a time; each piece is
  // read whole before it is written, so processing in place is the same.
  constexpr int kPiece = 64;
  float left[kPiece], right[kPiece];
  float* const pieces[2] = {left, right};
  for (int start = 0; start < nFrames; start += kPiece) {
    const int n = std::min(kPiece, nFrames - start);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < n; ++i) pieces[c][i] = static_cast<float>(inputs[c][start + i]);
    }
    chain.ProcessBlock(pieces, pieces, n);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < n; ++i) outputs[c][start + i] = pieces[c][i];
    }
  }
  // A block that starts silent shows no drop, whatever the envelopes hold.
  const float value = inputs[0][0] == 0.0 ? 0.0f : MeterValue(chain);
  meterQueue.Push({kMeterTag, 1, 0, value});
}

float Brivane::MeterValue(const Processor& chain) {
  // The double nearest 20 / ln 10.
  constexpr double kDecibels = 8.685889638065037;
  float sum = 0.0f;
  int32_t counted = 0;
  for (int32_t c = 0; c < chain.channelCount; ++c) {
    const MonoProcessor& channel = chain.channels[c];
    const double in = std::fabs(channel.meterInEnvelope);
    const double out = std::fabs(channel.meterOutEnvelope);
    const float term = static_cast<float>(std::log(in) * kDecibels - std::log(out) * kDecibels);
    if (!std::isfinite(term)) continue;
    sum += term;
    ++counted;
  }
  return counted > 0 ? sum / static_cast<float>(counted) : 0.0f;
}

void Brivane::OnIdle() {
  MeterRecord record;
  while (meterQueue.Pop(record)) SendControlMsgFromDelegate(record.controlTag, 0, sizeof record, &record);
}
