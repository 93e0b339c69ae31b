# vantrell_embed(<out-var> <file> <symbol>): a generated source holding the file's bytes.
function(vantrell_embed out_var input symbol)
  get_filename_component(name "${input}" NAME)
  set(output "${CMAKE_BINARY_DIR}/embedded/${name}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DINPUT_NAME=${name} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS "${input}" ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    VERBATIM)
  set(${out_var} "${output}" PARENT_SCOPE)
endfunction()
