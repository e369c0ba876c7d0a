# pepack in the Windows builds: the packer built for the host with the host's own C and
# C++ compilers (the build's toolchain makes Windows programs), and the stub blob
# built with this build's compiler.
#   pepack_tools()                                   defines the target pepack_tools once
#   pepack_pack(<target> <input target> <output> [STRIP])
#       a target that writes <output>, the packed copy of <input target>'s file
#       (stripped first with STRIP)
#   pepack_pack_file(<target> <input file> <output> <target making the input>)
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/stub/stub_blob.cmake)

# Cached: the functions run in other directories than the one that included this.
set(PEPACK_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(PEPACK_MACHINE x86_64 CACHE INTERNAL "")
else()
  set(PEPACK_MACHINE i686 CACHE INTERNAL "")
endif()
set(PEPACK_EXE ${CMAKE_BINARY_DIR}/host/pepack CACHE INTERNAL "")
set(PEPACK_STUB ${CMAKE_BINARY_DIR}/host/pepack_stub_${PEPACK_MACHINE}.bin CACHE INTERNAL "")

function(pepack_tools)
  if(TARGET pepack_tools)
    return()
  endif()
  find_program(PEPACK_HOST_CC NAMES cc gcc REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  find_program(PEPACK_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  find_path(PEPACK_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(src ${PEPACK_SOURCE_DIR})
  set(ice ${CMAKE_SOURCE_DIR}/replay/ice)
  set(work ${CMAKE_BINARY_DIR}/host/pepack_objects)
  set(c_flags -std=c11 -O2 -Wall -Wextra -Werror)
  set(cxx_flags -std=c++20 -O2 -Wall -Wextra -Werror -I${src} -I${ice}
    -I${CMAKE_SOURCE_DIR}/tools/common -I${PEPACK_CLI11_DIR} -DDEMO_VERSION="${PROJECT_VERSION}")
  set(cxx_sources ${src}/pepack_main.cpp ${src}/pe_pack.cpp ${src}/pe_view.cpp
    ${CMAKE_SOURCE_DIR}/tools/common/cli.cpp ${ice}/ice_pack.cpp ${ice}/ice_header.cpp)
  add_custom_command(OUTPUT ${PEPACK_EXE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${PEPACK_HOST_CC} ${c_flags} -c ${src}/stub/image_unpack.c -o ${work}/image_unpack.o
    COMMAND ${PEPACK_HOST_CC} ${c_flags} -c ${src}/stub/ice_unpack.c -o ${work}/ice_unpack.o
    COMMAND ${PEPACK_HOST_CXX} ${cxx_flags} ${cxx_sources} ${work}/image_unpack.o
            ${work}/ice_unpack.o -o ${PEPACK_EXE}
    DEPENDS ${cxx_sources} ${src}/pe_pack.h ${src}/pe_view.h ${ice}/ice.h
            ${CMAKE_SOURCE_DIR}/tools/common/cli.h ${src}/stub/image_unpack.c
            ${src}/stub/image_unpack.h ${src}/stub/ice_unpack.c ${src}/stub/ice_unpack.h
            ${src}/stub/pack_format.h ${src}/stub/stub_layout.h
    COMMENT "pepack for the host" VERBATIM)
  add_pepack_stub(stub ${CMAKE_C_COMPILER} ${PEPACK_MACHINE} ${PEPACK_STUB})
  add_custom_target(pepack_tools DEPENDS ${PEPACK_EXE} ${stub})
endfunction()

function(pepack_pack target input output)
  set(strip "")
  if(ARGN STREQUAL "STRIP")
    set(strip STRIP)
  endif()
  pepack_pack_command(${target} $<TARGET_FILE:${input}> ${output} ${input} ${strip})
endfunction()

function(pepack_pack_file target input output maker)
  pepack_pack_command(${target} ${input} ${output} ${maker})
endfunction()

function(pepack_pack_command target input output maker)
  pepack_tools()
  set(source ${input})
  set(strip_command ${CMAKE_COMMAND} -E true)
  if(ARGN STREQUAL "STRIP")
    set(source ${output}.stripped)
    set(strip_command ${CMAKE_STRIP} -o ${source} ${input})
  endif()
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${strip_command}
    COMMAND ${PEPACK_EXE} --stub ${PEPACK_STUB} ${source} ${output}
    DEPENDS ${maker} pepack_tools ${PEPACK_EXE} ${PEPACK_STUB}
    COMMENT "pepack ${output}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
