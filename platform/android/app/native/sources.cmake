# The sources of the Android app's libmain.so, relative to the repository. Read by the NDK
# build beside this file and by the desktop build (PW_ANDROID_LINK_CHECK), which links the same
# list into a shared library that may leave no symbol undefined: a file the app needs and this
# list misses fails there, on this project's machines, not first in a user's NDK build.
set(PW_ANDROID_SOURCE_DIRS engine shell level ads platform/sdl platform/android)
# The one composition of the game (app/Play.h) with the recorder it offers (tools/), and the
# Android main that picks its host, report and loop.
set(PW_ANDROID_APP_SOURCES app/Boot.cpp app/GameComponents.cpp app/Play.cpp app/android/Main.cpp
    tools/Record.cpp tools/Output.cpp tools/Sim.cpp)
# Every native library of the app: 16 KB pages, which phones of Android 15 may have and stores
# require of apps for them (NDK r27 and later do it by default; r25 and r26 do not).
set(PW_ANDROID_LINK_OPTIONS -Wl,-z,max-page-size=16384)

function(pw_android_sources root out)
  set(srcs)
  # Read as a script too (scripts/android_headers.sh), where nothing is configured.
  set(depends CONFIGURE_DEPENDS)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(depends)
  endif()
  foreach(d ${PW_ANDROID_SOURCE_DIRS})
    file(GLOB_RECURSE s ${depends} "${root}/${d}/*.cpp")
    list(APPEND srcs ${s})
  endforeach()
  foreach(f ${PW_ANDROID_APP_SOURCES})
    list(APPEND srcs "${root}/${f}")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
