# What only our own builds get: strict warnings, a compiler cache, precompiled headers and tests.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor
                    -Woverloaded-virtual -Wno-missing-field-initializers -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
  # GCC 12 reports overlapping copies inside std::string that cannot happen.
  add_compile_options(-Wno-restrict)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL Clang)
  # Clang reports the deprecated call inside GCC 12's own std::stable_sort; GCC still reports ours.
  add_compile_options(-Wno-deprecated-declarations)
endif()

find_program(PEXA_CCACHE ccache)
if(PEXA_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_DEPEND=1 ${PEXA_CCACHE})
endif()
find_program(PEXA_MOLD mold)
if(PEXA_MOLD AND NOT CMAKE_CROSSCOMPILING)
  add_link_options(-fuse-ld=mold)
endif()

find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
enable_testing()

# Two sets of headers are compiled once and shared: one for the libraries, one for the tests.
function(pexa_precompile target)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
  add_library(${target} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  target_link_libraries(${target} PRIVATE fmt::fmt)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <any> <atomic> <chrono> <coroutine> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <ranges> <span> <string> <thread> <unordered_map> <variant> <vector>
    <fmt/format.h> <nlohmann/json.hpp> ${ARGN})
endfunction()
pexa_precompile(pexa_headers)
pexa_precompile(pexa_test_headers <gmock/gmock.h> <gtest/gtest.h>)
target_link_libraries(pexa_test_headers PRIVATE GTest::gmock)
target_compile_options(pexa_test_headers PRIVATE -O0)

function(pexa_configure_for_development target)
  if(target MATCHES "_test(_support)?$")
    # Optimising the tests' own code would double the build time and find nothing.
    target_compile_options(${target} PRIVATE -O0)
    target_precompile_headers(${target} REUSE_FROM pexa_test_headers)
  else()
    target_precompile_headers(${target} REUSE_FROM pexa_headers)
  endif()
endfunction()

# pexa_test(<name> SOURCES ... LIBRARIES ... [LABELS ...]) declares the program <name>_test. Each
# test in it runs in a process of its own, since the framework's services are process-wide.
# Label "threads" on tests that involve sockets or workers; CI also runs those under ThreadSanitizer.
function(pexa_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABELS" "SOURCES;LIBRARIES")
  add_executable(${name}_test ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/tsan_suppressions.cpp)
  target_link_libraries(${name}_test PRIVATE ${arg_LIBRARIES} pexa::test_support GTest::gmock_main)
  pexa_configure(${name}_test)
  gtest_discover_tests(${name}_test TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120 LABELS "${name} ${arg_LABELS}")
  if(arg_LABELS STREQUAL threads)
    add_dependencies(threaded_tests ${name}_test)
  endif()
endfunction()
add_custom_target(threaded_tests)
