# The browser build (emcmake cmake -DPW_WEB_LIBS=DIR; with -DPW_CORE_ONLY=ON, the core tests
# for node, which need no SDL): SDL2 and its satellites come as static
# libraries built by scripts/web_libs.sh, the header-only libraries from Debian's /usr/include
# (no CLI11: the page's main reads its few options itself, app/Options.h),
# seen through a folder of their own so that the host's C headers stay out of the way.
if(NOT PW_WEB_LIBS AND NOT PW_CORE_ONLY)
  message(FATAL_ERROR "The browser build needs -DPW_WEB_LIBS=DIR (scripts/web_libs.sh prints it)")
endif()

set(pw_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${pw_host_headers}")
foreach(h nlohmann fast_float)
  if(EXISTS "/usr/include/${h}" AND NOT EXISTS "${pw_host_headers}/${h}")
    file(CREATE_LINK "/usr/include/${h}" "${pw_host_headers}/${h}" SYMBOLIC)
  endif()
endforeach()
foreach(t nlohmann_json::nlohmann_json FastFloat::fast_float)
  add_library(${t} INTERFACE IMPORTED)
  set_target_properties(${t} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${pw_host_headers}")
endforeach()
set(FastFloat_FOUND TRUE)

# Exceptions are off by default in emscripten; the game and its libraries use them. The
# WebAssembly ones: emscripten's JavaScript exceptions route every call that has something to
# undo (almost every call with a local that owns anything) through a JavaScript trampoline,
# which is slow and swells the code. Debian's emscripten ships its C++ libraries built for them.
# In the flags every target starts from: the test framework's targets set options of their own,
# and one object built for the other kind of exceptions does not link.
string(APPEND CMAKE_CXX_FLAGS " -fwasm-exceptions")
string(APPEND CMAKE_C_FLAGS " -fwasm-exceptions")
add_link_options(-fwasm-exceptions)

if(NOT PW_CORE_ONLY)
  # A page is downloaded on a player's first visit, on a phone's network: its code is built for
  # size, across all of it at link time (-flto reaches the C++ library too, whose link-time
  # build emscripten ships), and wasm-opt and the JavaScript minifier run at -Oz. Faster to
  # fetch and to compile: on a phone the first frame waits mostly for those two.
  # INLINING_LIMIT=0: emscripten 3.1.6 turns -Oz into -fno-inline-functions, which keeps every
  # one-line accessor of the C++ library a function of its own; the browser compiles each
  # function the first time it is called, so the first frame paid for ~400 more of them.
  add_compile_options(-Oz -flto -sINLINING_LIMIT=0)
  add_link_options(-Oz -flto -sINLINING_LIMIT=0)

  set(PW_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "where the built pages go")
endif()

if(NOT PW_CORE_ONLY)
  # By path: -lSDL2 would make emcc fetch its own port. SDL2_image's installed CMake config
  # asks for a JPEG library it was not built with, so none of the configs are used.
  add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
  set_target_properties(PkgConfig::SDL2 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${PW_WEB_LIBS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES
      "${PW_WEB_LIBS}/lib/libSDL2_image.a;${PW_WEB_LIBS}/lib/libSDL2_ttf.a;${PW_WEB_LIBS}/lib/libSDL2_mixer.a;${PW_WEB_LIBS}/lib/libfreetype.a;${PW_WEB_LIBS}/lib/libSDL2.a")
endif()

# A wasm program for the page of platform/web (the canvas, the host's URL parameters and its
# entry). Then SRC@DEST of each file or folder the page loads into memory before main.
function(pw_web_page target)
  set(web "${CMAKE_SOURCE_DIR}/platform/web")
  # SDL 2.26's audio calls these two library functions from JavaScript of its own; CMake and
  # ninja mangle a "$" on the command line, so they go in through a response file.
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${target}.rsp"
       "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    "@${CMAKE_CURRENT_BINARY_DIR}/${target}.rsp"
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=UTF8ToString
    --pre-js "${web}/pre.js")
  foreach(preload ${ARGN})
    target_link_options(${target} PRIVATE "SHELL:--preload-file \"${preload}\"")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/pre.js")
endfunction()

# The folder a host serves (PW_WEB_PAGE_DIR): the pages around their programs, the game's files
# it fetches after its first frame (LATER: files and folders below the assets folder), the
# manifest and its icons, the service worker with this build's files and hashes
# (platform/web/pack.mjs).
function(pw_web_folder)
  find_program(PW_NODE node REQUIRED)
  set(web "${CMAKE_SOURCE_DIR}/platform/web")
  file(GLOB pw_web_icons CONFIGURE_DEPENDS "${web}/icons/*")
  set(later_files)
  foreach(item ${ARGN})
    if(IS_DIRECTORY "${PW_ASSETS_DIR}/${item}")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PW_ASSETS_DIR}/${item}/*")
      list(APPEND later_files ${found})
    else()
      list(APPEND later_files "${PW_ASSETS_DIR}/${item}")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT "${PW_WEB_PAGE_DIR}/sw.js"
    COMMAND "${PW_NODE}" "${web}/pack.mjs" "${CMAKE_BINARY_DIR}" "${PW_WEB_PAGE_DIR}"
            "${PW_ASSETS_DIR}" ${ARGN}
    DEPENDS partywalk floor "${web}/pack.mjs" "${web}/index.html" "${web}/sw.js"
            "${web}/partywalk.webmanifest" ${pw_web_icons} "${PW_ASSETS_DIR}/art/ui/title.svg"
            ${later_files}
    VERBATIM)
  add_custom_target(page ALL DEPENDS "${PW_WEB_PAGE_DIR}/sw.js")
endfunction()
