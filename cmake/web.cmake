# The browser build (emcmake cmake): SDL2, Bullet and SQLite built for WebAssembly from Debian's
# source packages (scripts/setup-web), the header-only libraries from the installed Debian
# headers, OpenAL, WebGL2 and IndexedDB from emscripten itself. Each one appears under the target
# name the desktop build uses, so the layers link the same way.
set(TANKLINE_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "The libraries scripts/setup-web built")
set(TANKLINE_BAKED_SOURCE "" CACHE PATH "A desktop build's baked pictures and sounds, packed into the page")
if(NOT EXISTS "${TANKLINE_WEB_DEPS}/stamp")
  message(FATAL_ERROR "No web libraries in ${TANKLINE_WEB_DEPS}: run scripts/setup-web")
endif()

# Debian's emscripten runs its JavaScript tools (acorn) from Debian's node modules, which another
# node on the PATH does not look in.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# The page runs on the browser's main thread alone, without shared memory, so it needs no
# cross-origin isolation and plays from any static server (eng::threadsAvailable() is false: the
# work the desktop puts on a second core runs in place). The engine throws and catches (data
# files, the store), so exceptions stay on, as WebAssembly's own: with emscripten's JavaScript
# ones every call that may unwind through a destructor goes out to JavaScript and back.
add_compile_options(-fwasm-exceptions)
# Coroutines come from <experimental/coroutine> in this release (web/compat/coroutine).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# A coroutine hands over to the next one by a tail call (current browsers all have them).
add_compile_options(-mtail-call)
# Only there: this release's compiler also turns a plain call in tail position into one when it
# passes a structure by value (a Color, a glm vector), whose copy sits in the caller's stack frame,
# which the tail call has already given back. The callee's own locals then overwrote it (a
# cylinder's colour came out blue and magenta). Coroutines' hand-overs are required tail calls and
# stay.
add_compile_options(-fno-optimize-sibling-calls)
add_link_options(-mtail-call)
add_link_options(-fwasm-exceptions)

# Debian's header-only libraries, each from its own folder: /usr/include as a whole would bring
# the desktop's C library headers in front of emscripten's.
set(TANKLINE_WEB_HEADERS "${CMAKE_BINARY_DIR}/debian-headers")
# OpenAL Soft's headers (AL) declare the same OpenAL 1.1 calls emscripten's OpenAL implements, and
# the extensions' names and types, which are asked for at run time (emscripten's has none).
file(MAKE_DIRECTORY "${TANKLINE_WEB_HEADERS}")
foreach(dir nlohmann glm CLI stb AL)
  file(CREATE_LINK "/usr/include/${dir}" "${TANKLINE_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()
# Coroutines under their C++20 name (web/compat/coroutine).
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

function(tankline_web_library name)
  cmake_parse_arguments(lib "" "" "INCLUDE;LINK;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${lib_INCLUDE})
  set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${lib_LINK})
  set_property(TARGET ${name} PROPERTY INTERFACE_LINK_OPTIONS ${lib_OPTIONS})
endfunction()
set(deps "${TANKLINE_WEB_DEPS}")
tankline_web_library(PkgConfig::SDL2 INCLUDE "${deps}/include" "${deps}/include/SDL2" LINK "${deps}/lib/libSDL2.a")
tankline_web_library(PkgConfig::BULLET INCLUDE "${deps}/include/bullet" LINK "${deps}/lib/libBulletSoftBody.a"
  "${deps}/lib/libBulletDynamics.a" "${deps}/lib/libBulletCollision.a" "${deps}/lib/libLinearMath.a")
tankline_web_library(PkgConfig::SQLITE3 INCLUDE "${deps}/include" LINK "${deps}/lib/libsqlite3.a")
tankline_web_library(PkgConfig::OPENAL INCLUDE "${TANKLINE_WEB_HEADERS}" OPTIONS -lopenal)
tankline_web_library(PkgConfig::EPOXY OPTIONS -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(tankline_web_stb STATIC "${CMAKE_SOURCE_DIR}/web/stb.c")
target_include_directories(tankline_web_stb SYSTEM PRIVATE "${TANKLINE_WEB_HEADERS}")
target_compile_options(tankline_web_stb PRIVATE -w) # their code, not ours
tankline_web_library(PkgConfig::STB INCLUDE "${TANKLINE_WEB_HEADERS}" LINK tankline_web_stb)
tankline_web_library(nlohmann_json::nlohmann_json INCLUDE "${TANKLINE_WEB_HEADERS}")
tankline_web_library(glm::glm INCLUDE "${TANKLINE_WEB_HEADERS}")
tankline_web_library(CLI11::CLI11 INCLUDE "${TANKLINE_WEB_HEADERS}")
tankline_web_library(Threads::Threads)
# The Debian headers above sit outside emscripten's sysroot; they are read, never linked.
set_property(TARGET nlohmann_json::nlohmann_json glm::glm CLI11::CLI11 PkgConfig::STB PkgConfig::OPENAL
  PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${TANKLINE_WEB_HEADERS}")

# The page: index.html from web/shell.html, with index.js, index.wasm and index.data (the fonts
# and the baked pictures and sounds, at the paths the game reads).
function(tankline_web_page target)
  if(NOT TANKLINE_BAKED_SOURCE OR NOT EXISTS "${TANKLINE_BAKED_SOURCE}/stamp")
    message(FATAL_ERROR "TANKLINE_BAKED_SOURCE must name a desktop build's baked folder")
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html")
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
    "SHELL:--preload-file ${TANKLINE_BAKED_SOURCE}@/baked"
    -lidbfs.js -sINITIAL_MEMORY=402653184
    -sMINIFY_HTML=0 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS -sEXIT_RUNTIME=0)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/web/shell.html;${CMAKE_SOURCE_DIR}/web/pre.js;${TANKLINE_BAKED_SOURCE}/stamp")
endfunction()
