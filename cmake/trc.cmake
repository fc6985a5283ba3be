# Compiling script sources with trc at build time.
#
#   vlmr_compile_scripts(<target> SRC_DIR <dir> OUT_DIR <dir> [UTF8])
#
# Every .trs file of SRC_DIR (not its subfolders) becomes <name>.trx in
# OUT_DIR, rebuilt when the source or trc changes; <target> builds them all
# and its property VLMR_SCRIPTS lists the compiled files. UTF8: the sources
# are UTF-8 text (compiled as Shift-JIS).
function(vlmr_compile_scripts target)
  cmake_parse_arguments(S "UTF8" "SRC_DIR;OUT_DIR" "" ${ARGN})
  if(NOT S_SRC_DIR OR NOT S_OUT_DIR)
    message(FATAL_ERROR "vlmr_compile_scripts: SRC_DIR and OUT_DIR are required")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${S_SRC_DIR}/*.trs ${S_SRC_DIR}/*.TRS)
  set(flags)
  if(S_UTF8)
    set(flags -u)
  endif()
  set(outputs)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    set(out ${S_OUT_DIR}/${name}.trx)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${S_OUT_DIR}
      COMMAND $<TARGET_FILE:trc> ${flags} -o ${out} ${src}
      DEPENDS trc ${src}
      COMMENT "Compiling script ${name}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set_property(TARGET ${target} PROPERTY VLMR_SCRIPTS ${outputs})
endfunction()
