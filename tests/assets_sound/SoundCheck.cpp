#include "SoundCheck.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "sound/SourceFactory.h"

int DecodedSound::Peak() const {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

double DecodedSound::DcOffset() const {
  if (samples.empty()) return 0;
  double sum = 0;
  for (int16_t s : samples) sum += s;
  return sum / double(samples.size()) / 32768.0;
}

DecodedSound DecodeSound(const std::filesystem::path& path) {
  DecodedSound out;
  std::unique_ptr<SoundSource> source = OpenSoundSource(path.string().c_str());
  if (!source || !source->GetFormat()) return out;
  out.opened = true;
  out.format = *source->GetFormat();
  std::vector<uint8_t> block(16384);
  for (;;) {
    uint32_t length = uint32_t(block.size());
    if (!source->Read(block.data(), length) || length == 0) break;
    for (uint32_t i = 0; i + 1 < length; i += 2) out.samples.push_back(int16_t(block[i] | (block[i + 1] << 8)));
  }
  source->Close();
  return out;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec))
    if (it->is_regular_file()) out.push_back(std::filesystem::relative(it->path(), root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}
