# Every feature folder builds two libraries:
#   lis_<feature>     the logic: every *.cpp directly in src/<feature>/ (recursively, except ui/); links no QtWidgets
#   lis_<feature>_ui  the windows: every *.cpp under src/<feature>/ui/
# Sources are globbed so that adding a file needs no edit here.
#
# Dependencies run one way (data <- core <- ui <- features <- app). Each library is linked whole into
# a small check program together with only what it declares (DEPENDS/UI_DEPENDS and its libraries),
# so a file that calls into a layer above its own leaves an undefined symbol and the build fails.
option(LIS_LINK_CHECKS "Link every library on its own to prove it needs nothing above it" ON)
set(LIS_LINK_CHECK_MAIN ${CMAKE_BINARY_DIR}/lis_link_check_main.cpp)
file(WRITE ${LIS_LINK_CHECK_MAIN} "int main() { return 0; }\n")

function(lis_link_check target)
  if(LIS_LINK_CHECKS)
    add_executable(${target}_link_check ${LIS_LINK_CHECK_MAIN})
    target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    set_target_properties(${target}_link_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_checks)
  endif()
endfunction()

function(lis_feature name)
  cmake_parse_arguments(F "" "" "DEPENDS;UI_DEPENDS;LIBS;UI_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  file(GLOB_RECURSE all_src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  # Only the feature's own ui/ folder holds windows (the ui feature itself lives in src/ui/).
  set(logic_src)
  foreach(f ${all_src})
    string(FIND "${f}" "${dir}/ui/" at)
    if(NOT at EQUAL 0)
      list(APPEND logic_src ${f})
    endif()
  endforeach()
  file(GLOB_RECURSE ui_src CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h ${dir}/ui/*.qrc)
  if(logic_src)
    add_library(lis_${name} STATIC ${logic_src})
    target_include_directories(lis_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(lis_${name} PUBLIC Qt6::Core Qt6::Sql ${F_DEPENDS} ${F_LIBS})
    lis_link_check(lis_${name})
  endif()
  if(ui_src)
    add_library(lis_${name}_ui STATIC ${ui_src})
    target_include_directories(lis_${name}_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
    if(TARGET lis_${name})
      target_link_libraries(lis_${name}_ui PUBLIC lis_${name})
    endif()
    target_link_libraries(lis_${name}_ui PUBLIC Qt6::Widgets ${F_UI_DEPENDS} ${F_UI_LIBS})
    lis_link_check(lis_${name}_ui)
  endif()
endfunction()

# A test binary registered once per engine: the same logic tests run on a fresh SQLite database and
# on the PostgreSQL test database (LIS_TEST_PG_URL, set by the test command).
function(lis_db_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE lis_testsupport ${T_LIBS})
  add_test(NAME ${name}.sqlite COMMAND ${name})
  set_tests_properties(${name}.sqlite PROPERTIES LABELS sqlite ENVIRONMENT "LIS_TEST_ENGINE=sqlite;QT_QPA_PLATFORM=offscreen")
  add_test(NAME ${name}.postgres COMMAND ${name})
  set_tests_properties(${name}.postgres PROPERTIES LABELS postgres ENVIRONMENT "LIS_TEST_ENGINE=postgres;QT_QPA_PLATFORM=offscreen")
endfunction()

# Tests without a database.
function(lis_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
