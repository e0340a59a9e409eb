# Embeds the Wubi 86 initials into a target at build time, from the table of the Debian package
# rime-data-wubi, so that the program does not read the dictionary file at run time.
set(LIS_WUBI_DICT /usr/share/rime-data/wubi86.dict.yaml CACHE FILEPATH "Rime Wubi 86 dictionary (package rime-data-wubi)")
if(NOT EXISTS "${LIS_WUBI_DICT}")
  message(FATAL_ERROR "The Wubi 86 table ${LIS_WUBI_DICT} is missing. Install the Debian package rime-data-wubi "
                      "(apt-get install rime-data-wubi) or point LIS_WUBI_DICT at a wubi86.dict.yaml.")
endif()

add_executable(lis_wubi_gen ${CMAKE_SOURCE_DIR}/cmake/tools/WubiTableGen.cpp)
set_target_properties(lis_wubi_gen PROPERTIES AUTOMOC OFF)

function(lis_embed_wubi_table target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/WubiTableData.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND lis_wubi_gen ${LIS_WUBI_DICT} ${out}
    DEPENDS lis_wubi_gen ${LIS_WUBI_DICT}
    COMMENT "Generating Wubi 86 initials from ${LIS_WUBI_DICT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
