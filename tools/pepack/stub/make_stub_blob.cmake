# Builds the stub blob for one machine (run with cmake -P):
#   -DCOMPILER=<mingw gcc> -DOBJCOPY=<mingw objcopy> -DOBJDUMP=<mingw objdump>
#   -DMACHINE=<i686|x86_64> -DSOURCE_DIR=<this folder> -DWORK_DIR=<scratch> -DOUTPUT=<blob>
# The code is linked at two different bases; the two .text contents must be equal,
# which proves the stub holds no absolute address, and .text must be all it has.
set(entry stub_start)
if(MACHINE STREQUAL "i686")
  set(entry _stub_start)
endif()
set(flags -std=c11 -O2 -Wall -Wextra -Werror -ffreestanding -fno-builtin -nostdlib
  -fno-jump-tables -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
  -fno-tree-loop-distribute-patterns -mgeneral-regs-only -fno-ident -fno-pic
  -ffile-prefix-map=${SOURCE_DIR}=.)
if(MACHINE STREQUAL "x86_64")
  list(APPEND flags -mno-stack-arg-probe)
endif()
set(sources stub_entry_${MACHINE}.S stub_main.c image_unpack.c ice_unpack.c)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "pepack stub: ${ARGN} failed:\n${out}${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})
foreach(base 0x10000000 0x7f3450000)
  if(MACHINE STREQUAL "i686" AND base STREQUAL "0x7f3450000")
    set(base 0x63450000)
  endif()
  set(exe ${WORK_DIR}/stub_${base}.exe)
  set(inputs "")
  foreach(source ${sources})
    list(APPEND inputs ${SOURCE_DIR}/${source})
  endforeach()
  run(${COMPILER} ${flags} -I${SOURCE_DIR} ${inputs} -Wl,-e,${entry} -Wl,--image-base,${base}
    -Wl,--no-insert-timestamp -o ${exe})
  run(${OBJDUMP} -h ${exe})
  string(REGEX MATCHALL "\n +[0-9]+ ([.A-Za-z0-9_$]+)" headers "${run_output}")
  foreach(header ${headers})
    string(REGEX REPLACE "\n +[0-9]+ " "" name "${header}")
    # ld gives every image an import directory, empty here: -nostdlib links no import.
    if(NOT name MATCHES "^[.](text|reloc|idata)$")
      message(FATAL_ERROR "pepack stub: section ${name} beside .text (the stub must be code only)")
    endif()
  endforeach()
  run(${OBJCOPY} -O binary -j .text ${exe} ${exe}.bin)
  list(APPEND blobs ${exe}.bin)
endforeach()
list(GET blobs 0 first)
list(GET blobs 1 second)
file(READ ${first} first_hex HEX)
file(READ ${second} second_hex HEX)
if(NOT first_hex STREQUAL second_hex)
  message(FATAL_ERROR "pepack stub: the code differs between two bases: it holds an absolute address")
endif()
file(COPY_FILE ${first} ${OUTPUT} ONLY_IF_DIFFERENT)
