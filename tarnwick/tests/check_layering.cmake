# The library's rooms and which way their includes may run:
#   frame/                      the floor: itself and include/ only;
#   data/, particles/, mesh/    the families: themselves, frame/ and include/;
#   exports/                    the ABI layer (the shims, export.h and the
#                               kernel table) above them all: anything.
# So no family includes another family or the ABI layer, and frame/ includes
# nothing above it. The sources of a room are the files directly in its
# folder (its tests/ and tools/ are not the library). Each include is
# resolved the way the compiler finds it (beside the including file for the
# quoted form, then include/, then the library's folder), so "../mesh/x.h"
# counts as much as "mesh/x.h"; what resolves outside the library (the C++
# library, zlib, libdeflate) is not a room. resources/ and tests/ hold no
# library sources.
#   cmake -DLIBRARY_DIR=<tarnwick> -P check_layering.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${LIBRARY_DIR}")
  message(FATAL_ERROR "LIBRARY_DIR=${LIBRARY_DIR} is not a folder")
endif()
cmake_path(SET library NORMALIZE "${LIBRARY_DIR}/")

set(families data particles mesh)
set(allowed_frame frame include)
foreach(family IN LISTS families)
  set(allowed_${family} ${family} frame include)
endforeach()

set(bad "")
# A folder the rules above do not place (a new family, say) would go
# unchecked: it has to be placed first.
set(placed frame ${families} exports include resources tests)
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${library} ${library}*)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${library}${entry} AND NOT entry IN_LIST placed)
    string(APPEND bad "\n  ${entry}/: a folder in no layer")
  endif()
endforeach()

set(checked 0)
foreach(room IN ITEMS frame ${families})
  file(GLOB sources ${library}${room}/*.h ${library}${room}/*.cpp ${library}${room}/*.c)
  if(NOT sources)
    message(FATAL_ERROR "no sources found in ${library}${room}")
  endif()
  foreach(source IN LISTS sources)
    get_filename_component(source_dir ${source} DIRECTORY)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
      set(name "${CMAKE_MATCH_1}")
      set(candidates ${library}include/${name} ${library}${name})
      if(line MATCHES "include[ \t]*\"")
        list(PREPEND candidates ${source_dir}/${name})
      endif()
      set(target_room "")
      foreach(candidate IN LISTS candidates)
        if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
          cmake_path(SET resolved NORMALIZE "${candidate}")
          cmake_path(RELATIVE_PATH resolved BASE_DIRECTORY ${library} OUTPUT_VARIABLE relative)
          if(relative MATCHES "^\\.\\./")
            # outside the library
          elseif(relative MATCHES "^([^/]+)/")
            set(target_room "${CMAKE_MATCH_1}")
          else()
            set(target_room ".") # loose in the library's own folder: no room of frame/ or a family
          endif()
          break()
        endif()
      endforeach()
      math(EXPR checked "${checked} + 1")
      if(target_room AND NOT target_room IN_LIST allowed_${room})
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${library} OUTPUT_VARIABLE shown)
        string(STRIP "${line}" line)
        string(APPEND bad "\n  ${shown}: ${line} (${target_room}/)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "includes that run across or up the library's layers:${bad}")
endif()
message(STATUS "${checked} includes of frame/ and the families keep to their layers")
