// WAV fixtures: files whose chunks a test lays out itself, and PCM whose
// samples tell where they came from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A 16-byte PCM fmt chunk's contents.
std::vector<uint8_t> WavFmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t align);
// "RIFF" size "WAVE" followed by the chunks (id, contents) as given, each
// with its own size unless `sizes` overrides it (-1: the contents' size).
std::vector<uint8_t> WavChunks(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                               const std::vector<int64_t>& sizes = {});
// A 16-bit PCM WAV file of interleaved samples.
std::vector<uint8_t> WavFile16(const std::vector<int16_t>& samples, int channels, int rate);
// Stereo frames whose left and right samples are frame index % 30000 and its
// negation: a capture shows which source frame each output frame played.
std::vector<int16_t> WavCountingFrames(int frames);
