# Fails unless the compiled code of each kernel that asks for a pool's lines
# ahead (the particle step on every wide path, the AVX-512 colour ramp) holds
# prefetch instructions. gcc drops such a request silently: a function whose
# only work is prefetches has no effect it must keep, so unless it was
# inlined early its calls go as dead code, and the kernel still gives the
# same bits, only slower on pools larger than the caches.
#   cmake -DOBJDUMP=<objdump> "-DOBJECTS=<object files>" -P check_prefetches.cmake
set(units motion_sse2 motion_avx2 motion_avx512 color_ramp_avx512)
set(checked 0)
foreach(object IN LISTS OBJECTS)
  foreach(unit IN LISTS units)
    if(object MATCHES "/particles/${unit}\\.cpp\\.(o|obj)$")
      execute_process(COMMAND ${OBJDUMP} -d ${object} OUTPUT_VARIABLE code RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -d ${object} failed: ${rc}")
      endif()
      string(REGEX MATCHALL "\tprefetch[a-z0-9]*" found "${code}")
      list(LENGTH found n)
      if(n EQUAL 0)
        message(SEND_ERROR "${unit}: no prefetch instruction in ${object}")
      else()
        message(STATUS "${unit}: ${n} prefetch instructions")
      endif()
      math(EXPR checked "${checked} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH units expected)
if(NOT checked EQUAL expected)
  message(FATAL_ERROR "found ${checked} of the ${expected} units ${units} among the objects")
endif()
