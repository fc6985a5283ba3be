// Movie streams on the system's demuxers and decoders: the video decoded on
// demand up to the frame due, the sound decoded whole at open into a mixer
// buffer whose play position drives the clock while it lasts.
#include "platform/movie.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Plays movies behind integer handles. A Movie owns one or more Streams that follow one clock,
// Movie::pos; Stream::advance decodes up to that time, scale converts the shown picture, and
// compose blends the streams in order. A visible layer keeps such a composite, refreshed by a
// player thread or, without one, while the layers are drawn. Held finds a movie and locks it for
// one call. gLock guards the handle table; where both locks are needed, gLock is taken first, so
// code holding a movie's lock must not take gLock.
constexpr int kMaxSide = 8192;
// Longest sound kept per stream: what one mixer buffer holds.
constexpr uint64_t kMaxAudioFrames = AUDIO_MAX_BYTES / 4;

// Where a stream's bytes come from: a file, or a shared copy in memory.
struct Source {
  std::string path;
  std::shared_ptr<const std::vector<uint8_t>> bytes;
};

// One per Demux: the picture and sound demuxers of a stream share the bytes, but each reads at its
// own position.
struct MemReader {
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  int64_t pos = 0;
};

int memRead(void* opaque, uint8_t* buf, int size) {
  auto* r = static_cast<MemReader*>(opaque);
  const int64_t left = static_cast<int64_t>(r->bytes->size()) - r->pos;
  // The end has to be reported as AVERROR_EOF; FFmpeg does not accept a read of 0 bytes as the
  // end.
  if (left <= 0) return AVERROR_EOF;
  const int n = static_cast<int>(std::min<int64_t>(left, size));
  std::memcpy(buf, r->bytes->data() + r->pos, static_cast<size_t>(n));
  r->pos += n;
  return n;
}

int64_t memSeek(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<MemReader*>(opaque);
  const int64_t size = static_cast<int64_t>(r->bytes->size());
  // A size query, not a move: the position stays as it is.
  if (whence == AVSEEK_SIZE) return size;
  int64_t to = offset;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: to = r->pos + offset; break;
    case SEEK_END: to = size + offset; break;
    default: return -1;
  }
  // Seeking to exactly the size is allowed, and the next read then reports the end. A refused seek
  // leaves the position unchanged.
  if (to < 0 || to > size) return -1;
  r->pos = to;
  return to;
}

// A demuxer over a source, with its own reader for memory sources.
struct Demux {
  AVFormatContext* fmt = nullptr;
  AVIOContext* io = nullptr;
  std::unique_ptr<MemReader> reader;

  ~Demux() {
    // The format context goes first because it still refers to io. The buffer is freed through
    // io->buffer, not the pointer from av_malloc, since FFmpeg may have replaced it, and
    // avio_context_free does not free it. The reader, a member, outlives both.
    avformat_close_input(&fmt);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
  bool open(const Source& src) {
    fmt = avformat_alloc_context();
    if (!fmt) return false;
    if (src.bytes) {
      reader = std::make_unique<MemReader>();
      reader->bytes = src.bytes;
      auto* buf = static_cast<uint8_t*>(av_malloc(32768));
      if (!buf) return false;
      io = avio_alloc_context(buf, 32768, 0, reader.get(), memRead, nullptr, memSeek);
      if (!io) {
        av_free(buf);
        return false;
      }
      // With pb set before the open, FFmpeg treats the I/O context as the caller's and never
      // closes it, so ~Demux frees it whether or not the open succeeds.
      fmt->pb = io;
    }
    if (avformat_open_input(&fmt, src.bytes ? nullptr : src.path.c_str(), nullptr, nullptr) < 0) {
      fmt = nullptr;  // freed by the failed open
      return false;
    }
    return avformat_find_stream_info(fmt, nullptr) >= 0;
  }
};

AVCodecContext* openDecoder(AVStream* st) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

// The whole sound of a source as 16-bit stereo at the mixer's rate.
std::vector<int16_t> decodeSound(const Source& src) {
  std::vector<int16_t> out;
  Demux d;
  if (!d.open(src)) return out;
  const int idx = av_find_best_stream(d.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (idx < 0) return out;
  AVCodecContext* dec = openDecoder(d.fmt->streams[idx]);
  if (!dec) return out;
  SwrContext* swr = nullptr;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool flushed = false;
  while (pkt && frame && out.size() / 2 < kMaxAudioFrames) {
    // Drain before feeding: a packet is read only once the decoder asks for more. At the end of
    // the file a null packet makes it hand out its delayed frames, and the following end-of-stream
    // result leaves the loop.
    int r = avcodec_receive_frame(dec, frame);
    if (r == AVERROR(EAGAIN)) {
      if (flushed) break;
      if (av_read_frame(d.fmt, pkt) < 0) {
        avcodec_send_packet(dec, nullptr);
        flushed = true;
        continue;
      }
      if (pkt->stream_index == idx) avcodec_send_packet(dec, pkt);
      av_packet_unref(pkt);
      continue;
    }
    if (r < 0) break;
    // The resampler is set up from the first decoded frame, whose format, rate and layout are then
    // certain.
    if (!swr) {
      if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, AUDIO_RATE, &frame->ch_layout,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
          swr_init(swr) < 0) {
        av_frame_unref(frame);
        break;
      }
    }
    // An upper bound that includes samples the resampler still holds. The vector grows by it (two
    // values per frame) and is cut back to what was really written.
    const int room = swr_get_out_samples(swr, frame->nb_samples);
    if (room > 0) {
      const size_t at = out.size();
      out.resize(at + static_cast<size_t>(room) * 2);
      uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
      const int got = swr_convert(swr, &dst, room, const_cast<const uint8_t**>(frame->extended_data),
                                  frame->nb_samples);
      out.resize(at + static_cast<size_t>(std::max(got, 0)) * 2);
    }
    av_frame_unref(frame);
  }
  // The loop checks the limit only between frames, so the last one may have gone past it.
  if (out.size() / 2 > kMaxAudioFrames) out.resize(kMaxAudioFrames * 2);
  swr_free(&swr);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&dec);
  return out;
}

struct Stream {
  Source src;
  Demux demux;
  AVCodecContext* dec = nullptr;
  int vidx = -1;
  AVPacket* pkt = nullptr;
  AVFrame* pending = nullptr;  // decoded, not yet due
  AVFrame* current = nullptr;  // the frame shown
  bool pendingValid = false;
  bool haveCurrent = false;
  bool flushed = false;
  bool eof = false;
  int64_t start = 0;         // first timestamp, in the stream's time base
  AVRational tb{1, 1};
  int64_t frameDur = 400000;  // 100 ns
  // Below zero so that a first picture stamped 0 counts as later than it.
  int64_t lastPts = -1;
  int64_t pendingPts = 0;
  int64_t videoEnd = 0;       // known once eof
  int64_t estimatedEnd = 0;
  int nativeW = 0, nativeH = 0;
  uint32_t audio = 0;
  int64_t audioEnd = 0;
  float rect[4] = {0, 0, 1, 1};
  float alpha = 1.f;
  uint64_t decoded = 0;
  uint64_t shownFrames = 0;  // how often `current` changed
  // The current frame scaled to the last target size.
  std::vector<uint32_t> scaled;
  int scaledW = 0, scaledH = 0;
  bool scaledValid = false;
  SwsContext* sws = nullptr;

  ~Stream() {
    if (audio) PLATaudioRelease(audio);
    sws_freeContext(sws);
    av_frame_free(&pending);
    av_frame_free(&current);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
  }

  bool open(const Source& s) {
    src = s;
    if (!demux.open(src)) return false;
    vidx = av_find_best_stream(demux.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vidx < 0) return false;
    AVStream* st = demux.fmt->streams[vidx];
    dec = openDecoder(st);
    pkt = av_packet_alloc();
    pending = av_frame_alloc();
    current = av_frame_alloc();
    if (!dec || !pkt || !pending || !current) return false;
    nativeW = dec->width;
    nativeH = dec->height;
    if (nativeW <= 0 || nativeH <= 0 || nativeW > kMaxSide || nativeH > kMaxSide) return false;
    tb = st->time_base;
    if (tb.num <= 0 || tb.den <= 0) return false;
    start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    const AVRational rate = av_guess_frame_rate(demux.fmt, st, nullptr);
    if (rate.num > 0 && rate.den > 0) {
      // One picture's length in 100 ns units: 25 pictures a second give 400000, and 30000/1001
      // gives 333667.
      frameDur = av_rescale(MOVIE_UNITS_PER_SECOND, rate.den, rate.num);
      if (frameDur <= 0) frameDur = 400000;
    }
    if (demux.fmt->duration != AV_NOPTS_VALUE && demux.fmt->duration > 0)
      estimatedEnd = av_rescale(demux.fmt->duration, MOVIE_UNITS_PER_SECOND, AV_TIME_BASE);
    // Nothing playable unless a first picture decodes.
    if (!decodeNext()) return false;
    if (!PLATaudioIsOpen()) {
      // Nothing will play the sound: its length comes from the stream's
      // header instead of a decode.
      const int aidx = av_find_best_stream(demux.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
      const AVStream* ast = aidx >= 0 ? demux.fmt->streams[aidx] : nullptr;
      if (ast && ast->duration != AV_NOPTS_VALUE && ast->duration > 0 && ast->time_base.num > 0 &&
          ast->time_base.den > 0)
        audioEnd = av_rescale_q(ast->duration, ast->time_base, AVRational{1, static_cast<int>(MOVIE_UNITS_PER_SECOND)});
      return true;
    }
    // decodeSound opens a demuxer of its own, so reading the whole sound does not move the
    // position of the picture's demuxer.
    const std::vector<int16_t> pcm = decodeSound(src);
    audioEnd = av_rescale(static_cast<int64_t>(pcm.size() / 2), MOVIE_UNITS_PER_SECOND, AUDIO_RATE);
    if (!pcm.empty()) {
      static const uint8_t format[18] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 0, 0};
      const auto bytes = static_cast<uint32_t>(pcm.size() * 2);
      audio = PLATaudioCreate(format, sizeof format, bytes);
      // If no buffer could be created, audio stays 0 and the stream plays silently, but audioEnd
      // still counts towards its length.
      if (audio) PLATaudioWrite(audio, 0, pcm.data(), bytes);
    }
    return true;
  }

  int64_t toUnits(int64_t ts) const {
    return av_rescale_q(ts - start, tb, AVRational{1, static_cast<int>(MOVIE_UNITS_PER_SECOND)});
  }

  // Decodes the next picture into `pending`; false at the end.
  bool decodeNext() {
    int errors = 0;
    for (;;) {
      const int r = avcodec_receive_frame(dec, pending);
      if (r == 0) {
        const int64_t ts = pending->best_effort_timestamp;
        int64_t pts = ts != AV_NOPTS_VALUE ? toUnits(ts) : lastPts + frameDur;
        // Example: after a picture at 400000, a second one stamped 400000 with a duration of
        // 400000 becomes 800000. advance and end rely on these rising times.
        if (pts <= lastPts) pts = lastPts + frameDur;  // keep time moving on broken stamps
        pendingPts = std::max<int64_t>(pts, 0);
        lastPts = pendingPts;
        pendingValid = true;
        ++decoded;
        return true;
      }
      // Needing more input after the flush, the decoder's end of stream and a decoding error all
      // finish the stream here.
      if (r != AVERROR(EAGAIN) || flushed) return false;
      if (av_read_frame(demux.fmt, pkt) < 0) {
        avcodec_send_packet(dec, nullptr);
        flushed = true;
        continue;
      }
      // Single damaged packets are skipped; the call gives up at the 1001st one refused. The count
      // starts anew with each call.
      if (pkt->stream_index == vidx && avcodec_send_packet(dec, pkt) < 0 && ++errors > 1000) {
        av_packet_unref(pkt);
        return false;
      }
      av_packet_unref(pkt);
    }
  }

  // Brings the shown frame up to time t.
  void advance(int64_t t) {
    // Each due picture replaces the shown one, so after a delay the skipped ones are decoded but
    // never scaled. The loop stops when the pending picture lies in the future, yet with nothing
    // shown it takes that picture anyway. With pictures at 0, 400000 and 800000 and t = 500000,
    // the second is shown and the third stays pending.
    while (!eof) {
      if (pendingValid) {
        if (pendingPts > t && haveCurrent) break;
        av_frame_unref(current);
        av_frame_move_ref(current, pending);
        pendingValid = false;
        haveCurrent = true;
        scaledValid = false;
        ++shownFrames;
      }
      if (!decodeNext()) {
        // This comes only after the last picture has moved to current, so eof also means that
        // nothing is pending.
        eof = true;
        videoEnd = lastPts + frameDur;
      }
    }
  }

  int64_t end() const {
    // Until the last picture is decoded this is an estimate: the header's duration, or the end of
    // the latest decoded picture if that is later. A seek that finds a picture returns to the
    // estimate.
    return std::max(eof ? videoEnd : std::max(estimatedEnd, lastPts + frameDur), audioEnd);
  }
  bool ended(int64_t t) const { return eof && t >= videoEnd && t >= audioEnd; }

  void seek(int64_t t) {
    // toUnits subtracts the stream's first timestamp, so it is added back here.
    const int64_t ts = start + av_rescale_q(t, AVRational{1, static_cast<int>(MOVIE_UNITS_PER_SECOND)}, tb);
    // Backward lands on a key picture at or before the target, because decoding cannot begin
    // between key pictures; the next advance decodes forward from there to the clock's time.
    av_seek_frame(demux.fmt, vidx, ts, AVSEEK_FLAG_BACKWARD);
    // Drops pictures buffered from the old position and lets the decoder take packets again after
    // an end-of-stream flush.
    avcodec_flush_buffers(dec);
    pendingValid = false;
    haveCurrent = false;
    flushed = false;
    eof = false;
    // Without this reset, decodeNext would take the earlier timestamps after a backward seek for
    // broken ones and push them past the old position.
    lastPts = -1;
    scaledValid = false;
    if (!decodeNext()) {
      eof = true;
      videoEnd = lastPts + frameDur;
    }
  }

  // Scales the current frame to w x h; false when there is none.
  bool scale(int w, int h) {
    if (!haveCurrent || current->width <= 0 || current->height <= 0) return false;
    // advance clears scaledValid with each new picture, so composing the same one again at the
    // same size costs no conversion.
    if (scaledValid && scaledW == w && scaledH == h) return true;
    sws = sws_getCachedContext(sws, current->width, current->height, static_cast<AVPixelFormat>(current->format),
                               w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return false;
    scaled.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(scaled.data()), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(sws, current->data, current->linesize, 0, current->height, dst, dstStride);
    scaledW = w;
    scaledH = h;
    scaledValid = true;
    return true;
  }
};

// Where a movie shows over the window's picture, and its last composite.
struct Layer {
  int x = 0, y = 0, w = 0, h = 0;
  bool visible = false;
  std::vector<uint32_t> pixels;  // w x h, the composite
  bool ready = false;
  uint64_t mark = 0;  // the streams' shown frames when it was composed
};

struct Movie {
  std::mutex lock;  // every use of the movie, from the caller or its player thread
  std::vector<std::unique_ptr<Stream>> streams;
  Layer layer;
  std::thread player;
  bool quit = false;
  std::condition_variable wake;

  ~Movie() {
    {
      // Setting quit under the lock keeps the wake-up from falling between the player's check and
      // its wait. The lock must be released before the join, since the player needs it to leave
      // its loop.
      std::lock_guard<std::mutex> g(lock);
      quit = true;
    }
    wake.notify_all();
    if (player.joinable()) player.join();
  }
  bool running = false;
  int64_t base = 0;      // position when last started, stopped or set
  uint32_t runTick = 0;  // tick count at the last start
  bool completeSeen = false;
  int32_t volume = 0, balance = 0;

  int64_t pos() const {
    // streams[0] always exists: openSource adds it before the handle is published. While its sound
    // plays, the sound's position is the clock, never earlier than base. Otherwise ticks count on
    // from base, 10000 units per millisecond: base 5000000 and 200 ms give 7000000.
    if (!running) return base;
    const Stream& s0 = *streams[0];
    int playing = 0;
    uint32_t frame = 0;
    if (s0.audio && PLATaudioStatus(s0.audio, &playing) && playing && PLATaudioGetPos(s0.audio, &frame))
      return std::max(base, av_rescale(frame, MOVIE_UNITS_PER_SECOND, AUDIO_RATE));
    return base + static_cast<int64_t>(PLATtickCount() - runTick) * 10000;
  }
  void startSound(Stream& s) const {
    if (!s.audio) return;
    PLATaudioStop(s.audio);
    PLATaudioSetVolume(s.audio, volume);
    PLATaudioSetPan(s.audio, balance);
    // Past the sound's end it stays stopped, and pos falls back to the tick clock. A paused movie
    // is positioned but not played, so callers set base and running before calling this.
    if (base < s.audioEnd) {
      PLATaudioSetPos(s.audio, static_cast<uint32_t>(av_rescale(base, AUDIO_RATE, MOVIE_UNITS_PER_SECOND)));
      if (running) PLATaudioPlay(s.audio, 0);
    }
  }
  void hold() {
    // Must come first: once running is false pos returns the old base, and once the sounds stop
    // the clock no longer follows them.
    base = pos();
    running = false;
    for (auto& s : streams)
      if (s->audio) PLATaudioStop(s->audio);
  }
};

std::mutex gLock;
std::map<uint32_t, std::shared_ptr<Movie>> gMovies;
uint32_t gNext = 1;
std::atomic<bool> gThreads{false};        // decode visible movies on player threads
std::atomic<bool> gLayersChanged{false};  // a layer changed since the window last looked

std::shared_ptr<Movie> find(uint32_t h) {
  std::lock_guard<std::mutex> g(gLock);
  auto it = gMovies.find(h);
  return it == gMovies.end() ? nullptr : it->second;
}

// A known movie held locked for one call.
struct Held {
  // Declared before guard so that it is destroyed after it: the lock is released before this
  // reference, possibly the last one after a close, lets the movie go.
  std::shared_ptr<Movie> m;
  std::unique_lock<std::mutex> guard;
  explicit Held(uint32_t h) : m(find(h)) {
    if (m) guard = std::unique_lock<std::mutex>(m->lock);
  }
  explicit operator bool() const { return m != nullptr; }
  Movie* operator->() const { return m.get(); }
};

uint32_t openSource(const Source& src) {
  PLATmovieQuietLog();
  auto s = std::make_unique<Stream>();
  // Opening decodes a picture and perhaps the whole sound, so it runs before gLock is taken and
  // does not hold up other movies.
  if (!s->open(src)) return 0;
  auto m = std::make_shared<Movie>();
  m->streams.push_back(std::move(s));
  std::lock_guard<std::mutex> g(gLock);
  uint32_t h = gNext++;
  // 0 means failure to the caller, so the counter skips it when it wraps.
  if (gNext == 0) gNext = 1;
  gMovies[h] = std::move(m);
  return h;
}

void blend(uint32_t* pixels, int width, int height, int pitch, int rx, int ry, const Stream& s, float alpha) {
  // Opacity in 256ths; at 256 the loop below copies instead of blending.
  const auto a = static_cast<uint32_t>(std::lround(alpha * 256.f));
  for (int row = 0; row < s.scaledH; ++row) {
    const int py = ry + row;
    if (py < 0 || py >= height) continue;
    auto* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(py) * pitch);
    const uint32_t* src = s.scaled.data() + static_cast<size_t>(row) * static_cast<size_t>(s.scaledW);
    // Columns inside the target: with rx = -10 copying starts at source column 10; with rx = 750,
    // a scaled width of 100 and a target 800 wide it stops before column 50.
    const int x0 = std::max(0, -rx), x1 = std::min(s.scaledW, width - rx);
    if (a >= 256) {
      for (int col = x0; col < x1; ++col) dst[rx + col] = src[col] | 0xFF000000u;
      continue;
    }
    for (int col = x0; col < x1; ++col) {
      const uint32_t sp = src[col] | 0xFF000000u;
      const uint32_t dp = dst[rx + col];
      // Red and blue share one multiplication, 8 free bits above each. The weights sum to 256, so
      // the largest sum is 0xFF00FF00 and fits 32 bits. With a = 128, a channel of 255 over 0
      // becomes 127.
      const uint32_t rb = ((sp & 0xFF00FF) * a + (dp & 0xFF00FF) * (256 - a)) >> 8;
      const uint32_t g = ((sp & 0xFF00) * a + (dp & 0xFF00) * (256 - a)) >> 8;
      dst[rx + col] = 0xFF000000u | (rb & 0xFF00FF) | (g & 0xFF00);
    }
  }
}

bool validTarget(const uint32_t* pixels, int width, int height, int pitch, int w, int h) {
  // pitch is in bytes; the test also rules out negative pitches.
  return pixels && width > 0 && height > 0 && pitch >= width * 4 && w > 0 && h > 0 && w <= kMaxSide &&
         h <= kMaxSide;
}

// The composite of every stream at the movie's clock (the movie locked).
int compose(Movie& m, uint32_t* pixels, int width, int height, int pitch, int x, int y, int w, int h) {
  const int64_t t = m.pos();
  int drawn = 0;
  for (auto& s : m.streams) {
    s->advance(t);
    // rect holds fractions of the target: left, top, right, bottom. For w = 640, a left of 0.25
    // and a right of 0.75 give an offset of 160 and a width of 320. It may reach outside 0..1;
    // blend clips.
    const int rx = x + static_cast<int>(std::lround(s->rect[0] * static_cast<float>(w)));
    const int ry = y + static_cast<int>(std::lround(s->rect[1] * static_cast<float>(h)));
    const int rw = static_cast<int>(std::lround((s->rect[2] - s->rect[0]) * static_cast<float>(w)));
    const int rh = static_cast<int>(std::lround((s->rect[3] - s->rect[1]) * static_cast<float>(h)));
    if (rw <= 0 || rh <= 0 || rw > kMaxSide || rh > kMaxSide || !s->scale(rw, rh)) continue;
    blend(pixels, width, height, pitch, rx, ry, *s, s->alpha);
    drawn = 1;
  }
  return drawn;
}

// Brings a visible layer's composite up to the frame due (the movie
// locked); true when its picture changed.
bool refreshLayer(Movie& m) {
  Layer& l = m.layer;
  if (!l.visible || l.w <= 0 || l.h <= 0) return false;
  const int64_t t = m.pos();
  uint64_t mark = 0;
  for (auto& s : m.streams) {
    s->advance(t);
    // The counters only grow, so an equal sum means that no stream has changed its picture.
    mark += s->shownFrames;
  }
  const size_t area = static_cast<size_t>(l.w) * static_cast<size_t>(l.h);
  if (l.ready && l.mark == mark && l.pixels.size() == area) return false;
  if (l.pixels.size() != area) l.pixels.assign(area, 0xFF000000u);
  // compose reads the clock again and may advance further than the sum in mark. The stored mark is
  // then too old, and the next call composes once more instead of missing a picture.
  compose(m, l.pixels.data(), l.w, l.h, l.w * 4, 0, 0, l.w, l.h);
  l.ready = true;
  l.mark = mark;
  return true;
}

// A player thread: keeps a visible movie's layer at the frame due on the
// movie's clock and tells the window when it has a new picture.
void playerLoop(Movie* m) {
  std::unique_lock<std::mutex> g(m->lock);
  while (!m->quit) {
    if (refreshLayer(*m)) gLayersChanged = true;
    int64_t wait = 5;  // ms; a quarter of a frame at most
    // frameDur / 40000 is a quarter of a picture in milliseconds: 400000 gives 10, limited to 5;
    // 166667 gives 4.
    if (!m->streams.empty()) wait = std::clamp<int64_t>(m->streams[0]->frameDur / 40000, 1, 5);
    // The wait releases the movie's lock, which is otherwise held through decoding and composing;
    // this is when other calls get in.
    m->wake.wait_for(g, std::chrono::milliseconds(wait), [m] { return m->quit; });
  }
}

}  // namespace

void PLATmovieQuietLog() {
  // The libraries' own notes on stderr would only clutter the engine's output.
  static const bool once = (av_log_set_level(AV_LOG_ERROR), true);
  (void)once;
}

uint32_t PLATmovieOpen(const std::string& path) {
  Source src;
  src.path = path;
  return openSource(src);
}

uint32_t PLATmovieOpenMemory(const uint8_t* data, size_t size) {
  if (!data || size == 0) return 0;
  Source src;
  // A private copy, so the caller's buffer is not needed after this call.
  src.bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  return openSource(src);
}

int PLATmovieAddStream(uint32_t movie, const std::string& path, const float rect[4], float alpha) {
  Held m(movie);
  if (!m || static_cast<int>(m->streams.size()) >= MOVIE_MAX_STREAMS) return 0;
  auto s = std::make_unique<Stream>();
  Source src;
  src.path = path;
  if (!s->open(src)) return 0;
  for (int i = 0; i < 4; ++i) s->rect[i] = std::isfinite(rect[i]) ? rect[i] : 0.f;
  s->alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 1.f;
  // The new stream joins at the movie's present position instead of its own beginning.
  if (m->pos() > 0) s->seek(m->pos());
  Stream& added = *s;
  m->streams.push_back(std::move(s));
  if (m->running) {
    // startSound positions the new sound from base, so base is brought up to now, and the tick
    // start with it, or the elapsed time would count twice.
    m->base = m->pos();
    m->runTick = PLATtickCount();
  }
  m->startSound(added);
  m->layer.ready = false;
  return 1;
}

int PLATmovieStreamCount(uint32_t movie) {
  Held m(movie);
  return m ? static_cast<int>(m->streams.size()) : 0;
}

void PLATmovieClose(uint32_t movie) {
  std::shared_ptr<Movie> m;
  {
    std::lock_guard<std::mutex> g(gLock);
    auto it = gMovies.find(movie);
    if (it == gMovies.end()) return;
    // Taken out of the table under gLock but released after it: joining the player can wait for a
    // decode, which would block every handle lookup.
    m = std::move(it->second);
    gMovies.erase(it);
  }
  if (m->layer.visible) gLayersChanged = true;
  m.reset();  // the last owner: its player thread is joined
}

int PLATmovieSize(uint32_t movie, int* width, int* height) {
  Held m(movie);
  if (!m) return 0;
  if (width) *width = m->streams[0]->nativeW;
  if (height) *height = m->streams[0]->nativeH;
  return 1;
}

int PLATmovieRun(uint32_t movie) {
  Held m(movie);
  if (!m) return 0;
  if (m->running) return 1;
  // Set before startSound, which plays only when the movie is running.
  m->running = true;
  m->runTick = PLATtickCount();
  for (auto& s : m->streams) m->startSound(*s);
  return 1;
}

int PLATmoviePause(uint32_t movie) {
  Held m(movie);
  if (!m) return 0;
  if (m->running) m->hold();
  return 1;
}

int PLATmovieStop(uint32_t movie) { return PLATmoviePause(movie); }

int PLATmovieIsRunning(uint32_t movie) {
  Held m(movie);
  return m && m->running ? 1 : 0;
}

int PLATmovieGetPos(uint32_t movie, int64_t* pos) {
  Held m(movie);
  if (!m || !pos) return 0;
  *pos = m->pos();
  return 1;
}

int PLATmovieSetPos(uint32_t movie, int64_t pos) {
  Held m(movie);
  if (!m) return 0;
  // Set before the loop, since startSound takes the sound's position from base.
  m->base = std::max<int64_t>(pos, 0);
  m->runTick = PLATtickCount();
  m->completeSeen = false;
  for (auto& s : m->streams) {
    s->seek(m->base);
    m->startSound(*s);
  }
  m->layer.ready = false;
  return 1;
}

int PLATmovieDuration(uint32_t movie, int64_t* duration) {
  Held m(movie);
  if (!m || !duration) return 0;
  int64_t d = 0;
  for (auto& s : m->streams) d = std::max(d, s->end());
  *duration = d;
  return 1;
}

int PLATmovieSetVolume(uint32_t movie, int32_t volume, int32_t balance) {
  Held m(movie);
  if (!m) return 0;
  // Stored as well as applied, so that streams added later and every restart of the sound use the
  // same values.
  m->volume = std::clamp(volume, AUDIO_VOLUME_SILENT, 0);
  m->balance = std::clamp(balance, -AUDIO_PAN_LIMIT, AUDIO_PAN_LIMIT);
  for (auto& s : m->streams)
    if (s->audio) {
      PLATaudioSetVolume(s->audio, m->volume);
      PLATaudioSetPan(s->audio, m->balance);
    }
  return 1;
}

int PLATmoviePollComplete(uint32_t movie) {
  Held m(movie);
  if (!m || !m->running || m->completeSeen) return 0;
  const int64_t t = m->pos();
  for (auto& s : m->streams) {
    // Needed before ended: a stream learns of its end only by decoding up to it. Completion is
    // reported once and again only after PLATmovieSetPos; the movie keeps running.
    s->advance(t);
    if (!s->ended(t)) return 0;
  }
  m->completeSeen = true;
  return 1;
}

int PLATmovieCompose(uint32_t movie, uint32_t* pixels, int width, int height, int pitch, int x, int y, int w,
                     int h) {
  if (!validTarget(pixels, width, height, pitch, w, h)) return 0;
  Held m(movie);
  if (!m) return 0;
  return compose(*m.m, pixels, width, height, pitch, x, y, w, h);
}

uint64_t PLATmovieFramesDecoded(uint32_t movie) {
  Held m(movie);
  if (!m) return 0;
  uint64_t n = 0;
  for (auto& s : m->streams) n += s->decoded;
  return n;
}

int PLATmovieSetOutput(uint32_t movie, int x, int y, int w, int h, int visible) {
  Held m(movie);
  if (!m) return 0;
  Layer& l = m->layer;
  const bool show = visible != 0 && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
  if (l.visible || show) gLayersChanged = true;
  // Hiding sets the size to 0, so showing the layer again always counts as a change of size and no
  // old composite appears.
  if (w != l.w || h != l.h) l.ready = false;
  l.x = x;
  l.y = y;
  l.w = show ? w : 0;
  l.h = show ? h : 0;
  l.visible = show;
  if (show && gThreads && !m->player.joinable()) {
    m->quit = false;
    // The thread gets a plain pointer: a shared one would keep the movie alive and its destructor,
    // which ends the thread, would never run.
    m->player = std::thread(playerLoop, m.m.get());
  }
  return 1;
}

int PLATmovieAnyVisible() {
  std::lock_guard<std::mutex> g(gLock);
  for (auto& [h, m] : gMovies) {
    std::lock_guard<std::mutex> held(m->lock);
    if (m->layer.visible) return 1;
  }
  return 0;
}

int PLATmovieDrawLayers(uint32_t* pixels, int width, int height, int pitch) {
  if (!validTarget(pixels, width, height, pitch, width, height)) return 0;
  std::vector<std::shared_ptr<Movie>> movies;
  {
    std::lock_guard<std::mutex> g(gLock);
    // Copying the references lets the drawing, which may decode, run without gLock. Movies are
    // drawn in handle order, higher handles on top.
    for (auto& [h, m] : gMovies) movies.push_back(m);
  }
  int drawn = 0;
  for (auto& m : movies) {
    std::lock_guard<std::mutex> held(m->lock);
    Layer& l = m->layer;
    if (!l.visible) continue;
    // Without player threads the frame due is decoded now, on demand.
    if (!m->player.joinable()) refreshLayer(*m);
    if (!l.ready) continue;
    // Clips to the window: a layer at x = -20 starts at window column 0 with its own column 20.
    const int x0 = std::max(0, l.x), x1 = std::min(width, l.x + l.w);
    if (x0 >= x1) continue;
    for (int row = std::max(0, l.y); row < std::min(height, l.y + l.h); ++row) {
      auto* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitch);
      const uint32_t* src = l.pixels.data() + static_cast<size_t>(row - l.y) * static_cast<size_t>(l.w);
      std::memcpy(dst + x0, src + (x0 - l.x), static_cast<size_t>(x1 - x0) * 4);
    }
    drawn = 1;
  }
  return drawn;
}

// Reads and clears in one step, so a change reported by a player thread in between is not lost.
int PLATmovieLayersChanged() { return gLayersChanged.exchange(false) ? 1 : 0; }

// Takes effect when a layer is next shown; players already started keep running until their movie
// is destroyed.
void PLATmovieUseThreads(int on) { gThreads = on != 0; }
