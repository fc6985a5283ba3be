/*
 * Encodes interleaved PCM into an in-memory Ogg Vorbis stream. Samples pass in chunks through
 * Vorbis analysis, become packets, are gathered into Ogg pages and appended to the returned bytes.
 * The three header packets must go in before audio.
 */
#include "oggwrite.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

std::vector<uint8_t> OggEncode(const std::vector<int16_t>& samples, int channels, int rate, float quality) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Settings the encoder refuses give an empty result, so callers can tell failure by size.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  ogg_packet header, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) put(og);
  // An incomplete last frame is dropped: 5 stereo samples make 2 frames.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t at = 0;
  bool done = false;
  while (!done) {
    // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0, which signals the end.
    const size_t n = std::min<size_t>(1024, frames - at);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = samples[(at + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Pageout holds packets back until a page is full or the stream ends.
        while (ogg_stream_pageout(&os, &og) != 0) {
          put(og);
          if (ogg_page_eos(&og)) done = true;
        }
      }
    }
    if (n == 0) {
      while (ogg_stream_flush(&os, &og) != 0) put(og);
      done = true;
    }
  }
  // The info goes last because the analysis state keeps a pointer to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}


// libvorbisenc 1.3 keeps one block of its 5.1 coupling setup for good
// (vorbis_encode_setup_init, six channels only): the leak checker of the
// sanitizer builds is told to pass it over.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_encode_setup_init\n"; }
