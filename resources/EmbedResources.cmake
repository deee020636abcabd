# Writes a C++ source holding every listed file as a byte array plus a table
# of (name, type, bytes, size). Run with -DSOURCE_DIR -DOUTPUT -DENTRIES.
string(REPLACE "," ";" entries "${ENTRIES}")
set(arrays "")
set(table "")
set(done "")
foreach(entry ${entries})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 type)
  list(GET parts 2 file)
  string(MAKE_C_IDENTIFIER "data_${file}" var)
  list(FIND done "${file}" seen)
  if(seen EQUAL -1)
    list(APPEND done "${file}")
    file(READ "${SOURCE_DIR}/${file}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
    string(APPEND arrays "const unsigned char ${var}[] = {\n  ${bytes}\n};\n")
  endif()
  string(APPEND table "  {\"${name}\", \"${type}\", ${var}, sizeof(${var})},\n")
endforeach()
file(WRITE "${OUTPUT}"
"// Generated at build time from the PNG files in resources/. Do not edit.\n"
"#include \"resources/ResourceImages.h\"\n\n"
"namespace {\n${arrays}}  // namespace\n\n"
"const EmbeddedResource kEmbeddedResources[] = {\n${table}};\n"
"const std::size_t kEmbeddedResourceCount = sizeof(kEmbeddedResources) / sizeof(kEmbeddedResources[0]);\n")
