# Every dependency comes from the system's packages (see scripts/install-deps).
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto SSL)
find_package(ZLIB REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
# The engine's SDL2 back end (engine/sdl): Debian ships CMake configs for SDL2 and its add-ons.
find_package(SDL2 2.0.18 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
if(TESSARA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(httplib QUIET)
  if(NOT httplib_FOUND)
    find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
    add_library(httplib::httplib INTERFACE IMPORTED)
    set_target_properties(httplib::httplib PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${HTTPLIB_INCLUDE_DIR})
  endif()
endif()
if(TESSARA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  # The logging benchmark's peer.
  find_package(spdlog REQUIRED)
endif()
# Markdown for the compliance dialogs: the GitHub-flavoured build of cmark and its extensions
# (strikethrough). Debian ships a pkg-config file for the core library, whose link line names the
# extensions library too; the extensions' header is found beside it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET libcmark-gfm)
find_library(CMARK_GFM_EXTENSIONS_LIBRARY cmark-gfm-extensions REQUIRED)
find_path(CMARK_GFM_EXTENSIONS_INCLUDE_DIR cmark-gfm-core-extensions.h REQUIRED)
if(NOT TARGET cmark_gfm::cmark_gfm)
  add_library(cmark_gfm::cmark_gfm INTERFACE IMPORTED)
  set_target_properties(cmark_gfm::cmark_gfm PROPERTIES
                        INTERFACE_LINK_LIBRARIES "${CMARK_GFM_EXTENSIONS_LIBRARY};PkgConfig::CMARK_GFM"
                        INTERFACE_INCLUDE_DIRECTORIES "${CMARK_GFM_EXTENSIONS_INCLUDE_DIR}")
endif()
