// The library's one export: makes the sound player object for its class id
// and hands out the interface asked for.
#include <new>

#include "interfaces/ISoundPlayer.h"
#include "sound/MidiPlayer.h"
#include "sound/SoundPlayer.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObjectEx(const GUID* clsid, const GUID* iid,
                                                                               void** out) {
  if (!out) return E_INVALIDARG;
  if (!clsid || !iid || !(*clsid == CLSID_SoundPlayer)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  MixerConfig config;
  config.soundfont = FindSoundfont();
  SoundPlayer* player = nullptr;
  try {
    player = new SoundPlayer(std::move(config));
  } catch (...) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = player->QueryInterface(*iid, out);
  player->Release();
  return hr;
}
