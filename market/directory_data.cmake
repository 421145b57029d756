# Writes the bytes of INPUT as a C++ array into OUTPUT (cmake -P script).
#   cmake -DINPUT=data/dm.data -DOUTPUT=directory_data_bytes.cpp -P directory_data.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# CMake regular expressions have no {n}: spell out 24 bytes a line.
string(REPEAT "0x..," 24 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from data/dm.data by market/directory_data.cmake; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace qv::directory_data {\n"
  "extern const unsigned char kBytes[] = {\n${bytes}0};\n"
  "extern const std::size_t kSize = ${size};\n"
  "}  // namespace qv::directory_data\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
