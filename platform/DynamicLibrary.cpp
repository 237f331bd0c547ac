#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include "platform/Files.h"

namespace {
thread_local std::string g_lastError;

bool EndsWithDll(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ext = name.substr(name.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'l' && (ext[3] | 0x20) == 'l';
}
}  // namespace

std::string DynamicLibrary::FileNameFor(std::string_view name) {
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..")
    return {};
  if (!EndsWithDll(name)) return std::string(name);
  return "lib" + std::string(name.substr(0, name.size() - 4)) + ".so";
}

bool DynamicLibrary::Load(std::string_view name) { return LoadFrom(ProgramDirectory(), name); }

bool DynamicLibrary::LoadFrom(const std::filesystem::path& directory, std::string_view name) {
  if (handle_) return false;
  std::string file = FileNameFor(name);
  if (file.empty()) {
    g_lastError = "bad library name";
    return false;
  }
  std::filesystem::path path = directory / file;
  // The code stays mapped after Free: the run-time libraries pull in
  // fontconfig, FreeType and FluidSynth, whose process-wide state is not made
  // to be unloaded and loaded again, and whose exit-time clean-up must still
  // find its code. Free still gives up this object's reference.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_) {
    const char* error = dlerror();
    g_lastError = error ? error : "dlopen failed";
  }
  return handle_ != nullptr;
}

void* DynamicLibrary::Symbol(const char* exportName) const {
  if (!handle_ || !exportName) return nullptr;
  return dlsym(handle_, exportName);
}

void DynamicLibrary::Free() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

std::string DynamicLibrary::LastError() { return g_lastError; }
