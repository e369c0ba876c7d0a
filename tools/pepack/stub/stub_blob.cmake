# add_pepack_stub(<out_var> <mingw gcc> <i686|x86_64> <output blob>): a custom command
# that builds the stub blob with that compiler (see make_stub_blob.cmake).
function(add_pepack_stub out_var compiler machine output)
  set(src ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  get_filename_component(bin_dir ${compiler} DIRECTORY)
  find_program(pepack_objcopy_${machine} ${machine}-w64-mingw32-objcopy HINTS ${bin_dir} REQUIRED)
  find_program(pepack_objdump_${machine} ${machine}-w64-mingw32-objdump HINTS ${bin_dir} REQUIRED)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${compiler} -DOBJCOPY=${pepack_objcopy_${machine}}
            -DOBJDUMP=${pepack_objdump_${machine}} -DMACHINE=${machine} -DSOURCE_DIR=${src}
            -DWORK_DIR=${output}.work -DOUTPUT=${output} -P ${src}/make_stub_blob.cmake
    DEPENDS ${src}/make_stub_blob.cmake ${src}/stub_entry_${machine}.S ${src}/stub_main.c
            ${src}/image_unpack.c ${src}/image_unpack.h ${src}/ice_unpack.c ${src}/ice_unpack.h
            ${src}/pack_format.h ${src}/stub_layout.h
    COMMENT "pepack stub for ${machine}" VERBATIM)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()
