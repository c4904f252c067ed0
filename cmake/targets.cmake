# How Pexa's targets are declared. Each folder finds the packages it needs itself.

find_package(PkgConfig REQUIRED)

# Adds every layer that has a folder under `parent`, lowest first.
function(pexa_add_layers parent)
  file(STRINGS ${Pexa_SOURCE_DIR}/src/layers.txt layers REGEX "^[a-z]")
  foreach(layer IN LISTS layers)
    file(GLOB list_file CONFIGURE_DEPENDS ${parent}/${layer}/CMakeLists.txt)
    if(list_file)
      add_subdirectory(${parent}/${layer})
    endif()
  endforeach()
endfunction()

# Gives a target the settings that all our code is built with.
function(pexa_configure target)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  if(PEXA_DEVELOPER)
    pexa_configure_for_development(${target})
  endif()
endfunction()

# pexa_library(<name> SOURCES ... [PUBLIC ...] [PRIVATE ...]) declares the library pexa::<name>.
function(pexa_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;PUBLIC;PRIVATE")
  add_library(pexa_${name} STATIC ${arg_SOURCES})
  add_library(pexa::${name} ALIAS pexa_${name})
  target_link_libraries(pexa_${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  pexa_configure(pexa_${name})
endfunction()

# For a target that compiles Asio's code. ThreadSanitizer does not model Asio's memory fences, and
# GCC warns of each; the scheduler's mutex orders the handlers.
function(pexa_compiles_asio target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND "${CMAKE_CXX_FLAGS_DEBUG}" MATCHES "sanitize=thread")
    target_compile_options(${target} PRIVATE -Wno-tsan)
  endif()
endfunction()
