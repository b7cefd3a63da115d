/*
 * Wraps libwebp's animation encoder. Each Add imports one BGR TBitmap into a WebPPicture and hands
 * it to the encoder with its timestamp. Finish ends the timeline, assembles the file in memory and
 * writes it. TPicture and TData free libwebp's buffers on every return path. After a failed Add,
 * Failed stays set, later frames are ignored and Finish returns false.
 */
#include "workbench/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <stdexcept>

namespace nocturne::workbench {
namespace {

WebPConfig FrameConfig() {
  WebPConfig config;
  WebPConfigInit(&config);
  config.quality = 80;
  config.method = 1;  // quick: a long transition has hundreds of frames
  return config;
}

// Owns the pixels libwebp imports for one frame.
struct TPicture {
  TPicture() { WebPPictureInit(&Picture); }
  ~TPicture() { WebPPictureFree(&Picture); }
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  WebPPicture Picture;
};

struct TData {
  TData() { WebPDataInit(&Data); }
  ~TData() { WebPDataClear(&Data); }
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;
  WebPData Data;
};

}  // namespace

void TWebPAnimation::TEncoderDelete::operator()(WebPAnimEncoder* e) const { WebPAnimEncoderDelete(e); }

TWebPAnimation::TWebPAnimation(int32_t width, int32_t height) : W(width), H(height) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("libwebp version mismatch");
  // With mixing off, every frame is encoded in the one mode that its WebPConfig gives.
  options.allow_mixed = 0;
  Encoder.reset(WebPAnimEncoderNew(width, height, &options));
  if (!Encoder) throw std::runtime_error("cannot start an animation of this size");
}

TWebPAnimation::~TWebPAnimation() = default;

void TWebPAnimation::Add(const TBitmap& frame, int64_t timestampMs) {
  if (Failed || frame.Width() != W || frame.Height() != H) {
    Failed = true;
    return;
  }
  TPicture picture;
  picture.Picture.use_argb = 1;
  picture.Picture.width = W;
  picture.Picture.height = H;
  const WebPConfig config = FrameConfig();
  // The row step is the distance between two scan lines, so padded rows are read correctly; a
  // one-row bitmap falls back to 3 * W.
  const int rowStep = H > 1 ? int(frame.ScanLine(1) - frame.ScanLine(0)) : 3 * W;
  Failed = !WebPPictureImportBGR(&picture.Picture, frame.ScanLine(0), rowStep) ||
           !WebPAnimEncoderAdd(Encoder.get(), &picture.Picture, int(timestampMs), &config);
}

bool TWebPAnimation::Finish(int64_t endMs, const std::string& path) {
  // A null frame at endMs sets how long the last real frame lasts.
  if (Failed || !WebPAnimEncoderAdd(Encoder.get(), nullptr, int(endMs), nullptr)) return false;
  TData data;
  if (!WebPAnimEncoderAssemble(Encoder.get(), &data.Data)) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data.Data.bytes, 1, data.Data.size, file) == data.Data.size;
  // The close is checked as well, because buffered bytes can still fail to reach the file then.
  return std::fclose(file) == 0 && written;
}

}  // namespace nocturne::workbench
