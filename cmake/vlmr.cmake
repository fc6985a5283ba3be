# Build helpers shared by every folder of the project.

set(VLMR_WARNINGS -Wall -Wextra)
if(VLMR_WERROR)
  list(APPEND VLMR_WARNINGS -Werror)
endif()

if(VLMR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# The fuzz targets need every object instrumented for coverage as well.
if(VLMR_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VLMR_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# One engine module: every .cpp of the calling folder (not its subfolders)
# becomes the object library vlmr_<name>. Modules see src/ and the platform
# layer's headers, never the include folders of the platform's libraries.
function(vlmr_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a module folder whose first file has not landed yet
  endif()
  add_library(vlmr_${name} OBJECT ${sources})
  target_include_directories(vlmr_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(vlmr_${name} PRIVATE ${VLMR_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY VLMR_MODULES vlmr_${name})
endfunction()

# One executable from every .cpp of a folder.
function(vlmr_program name)
  cmake_parse_arguments(P "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${VLMR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
endfunction()
