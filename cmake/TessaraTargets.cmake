# Helpers that give every library, test and tool the same shape.
#
# Every library of the project is named tessara_<folder with "/" as "_"> and has the alias
# Tessara::<folder with "/" as "_">: base -> tessara_base / Tessara::base,
# framework/core -> tessara_framework_core / Tessara::framework_core. Other targets name the
# libraries by their alias only. The list of layers itself lives in the top-level CMakeLists.txt;
# every library made here is recorded in the global property TESSARA_LIBRARIES in layer order,
# which the benchmark and the fuzz targets link.

# GCC 12 reports -Wrestrict false positives inside std::string at -O3 (GCC bug 105329).
set(TESSARA_WARNINGS -Wall -Wextra -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

function(tessara_options target)
  target_compile_options(${target} PRIVATE ${TESSARA_WARNINGS})
  if(TESSARA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

if(TESSARA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# A fuzz build instruments every target for coverage and checks it with the sanitizers, so that
# the fuzzers see into the libraries under test, not only into their own files; the fuzz programs
# add the fuzzer's main when they link (fuzz/CMakeLists.txt).
if(TESSARA_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # clang 14 cannot emit the function-type check beside the coverage counters in some inline
  # functions ("Cannot represent a difference across sections"); which sources hit it changes
  # with the code, so the whole build goes without that one check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
    add_compile_options(-fno-sanitize=function)
  endif()
endif()
if(TESSARA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The library name and alias of a folder below the source root: "framework/core" gives
# tessara_framework_core and Tessara::framework_core.
function(tessara_layer_names folder out_target out_alias)
  string(REPLACE "/" "_" stem "${folder}")
  set(${out_target} "tessara_${stem}" PARENT_SCOPE)
  set(${out_alias} "Tessara::${stem}" PARENT_SCOPE)
endfunction()

# The sources of the calling folder and its subfolders, leaving out every subfolder that has a
# CMakeLists.txt of its own (a library of its own, such as engine/sdl).
function(tessara_folder_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(lists IN LISTS nested)
    get_filename_component(dir ${lists} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# tessara_library([DEPS <targets...>])
# Builds every .cpp below the calling folder (see tessara_folder_sources) into one static
# library named after the folder; a folder with headers only becomes an interface library.
function(tessara_library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  tessara_layer_names("${folder}" name alias)
  tessara_folder_sources(sources)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    tessara_options(${name})
  else()
    add_library(${name} INTERFACE ${sources})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  # The headers of the library, each of which must compile on its own (tests/headers).
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set_property(TARGET ${name} PROPERTY TESSARA_HEADERS ${headers})
  add_library(${alias} ALIAS ${name})
  set_property(GLOBAL APPEND PROPERTY TESSARA_LIBRARIES ${alias})
  set_property(GLOBAL APPEND PROPERTY TESSARA_LIBRARY_FOLDERS ${folder})
endfunction()

# tessara_all_libraries(<out>): every library made so far, in layer order, by alias.
function(tessara_all_libraries out)
  get_property(libs GLOBAL PROPERTY TESSARA_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# tessara_test(DIR <folder below tests/> DEPS <targets...>)
# One GoogleTest binary per library, named after the folder it mirrors (tests/framework/core
# gives tessara_framework_core_tests); its sources are every .cpp of the folder.
function(tessara_test)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  tessara_layer_names("${folder}" stem unused)
  set(name "${stem}_tests")
  get_filename_component(root ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR} ABSOLUTE)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/helper/")
  # A subfolder with a CMakeLists.txt of its own is the test binary of another library.
  file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(lists IN LISTS nested)
    get_filename_component(dir ${lists} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tessara_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  tessara_options(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TESSARA_TEST_BIN_DIR=${CMAKE_CURRENT_BINARY_DIR}")
  set(TESSARA_TEST_TARGET ${name} PARENT_SCOPE)
endfunction()

# tessara_test_helper(<name> <source> DEPS <targets...>)
# A small program a test starts as a child process, built beside the test binary of the folder.
function(tessara_test_helper name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  tessara_options(${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  tessara_layer_names("${folder}" stem unused)
  add_dependencies(${stem}_tests ${name})
endfunction()
