/*
 * Decodes an Ogg Vorbis file held in memory into 16-bit PCM for a sound channel, and keeps the
 * pool the decoder objects live in. Open loads the file and OpenImage takes over the block;
 * vorbisfile then pulls its bytes back through ReadMem, SeekMem and TellMem, which share readPos.
 * DecodeAllTo needs that open stream: it sets the channel's format, creates the buffer, then
 * copies in reordered chunks and pads with silence. Close, which the destructor also runs, ends
 * the decoding before it frees the image.
 */
#include "sound/ogg_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fs/fs.h"
#include "platform/audio.h"
#include "sound/channel.h"

namespace {

// A null entry is free; a decoder's poolIndex is its place here.
OggDecoder* gPool[OGG_POOL_SIZE];

size_t CbRead(void* out, size_t size, size_t count, void* src) {
  return static_cast<OggDecoder*>(src)->ReadMem(out, size, count);
}
int CbSeek(void* src, ogg_int64_t offset, int origin) { return static_cast<OggDecoder*>(src)->SeekMem(offset, origin); }
// ov_clear calls this, but the image belongs to the decoder and is freed in Close, so nothing is
// released here.
int CbClose(void*) { return 0; }
long CbTell(void* src) { return src ? static_cast<OggDecoder*>(src)->TellMem() : -1; }
const ov_callbacks kMemoryFile = {CbRead, CbSeek, CbClose, CbTell};

// The owner the master decoder was given (window and caption).
void* gOwnerWindow = nullptr;
const char* gOwnerCaption = nullptr;

}  // namespace

uint32_t OGGspeakerMask(int channels) {
  // Each mask from 3 channels up has as many bits set as there are channels, e.g. 0x3F for 6.
  static const uint32_t masks[9] = {0, 0, 0, 0x7, 0x33, 0x37, 0x3F, 0x13F, 0xFF};
  return channels >= 0 && channels <= 8 ? masks[channels] : 0;
}

void OGGwaveFormat(int channels, int rate, uint8_t out[40]) {
  std::memset(out, 0, 40);
  // Bytes per frame: stereo gives (32 + 7) / 8 = 4, so 44,100 Hz makes 176,400 bytes a second.
  const uint32_t align = (static_cast<uint32_t>(channels) * 16 + 7) / 8;
  auto put = [out](int at, uint32_t v, int n) {
    for (int b = 0; b < n; ++b) out[at + b] = static_cast<uint8_t>(v >> (8 * b));
  };
  put(0, channels > 2 ? 0xFFFE : 1, 2);
  put(2, static_cast<uint32_t>(channels), 2);
  put(4, static_cast<uint32_t>(rate), 4);
  put(8, align * static_cast<uint32_t>(rate), 4);
  put(12, align, 2);
  put(14, 16, 2);
  if (channels > 2) {
    static const uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    // The 22 bytes that follow the 18-byte base record: valid bits, speaker mask and the 16-byte
    // subformat, which fill the 40 bytes exactly.
    put(16, 22, 2);
    put(18, 16, 2);
    put(20, OGGspeakerMask(channels), 4);
    std::memcpy(out + 24, pcm, 16);
  }
}

void OGGreorder(int16_t* s, int channels, uint32_t frames) {
  // For each output position (the mask's speaker order), the Vorbis channel.
  static const int order[9][8] = {{}, {}, {},
                                  {0, 2, 1},
                                  {0, 1, 2, 3},
                                  {0, 2, 1, 3, 4},
                                  {0, 2, 1, 5, 3, 4},
                                  {0, 2, 1, 6, 3, 4, 5},
                                  {0, 2, 1, 7, 5, 6, 3, 4}};
  if (channels < 3 || channels > 8) return;
  int16_t tmp[8];
  // The frame is copied aside first because the shuffle would overwrite samples still to be read.
  // With 6 channels, output 3 takes Vorbis channel 5, the low-frequency one.
  for (uint32_t f = 0; f < frames; ++f, s += channels) {
    std::memcpy(tmp, s, sizeof(int16_t) * static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c) s[c] = tmp[order[channels][c]];
  }
}

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() { Close(); }

int OggDecoder::SetOwner(void* window, const char* caption) {
  gOwnerWindow = window;
  gOwnerCaption = caption;
  return 1;
}

int OggDecoder::FileExists(const char* name) { return name && FSexistsA(name, 1, 0) ? 1 : 0; }

// Returns bytes, not items; the two agree because vorbisfile reads with an item size of 1. A
// request past the end is cut short: at 900 of 1,000 bytes, asking for 500 yields 100.
size_t OggDecoder::ReadMem(void* out, size_t size, size_t count) {
  if (!fileImage || readPos >= fileSize) return 0;
  const size_t n = std::min<size_t>(size * count, fileSize - readPos);
  std::memcpy(out, fileImage + readPos, n);
  readPos += static_cast<uint32_t>(n);
  return n;
}

int OggDecoder::SeekMem(int64_t offset, int origin) {
  if (!fileImage) return -1;
  // Backward moves rely on unsigned wrap-around: from 100, an offset of -20 adds 0xFFFFFFEC and
  // lands on 80.
  const uint32_t low = static_cast<uint32_t>(offset);
  if (origin == SEEK_SET)
    readPos = low;
  else if (origin == SEEK_CUR)
    readPos += low;
  else if (origin == SEEK_END)
    readPos = fileSize;
  else
    return -1;
  return 0;
}

int OggDecoder::Open(const char* name) {
  if (fileImage || !name) return 0;
  uint32_t size = 0;
  auto* image = static_cast<uint8_t*>(FSload(name, 1, 0, 1, &size));
  return image ? OpenImage(image, size) : 0;
}

int OggDecoder::OpenImage(uint8_t* image, uint32_t size) {
  if (fileImage || !image) {
    FSfree(image);
    return 0;
  }
  // Set before the open call, since vorbisfile reads through the callbacks during it.
  fileImage = image;
  fileSize = size;
  readPos = dataStart = 0;
  decodedBytes = 0;
  decodeBuffer.assign(OGG_DECODE_CAPACITY, 0);
  if (ov_open_callbacks(this, &vf, nullptr, 0, kMemoryFile) != 0) {
    // With vfOpen still false, Close skips ov_clear and just frees the image.
    std::memset(&vf, 0, sizeof vf);
    Close();
    return 0;
  }
  vfOpen = true;
  return 1;
}

int OggDecoder::Close() {
  // Stop comes before anything is freed, because the decode thread uses vf and the image; the lock
  // below then keeps Tell off vf while it is cleared.
  Stop();
  if (!fileImage) return 0;
  {
    std::lock_guard<std::mutex> lk(tellLock_);
    if (vfOpen) ov_clear(&vf);
    vfOpen = false;
    std::memset(&vf, 0, sizeof vf);
  }
  FSfree(fileImage);
  fileImage = nullptr;
  fileSize = readPos = 0;
  return 1;
}

int64_t OggDecoder::Length() { return vfOpen ? ov_pcm_total(&vf, -1) : 0; }

int OggDecoder::DecodeAllTo(int channel) {
  if (!vfOpen) return 0;
  const vorbis_info* info = ov_info(&vf, -1);
  const int64_t frames = ov_pcm_total(&vf, -1);
  if (!info || info->channels < 1 || info->channels > 8 || frames <= 0) return 0;
  const int channels = info->channels;
  // Two bytes per sample: 44,100 stereo frames need 176,400 bytes. The 64-bit product lets the
  // limit check work before the size is narrowed.
  const uint64_t bytes = static_cast<uint64_t>(frames) * channels * 2;
  if (bytes > AUDIO_MAX_BYTES) return 0;
  uint8_t format[40];
  OGGwaveFormat(channels, static_cast<int>(info->rate), format);
  DSLsetStreamFormat(channel, format, static_cast<uint32_t>(bytes));
  DSLsetLoopPoints(channel, loopStartSample, loopEndSample);
  if (!DSLcreateStream(channel)) return 0;
  readPos = dataStart;
  ov_pcm_seek(&vf, 0);
  decodedBytes = 0;
  const uint32_t frameBytes = static_cast<uint32_t>(channels) * 2;
  for (;;) {
    int section = 0;
    const long got = ov_read(&vf, reinterpret_cast<char*>(decodeBuffer.data()), OGG_READ_BYTES, 0, 2, 1, &section);
    // Zero is the end of the stream and a negative value an error; both stop the decoding, and the
    // rest is filled with silence.
    if (got <= 0) break;
    // Writes stop at the buffer's end, whatever the stream yields.
    const uint32_t room = static_cast<uint32_t>(bytes) - static_cast<uint32_t>(decodedBytes);
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(got) / frameBytes * frameBytes, room);
    OGGreorder(reinterpret_cast<int16_t*>(decodeBuffer.data()), channels, n / frameBytes);
    DSLwrite(channel, static_cast<uint32_t>(decodedBytes), decodeBuffer.data(), n);
    decodedBytes += static_cast<int32_t>(n);
    if (static_cast<uint32_t>(decodedBytes) >= bytes) break;
  }
  // A stream that ends early leaves silence, not stale data.
  std::fill(decodeBuffer.begin(), decodeBuffer.end(), 0);
  // If 300,000 of 600,000 bytes were decoded, this writes 262,144 zero bytes and then 37,856.
  for (uint64_t at = static_cast<uint32_t>(decodedBytes); at < bytes;) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(bytes - at, OGG_DECODE_CAPACITY));
    DSLwrite(channel, static_cast<uint32_t>(at), decodeBuffer.data(), n);
    at += n;
  }
  return 1;
}

// Forgets the pointers without deleting them, so it must run while no decoder is alive.
void OGGpoolInit() { std::fill(std::begin(gPool), std::end(gPool), nullptr); }

// Takes the lowest free entry; null when the pool is full or memory runs out.
OggDecoder* OGGcreate() {
  for (int i = 0; i < OGG_POOL_SIZE; ++i) {
    if (gPool[i]) continue;
    auto* d = new (std::nothrow) OggDecoder();
    if (!d) return nullptr;
    d->poolIndex = i;
    gPool[i] = d;
    return d;
  }
  return nullptr;
}

// Looks the pointer up before deleting, so null or a decoder not in the pool is ignored.
void OGGdestroy(OggDecoder* decoder) {
  for (OggDecoder*& slot : gPool) {
    if (slot != decoder || !decoder) continue;
    delete slot;
    slot = nullptr;
    return;
  }
}

void OGGdestroyAll() {
  for (OggDecoder*& slot : gPool) {
    delete slot;
    slot = nullptr;
  }
}
