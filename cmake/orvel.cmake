# orvel_library(NAME folder-relative sources are globbed; DEPS other targets)
#   Every .cpp file of the calling folder goes into a static library NAME;
#   the folder's parent directory is on the include path, so headers are
#   included as "ui/mem/mem.h".
function(orvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  orvel_link_check(${name})
endfunction()

# orvel_link_check(TARGET)
#   A static library links with unresolved symbols, so a call into a
#   higher layer would only show in some program.  This links every object
#   of TARGET, with only the libraries TARGET links, into a shared object
#   that may leave nothing undefined: such a call fails the build here.
function(orvel_link_check target)
  set(dir ${PROJECT_BINARY_DIR}/layer_links)
  if(NOT EXISTS ${dir}/empty.cpp)
    file(WRITE ${dir}/empty.cpp "")
  endif()
  add_library(${target}_links SHARED ${dir}/empty.cpp)
  target_link_libraries(${target}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  target_link_options(${target}_links PRIVATE -Wl,-z,defs)
  set_target_properties(${target}_links PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${dir})
endfunction()

# orvel_test(NAME SOURCES files... DEPS targets... [LABELS labels...])
#   A GoogleTest executable registered with CTest, test by test.
function(orvel_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

include(GoogleTest)

# orvel_fuzz_tests(PREFIX TARGETS names...)
#   Registers, inside the main build, the tests that build the calling
#   folder's libFuzzer project with clang and run each target for 8 s over
#   its seed corpus, and for 10 minutes under the stress label (fixture
#   PREFIX_fuzz).  Without a clang that can link the fuzzer runtime nothing
#   is registered.
function(orvel_fuzz_tests prefix)
  cmake_parse_arguments(ARG "" "" "TARGETS" ${ARGN})
  find_program(ORVEL_CLANGXX NAMES clang++ clang++-14)
  if(NOT ORVEL_CLANGXX)
    message(STATUS "${prefix} fuzz targets: no clang++, not registered")
    return()
  endif()
  # clang without its fuzzer runtime (Debian: libclang-rt-dev) cannot link them.
  if(NOT DEFINED CACHE{ORVEL_FUZZ_RUNTIME})
    set(probe ${CMAKE_BINARY_DIR}/fuzz_probe.cpp)
    file(WRITE ${probe} "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(COMMAND ${ORVEL_CLANGXX} -fsanitize=fuzzer,address ${probe} -o ${CMAKE_BINARY_DIR}/fuzz_probe
      RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
      set(ORVEL_FUZZ_RUNTIME ON CACHE INTERNAL "clang links libFuzzer targets")
    else()
      set(ORVEL_FUZZ_RUNTIME OFF CACHE INTERNAL "clang links libFuzzer targets")
    endif()
  endif()
  if(NOT ORVEL_FUZZ_RUNTIME)
    message(STATUS "${prefix} fuzz targets: ${ORVEL_CLANGXX} has no fuzzer runtime, not registered")
    return()
  endif()
  set(fuzz_build ${CMAKE_CURRENT_BINARY_DIR}/project)
  set(runner ${PROJECT_SOURCE_DIR}/tests/support/run_fuzz.sh)
  add_test(NAME ${prefix}_fuzz_build
    COMMAND ${runner} build ${CMAKE_CURRENT_SOURCE_DIR} ${fuzz_build} ${ORVEL_CLANGXX})
  set_tests_properties(${prefix}_fuzz_build PROPERTIES FIXTURES_SETUP ${prefix}_fuzz TIMEOUT 900)
  foreach(target ${ARG_TARGETS})
    add_test(NAME ${prefix}_${target}
      COMMAND ${runner} run ${CMAKE_CURRENT_SOURCE_DIR} ${fuzz_build} ${target} 8)
    set_tests_properties(${prefix}_${target} PROPERTIES FIXTURES_REQUIRED ${prefix}_fuzz TIMEOUT 120)
    add_test(NAME ${prefix}_${target}_long
      COMMAND ${runner} run ${CMAKE_CURRENT_SOURCE_DIR} ${fuzz_build} ${target} 600)
    set_tests_properties(${prefix}_${target}_long PROPERTIES
      FIXTURES_REQUIRED ${prefix}_fuzz LABELS stress TIMEOUT 900)
  endforeach()
endfunction()
