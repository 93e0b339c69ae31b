# cmake -DINPUT=file.ico -DOUTPUT=file.rc -DICON_ID=3 -P icon_image_rc.cmake
# Writes the one image of an ICO file as a raw icon resource with a fixed id, which
# the ICON statement cannot do: it numbers its images itself.
file(READ "${INPUT}" hex HEX OFFSET 22)
string(REGEX REPLACE "(..)(..)" "0x\\2\\1," words "${hex}")
string(REGEX REPLACE ",$" "" words "${words}")
string(REGEX REPLACE "((0x....,){16})" "\\1\n" words "${words}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.\n${ICON_ID} 3\n{\n${words}\n}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
