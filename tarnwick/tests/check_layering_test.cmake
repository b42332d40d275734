# check_layering.cmake on small libraries written here: a clean one passes,
# and each planted include that runs across or up the layers fails it, in
# every form the compiler would resolve, naming the file that holds it.
#   cmake -DCHECK=<check_layering.cmake> -DWORK_DIR=<scratch folder> -P check_layering_test.cmake
cmake_minimum_required(VERSION 3.25)

# A library whose includes all keep to their layers, also in the forms the
# check has to resolve (beside the file, through include/, with ../, with <>,
# and names outside the library; data/'s "root.h" is the one beside it, not
# the library's loose one). The families' tests may use the ABI layer.
set(clean_files
  "include/tarnwick.h|"
  "frame/floor.h|#include <cstdint>\n#include \"tarnwick.h\"\n"
  "frame/floor.cpp|#include \"floor.h\"\n#include \"frame/floor.h\"\n#include <tarnwick.h>\n"
  "data/pack.h|#include \"frame/floor.h\"\n"
  "data/root.h|"
  "data/pack.cpp|#include \"pack.h\"\n#include \"root.h\"\n#include \"data/pack.h\"\n#include \"tw_libdeflate.h\"\n#include <zlib.h>\n"
  "particles/swarm.h|#include \"../frame/floor.h\"\n"
  "particles/swarm.cpp|  #  include \"particles/swarm.h\"\n#include <frame/floor.h>\n"
  "mesh/blend.h|#include \"frame/floor.h\"\n"
  "mesh/blend.cpp|#include \"mesh/blend.h\"\n"
  "mesh/tests/blend_test.cpp|#include \"exports/table.h\"\n#include \"particles/swarm.h\"\n"
  "exports/table.h|#include \"frame/floor.h\"\n"
  "exports/export.h|#include \"tarnwick.h\"\n"
  "exports/mesh.cpp|#include \"exports/export.h\"\n#include \"exports/table.h\"\n#include \"mesh/blend.h\"\n"
  "root.h|")

# <file that gets the line>|<line>: each must fail the check.
set(plants
  "frame/floor.cpp|#include \"mesh/blend.h\""
  "frame/floor.h|#include \"exports/table.h\""
  "frame/floor.cpp|#include \"../data/pack.h\""
  "data/pack.cpp|#include \"particles/swarm.h\""
  "particles/swarm.cpp|#include \"../mesh/blend.h\""
  "mesh/blend.h|#include <data/pack.h>"
  "mesh/blend.cpp|#include \"exports/table.h\""
  "data/pack.h|#include \"exports/export.h\""
  "particles/swarm.h|#include \"root.h\"")

function(write_library dir)
  file(REMOVE_RECURSE ${dir})
  foreach(entry IN LISTS clean_files)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(LENGTH entry n)
    set(text "")
    if(n GREATER 1)
      list(GET entry 1 text)
    endif()
    file(WRITE ${dir}/${name} "${text}")
  endforeach()
endfunction()

function(run_check dir out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLIBRARY_DIR=${dir} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(failures "")
set(dir ${WORK_DIR}/library)
write_library(${dir})
run_check(${dir} result output)
if(NOT result EQUAL 0)
  string(APPEND failures "\nthe clean library fails:\n${output}")
elseif(NOT output MATCHES "16 includes")
  # Every include of frame/ and the families is looked at (none in tests/).
  string(APPEND failures "\nthe clean library's includes were not all checked:\n${output}")
endif()

foreach(plant IN LISTS plants)
  string(REPLACE "|" ";" plant "${plant}")
  list(GET plant 0 file)
  list(GET plant 1 line)
  write_library(${dir})
  file(APPEND ${dir}/${file} "${line}\n")
  run_check(${dir} result output)
  if(result EQUAL 0)
    string(APPEND failures "\npasses with ${file}: ${line}")
  else()
    string(FIND "${output}" "${file}: ${line}" at)
    if(at LESS 0)
      string(APPEND failures "\n${file}: ${line} fails, but not for that line:\n${output}")
    endif()
  endif()
endforeach()

# A folder in no layer: its includes would go unchecked.
write_library(${dir})
file(WRITE ${dir}/audio/sound.cpp "#include \"mesh/blend.h\"\n")
run_check(${dir} result output)
string(FIND "${output}" "audio/: a folder in no layer" at)
if(result EQUAL 0 OR at LESS 0)
  string(APPEND failures "\nthe folder audio/, in no layer, is not reported:\n${output}")
endif()

file(REMOVE_RECURSE ${dir})
if(failures)
  message(FATAL_ERROR "check_layering.cmake:${failures}")
endif()
list(LENGTH plants n)
message(STATUS "the clean library passes; each of ${n} planted includes fails, and a folder in no layer")
