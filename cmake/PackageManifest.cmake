# The build manifest: the packages that go into this build with their versions and the compiler
# flags some of them ask for. Written at configure time from cmake/BuildManifest.h.in into
# ${PROJECT_BINARY_DIR}/generated/framework/core/BuildManifest.h, which every library target
# has on its include path.
#
# Package ids are lower-case "publisher/name" texts (or a name alone); versions are four-part
# numbers with an optional "-suffix".

# "3.0.19" -> "3.0.19.0", "1.2-rc1" -> "1.2.0.0-rc1"; an unknown version reads "0.0.0.0".
function(tessara_manifest_version out text)
  set(number "${text}")
  set(suffix "")
  string(FIND "${text}" "-" dash)
  if(dash GREATER -1)
    string(SUBSTRING "${text}" ${dash} -1 suffix)
    string(SUBSTRING "${text}" 0 ${dash} number)
  endif()
  string(REPLACE "." ";" parts "${number}")
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(SUBLIST parts 0 4 parts)
  list(JOIN parts "." number)
  set(${out} "${number}${suffix}" PARENT_SCOPE)
endfunction()

# A C++ string literal of a text.
function(tessara_manifest_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The body of a std::array initialiser: "a", "b", ...
function(tessara_manifest_literals out)
  set(items "")
  foreach(text IN LISTS ARGN)
    tessara_manifest_literal(literal "${text}")
    list(APPEND items "${literal}")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

function(tessara_generate_build_manifest)
  tessara_manifest_version(own_version "${PROJECT_VERSION}")

  # Our own libraries, in layer order, then the libraries they are built on.
  # A layer's generated headers (its *.h.in templates) define the symbols it asks for.
  set(ids "")
  set(versions "")
  set(defines "")
  set(define_owners "")
  foreach(layer IN LISTS TESSARA_LAYERS)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${layer}/CMakeLists.txt)
      string(REPLACE "/" "-" name "${layer}")
      list(APPEND ids "corvane/tessara-${name}")
      list(APPEND versions "${own_version}")
      file(GLOB templates ${PROJECT_SOURCE_DIR}/${layer}/*.h.in)
      foreach(template IN LISTS templates)
        file(STRINGS "${template}" lines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*")
        foreach(line IN LISTS lines)
          string(REGEX REPLACE "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*).*$" "\\1" symbol "${line}")
          list(APPEND defines "${symbol}")
          list(APPEND define_owners "corvane/tessara-${name}")
        endforeach()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES defines)
  list(REMOVE_DUPLICATES define_owners)
  set(zlib_version "${ZLIB_VERSION_STRING}")
  if(zlib_version STREQUAL "")
    set(zlib_version "${ZLIB_VERSION}")
  endif()
  foreach(entry
      "nlohmann/json|${nlohmann_json_VERSION}"
      "openssl/openssl|${OPENSSL_VERSION}"
      "zlib|${zlib_version}"
      "sqlite3|${SQLite3_VERSION}"
      "curl/libcurl|${CURL_VERSION_STRING}")
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 id)
    list(LENGTH pair n)
    set(version "")
    if(n GREATER 1)
      list(GET pair 1 version)
    endif()
    tessara_manifest_version(version "${version}")
    list(APPEND ids "${id}")
    list(APPEND versions "${version}")
  endforeach()

  set(constants "")
  foreach(id IN LISTS ids)
    string(TOUPPER "PKG_${id}" constant)
    string(MAKE_C_IDENTIFIER "${constant}" constant)
    tessara_manifest_literal(literal "${id}")
    string(APPEND constants "    static constexpr const char* ${constant} = ${literal};\n")
  endforeach()
  list(LENGTH ids TESSARA_MANIFEST_COUNT)

  # Library files referenced: the cryptography libraries the framework core links.
  set(references "")
  foreach(lib IN ITEMS "${OPENSSL_CRYPTO_LIBRARY}" "${OPENSSL_SSL_LIBRARY}")
    if(NOT lib STREQUAL "")
      get_filename_component(file "${lib}" NAME)
      list(APPEND references "${file}")
    endif()
  endforeach()
  set(reference_owners "corvane/tessara-framework-core")

  tessara_manifest_literals(TESSARA_MANIFEST_IDS ${ids})
  tessara_manifest_literals(TESSARA_MANIFEST_VERSIONS ${versions})
  tessara_manifest_literals(TESSARA_MANIFEST_REFERENCES ${references})
  tessara_manifest_literals(TESSARA_MANIFEST_REFERENCE_OWNERS ${reference_owners})
  tessara_manifest_literals(TESSARA_MANIFEST_DEFINES ${defines})
  tessara_manifest_literals(TESSARA_MANIFEST_DEFINE_OWNERS ${define_owners})
  list(LENGTH references TESSARA_MANIFEST_REFERENCE_COUNT)
  list(LENGTH reference_owners TESSARA_MANIFEST_REFERENCE_OWNER_COUNT)
  list(LENGTH defines TESSARA_MANIFEST_DEFINE_COUNT)
  list(LENGTH define_owners TESSARA_MANIFEST_DEFINE_OWNER_COUNT)
  set(TESSARA_MANIFEST_PKG_CONSTANTS "${constants}")

  configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildManifest.h.in
                 ${PROJECT_BINARY_DIR}/generated/framework/core/BuildManifest.h @ONLY)
endfunction()

tessara_generate_build_manifest()
