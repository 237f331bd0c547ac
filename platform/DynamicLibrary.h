#pragma once
// Loading the run-time libraries by the names the program asks for:
// "Canvas.dll" is the file libCanvas.so, "Sonavel.dll" libSonavel.so, both in
// the program directory.
#include <filesystem>
#include <string>
#include <string_view>

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { Free(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

  // "Canvas.dll" -> "libCanvas.so"; a name without ".dll" is kept as is.
  // A name with a directory part is refused (empty result).
  static std::string FileNameFor(std::string_view name);

  // Loads the library from the program directory; false on failure (also when
  // one is already loaded by this object).
  bool Load(std::string_view name);
  bool LoadFrom(const std::filesystem::path& directory, std::string_view name);
  // The address of an exported symbol, or null.
  void* Symbol(const char* exportName) const;
  template <typename F>
  F Function(const char* exportName) const {
    return reinterpret_cast<F>(Symbol(exportName));
  }
  void Free();
  bool IsLoaded() const { return handle_ != nullptr; }
  // The loader's text for the last failure of this thread (for logs).
  static std::string LastError();

 private:
  void* handle_ = nullptr;
};
