// The shared library as the client meets it: loaded by path with dlopen, one
// export, objects made through it. The export list is read from the file's
// own dynamic symbol table.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interfaces/CanvasIds.h"
#include "interfaces/IAlphaSurface.h"

namespace {

// A directory named in the environment takes precedence over the path compiled into the test.
std::string LibraryPath() {
  const char* dir = std::getenv("CUEVORA_BIN_DIR");
  return dir ? std::string(dir) + "/libCanvas.so" : std::string(CANVAS_LIBRARY_PATH);
}

// Names of the symbols a 64-bit ELF file defines in .dynsym, read with bounds checks.
std::vector<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> names;
  // The length is compared with what remains after off. Adding off and len instead could wrap
  // around in 64 bits and let a bad offset through; testing off first keeps the subtraction from
  // going negative.
  auto fits = [&](uint64_t off, uint64_t len) { return off <= file.size() && len <= file.size() - off; };
  Elf64_Ehdr eh;
  if (!fits(0, sizeof eh)) return names;
  // Headers are copied out with memcpy because their offsets in the buffer need not suit the
  // alignment of the structures.
  std::memcpy(&eh, file.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return names;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  for (size_t i = 0; i < sections.size(); ++i) {
    // The step between section headers comes from the file, and the product is computed in 64 bits
    // so that it does not overflow a smaller type.
    const uint64_t off = eh.e_shoff + i * uint64_t(eh.e_shentsize);
    if (!fits(off, sizeof(Elf64_Shdr))) return names;
    std::memcpy(&sections[i], file.data() + off, sizeof(Elf64_Shdr));
  }
  for (const Elf64_Shdr& sh : sections) {
    // For a dynamic symbol section sh_link is the index of its string table. It is read from the
    // file, so it is checked before being used as an index.
    if (sh.sh_type != SHT_DYNSYM || sh.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strtab = sections[sh.sh_link];
    for (uint64_t off = sh.sh_offset; off + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size; off += sizeof(Elf64_Sym)) {
      if (!fits(off, sizeof(Elf64_Sym))) break;
      Elf64_Sym sym;
      std::memcpy(&sym, file.data() + off, sizeof sym);
      // Undefined symbols are imports from other libraries and do not count as exports.
      if (sym.st_shndx == SHN_UNDEF || sym.st_name == 0 || sym.st_name >= strtab.sh_size) continue;
      const uint64_t at = strtab.sh_offset + sym.st_name;
      if (!fits(at, 1)) continue;
      // strnlen stops at the end of the buffer, even if the last name has no closing zero.
      names.emplace_back(file.data() + at, strnlen(file.data() + at, file.size() - at));
    }
  }
  return names;
}

TEST(CanvasLibrary, ExportsOnlyTheClassFactory) {
  const std::vector<std::string> names = DefinedDynamicSymbols(LibraryPath());
  // The reader returns an empty list when it cannot open or parse the file, so this separates a
  // bad path from a wrong export list.
  ASSERT_FALSE(names.empty()) << LibraryPath();
  EXPECT_EQ(names, std::vector<std::string>{"DllGetClassObject"});
}

TEST(CanvasLibrary, LoadsByPathAndMakesObjects) {
  void* lib = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto factory = reinterpret_cast<DllGetClassObjectFn>(dlsym(lib, "DllGetClassObject"));
  ASSERT_NE(factory, nullptr);
  // An internal name must not be found through dlsym either.
  EXPECT_EQ(dlsym(lib, "ScalarKernels"), nullptr);

  // A non-null start value makes the later null check meaningful: the factory itself has to clear
  // it.
  void* out = reinterpret_cast<void*>(1);
  const GUID unknown = MakeGuid("{5A975BF9-2927-48F7-BB59-C8F937895C4B}");
  EXPECT_EQ(factory(&unknown, &IID_ISurface, &out), E_NOTIMPL);
  EXPECT_EQ(out, nullptr);

  ASSERT_EQ(factory(&CLSID_AlphaSurface, &IID_ISurface, &out), S_OK);
  // The factory returns an untyped pointer, so the cast has to follow the class that was
  // requested; the interface id asked for was the plain surface's.
  auto* alpha = static_cast<IAlphaSurface*>(out);
  ASSERT_EQ(alpha->Create(10, 4), 1);
  ASSERT_EQ(factory(&CLSID_Surface, &IID_ISurface, &out), S_OK);
  auto* plain = static_cast<ISurface*>(out);
  ASSERT_EQ(plain->Create(10, 4), 1);
  plain->Fill(0xFFFF, nullptr);
  alpha->Fill(0, nullptr);
  alpha->FillAlpha(255);
  // An alpha surface passes where a plain one is expected.
  EXPECT_EQ(plain->Blit(0, 0, alpha, BLIT_COPY), 1);
  // The last pixel of the 10 x 4 surface was white and is now black, so the copy reached the far
  // corner.
  EXPECT_EQ(plain->GetRow(3)[9], 0);
  // The objects must be released while the library is still mapped.
  alpha->Release();
  plain->Release();
  dlclose(lib);
}

}  // namespace
