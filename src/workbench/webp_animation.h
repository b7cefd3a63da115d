#pragma once
// An animated WebP written frame by frame as a transition shows them, so no
// frame has to be kept in memory.
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/bitmap.h"

struct WebPAnimEncoder;

namespace nocturne::workbench {

class TWebPAnimation {
 public:
  TWebPAnimation(int32_t width, int32_t height);  // throws std::runtime_error when libwebp refuses
  ~TWebPAnimation();
  TWebPAnimation(const TWebPAnimation&) = delete;
  TWebPAnimation& operator=(const TWebPAnimation&) = delete;

  // The frame shows from timestampMs (ascending) until the next one.
  void Add(const TBitmap& frame, int64_t timestampMs);
  // The last frame shows until endMs; writes the file. False on failure.
  bool Finish(int64_t endMs, const std::string& path);

 private:
  struct TEncoderDelete {
    void operator()(WebPAnimEncoder* e) const;
  };
  std::unique_ptr<WebPAnimEncoder, TEncoderDelete> Encoder;
  int32_t W, H;
  bool Failed = false;
};

}  // namespace nocturne::workbench
