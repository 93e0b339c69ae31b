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

# vantrell_icon_image_rc(<file.ico> <id> <output name>): the icon's image as a raw icon
# resource with that id, for the resource script to include.
function(vantrell_icon_image_rc input id name)
  set(output "${CMAKE_BINARY_DIR}/embedded/${name}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DICON_ID=${id}
            -P ${CMAKE_SOURCE_DIR}/cmake/icon_image_rc.cmake
    DEPENDS "${input}" ${CMAKE_SOURCE_DIR}/cmake/icon_image_rc.cmake
    VERBATIM)
  add_custom_target(${name}_generated DEPENDS "${output}")
endfunction()
