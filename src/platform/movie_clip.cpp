// Writes small MPEG-1 system streams of solid colours and a tone: the clips
// of the tests, the benchmark and the sample game's data.
#include <cmath>
#include <cstring>

#include "platform/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

// Holds the libav objects of one clip, so that an early return from PLATmovieWriteClip releases
// whatever was made so far. Both encoders hand their packets to the one muxer through drain,
// sharing pkt.
struct Writer {
  AVFormatContext* oc = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* pkt = nullptr;
  bool opened = false;

  // The file is closed only if it was opened, and before the format context goes, because pb is a
  // field of that context.
  ~Writer() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    if (oc) {
      if (opened) avio_closep(&oc->pb);
      avformat_free_context(oc);
    }
  }

  // Sends one frame and writes out each packet the encoder has ready; a null frame starts the
  // final flush. EAGAIN means the encoder wants more input and AVERROR_EOF that it is empty, so
  // both count as success.
  bool drain(AVCodecContext* c, AVStream* st, const AVFrame* f) {
    if (avcodec_send_frame(c, f) < 0) return false;
    for (;;) {
      const int r = avcodec_receive_packet(c, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The muxer may replace the stream's time base when the header is written, so timestamps are
      // converted from the encoder's units here.
      av_packet_rescale_ts(pkt, c->time_base, st->time_base);
      pkt->stream_index = st->index;
      if (av_interleaved_write_frame(oc, pkt) < 0) return false;
    }
  }
};

}  // namespace

int PLATmovieWriteClip(const std::string& path, const MovieClipDesc& desc) {
  // Sizes must be even because the 4:2:0 chroma planes have half the width and height.
  if (desc.width <= 0 || desc.height <= 0 || desc.width % 2 || desc.height % 2 || desc.fps <= 0 ||
      desc.frames <= 0)
    return 0;
  PLATmovieQuietLog();
  Writer w;
  if (avformat_alloc_output_context2(&w.oc, nullptr, "mpeg", path.c_str()) < 0 || !w.oc) return 0;
  const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!vc || !ac) return 0;
  w.video = avcodec_alloc_context3(vc);
  w.audio = avcodec_alloc_context3(ac);
  w.frame = av_frame_alloc();
  w.pkt = av_packet_alloc();
  if (!w.video || !w.audio || !w.frame || !w.pkt) return 0;

  w.video->width = desc.width;
  w.video->height = desc.height;
  // One tick is one frame, so a picture's pts is simply its frame number.
  w.video->time_base = AVRational{1, desc.fps};
  w.video->framerate = AVRational{desc.fps, 1};
  w.video->pix_fmt = AV_PIX_FMT_YUV420P;
  w.video->gop_size = 12;
  w.video->max_b_frames = 0;
  w.video->bit_rate = desc.bitRate;
  w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
  w.audio->sample_rate = 44100;
  w.audio->bit_rate = 128000;
  av_channel_layout_default(&w.audio->ch_layout, 2);
  w.audio->time_base = AVRational{1, 44100};
  // This must be set before the encoders are opened, since it decides where they put their
  // headers.
  if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) {
    w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (avcodec_open2(w.video, vc, nullptr) < 0 || avcodec_open2(w.audio, ac, nullptr) < 0) return 0;
  w.vs = avformat_new_stream(w.oc, nullptr);
  w.as = avformat_new_stream(w.oc, nullptr);
  if (!w.vs || !w.as) return 0;
  w.vs->time_base = w.video->time_base;
  w.as->time_base = w.audio->time_base;
  if (avcodec_parameters_from_context(w.vs->codecpar, w.video) < 0 ||
      avcodec_parameters_from_context(w.as->codecpar, w.audio) < 0)
    return 0;
  // The file is touched only now, after the encoders have accepted the settings.
  if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return 0;
  w.opened = true;
  if (avformat_write_header(w.oc, nullptr) < 0) return 0;

  // Writer does not own these two frames, so from here on failures go through ok to reach the
  // frees at the end.
  AVFrame* pic = av_frame_alloc();
  AVFrame* snd = av_frame_alloc();
  bool ok = pic && snd;
  if (ok) {
    pic->format = AV_PIX_FMT_YUV420P;
    pic->width = desc.width;
    pic->height = desc.height;
    snd->format = AV_SAMPLE_FMT_S16;
    snd->sample_rate = 44100;
    snd->nb_samples = w.audio->frame_size > 0 ? w.audio->frame_size : 1152;
    ok = av_channel_layout_copy(&snd->ch_layout, &w.audio->ch_layout) >= 0 && av_frame_get_buffer(pic, 0) >= 0 &&
         av_frame_get_buffer(snd, 0) >= 0;
  }
  // 25 frames at 25 fps give 44,100 samples; sound goes out in whole blocks, so with 1,152 a block
  // it ends at 44,928.
  const int64_t totalSamples = static_cast<int64_t>(desc.frames) * 44100 / desc.fps;
  int64_t samples = 0;
  int frameNo = 0;
  constexpr double kTwoPi = 6.283185307179586;
  while (ok && (frameNo < desc.frames || samples < totalSamples)) {
    // Video first while its time is not past the sound's.
    const bool videoNext = frameNo < desc.frames &&
                           (samples >= totalSamples || static_cast<int64_t>(frameNo) * 44100 <= samples * desc.fps);
    if (videoNext) {
      // The encoder may still hold a reference to the last picture's buffer; this gives a fresh
      // one if so.
      ok = av_frame_make_writable(pic) >= 0;
      const uint32_t rgb = desc.colourAt ? desc.colourAt(frameNo, desc.ctx) : 0;
      const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      // Converts to limited-range YUV: white gives y 235 with u and v 128, red gives 81, 90 and
      // 240.
      const auto y = static_cast<uint8_t>(std::lround(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256));
      const auto u = static_cast<uint8_t>(std::lround(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256));
      const auto v = static_cast<uint8_t>(std::lround(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256));
      // Filled row by row, as linesize may be wider than the picture.
      for (int row = 0; row < desc.height; ++row) std::memset(pic->data[0] + row * pic->linesize[0], y, desc.width);
      for (int row = 0; row < desc.height / 2; ++row) {
        std::memset(pic->data[1] + row * pic->linesize[1], u, desc.width / 2);
        std::memset(pic->data[2] + row * pic->linesize[2], v, desc.width / 2);
      }
      pic->pts = frameNo++;
      ok = ok && w.drain(w.video, w.vs, pic);
    } else {
      ok = av_frame_make_writable(snd) >= 0;
      auto* out = reinterpret_cast<int16_t*>(snd->data[0]);
      for (int i = 0; i < snd->nb_samples; ++i) {
        // The phase comes from the sample's index in the whole clip, so the tone runs on without a
        // jump between blocks.
        const double s = desc.toneHz > 0 ? std::sin(kTwoPi * desc.toneHz * static_cast<double>(samples + i) / 44100.0)
                                         : 0.0;
        const auto q = static_cast<int16_t>(std::lround(s * desc.amplitude));
        out[2 * i] = q;
        out[2 * i + 1] = q;
      }
      snd->pts = samples;
      samples += snd->nb_samples;
      ok = ok && w.drain(w.audio, w.as, snd);
    }
  }
  // Both encoders must give up their held packets before the trailer is written.
  ok = ok && w.drain(w.video, w.vs, nullptr) && w.drain(w.audio, w.as, nullptr);
  av_frame_free(&pic);
  av_frame_free(&snd);
  ok = ok && av_write_trailer(w.oc) >= 0;
  return ok ? 1 : 0;
}
