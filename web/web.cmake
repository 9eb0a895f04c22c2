# The WebAssembly build (included by the top CMakeLists.txt when VZ_WEB is
# on). Emscripten's own libc and libc++ only: its ports download at build
# time, which this build never does.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VZ_WEB needs the emscripten toolchain: configure with emcmake cmake")
endif()
if(NOT EXISTS "${VZ_NATIVE_BUILD}/generated/app/font_data.cpp")
  message(FATAL_ERROR "VZ_NATIVE_BUILD (${VZ_NATIVE_BUILD}) holds no generated font table: "
          "build the native reader first (make build), then point VZ_NATIVE_BUILD at it")
endif()

# libsoxr and AdPlug's OPL2 emulator, compiled from their Debian source
# packages by scripts/build-web.sh into VZ_WEB_DEPS.
set(VZ_WEB_DEPS "" CACHE PATH "Prefix holding libsoxr and AdPlug's OPL2 built with emcc")
foreach(library soxr adplug)
  if(NOT EXISTS "${VZ_WEB_DEPS}/lib/lib${library}.a")
    message(FATAL_ERROR "VZ_WEB_DEPS (${VZ_WEB_DEPS}) holds no lib${library}.a: "
            "build the site with scripts/build-web.sh, which builds it first")
  endif()
endforeach()
add_library(vz_web_deps INTERFACE)
target_include_directories(vz_web_deps SYSTEM INTERFACE ${VZ_WEB_DEPS}/include)
target_link_libraries(vz_web_deps INTERFACE ${VZ_WEB_DEPS}/lib/libsoxr.a
                      ${VZ_WEB_DEPS}/lib/libadplug.a)

set(VZ_TESTS OFF)
set(VZ_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(VZ_BENCH OFF)
set(VZ_PLATFORM_LIBS vz_web_deps)
# The native host files and those built on SDL2 or libpng; the *_web.cpp
# files stand in for them.
set(VZ_EXCLUDED_SOURCES
  "/platform/host/sdl/" "/platform/host/host_module\\.cpp$" "/platform/host/png_file\\.cpp$"
  "/platform/dos/zip_unpack\\.cpp$")

# The program ends through an exception (DOS function 4Ch unwinds the run).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

function(vz_web_programs)
  target_sources(vz_app PRIVATE ${VZ_NATIVE_BUILD}/generated/app/font_data.cpp)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

  # The reader for the page: its loops wait for input inside the machine, so
  # a host sleep unwinds to the browser and resumes (ASYNCIFY). The page
  # starts main itself once the issue's files are in the virtual file system.
  add_executable(vzine ${CMAKE_SOURCE_DIR}/app/main/vzine.cpp)
  target_link_libraries(vzine PRIVATE vz_app)
  set_target_properties(vzine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VZ_SITE_DIR})
  target_link_options(vzine PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','callMain']")

  # The static site: the page, the program and the demo issue.
  set(page_files index.html page.js audio-worklet.js)
  set(page_outputs)
  foreach(page_file ${page_files})
    add_custom_command(OUTPUT ${VZ_SITE_DIR}/${page_file}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page_file} ${VZ_SITE_DIR}/
      DEPENDS ${CMAKE_SOURCE_DIR}/web/${page_file})
    list(APPEND page_outputs ${VZ_SITE_DIR}/${page_file})
  endforeach()
  file(GLOB demo_files ${VZ_NATIVE_BUILD}/demo-issue/*)
  add_custom_command(OUTPUT ${VZ_SITE_DIR}/demo/files.txt
    COMMAND ${CMAKE_COMMAND} -DFROM=${VZ_NATIVE_BUILD}/demo-issue -DTO=${VZ_SITE_DIR}/demo
            -P ${CMAKE_SOURCE_DIR}/web/site.cmake
    DEPENDS ${demo_files} ${CMAKE_SOURCE_DIR}/web/site.cmake
    COMMENT "Copying the demo issue into the site")
  add_custom_target(site ALL DEPENDS ${page_outputs} ${VZ_SITE_DIR}/demo/files.txt)

  # vzplay for Node, to measure the mix against the native build: host
  # files reached directly (NODERAWFS), no sleeping, so no ASYNCIFY.
  file(GLOB vzplay_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/vzplay/*.cpp)
  add_executable(vzplay ${vzplay_sources})
  target_link_libraries(vzplay PRIVATE vz_app)
  target_link_options(vzplay PRIVATE
    -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=1)
endfunction()
