// Movie playback frame by frame: a 640 x 480 MPEG-1 clip of 100 frames
// (encoded here) decoded, converted and composed into a 640 x 480 picture at
// each frame's time on the headless clock, beside the libraries' bare loop
// over the same file in the same run as the yardstick (demux, decode, one
// sws_scale of each frame to BGRA), reported as the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/movie.h"
#include "support/tempdir.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// One clip is encoded before timing, then every pass plays it through the movie layer and
// afterwards through the bare loop, adding up wall time for each. Playback time comes from a clock
// that the benchmark advances by hand, so no pass waits for real time. The constants tie the parts
// together: the size fixes both buffers and their strides, and the rate fixes the clock step.
constexpr int kW = 640, kH = 480, kFrames = 100, kFps = 25;

// Packs three frame-dependent bytes into one value, so successive frames differ. Frame 10 gives
// 370 & 0xFF = 0x72, 110 = 0x6E and 235 = 0xEB, hence 0x726EEB. The low byte has no mask: it stays
// in range up to frame 127 and would go negative from 128 on.
uint32_t Colour(int frame, void*) {
  return static_cast<uint32_t>((frame * 37) & 0xFF) << 16 | static_cast<uint32_t>((frame * 11) & 0xFF) << 8 |
         static_cast<uint32_t>(255 - frame * 2);
}

// The bare loop: every video frame decoded and scaled once to BGRA.
double Bare(const std::string& path, std::vector<uint32_t>* out) {
  // Timing starts before the file is opened and ends after everything is freed, matching the span
  // measured for the movie layer.
  const auto t0 = std::chrono::steady_clock::now();
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return 0;
  avformat_find_stream_info(fmt, nullptr);
  const int idx = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(fmt->streams[idx]->codecpar->codec_id);
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(dec, fmt->streams[idx]->codecpar);
  avcodec_open2(dec, codec, nullptr);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* sws = nullptr;
  uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out->data()), nullptr, nullptr, nullptr};
  int stride[4] = {kW * 4, 0, 0, 0};
  bool flushed = false;
  for (;;) {
    // The decoder is drained before it is fed: one packet may yield no frame or several. EAGAIN
    // means it needs input; any other error, including end of stream, ends the loop.
    const int r = avcodec_receive_frame(dec, frame);
    if (r == 0) {
      // The scaler is built at the first frame and reused while size and format stay the same, so
      // its setup is paid once per run.
      sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), kW, kH,
                                 AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
      benchmark::DoNotOptimize(out->data());
      av_frame_unref(frame);
      continue;
    }
    if (r != AVERROR(EAGAIN) || flushed) break;
    if (av_read_frame(fmt, pkt) < 0) {
      // The null packet starts draining, so that frames the decoder still holds back for
      // reordering come out. Without it the last frames would be lost from the yardstick.
      avcodec_send_packet(dec, nullptr);
      flushed = true;
      continue;
    }
    // Packets of other streams are dropped, but every packet read is released on the next line,
    // whether it was sent or not.
    if (pkt->stream_index == idx) avcodec_send_packet(dec, pkt);
    av_packet_unref(pkt);
  }
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&dec);
  avformat_close_input(&fmt);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_MovieFrames640x480(benchmark::State& state) {
  TempDir dir;
  const std::string path = (dir.path() / "clip.mpg").string();
  MovieClipDesc d;
  d.width = kW;
  d.height = kH;
  d.fps = kFps;
  d.frames = kFrames;
  d.colourAt = Colour;
  d.bitRate = 4000000;
  if (!PLATmovieWriteClip(path, d)) {
    state.SkipWithError("cannot encode the clip");
    return;
  }
  std::vector<uint32_t> picture(static_cast<size_t>(kW) * kH), bare(picture.size());
  double ours = 0, yardstick = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const uint32_t m = PLATmovieOpen(path);
    PLATmovieRun(m);
    // Composing comes before the clock moves, so frame f is drawn at f * 40 ms. The step is an
    // integer division, exact for 25 fps; at 30 it would give 33 ms and drift behind the clip.
    for (int f = 0; f < kFrames; ++f) {
      PLATmovieCompose(m, picture.data(), kW, kH, kW * 4, 0, 0, kW, kH);
      benchmark::DoNotOptimize(picture.data());
      HLadvanceClock(1000 / kFps);
    }
    PLATmovieClose(m);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The pause keeps the yardstick out of the time the library reports. The ratio doesn't depend
    // on it, as it uses the two sums kept here.
    state.PauseTiming();
    yardstick += Bare(path, &bare);
    state.ResumeTiming();
  }
  // Bare returns 0 when the file can't be opened, so a zero sum is reported as ratio 0 instead of
  // dividing by it.
  state.counters["ratio_to_bare_decode"] = yardstick > 0 ? ours / yardstick : 0;
}

}  // namespace

BENCHMARK(BM_MovieFrames640x480)->Unit(benchmark::kMillisecond)->Iterations(5);
