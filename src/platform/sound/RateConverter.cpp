#include "platform/sound/RateConverter.h"

#include <soxr.h>

#include <stdexcept>
#include <string>

namespace zb6 {

void RateConverter::Deleter::operator()(soxr* converter) const {
  soxr_delete(converter);
}

RateConverter::RateConverter(int fromRate, int toRate, int channels)
    : ratio_(static_cast<double>(toRate) / fromRate),
      channels_(static_cast<std::size_t>(channels)) {
  if (fromRate <= 0 || toRate <= 0 || channels <= 0)
    throw std::runtime_error("rate conversion needs positive rates and channels");
  soxr_error_t error = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  // One thread: the conversion runs on the playing thread, a chunk at a time.
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  converter_.reset(soxr_create(fromRate, toRate, static_cast<unsigned>(channels), &error, &io,
                               &quality, &runtime));
  if (!converter_ || error != nullptr)
    throw std::runtime_error(std::string("rate conversion: ") + soxr_strerror(error));
}

RateConverter::~RateConverter() = default;

void RateConverter::Process(const float* in, std::size_t frames, std::vector<float>& out) {
  if (frames > 0) Run(in, frames, out);
}

void RateConverter::Flush(std::vector<float>& out) {
  Run(nullptr, 0, out);
}

// A null `in` tells soxr that the input has ended, so it gives out what its filter holds.
void RateConverter::Run(const float* in, std::size_t frames, std::vector<float>& out) {
  std::size_t used = 0;
  for (;;) {
    // Room for this chunk's share and the filter's backlog; soxr says how much it filled.
    const std::size_t room = static_cast<std::size_t>(static_cast<double>(frames) * ratio_) + 1024;
    const std::size_t old = out.size();
    out.resize(old + room * channels_);
    std::size_t took = 0, made = 0;
    const soxr_error_t error =
        soxr_process(converter_.get(), in == nullptr ? nullptr : in + used * channels_,
                     frames - used, &took, out.data() + old, room, &made);
    out.resize(old + made * channels_);
    if (error != nullptr) throw std::runtime_error(std::string("rate conversion: ") + error);
    used += took;
    // A full output buffer may mean more is waiting; otherwise all input is in, or none is taken.
    if (made < room && (used >= frames || took == 0)) break;
  }
}

}  // namespace zb6
