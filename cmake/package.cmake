# cmake -DEXE=Vantrell.exe -DREADME=README.txt -DSTAGE=dir -DZIP=out.zip -P package.cmake
# The release zip: the launcher and an otherwise empty tool folder with its list of tools.
# Fixed time stamps, order and attributes, so that one commit always gives the same bytes.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/POS Test Tools")
file(COPY_FILE "${EXE}" "${STAGE}/Vantrell.exe")
# Windows readers expect CRLF; a BOM makes Notepad read the text as UTF-8 on every version.
file(READ "${README}" text)
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${STAGE}/POS Test Tools/README.txt" "${bom}${text}")
file(REMOVE "${ZIP}")
execute_process(
  COMMAND chmod 0755 "Vantrell.exe" "POS Test Tools"
  COMMAND chmod 0644 "POS Test Tools/README.txt"
  WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND touch -h -d "2026-01-01 00:00:00 UTC" "Vantrell.exe" "POS Test Tools" "POS Test Tools/README.txt"
  WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -q "${ZIP}" "Vantrell.exe" "POS Test Tools/" "POS Test Tools/README.txt"
  WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)
