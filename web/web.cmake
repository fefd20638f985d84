# The browser build (emscripten): what the desktop build finds on the system comes from here
# instead. SQLite is compiled from its amalgamation, pinned in web/package-lock.json and checked
# by its SHA-256; the header-only libraries are Debian's. No threads: a page without
# cross-origin isolation has no shared memory for them.

enable_language(C)
set(web_npm_modules ${CMAKE_SOURCE_DIR}/web/node_modules)
set(sqlite_source ${web_npm_modules}/better-sqlite3/deps/sqlite3/sqlite3.c)
set(sqlite_sha256 60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422)
if(NOT EXISTS ${sqlite_source})
  message(FATAL_ERROR "No SQLite source at ${sqlite_source}: run `npm ci` in web/ (scripts/web does)")
endif()
file(SHA256 ${sqlite_source} sqlite_found_sha256)
if(NOT sqlite_found_sha256 STREQUAL sqlite_sha256)
  message(FATAL_ERROR "${sqlite_source} is not the pinned SQLite: SHA-256 ${sqlite_found_sha256}, "
                      "expected ${sqlite_sha256}")
endif()
add_library(trackpaws_sqlite STATIC ${sqlite_source})
# Third-party code: its warnings are not ours to fix.
target_compile_options(trackpaws_sqlite PRIVATE -w)
target_compile_definitions(trackpaws_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_THREADSAFE=0)
target_include_directories(trackpaws_sqlite SYSTEM PUBLIC ${web_npm_modules}/better-sqlite3/deps/sqlite3)
add_library(SQLite::SQLite3 ALIAS trackpaws_sqlite)

# Debian's header-only libraries, each by its own folder: the rest of /usr/include is the
# desktop's C library and must stay out of the WebAssembly build.
set(web_host_headers ${CMAKE_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${web_host_headers})
foreach(folder nlohmann glm stb)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "No /usr/include/${folder}: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${web_host_headers}/${folder} SYMBOLIC)
endforeach()
add_library(web_header_libraries INTERFACE)
target_include_directories(web_header_libraries SYSTEM INTERFACE ${web_host_headers})
add_library(nlohmann_json::nlohmann_json ALIAS web_header_libraries)
add_library(glm::glm ALIAS web_header_libraries)
set(STB_INCLUDE_DIR ${web_host_headers}/stb)
add_library(Threads::Threads INTERFACE IMPORTED)

# What the package's libc++ (13) lacks of C++20: coroutines under their final names, and
# real numbers in from_chars.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

# C++ exceptions carry the game's errors; WebAssembly's own are the small and fast kind.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The window's SDL parts and its offscreen EGL context have no place in a page.
set(web_excluded_render_sources ${CMAKE_SOURCE_DIR}/src/platform/render/device_input.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/render/offscreen_context.cpp)

set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# The page's game: trackpaws.js, trackpaws.wasm and trackpaws.data (scenes and font) in
# build/web/site/, beside the page's own files from web/site/.
function(add_web_page)
  target_compile_definitions(trackpaws_game PUBLIC TRACKPAWS_SCENES_DIR="/scenes")
  file(GLOB web_host_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/web/*.cpp)
  add_executable(trackpaws-web ${web_host_sources})
  set_target_properties(trackpaws-web PROPERTIES OUTPUT_NAME trackpaws SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  target_link_libraries(trackpaws-web PRIVATE trackpaws_app trackpaws_render)
  target_link_options(trackpaws-web PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=_main -sEXPORTED_RUNTIME_METHODS=callMain,ccall -sINVOKE_RUN=0
    -lopenal -lidbfs.js "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/browser_library.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/scenes"
    "SHELL:--preload-file ${web_font}@${web_font}")
  set_property(TARGET trackpaws-web APPEND PROPERTY LINK_DEPENDS ${web_font}
    ${CMAKE_SOURCE_DIR}/web/browser_library.js)
  # The page, its manifest, service worker and icons go beside the game.
  file(GLOB_RECURSE page_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/web/site
    ${CMAKE_SOURCE_DIR}/web/site/*)
  foreach(page_file ${page_files})
    configure_file(${CMAKE_SOURCE_DIR}/web/site/${page_file} ${CMAKE_BINARY_DIR}/site/${page_file}
      COPYONLY)
  endforeach()
  file(GLOB_RECURSE scene_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*)
  set_property(TARGET trackpaws-web APPEND PROPERTY LINK_DEPENDS ${scene_files})
endfunction()
