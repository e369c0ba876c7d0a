# The one place that chooses what implements the platform interface (src/platform/*.h)
# and how the program plays its music (src/music/binding.h). Everything else links the
# names defined here:
#   demo_platform         the backend's library (src/platform/<backend>/)
#   demo_music            the music binding's library
#   demo_module_services  the system services the module loader maps libraries with
# The portable libraries link none of them: only the program does (each backend's folder
# defines it), and tests link their own stand-ins in their place.
#
#   DEMO_BACKEND        win32 (Windows builds), sdl2 (Linux), web (Emscripten)
#   DEMO_MUSIC_BINDING  dll:     the replay DLL's image mapped by our loader (src/music/binding.cpp)
#                       session: the replay session linked in (src/music/session_binding.cpp),
#                                played through the backend's sound output (sdl2, web)
include_guard(GLOBAL)

if(WIN32)
  set(backend_default win32)
  set(binding_default dll)
elseif(EMSCRIPTEN)
  set(backend_default web)
  set(binding_default session)
else()
  set(backend_default sdl2)
  set(binding_default session)
endif()
set(DEMO_BACKEND ${backend_default} CACHE STRING "What implements the platform interface: win32, sdl2 or web")
set(DEMO_MUSIC_BINDING ${binding_default} CACHE STRING "How the program plays its music: dll or session")
set_property(CACHE DEMO_BACKEND PROPERTY STRINGS win32 sdl2 web)
set_property(CACHE DEMO_MUSIC_BINDING PROPERTY STRINGS dll session)
# Build folders from when the browser had a binding of its own take the one it uses now.
if(DEMO_MUSIC_BINDING STREQUAL "web")
  set_property(CACHE DEMO_MUSIC_BINDING PROPERTY VALUE session)
endif()

# What each backend builds with, and the bindings it can carry.
if((DEMO_BACKEND STREQUAL "win32" AND NOT WIN32)
    OR (DEMO_BACKEND STREQUAL "web" AND NOT EMSCRIPTEN)
    OR (DEMO_BACKEND STREQUAL "sdl2" AND (WIN32 OR EMSCRIPTEN)))
  message(FATAL_ERROR "DEMO_BACKEND=${DEMO_BACKEND} does not build with this toolchain")
endif()
if(NOT DEMO_BACKEND MATCHES "^(win32|sdl2|web)$")
  message(FATAL_ERROR "DEMO_BACKEND is win32, sdl2 or web, not '${DEMO_BACKEND}'")
endif()
if(NOT DEMO_MUSIC_BINDING MATCHES "^(dll|session)$")
  message(FATAL_ERROR "DEMO_MUSIC_BINDING is dll or session, not '${DEMO_MUSIC_BINDING}'")
endif()
# The browser can map no Windows library.
if(DEMO_BACKEND STREQUAL "web" AND NOT DEMO_MUSIC_BINDING STREQUAL "session")
  message(FATAL_ERROR "the web backend plays its music through the session binding")
endif()
message(STATUS "Platform backend: ${DEMO_BACKEND}; music binding: ${DEMO_MUSIC_BINDING}")

# The folder of the backend; the top-level CMakeLists.txt adds it.
set(DEMO_BACKEND_DIR src/platform/${DEMO_BACKEND})

add_library(demo_platform INTERFACE)
target_link_libraries(demo_platform INTERFACE demo_${DEMO_BACKEND})

add_library(demo_music INTERFACE)
target_link_libraries(demo_music INTERFACE demo_music_${DEMO_MUSIC_BINDING})

# Only Windows can map a Windows library; elsewhere every mapping fails cleanly.
add_library(demo_module_services INTERFACE)
if(DEMO_BACKEND STREQUAL "win32")
  target_link_libraries(demo_module_services INTERFACE demo_win32)
else()
  target_link_libraries(demo_module_services INTERFACE demo_loader_no_system)
endif()
