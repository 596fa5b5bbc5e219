// Runs the plug-in's signal chain directly on a WAV file, outside any host:
//   brivane_chain [--rate HZ] [--set INDEX=VALUE] [--restore] [--skip SECONDS] IN.wav OUT.wav
// Options act in the order given, as a host's calls would: the chain starts
// with every parameter at its default converted at 44,100 Hz (the plug-in's
// initialisation); --rate changes the rate used by later time conversions
// (the host's processing setup); --set changes one parameter by its plain
// value; --restore hands all values over again (a state restore). Writes the
// output as 32-bit float WAV and prints peak and RMS of input and output per
// channel, measured from --skip seconds on.

#include "ChainSettings.h"
#include "Processor.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Levels {
  double peak = 0.0, sumSquares = 0.0;
  long count = 0;
  void Add(float v) {
    peak = std::fmax(peak, std::fabs(static_cast<double>(v)));
    sumSquares += static_cast<double>(v) * v;
    ++count;
  }
};

double Decibels(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY; }

void PrintLevels(const char* what, int channel, const Levels& l) {
  const double rms = l.count ? std::sqrt(l.sumSquares / static_cast<double>(l.count)) : 0.0;
  std::printf("%s %d peak %.9g rms %.9g peak_db %.4f rms_db %.4f\n", what, channel, l.peak, rms,
              Decibels(l.peak), Decibels(rms));
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "brivane_chain: %s\n", message.c_str());
  return 2;
}

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out);
}

}  // namespace

int main(int argc, char** argv) {
  Processor chain(44100.0f);
  ChainSettings settings;
  settings.ApplyAll(chain);
  double skipSeconds = 0.0;
  std::vector<const char*> files;

  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--rate" && hasValue) {
      double rate;
      if (!ParseNumber(argv[++i], rate) || rate <= 0.0) return Fail("bad rate " + std::string(argv[i]));
      settings.SetSampleRate(rate);
    } else if (a == "--set" && hasValue) {
      const std::string s = argv[++i];
      const size_t eq = s.find('=');
      const std::string index = s.substr(0, eq);
      double value;
      if (eq == std::string::npos || index.empty() ||
          index.find_first_not_of("0123456789") != std::string::npos ||
          !ParseNumber(s.c_str() + eq + 1, value) ||
          !settings.Set(chain, std::atoi(index.c_str()), value))
        return Fail("bad setting " + s);
    } else if (a == "--restore") {
      settings.ApplyAll(chain);
    } else if (a == "--skip" && hasValue) {
      if (!ParseNumber(argv[++i], skipSeconds) || skipSeconds < 0.0)
        return Fail("bad skip " + std::string(argv[i]));
    } else if (a.rfind("--", 0) == 0) {
      return Fail("unknown option " + a);
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() != 2) return Fail("usage: brivane_chain [options] IN.wav OUT.wav");

  SF_INFO inInfo{};
  SNDFILE* in = sf_open(files[0], SFM_READ, &inInfo);
  if (!in) return Fail(std::string("cannot read ") + files[0] + ": " + sf_strerror(nullptr));
  if (inInfo.channels < 1 || inInfo.channels > chain.channelCount) {
    sf_close(in);
    return Fail("the chain takes one or two channels");
  }
  const int channels = inInfo.channels;
  std::vector<float> samples(static_cast<size_t>(inInfo.frames) * channels);
  const sf_count_t got = sf_readf_float(in, samples.data(), inInfo.frames);
  sf_close(in);
  if (got != inInfo.frames) return Fail(std::string("short read from ") + files[0]);

  // Each channel is independent, so running them one after the other over the
  // whole file gives what a host's block-by-block processing gives.
  const long skip = std::lround(skipSeconds * inInfo.samplerate);
  std::vector<Levels> inLevels(channels), outLevels(channels);
  for (int c = 0; c < channels; ++c) {
    MonoProcessor& channel = chain.channels[c];
    for (sf_count_t f = 0; f < got; ++f) {
      float& v = samples[static_cast<size_t>(f) * channels + c];
      const float y = channel.tick(v);
      if (f >= skip) {
        inLevels[c].Add(v);
        outLevels[c].Add(y);
      }
      v = y;
    }
  }

  SF_INFO outInfo{};
  outInfo.samplerate = inInfo.samplerate;
  outInfo.channels = channels;
  outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* out = sf_open(files[1], SFM_WRITE, &outInfo);
  if (!out) return Fail(std::string("cannot write ") + files[1] + ": " + sf_strerror(nullptr));
  const sf_count_t put = sf_writef_float(out, samples.data(), got);
  const int closed = sf_close(out);
  if (put != got || closed != 0) return Fail(std::string("short write to ") + files[1]);

  for (int c = 0; c < channels; ++c) {
    PrintLevels("input", c, inLevels[c]);
    PrintLevels("output", c, outLevels[c]);
  }
  return 0;
}
