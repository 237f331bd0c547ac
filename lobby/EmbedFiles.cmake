# cmake -DOUTPUT=file.cpp -DFILES="a;b" -P EmbedFiles.cmake
# Writes a source holding each file's bytes, looked up by the file's name, so
# the lobby ships its page inside the program and needs nothing beside it.
set(body "// Generated from lobby/web by EmbedFiles.cmake: do not edit.\n#include \"lobby/WebFiles.h\"\n\nnamespace {\n")
set(table "")
set(i 0)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char kFile${i}[] = {\n${bytes}0};\n")
  string(APPEND table "  {\"${name}\", std::string_view(reinterpret_cast<const char*>(kFile${i}), sizeof kFile${i} - 1)},\n")
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND body "\nstruct Entry {\n  std::string_view name;\n  std::string_view bytes;\n};\n\nconst Entry kFiles[] = {\n${table}};\n\n}  // namespace\n\n")
string(APPEND body "std::string_view WebFile(std::string_view name) {\n  for (const Entry& e : kFiles)\n    if (e.name == name) return e.bytes;\n  return {};\n}\n")
file(WRITE ${OUTPUT}.tmp "${body}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
