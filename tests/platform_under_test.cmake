# The test builds' platform layer (src/platform/fault_switch.cpp), which
# can make the calls fail one at a time and cut reads short, over the
# system calls compiled as real_... for it to call; the shipped programs
# have no such layer. add_real_calls makes a library of the calls in
# `source`, each compiled as real_... .
function(add_real_calls target source)
  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/${source})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(call ${ARGN})
    target_compile_definitions(${target} PRIVATE ${call}=real_${call})
  endforeach()
endfunction()
add_real_calls(zelta_faulty_calls src/platform/posix.cpp
               open_existing_file read_some read_at write_all write_all_at sync_file lock_file same_file)

# The drill's library over that layer: for the drill built with the
# switch, the unit tests and the fuzz targets.
add_library(zelta_core_under_test STATIC
  ${PROJECT_SOURCE_DIR}/src/platform/fault_switch.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/posix_hold.cpp
  ${PROJECT_SOURCE_DIR}/src/wordlist/wordlist.cpp
  ${ZELTA_DRILL_SOURCES}
)
target_link_libraries(zelta_core_under_test PUBLIC zelta_faulty_calls)
target_compile_options(zelta_core_under_test PRIVATE ${ZELTA_WARNINGS})
