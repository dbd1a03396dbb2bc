# The sources of the Android app's libmain.so, relative to the repository. Read by the NDK
# build beside this file and by the desktop build (PW_ANDROID_LINK_CHECK), which links the same
# list into a shared library that may leave no symbol undefined: a file the app needs and this
# list misses fails there, on this project's machines, not first in a user's NDK build.
set(PW_ANDROID_SOURCE_DIRS engine shell level ads platform/sdl platform/headless platform/android)
set(PW_ANDROID_APP_SOURCES app/Boot.cpp app/GameComponents.cpp app/android/Main.cpp)

function(pw_android_sources root out)
  set(srcs)
  foreach(d ${PW_ANDROID_SOURCE_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS "${root}/${d}/*.cpp")
    list(APPEND srcs ${s})
  endforeach()
  foreach(f ${PW_ANDROID_APP_SOURCES})
    list(APPEND srcs "${root}/${f}")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
