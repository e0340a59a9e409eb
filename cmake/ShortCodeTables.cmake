# Embeds the pinyin and Wubi 86 initials into a target at build time, from the Rime dictionaries of
# the Debian packages rime-data-luna-pinyin (character readings with their frequencies),
# rime-data-pinyin-simp (simplified words and character counts) and rime-data-wubi (Wubi 86), so
# that the program reads no dictionary file at run time.
set(LIS_LUNA_PINYIN_DICT /usr/share/rime-data/luna_pinyin.dict.yaml CACHE FILEPATH "Rime Luna Pinyin dictionary (package rime-data-luna-pinyin)")
set(LIS_PINYIN_SIMP_DICT /usr/share/rime-data/pinyin_simp.dict.yaml CACHE FILEPATH "Rime simplified pinyin dictionary (package rime-data-pinyin-simp)")
set(LIS_WUBI_DICT /usr/share/rime-data/wubi86.dict.yaml CACHE FILEPATH "Rime Wubi 86 dictionary (package rime-data-wubi)")
foreach(dict_package LIS_LUNA_PINYIN_DICT:rime-data-luna-pinyin LIS_PINYIN_SIMP_DICT:rime-data-pinyin-simp LIS_WUBI_DICT:rime-data-wubi)
  string(REPLACE ":" ";" pair ${dict_package})
  list(GET pair 0 var)
  list(GET pair 1 package)
  if(NOT EXISTS "${${var}}")
    message(FATAL_ERROR "The dictionary ${${var}} is missing. Install the Debian package ${package} "
                        "(apt-get install ${package}) or point ${var} at the file.")
  endif()
endforeach()

add_executable(lis_shortcode_gen ${CMAKE_SOURCE_DIR}/cmake/tools/ShortCodeTableGen.cpp)
target_link_libraries(lis_shortcode_gen PRIVATE PkgConfig::ICU)
set_target_properties(lis_shortcode_gen PROPERTIES AUTOMOC OFF)

function(lis_embed_shortcode_tables target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/ShortCodeTablesData.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND lis_shortcode_gen ${LIS_LUNA_PINYIN_DICT} ${LIS_PINYIN_SIMP_DICT} ${LIS_WUBI_DICT} ${out}
    DEPENDS lis_shortcode_gen ${LIS_LUNA_PINYIN_DICT} ${LIS_PINYIN_SIMP_DICT} ${LIS_WUBI_DICT}
    COMMENT "Generating the pinyin and Wubi short-code tables from the Rime dictionaries"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
